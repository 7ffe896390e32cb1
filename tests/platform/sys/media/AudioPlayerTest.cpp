// The player's creation and the scripted player that the app's tests play with.
#include "sys/media/AudioPlayer.h"
#include "sys/Clock.h"
#include "sys/Logger.h"
#include "sys/media/StreamingAudioPlayer.h"
#include "sys/media/testing/FakeAudioPlayer.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using sys::testing::FakeAudioPlayer;

namespace {

// Checks which files sys::AudioPlayer::create turns into a player and how that player then reports
// time, errors and its end. The delegate below stores each callback's argument, so a test can
// compare whole lists and notice a callback too many. The first two tests install FakeAudioPlayer
// before calling create and uninstall it at the end, while the last one keeps the real player and
// replaces the output device probe. Factory and probe outlive a single player, so each test puts
// back what it changed.
struct AudioPlayerEvents final : sys::AudioPlayerDelegate {
    QList<bool> finishes;
    QList<sys::Error> errors;
    void audioPlayerDidFinishPlaying(sys::AudioPlayer &, bool successfully) override
    {
        finishes.append(successfully);
    }
    void audioPlayerDecodeErrorDidOccur(sys::AudioPlayer &, const sys::Error &error) override
    {
        errors.append(error);
    }
};

}  // namespace

TEST(AudioPlayerTest, UnreadableFilesMakeNoPlayerWhateverTheFactory)
{
    // The order matters: the first round runs on the default factory, the second with the fake
    // installed. The fake then stays in place until the uninstall after the loop, so made() can
    // still be asked.
    for (bool fake : {false, true}) {
        if (fake)
            FakeAudioPlayer::install(1);
        sys::Error error;
        EXPECT_EQ(sys::AudioPlayer::create(QString(), &error), nullptr);
        EXPECT_TRUE(error.is(sys::AudioPlayer::kErrorDomain, sys::AudioPlayer::kFileMissing));
        // The error argument may be left out; the answer is still null.
        EXPECT_EQ(sys::AudioPlayer::create(QStringLiteral("/no/such/voice.mp3")), nullptr);
    }
    // A count of 0 shows that create refused both paths before it turned to the installed factory.
    EXPECT_EQ(FakeAudioPlayer::made(), 0);
    FakeAudioPlayer::uninstall();
}

TEST(AudioPlayerTest, ScriptedPlayerKeepsTimeOnTheClockAndReportsWhatItIsTold)
{
    // Time moves only through Clock::advance here, so the positions below are exact and need no
    // waiting.
    testsupport::VirtualClockScope clock;
    FakeAudioPlayer::install(2.0);
    QDir().mkpath(testsupport::appHome());
    const QString path = testsupport::appHome() + QStringLiteral("/clip.mp3");
    QFile file(path);
    // The file has to exist, since create refuses a missing one even with the fake installed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("clip");
    file.close();

    std::unique_ptr<sys::AudioPlayer> player = sys::AudioPlayer::create(path);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(FakeAudioPlayer::latest(), player.get());
    QObject context;
    AudioPlayerEvents events;
    player->setDelegate(&events, &context);
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_EQ(player->duration(), 2.0);
    player->play();
    sys::Clock::advance(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    player->pause();
    // One second passes while paused and must not count: the position stays at 0.5.
    sys::Clock::advance(1);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    player->play();
    // 0.5 plus 5 would be 5.5, past the end, so the position stops at the duration of 2.0.
    sys::Clock::advance(5);
    EXPECT_EQ(player->currentTime(), 2.0);

    // The list compared below holds this one entry, so running past the end on the clock has
    // reported no finish by itself.
    FakeAudioPlayer::latest()->finish(false);
    FakeAudioPlayer::latest()->failDecoding(
        sys::Error(sys::AudioPlayer::kErrorDomain, sys::AudioPlayer::kDecodeFailed, "bad"));
    EXPECT_EQ(events.finishes, QList<bool>{false});
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_FALSE(player->isPlaying());
    player->stop();
    EXPECT_EQ(player->currentTime(), 0.0);
    FakeAudioPlayer::uninstall();
}

// A machine without an audio output (a server, a container, CI): Qt Multimedia's player is
// never started, one line says why, and the delegate hears of an unsuccessful end.
TEST(AudioPlayerTest, WithoutAnOutputDeviceTheRealPlayerSkipsPlaybackWithOneLogLine)
{
    // Replaced before the player is made and set back to nullptr at the end, or later tests would
    // also find no device.
    sys::AudioPlayer::setOutputDeviceProbe([] { return false; });
    QDir().mkpath(testsupport::appHome());
    const QString path = testsupport::appHome() + QStringLiteral("/ding.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);

    std::unique_ptr<sys::AudioPlayer> player = sys::AudioPlayer::create(path);
    ASSERT_NE(player, nullptr);
    QObject context;
    AudioPlayerEvents events;
    player->setDelegate(&events, &context);
    player->play();
    EXPECT_FALSE(player->isPlaying());
    // The end is not reported from inside play(): the list is still empty when play() returns, and
    // the entry comes while waitUntil runs.
    EXPECT_TRUE(events.finishes.isEmpty());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !events.finishes.isEmpty(); }));
    EXPECT_EQ(events.finishes, QList<bool>{false});
    EXPECT_FALSE(player->isPlaying());
    // Flushed while the sink is still attached, so that a line still on its way is counted.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    EXPECT_EQ(capture->lines().filter(QStringLiteral("no audio output device")),
        QStringList{QStringLiteral("no audio output device: ding.wav not played")});
    sys::AudioPlayer::setOutputDeviceProbe(nullptr);
}
