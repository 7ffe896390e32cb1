// Plays one sound file, telling a delegate when it finished or could not be decoded.
#pragma once

#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace sys {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer &, bool /*successfully*/) { }
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer &, const Error &) { }
};

class AudioPlayer final : public QObject {
    Q_OBJECT
public:
    static inline const QString kErrorDomain = QStringLiteral("sys.audio");
    enum ErrorCode : qint64 { kFileMissing = 1, kDecodeFailed = 2 };

    // Nothing (and `error` set) when the file cannot be read.
    static std::unique_ptr<AudioPlayer> create(const QString &filePath, Error *error = nullptr);
    ~AudioPlayer() override;

    // The delegate is held weakly through the QObject it names as its context.
    void setDelegate(AudioPlayerDelegate *delegate, QObject *context);
    AudioPlayerDelegate *delegate() const { return _context ? _delegate : nullptr; }
    QString filePath() const { return _path; }

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    void setVolume(double volume);

private:
    explicit AudioPlayer(const QString &path);

    QString _path;
    QMediaPlayer *_player = nullptr;
    QAudioOutput *_output = nullptr;
    AudioPlayerDelegate *_delegate = nullptr;
    QPointer<QObject> _context;
};

}  // namespace sys
