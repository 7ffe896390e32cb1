// Qt Multimedia behind plain interfaces: a module of its own (sys/media/qt, built as
// build/plugins/liborbilo-media.so), loaded with its library when a sound, the microphone or a
// camera is first used, so that the start-up maps neither Qt Multimedia nor the PulseAudio and
// codec libraries beneath it. The module links only Qt; these interfaces hold nothing of ours.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QObject;

namespace sys::media {

// One sound: a media player with its audio output. Its events come on the thread that made it.
class Playback {
public:
    virtual ~Playback() = default;
    virtual void setSource(const QUrl &url) = 0;
    // Plays from `device`, which the caller keeps open while it plays; `url` names it.
    virtual void setSourceDevice(QIODevice *device, const QUrl &url) = 0;
    [[nodiscard]] virtual bool hasSource() const = 0;
    [[nodiscard]] virtual bool hasError() const = 0;
    [[nodiscard]] virtual QString errorString() const = 0;
    // Takes the default output first when it had none (there may have been none when made).
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    // Milliseconds.
    [[nodiscard]] virtual qint64 position() const = 0;
    [[nodiscard]] virtual qint64 duration() const = 0;
    // Loaded, buffering, buffered or at its end.
    [[nodiscard]] virtual bool isLoaded() const = 0;
    virtual void setVolume(float volume) = 0;

    std::function<void()> onEnd;
    std::function<void(const QString &)> onInvalidMedia;
    std::function<void(const QString &)> onError;
};

// The default audio input opened for 16-bit PCM; read on the thread that opened it.
class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    virtual QIODevice *device() = 0;
    virtual void stop() = 0;
};

// One camera's frames, on the thread that opened it.
class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    // False, with the reason, when the camera does not start.
    virtual bool start(QString *error) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    std::function<void(const QImage &)> onFrame;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;

    virtual std::unique_ptr<Playback> createPlayback() = 0;
    virtual bool hasAudioOutput() = 0;
    virtual QByteArray defaultAudioOutputId() = 0;
    virtual QList<QByteArray> audioOutputIds() = 0;
    // Calls `changed` whenever the audio outputs change, as long as `context` lives.
    virtual void watchAudioOutputs(QObject *context, std::function<void()> changed) = 0;

    virtual bool hasAudioInput() = 0;
    // The default input, started; nothing and the reason when it cannot record 16-bit PCM at
    // that rate or does not start.
    virtual std::unique_ptr<AudioCapture> openAudioInput(
        int sampleRate, int channels, QString *failure)
        = 0;

    virtual bool hasCamera() = 0;
    virtual bool hasFrontCamera() = 0;
    // The default camera, or a front one when `front` asks for it and there is one; nothing
    // without a camera.
    virtual std::unique_ptr<CameraFeed> openCamera(bool front) = 0;
    // One still from a camera facing as `front` asks (else the default one): `done` is called
    // once, with the picture or a failure's text. False, and nothing called, without a camera.
    virtual bool captureStill(
        bool front, std::function<void(const QImage &image, const QString &failure)> done)
        = 0;
};

using ModuleEntry = MediaModule *(*)();
inline constexpr const char *kEntryPointName = "orbiloMediaModule";

// The module, loaded on the first call; null (and the reason logged) when it cannot be.
// Any thread.
MediaModule *mediaModule();

}  // namespace sys::media
