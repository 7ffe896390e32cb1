#include "sys/media/AudioPlayer.h"

#include "sys/Logger.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace sys {

namespace {

AudioPlayer::Factory &audioPlayerFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}

std::function<bool()> &audioPlayerOutputProbe()
{
    static std::function<bool()> probe;
    return probe;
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
        if (!hasOutputDevice()) {
            // Nothing is started, so nothing waits for an end that never comes: the delegate
            // hears of an unsuccessful one, after this call returns as a real end would.
            logWarning(
                "audio", "no audio output device: %@ not played", QFileInfo(filePath()).fileName());
            QMetaObject::invokeMethod(
                this, [this] { reportFinished(false); }, Qt::QueuedConnection);
            return;
        }
        // The output took the default device when it was made, perhaps before there was one.
        if (_output->device().isNull())
            _output->setDevice(QMediaDevices::defaultAudioOutput());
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

bool AudioPlayer::hasOutputDevice()
{
    if (const std::function<bool()> &probe = audioPlayerOutputProbe())
        return probe();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void AudioPlayer::setOutputDeviceProbe(std::function<bool()> probe)
{
    audioPlayerOutputProbe() = std::move(probe);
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
