// Plays one sound file, telling a delegate when it finished or could not be decoded.
#pragma once

#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace sys {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer &, bool /*successfully*/) { }
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer &, const Error &) { }
};

// The player of a file; Qt Multimedia's unless a test installed a factory of its own.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    static inline const QString kErrorDomain = QStringLiteral("sys.audio");
    enum ErrorCode : qint64 { kFileMissing = 1, kDecodeFailed = 2 };

    // Makes a player for a readable file (the path is absolute by then).
    using Factory = std::function<std::unique_ptr<AudioPlayer>(const QString &filePath)>;

    // Nothing (and `error` set) when the file cannot be read.
    static std::unique_ptr<AudioPlayer> create(const QString &filePath, Error *error = nullptr);
    // Test hook: players come from `factory` (empty: Qt Multimedia again).
    static void setFactory(Factory factory);
    // Whether the machine has an audio output to play on. Players over Qt Multimedia skip
    // playback without one (Qt's FFmpeg back end crashes writing to no device).
    static bool hasOutputDevice();
    // Test hook: the answer of hasOutputDevice (empty: Qt's device list again).
    static void setOutputDeviceProbe(std::function<bool()> probe);
    ~AudioPlayer() override;

    // The delegate is held weakly through the QObject it names as its context.
    void setDelegate(AudioPlayerDelegate *delegate, QObject *context);
    AudioPlayerDelegate *delegate() const { return _context ? _delegate : nullptr; }
    QString filePath() const { return _path; }

    // Loads the file so that play starts without delay; false when it cannot be loaded.
    virtual bool prepareToPlay() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and rewinds.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    virtual void setVolume(double volume) = 0;
    // Seconds played and the file's length (0 while unknown).
    [[nodiscard]] virtual double currentTime() const = 0;
    [[nodiscard]] virtual double duration() const = 0;

protected:
    explicit AudioPlayer(const QString &path);
    // The delegate's events, when it is still there.
    void reportFinished(bool successfully);
    void reportDecodeError(const Error &error);

private:
    QString _path;
    AudioPlayerDelegate *_delegate = nullptr;
    QPointer<QObject> _context;
};

}  // namespace sys
