/*
 * Makes players for local sound files and carries their end and their decode errors to a delegate.
 * The static create checks the file, then asks the installed factory or wraps a playback of the
 * media module in QtAudioPlayer. The playback's callbacks go through reportFinished and
 * reportDecodeError, which drop the event once the delegate's context is gone. The factory and the
 * output probe are function statics shared by the whole process.
 */
#include "sys/media/AudioPlayer.h"

#include "sys/Logger.h"

#include "sys/media/MediaModule.h"

#include <QFileInfo>
#include <QUrl>

namespace sys {

namespace {

// Empty until setFactory fills it; built on first use, so it does not depend on static
// initialisation order.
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

// The player over Qt Multimedia (the media module).
class QtAudioPlayer final : public AudioPlayer {
public:
    // The callbacks hold a bare this, because the playback belongs to this player and goes with
    // it.
    QtAudioPlayer(const QString &path, std::unique_ptr<media::Playback> playback)
        : AudioPlayer(path), _playback(std::move(playback))
    {
        _playback->onEnd = [this] { reportFinished(true); };
        _playback->onError = [this](const QString &text) {
            reportDecodeError(Error(kErrorDomain, kDecodeFailed, text));
        };
    }

    // A source set by an earlier call is kept, so play() after prepareToPlay() does not load the
    // file again.
    bool prepareToPlay() override
    {
        // The source is set once the delegate is in place: a file that cannot be decoded
        // reports so while it is being set.
        if (!_playback->hasSource())
            _playback->setSource(QUrl::fromLocalFile(filePath()));
        return !_playback->hasError();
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
        // Covers a caller that did not prepare first. The result is ignored here, since a decode
        // error reaches the delegate through onError.
        prepareToPlay();
        _playback->play();
    }
    void pause() override { _playback->pause(); }
    void stop() override { _playback->stop(); }
    bool isPlaying() const override { return _playback->isPlaying(); }
    void setVolume(double volume) override { _playback->setVolume(float(volume)); }
    // Milliseconds to seconds: a position of 1500 reads as 1.5.
    double currentTime() const override { return double(_playback->position()) / 1000.0; }
    double duration() const override { return double(_playback->duration()) / 1000.0; }

private:
    std::unique_ptr<media::Playback> _playback;
};

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &filePath, Error *error)
{
    // Checked ahead of the factory, so a test's players need a readable file as well.
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.isFile() || !info.isReadable()) {
        if (error)
            *error = Error(kErrorDomain, kFileMissing,
                QStringLiteral("The file “%1” couldn’t be opened.").arg(info.fileName()));
        return nullptr;
    }
    if (const Factory &factory = audioPlayerFactory())
        return factory(info.absoluteFilePath());
    // Reached only when no factory is set, so a test with one does not load Qt Multimedia here.
    media::MediaModule *module = media::mediaModule();
    if (!module) {
        if (error)
            *error = Error(kErrorDomain, kDecodeFailed, QStringLiteral("No sound player."));
        return nullptr;
    }
    return std::make_unique<QtAudioPlayer>(info.absoluteFilePath(), module->createPlayback());
}

void AudioPlayer::setFactory(Factory factory)
{
    audioPlayerFactory() = std::move(factory);
}

bool AudioPlayer::hasOutputDevice()
{
    // A probe that is set decides alone. Without one, a module that cannot be loaded counts as no
    // output.
    if (const std::function<bool()> &probe = audioPlayerOutputProbe())
        return probe();
    media::MediaModule *module = media::mediaModule();
    return module && module->hasAudioOutput();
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
    // delegate() answers null once the context object is destroyed, although the raw pointer is
    // still stored.
    if (AudioPlayerDelegate *target = delegate())
        target->audioPlayerDidFinishPlaying(*this, successfully);
}

void AudioPlayer::reportDecodeError(const Error &error)
{
    if (AudioPlayerDelegate *target = delegate())
        target->audioPlayerDecodeErrorDidOccur(*this, error);
}

}  // namespace sys
