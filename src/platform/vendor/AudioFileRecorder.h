// The system's file recorder: the shared microphone's 16-bit linear PCM written into a CAF file
// (description and data chunks) on a queue of its own, for a set length or until stopped, with
// its end told to a delegate on the main thread.
#pragma once

#include "sys/Dispatch.h"
#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

namespace sys {
class SerialQueue;
}

namespace vendor {

class AudioFileRecorder;

class AudioFileRecorderDelegate {
public:
    virtual ~AudioFileRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AudioFileRecorder &, bool /*successfully*/) { }
    virtual void audioRecorderEncodeErrorDidOccur(AudioFileRecorder &, const sys::Error &) { }
};

class AudioFileRecorder final : public QObject {
    Q_OBJECT
public:
    static inline const QString kErrorDomain = QStringLiteral("vendor.audio-file-recorder");
    enum ErrorCode { CannotCreateFile = 1, WriteFailed = 2 };

    struct Settings {
        double sampleRate = 44100;
        int channels = 1;
    };

    // Null (and `error` set, its failure reason the readable one) when the file cannot be made.
    static std::unique_ptr<AudioFileRecorder> create(
        const QString &path, const Settings &settings, sys::Error *error);
    ~AudioFileRecorder() override;

    // Held weakly through `context`.
    void setDelegate(AudioFileRecorderDelegate *delegate, QObject *context);
    void setMeteringEnabled(bool on) { _metering = on; }
    [[nodiscard]] bool isMeteringEnabled() const { return _metering; }

    // Records until stop or until `seconds` are in the file (0 or less: no limit); false when
    // the microphone cannot start or is taken.
    [[nodiscard]] bool recordForDuration(double seconds);
    // Ends the recording; the delegate hears once the file is complete.
    void stop();
    [[nodiscard]] bool isRecording() const { return _recording; }
    // Seconds in the file so far.
    [[nodiscard]] double currentTime() const;
    QString path() const { return _path; }
    // Removes the file once nothing records into it.
    bool deleteRecording();

    // The CAF layout: file header, 'desc' (32 bytes) and the 'data' chunk header.
    static QByteArray cafHeader(const Settings &settings, qint64 dataBytes);

    struct FileState;

private:
    AudioFileRecorder(const QString &path, const Settings &settings);
    void finish(bool successfully, const sys::Error &error);

    QString _path;
    Settings _settings;
    std::unique_ptr<sys::SerialQueue> _queue;
    std::shared_ptr<FileState> _file;
    std::atomic<qint64> _frames{0};
    bool _recording = false;
    bool _metering = false;
    bool _microphoneOwned = false;
    AudioFileRecorderDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateContext;
    QPointer<QObject> _guard;
};

}  // namespace vendor
