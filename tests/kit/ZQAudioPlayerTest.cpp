// The voice message player on the scripted player and virtual time.
#include "kit/ZQAudioPlayer.h"

#include "sys/Clock.h"
#include "sys/media/testing/FakeAudioPlayer.h"
#include "vendor/AudioSession.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using sys::testing::FakeAudioPlayer;
using vendor::AudioSession;

namespace {

// Runs the player with a faked audio session and playback backend and a hand-moved clock, then
// checks what it leaves behind. The fixture puts the session into a known category, writes a
// readable file and collects end reports in a list. A test starts that file, reaches the backend
// through FakeAudioPlayer::latest() to finish or fail it, and compares the list and the session
// with what is expected. The fakes have to be installed before playback starts, and
// expectSessionRestored states the condition that holds after a refused start, a stop and an end.
struct PlayerEnd {
    QString message;
    bool finished = false;
};

class VoicePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = vendor::testing::installFakeAudioSession();
        // Differs from the Playback category seen while playing, so a missed restore shows up in
        // expectSessionRestored.
        session->setCategory(AudioSession::kCategoryAmbient);
        // This 5.0 comes back as the duration in the progress ticks.
        FakeAudioPlayer::install(5.0);
        QDir().mkpath(testsupport::appHome());
        QFile file(voicePath());
        file.open(QIODevice::WriteOnly);
        // The bytes are no real audio; with the scripted backend the file only has to exist and be
        // readable.
        file.write("voice");
        player.setCallback([this](const QString &message, bool finished) {
            ends.append({message, finished});
        });
    }
    void TearDown() override
    {
        // gtest destroys the fixture's members after TearDown, so the fakes go before the player
        // does. The tests here leave the player stopped by then.
        FakeAudioPlayer::uninstall();
        vendor::testing::uninstallFakes();
    }
    static QString voicePath() { return testsupport::appHome() + QStringLiteral("/voice.mp3"); }
    // Uses EXPECT throughout, so one call shows all the leftovers at once, and the label tells
    // which step or table row left them.
    void expectSessionRestored(const char *label)
    {
        EXPECT_EQ(session->category(), AudioSession::kCategoryAmbient) << label;
        EXPECT_EQ(session->outputOverride(), AudioSession::OutputOverride::None) << label;
        EXPECT_FALSE(session->isActive()) << label;
        EXPECT_FALSE(player.playStatu()) << label;
        EXPECT_EQ(player.timer(), nullptr) << label;
    }

    // Declared before the player, so virtual time is in place when the player is built and stays
    // until it is destroyed.
    testsupport::VirtualClockScope clock;
    vendor::testing::FakeAudioSession *session = nullptr;
    ZQAudioPlayer player;
    QList<PlayerEnd> ends;
};

}  // namespace

TEST_F(VoicePlayer, NullUrlAndUnreadableFileDoNotPlay)
{
    EXPECT_FALSE(player.startPlayWithUrl(QUrl()));
    // The list holds just the entry from SetUp, so a null URL is refused before the session is
    // touched.
    EXPECT_EQ(session->categories(), QStringList{AudioSession::kCategoryAmbient});
    EXPECT_TRUE(session->activations().isEmpty());

    EXPECT_FALSE(player.startPlayWithUrl(
        QUrl::fromLocalFile(testsupport::appHome() + QStringLiteral("/missing.mp3"))));
    // Checks the end state alone: the session may be changed on the way as long as it is put back.
    expectSessionRestored("unreadable");
    EXPECT_EQ(FakeAudioPlayer::made(), 0);
    // Gives a queued report the chance to arrive; without this the empty list would prove little.
    testsupport::processEvents();
    EXPECT_TRUE(ends.isEmpty());
}

TEST_F(VoicePlayer, PlaysOnTheLoudspeakerAndTicksProgress)
{
    QList<std::pair<double, double>> ticks;
    player.setProressCallback([&ticks](double current, double duration) {
        ticks.append({current, duration});
    });
    const QUrl url = QUrl::fromLocalFile(voicePath());
    ASSERT_TRUE(player.startPlayWithUrl(url));
    FakeAudioPlayer *fake = FakeAudioPlayer::latest();
    ASSERT_NE(fake, nullptr);
    EXPECT_TRUE(fake->isPrepared());
    EXPECT_EQ(fake->volume(), 1.0);
    EXPECT_TRUE(fake->isPlaying());
    EXPECT_EQ(session->category(), AudioSession::kCategoryPlayback);
    EXPECT_EQ(session->outputOverride(), AudioSession::OutputOverride::Speaker);
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(player.isPlayerWithUrl(url));
    EXPECT_FALSE(player.isPlayerWithUrl(QUrl::fromLocalFile(QStringLiteral("/other.mp3"))));

    // Ticks come 0.1 s apart, so 0.301 s covers those at 0.1, 0.2 and 0.3 with a small margin
    // against rounding.
    sys::Clock::advance(0.301);
    ASSERT_EQ(ticks.size(), 3);
    EXPECT_NEAR(ticks[0].first, 0.1, 1e-6);
    EXPECT_NEAR(ticks[2].first, 0.3, 1e-6);
    EXPECT_EQ(ticks[2].second, 5.0);

    player.stopPlay();
    expectSessionRestored("stopped");
    EXPECT_FALSE(player.isPlayerWithUrl(url));
    // A timer still alive would add about ten ticks in this second.
    sys::Clock::advance(1);
    EXPECT_EQ(ticks.size(), 3);
    EXPECT_TRUE(ends.isEmpty());

    // A stop with nothing playing changes only the timer and the status.
    const int changes = int(session->categories().size());
    // The number of category changes is compared, since setting the same category again would not
    // show in the category itself.
    player.stopPlay();
    EXPECT_EQ(session->categories().size(), changes);
}

TEST_F(VoicePlayer, EndsAreReportedOnceAndRestoreTheSession)
{
    struct Row {
        const char *label;
        std::function<void(FakeAudioPlayer &)> end;
        PlayerEnd report;
    };
    // Finishing without success still carries no message. The decode error reports its last text,
    // not the "bad data" before it.
    const Row rows[] = {
        {"finished", [](FakeAudioPlayer &p) { p.finish(true); }, {QString(), true}},
        {"finished unsuccessfully", [](FakeAudioPlayer &p) { p.finish(false); },
            {QString(), false}},
        {"decode error",
            [](FakeAudioPlayer &p) {
                p.failDecoding(
                    sys::Error(sys::AudioPlayer::kErrorDomain, sys::AudioPlayer::kDecodeFailed,
                        QStringLiteral("bad data"), QStringLiteral("文件已损坏")));
            },
            {QStringLiteral("文件已损坏"), false}},
    };
    const QUrl url = QUrl::fromLocalFile(voicePath());
    for (const Row &row : rows) {
        ends.clear();
        // The same player serves all rows, so each further start also shows that the end before it
        // left the player usable.
        ASSERT_TRUE(player.startPlayWithUrl(url)) << row.label;
        row.end(*FakeAudioPlayer::latest());
        ASSERT_EQ(ends.size(), 1) << row.label;
        EXPECT_EQ(ends[0].message, row.report.message) << row.label;
        // A null and an empty QString compare equal in Qt, so this tells "no message" from an
        // empty one.
        EXPECT_EQ(ends[0].message.isNull(), row.report.message.isNull()) << row.label;
        EXPECT_EQ(ends[0].finished, row.report.finished) << row.label;
        expectSessionRestored(row.label);
        EXPECT_FALSE(player.isPlayerWithUrl(url)) << row.label;
    }
}
