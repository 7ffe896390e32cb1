// A scripted player for tests: a file of a set length whose time runs on sys::Clock (virtual
// time drives it) and which finishes or fails to decode when the test says so.
#pragma once

#include "sys/media/AudioPlayer.h"

#include <QPointer>

namespace sys::testing {

class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // From now on every player made is a fake of `duration` seconds.
    static void install(double duration);
    // Players come from Qt Multimedia again.
    static void uninstall();
    // The latest fake made (null once it is gone), and how many were made.
    static FakeAudioPlayer *latest();
    static int made();

    explicit FakeAudioPlayer(const QString &path, double duration);

    bool prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return _playing; }
    void setVolume(double volume) override { _volume = volume; }
    double currentTime() const override;
    double duration() const override { return _duration; }

    // Playing ends as the system ends it: the delegate hears the success flag.
    void finish(bool successfully);
    // The file turns out undecodable: the delegate hears the error.
    void failDecoding(const Error &error);

    bool isPrepared() const { return _prepared; }
    double volume() const { return _volume; }

private:
    double _duration;
    double _volume = 0;
    bool _prepared = false;
    bool _playing = false;
    double _startedAt = 0;
    double _played = 0;
};

}  // namespace sys::testing
