/*
 * Swaps the streaming player factory for one that records each player it makes. Position is the
 * clock minus a start mark while playing and a saved offset otherwise. Each change of the playing
 * flag comes before the base class is told, so anything asking during that call sees the new
 * state.
 */
#include "sys/media/testing/FakeStreamingAudioPlayer.h"

#include "sys/Clock.h"

namespace sys::testing {

namespace {
QList<QPointer<FakeStreamingAudioPlayer>> &fakeStreamingPlayersMade()
{
    static QList<QPointer<FakeStreamingAudioPlayer>> made;
    return made;
}
}  // namespace

void FakeStreamingAudioPlayer::install()
{
    fakeStreamingPlayersMade().clear();
    StreamingAudioPlayer::setFactory([](const QUrl &url) {
        auto player = std::make_unique<FakeStreamingAudioPlayer>(url);
        // The list holds weak pointers: a destroyed player leaves a null entry and the later ones
        // keep their places.
        fakeStreamingPlayersMade().append(player.get());
        return player;
    });
}

void FakeStreamingAudioPlayer::uninstall()
{
    StreamingAudioPlayer::setFactory(nullptr);
    fakeStreamingPlayersMade().clear();
}

QList<QPointer<FakeStreamingAudioPlayer>> FakeStreamingAudioPlayer::made()
{
    return fakeStreamingPlayersMade();
}

FakeStreamingAudioPlayer *FakeStreamingAudioPlayer::latest()
{
    return fakeStreamingPlayersMade().isEmpty() ? nullptr : fakeStreamingPlayersMade().last();
}

FakeStreamingAudioPlayer::FakeStreamingAudioPlayer(const QUrl &url) : StreamingAudioPlayer(url) { }

void FakeStreamingAudioPlayer::play()
{
    // Counted ahead of the guard, so a repeated play that changes nothing still shows in
    // playCalls.
    ++_playCalls;
    if (_playing)
        return;
    _playing = true;
    _startedAt = Clock::monotonic() - _played;
    playbackStarted();
}

void FakeStreamingAudioPlayer::pause()
{
    _played = currentTime();
    _playing = false;
    playbackStopped();
}

double FakeStreamingAudioPlayer::currentTime() const
{
    // Not capped by the duration; it runs on until the test pauses, finishes or fails the player.
    return _playing ? Clock::monotonic() - _startedAt : _played;
}

void FakeStreamingAudioPlayer::finish()
{
    _playing = false;
    playbackStopped();
    reportEnd();
}

void FakeStreamingAudioPlayer::fail(const QString &text)
{
    _playing = false;
    playbackStopped();
    reportFailure(Error(kErrorDomain, kLoadFailed, text));
}

}  // namespace sys::testing
