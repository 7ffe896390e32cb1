/*
 * Swaps the player factory for one that makes scripted players and remembers the newest. Time is
 * worked out on demand, from a start mark while playing and from a saved offset otherwise, so
 * nothing ends by itself: a test has to call finish or failDecoding.
 */
#include "sys/media/testing/FakeAudioPlayer.h"

#include "sys/Clock.h"

#include <algorithm>

namespace sys::testing {

namespace {
QPointer<FakeAudioPlayer> &latestFakePlayer()
{
    static QPointer<FakeAudioPlayer> latest;
    return latest;
}
int fakePlayersMade = 0;
}  // namespace

void FakeAudioPlayer::install(double duration)
{
    fakePlayersMade = 0;
    AudioPlayer::setFactory([duration](const QString &path) {
        auto player = std::make_unique<FakeAudioPlayer>(path, duration);
        latestFakePlayer() = player.get();
        ++fakePlayersMade;
        return player;
    });
}

void FakeAudioPlayer::uninstall()
{
    AudioPlayer::setFactory(nullptr);
    latestFakePlayer() = nullptr;
}

FakeAudioPlayer *FakeAudioPlayer::latest()
{
    return latestFakePlayer();
}

int FakeAudioPlayer::made()
{
    return fakePlayersMade;
}

FakeAudioPlayer::FakeAudioPlayer(const QString &path, double duration)
    : AudioPlayer(path), _duration(duration)
{ }

bool FakeAudioPlayer::prepareToPlay()
{
    _prepared = true;
    return true;
}

void FakeAudioPlayer::play()
{
    if (_playing)
        return;
    _prepared = true;
    _playing = true;
    // Sets the mark back by what was already played, so a resume carries on: at clock 100 with 3 s
    // played, the mark is 97.
    _startedAt = Clock::monotonic() - _played;
}

void FakeAudioPlayer::pause()
{
    // Read before the flag is cleared, since currentTime then returns the old offset.
    _played = currentTime();
    _playing = false;
}

void FakeAudioPlayer::stop()
{
    _playing = false;
    _played = 0;
}

double FakeAudioPlayer::currentTime() const
{
    if (!_playing)
        return _played;
    return std::min(_duration, Clock::monotonic() - _startedAt);
}

void FakeAudioPlayer::finish(bool successfully)
{
    _playing = false;
    _played = 0;
    reportFinished(successfully);
}

void FakeAudioPlayer::failDecoding(const Error &error)
{
    _playing = false;
    reportDecodeError(error);
}

}  // namespace sys::testing
