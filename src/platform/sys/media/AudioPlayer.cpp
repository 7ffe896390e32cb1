#include "sys/media/AudioPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace sys {

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &filePath, Error *error)
{
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.isFile() || !info.isReadable()) {
        if (error)
            *error = Error(kErrorDomain, kFileMissing,
                QStringLiteral("The file “%1” couldn’t be opened.").arg(info.fileName()));
        return nullptr;
    }
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(info.absoluteFilePath()));
}

AudioPlayer::AudioPlayer(const QString &path)
    : _path(path), _player(new QMediaPlayer(this)), _output(new QAudioOutput(this))
{
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && delegate())
            delegate()->audioPlayerDidFinishPlaying(*this, true);
    });
    connect(_player, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error, const QString &text) {
            if (delegate())
                delegate()->audioPlayerDecodeErrorDidOccur(
                    *this, Error(kErrorDomain, kDecodeFailed, text));
        });
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setDelegate(AudioPlayerDelegate *delegate, QObject *context)
{
    _delegate = delegate;
    _context = context;
}

void AudioPlayer::play()
{
    // The source is set on the first play, once the delegate is in place: a file that cannot
    // be decoded reports so while it is being set.
    if (_player->source().isEmpty())
        _player->setSource(QUrl::fromLocalFile(_path));
    _player->play();
}

void AudioPlayer::pause()
{
    _player->pause();
}

void AudioPlayer::stop()
{
    _player->stop();
}

bool AudioPlayer::isPlaying() const
{
    return _player->playbackState() == QMediaPlayer::PlayingState;
}

void AudioPlayer::setVolume(double volume)
{
    _output->setVolume(float(volume));
}

}  // namespace sys
