/*
 * Plays one local file at a time and borrows the shared audio session while doing so. A start
 * saves the session's category, switches to playback on the speaker, swaps in a new system player
 * and arms the progress timer. A stop, the end of the file, a decode error and destruction lead to
 * stopPlay(), which gives the session and timer back.
 */
#include "kit/ZQAudioPlayer.h"

#include "common/ZQCFTimer.h"
#include "vendor/AudioSession.h"

ZQAudioPlayer::ZQAudioPlayer() = default;

ZQAudioPlayer::~ZQAudioPlayer()
{
    stopPlay();
}

bool ZQAudioPlayer::startPlayWithUrl(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    vendor::AudioSession &session = vendor::AudioSession::shared();
    _originAudioCategory = session.category();
    session.setCategory(vendor::AudioSession::kCategoryPlayback);
    session.setOutputOverride(vendor::AudioSession::OutputOverride::Speaker);
    session.setActive(true);
    _isActive = true;

    // The old player loses its delegate before it is dropped, so it can no longer report into this
    // object while it waits for deletion.
    if (_avPlayer) {
        _avPlayer->stop();
        _avPlayer->setDelegate(nullptr, nullptr);
        _avPlayer->deleteLater();
        _avPlayer = nullptr;
    }
    _playStatu = true;
    sys::Error error;
    std::unique_ptr<sys::AudioPlayer> player
        = sys::AudioPlayer::create(url.isLocalFile() ? url.toLocalFile() : QString(), &error);
    if (!player) {
        // _isActive is already set, so this stop undoes the session changes made above and ends an
        // earlier play's timer.
        stopPlay();
        return false;
    }
    // Ownership moves from the unique_ptr to the Qt parent set on the next line.
    _avPlayer = player.release();
    _avPlayer->setParent(this);
    _url = url;
    _avPlayer->setDelegate(this, this);
    _avPlayer->prepareToPlay();
    _avPlayer->setVolume(1.0);

    if (_timer)
        _timer->invalidate();
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        0.1, this, &ZQAudioPlayer::timerAction, ZQCFTimer::RunLoopMode::Default);
    _avPlayer->play();
    return true;
}

void ZQAudioPlayer::stopPlay()
{
    _playStatu = false;
    if (_avPlayer)
        _avPlayer->stop();
    // Only a stop that follows a start touches the session; repeated stops, such as the
    // destructor's, leave it alone.
    if (_isActive) {
        vendor::AudioSession &session = vendor::AudioSession::shared();
        session.setActive(false);
        _isActive = false;
        session.setCategory(_originAudioCategory);
        session.setOutputOverride(vendor::AudioSession::OutputOverride::None);
    }
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

bool ZQAudioPlayer::isPlayerWithUrl(const QUrl &url) const
{
    // _url outlives a stop, so a matching URL alone does not mean that it is playing.
    return _avPlayer && _url == url && _avPlayer->isPlaying();
}

void ZQAudioPlayer::timerAction()
{
    if (_proressCallback && _avPlayer)
        _proressCallback(_avPlayer->currentTime(), _avPlayer->duration());
}

void ZQAudioPlayer::audioPlayerDidFinishPlaying(sys::AudioPlayer &player, bool successfully)
{
    // An unsuccessful end is not reported as finished.
    if (_callback)
        _callback(QString(), successfully);
    // A report that started the next message leaves that one playing.
    if (_avPlayer == &player)
        stopPlay();
}

void ZQAudioPlayer::audioPlayerDecodeErrorDidOccur(
    sys::AudioPlayer &player, const sys::Error &error)
{
    if (_callback)
        _callback(error.failureReason.isEmpty() ? error.message : error.failureReason, false);
    if (_avPlayer == &player)
        stopPlay();
}
