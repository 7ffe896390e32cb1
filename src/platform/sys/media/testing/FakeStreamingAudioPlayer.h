// A scripted streaming player for tests: its time runs on sys::Clock (virtual time drives the
// time observers), and it ends or fails when the test says so.
#pragma once

#include "sys/media/StreamingAudioPlayer.h"

#include <QList>
#include <QPointer>

namespace sys::testing {

class FakeStreamingAudioPlayer final : public StreamingAudioPlayer {
    Q_OBJECT
public:
    // From now on every player made is a fake.
    static void install();
    static void uninstall();
    // The players made since install, oldest first (null once one is gone).
    static QList<QPointer<FakeStreamingAudioPlayer>> made();
    static FakeStreamingAudioPlayer *latest();

    explicit FakeStreamingAudioPlayer(const QUrl &url);

    void play() override;
    void pause() override;
    bool isPlaying() const override { return _playing; }
    double currentTime() const override;
    bool isReadyToPlay() const override { return _duration > 0; }
    double duration() const override { return _duration; }

    // The sound is loaded with this length (0: not ready yet; infinity: an endless stream).
    void setItemDuration(double seconds) { _duration = seconds; }

    // The sound played to its end.
    void finish();
    // Loading or decoding failed.
    void fail(const QString &text = QStringLiteral("unreachable"));

    int playCalls() const { return _playCalls; }

private:
    bool _playing = false;
    int _playCalls = 0;
    double _startedAt = 0;
    double _played = 0;
    double _duration = 0;
};

}  // namespace sys::testing
