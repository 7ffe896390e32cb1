#include "sys/media/AudioPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace sys {

namespace {

AudioPlayer::Factory &audioPlayerFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}

// The player over Qt Multimedia.
class QtAudioPlayer final : public AudioPlayer {
public:
    explicit QtAudioPlayer(const QString &path)
        : AudioPlayer(path), _player(new QMediaPlayer(this)), _output(new QAudioOutput(this))
    {
        _player->setAudioOutput(_output);
        connect(
            _player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
                if (s == QMediaPlayer::EndOfMedia)
                    reportFinished(true);
            });
        connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) {
                reportDecodeError(Error(kErrorDomain, kDecodeFailed, text));
            });
    }

    bool prepareToPlay() override
    {
        // The source is set once the delegate is in place: a file that cannot be decoded
        // reports so while it is being set.
        if (_player->source().isEmpty())
            _player->setSource(QUrl::fromLocalFile(filePath()));
        return _player->error() == QMediaPlayer::NoError;
    }
    void play() override
    {
        prepareToPlay();
        _player->play();
    }
    void pause() override { _player->pause(); }
    void stop() override { _player->stop(); }
    bool isPlaying() const override
    {
        return _player->playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(double volume) override { _output->setVolume(float(volume)); }
    double currentTime() const override { return double(_player->position()) / 1000.0; }
    double duration() const override { return double(_player->duration()) / 1000.0; }

private:
    QMediaPlayer *_player;
    QAudioOutput *_output;
};

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &filePath, Error *error)
{
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.isFile() || !info.isReadable()) {
        if (error)
            *error = Error(kErrorDomain, kFileMissing,
                QStringLiteral("The file “%1” couldn’t be opened.").arg(info.fileName()));
        return nullptr;
    }
    if (const Factory &factory = audioPlayerFactory())
        return factory(info.absoluteFilePath());
    return std::make_unique<QtAudioPlayer>(info.absoluteFilePath());
}

void AudioPlayer::setFactory(Factory factory)
{
    audioPlayerFactory() = std::move(factory);
}

AudioPlayer::AudioPlayer(const QString &path) : _path(path) { }

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setDelegate(AudioPlayerDelegate *delegate, QObject *context)
{
    _delegate = delegate;
    _context = context;
}

void AudioPlayer::reportFinished(bool successfully)
{
    if (AudioPlayerDelegate *target = delegate())
        target->audioPlayerDidFinishPlaying(*this, successfully);
}

void AudioPlayer::reportDecodeError(const Error &error)
{
    if (AudioPlayerDelegate *target = delegate())
        target->audioPlayerDecodeErrorDidOccur(*this, error);
}

}  // namespace sys
