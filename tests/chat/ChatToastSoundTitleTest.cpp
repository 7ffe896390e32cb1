// The small pieces around a chat: the group-notice toast (layout of one and of three lines, the
// hide delay restarted by a new notice), the new-message sound and the self-sizing title.
#include "chat/ChatTitleView.h"
#include "chat/IMToast.h"
#include "chat/ZQMsgPlaySound.h"
#include "chat/core/IMLinshiTool.h"
#include "sys/Clock.h"
#include "sys/Logger.h"
#include "sys/media/AudioPlayer.h"
#include "sys/media/testing/FakeAudioPlayer.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using sys::testing::FakeAudioPlayer;

namespace {

// Hide delays run on virtual time here, so a test moves through them with advance(). The toast is
// one shared instance that outlives each test: TearDown hides it while its host still exists, and
// only then goes back to the real clock.
class ChatNoticeToast : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Clock::setVirtual(true);
        host = std::make_unique<ui::View>(ui::Rect(0, 0, 375, 600));
    }
    void TearDown() override
    {
        IMToast::shareInstance()->hidden();
        host.reset();
        sys::Clock::setVirtual(false);
    }
    std::unique_ptr<ui::View> host;
};

TEST_F(ChatNoticeToast, OneShortLineGivesANarrowToastCentredAtTheTop)
{
    const QString text = QStringLiteral("明天照常上课");
    IMToast *toast = IMToast::showThenHidden(text, host.get(), 10);
    ASSERT_EQ(toast, IMToast::shareInstance());
    EXPECT_EQ(toast->superview(), host.get());
    const double textWidth = std::ceil(ui::lineWidth(text, ui::Font::system(16)));
    // The extra 60 points are 40 left of the text (margin 10, icon 20, gap 10) and 20 right of it.
    // A text 96 points wide gives a toast of 156 at x = (375 - 156) / 2 = 109.5.
    EXPECT_EQ(toast->frame(), ui::Rect((375 - textWidth - 60) / 2, 0, textWidth + 60, 40));
    ASSERT_EQ(toast->contentLArray().size(), 1);
    ui::Label *line = toast->contentLArray().first();
    EXPECT_EQ(line->text(), text);
    EXPECT_EQ(line->frame(), ui::Rect(40, 10, textWidth, 20));
    EXPECT_EQ(line->font(), ui::Font::system(16));
    ASSERT_TRUE(toast->imageView());
    EXPECT_EQ(toast->imageView()->frame(), ui::Rect(10, 10, 20, 20));
    EXPECT_FALSE(toast->imageView()->image().isNull());
}

TEST_F(ChatNoticeToast, ThreeOrMoreLinesKeepTheFirstAndSqueezeTheRestIntoOne)
{
    const QString text = QStringLiteral(
        "本周六钢琴启蒙班照常上课，请家长提前十分钟到校签到，并带好练习册和节拍器。下课后"
        "请在门口等候，不要提前进入教室，谢谢各位家长的配合与支持。");
    // The expected lines come from the splitter itself, at the label's font and width, so the test
    // does not depend on where a machine's fonts break the text. The ASSERT makes sure that there
    // really are three lines or more to squeeze.
    const QStringList split = IMLinshiTool::splitMsg(text, ui::Font::system(16), 275);
    ASSERT_GE(split.size(), 3);
    IMToast *toast = IMToast::showThenHidden(text, host.get(), 10);
    // 335 is the 375 of the host less 20 on each side, and less the same 60 it leaves 275 for
    // text. The height is 10 + 20 + 5 + 20 + 10 = 65, which puts the second line at y = 35.
    EXPECT_EQ(toast->frame(), ui::Rect(20, 0, 335, 65));
    const QList<ui::Label *> lines = toast->contentLArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0)->text(), split.first());
    EXPECT_EQ(lines.at(1)->text(), split.mid(1).join(QString()));
    EXPECT_EQ(lines.at(1)->frame(), ui::Rect(40, 35, 275, 20));
    // A second notice replaces the lines instead of adding to them.
    IMToast::showThenHidden(QStringLiteral("短通知"), host.get(), 10);
    EXPECT_EQ(toast->contentLArray().size(), 1);
}

TEST_F(ChatNoticeToast, HidesAfterTheDelayWhichANewNoticeRestarts)
{
    IMToast *toast = IMToast::showThenHidden(QStringLiteral("第一条"), host.get(), 10);
    sys::Clock::advance(6);
    EXPECT_EQ(toast->superview(), host.get());
    // Shown at 6 s, the second notice is due to go at 16 s. At 12 s the first one's delay of 10 s
    // has run out, yet the toast must still be there; at 16.001 s it is gone. The extra
    // millisecond keeps the check off the exact deadline.
    IMToast::showThenHidden(QStringLiteral("第二条"), host.get(), 10);
    sys::Clock::advance(6);
    EXPECT_EQ(toast->superview(), host.get()) << "the first delay must not hide the second";
    sys::Clock::advance(4.001);
    EXPECT_EQ(toast->superview(), nullptr);
}

// The notice lies over the top of the message list: the first message's sender line was
// under it. While it shows, the list's first rows are kept clear of it (a list at its top moves
// them down; one scrolled elsewhere stays where it is) and it all goes back with the toast.
TEST_F(ChatNoticeToast, TheListUnderTheToastKeepsItsFirstRowsClearWhileItShows)
{
    struct Case {
        const char *what;
        double scrolled;  // the list's offset before the notice
        double offsetWhileShown;
    };
    // A top inset of 40, the toast's height, makes -40 the resting offset of a list at its top. At
    // 300 the first rows are out of view already, so only the inset changes.
    const Case cases[] = {
        {"a list at its top moves its rows below the toast", 0, -40},
        {"a list read further down stays where it is", 300, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list has to be in the host before the notice is shown: the toast is handed only the
        // host and finds the list there itself.
        auto *list = new ui::ScrollView(ui::Rect(0, 0, 375, 540), host.get());
        list->setContentSize(ui::Size(375, 2000));
        list->setContentOffset(ui::Point(0, c.scrolled));
        auto *sender = new ui::Label(ui::Rect(60, 4, 200, 16), list);
        sender->setText(QStringLiteral("王老师"));
        IMToast *toast = IMToast::showThenHidden(QStringLiteral("周六停课"), host.get(), 10);
        ASSERT_DOUBLE_EQ(toast->frame().bottom(), 40);
        EXPECT_EQ(toast->clearedList(), list);
        EXPECT_DOUBLE_EQ(list->contentInset().top, 40);
        EXPECT_DOUBLE_EQ(list->contentOffset().y(), c.offsetWhileShown);
        if (c.scrolled == 0) {
            // The sender line of the first row lies under the toast's bottom.
            EXPECT_GE(sender->convertRectTo(sender->bounds(), host.get()).top(), 40);
        }
        // Once the delay is over both values must be back: a list moved to -40 returns to 0, and
        // one at 300 has not moved at all.
        sys::Clock::advance(10.001);
        EXPECT_EQ(toast->superview(), nullptr);
        EXPECT_EQ(toast->clearedList(), nullptr);
        EXPECT_DOUBLE_EQ(list->contentInset().top, 0);
        EXPECT_DOUBLE_EQ(list->contentOffset().y(), c.scrolled);
        // Deleted only after the toast has let go of it, so that the next case starts with a host
        // holding a single list.
        delete list;
    }
}

TEST_F(ChatNoticeToast, AViewTooNarrowForTextGetsAnEmptyToast)
{
    // Taking off the same 100 points as above leaves 10 for text, less than one Chinese character
    // at size 16.
    ui::View narrow(ui::Rect(0, 0, 110, 300));
    IMToast *toast = IMToast::showThenHidden(QStringLiteral("通知"), &narrow, 10);
    EXPECT_EQ(toast->superview(), &narrow);
    EXPECT_EQ(toast->frame(), ui::Rect());
    // The view is a local and is gone before TearDown runs, so the shared toast has to be hidden
    // here.
    toast->hidden();
}

// The fake player stands in for real audio and counts the players made. The new-message sound is
// kept between calls, so it is reset on both sides of a test, and the chat log level is put back
// for later tests.
class ChatMessageSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeAudioPlayer::install(1.0);
        ZQMsgPlaySound::resetForTesting();
        sys::Logger::shared().addSink(log);
        previousLevel = sys::Logger::shared().level(QStringLiteral("chat"));
        sys::Logger::shared().setLevel(QStringLiteral("chat"), sys::LogLevel::All);
    }
    QStringList logged()
    {
        // Flushed first, so that lines still on their way to the sink are not missed.
        sys::Logger::shared().flush();
        return log->lines();
    }
    void TearDown() override
    {
        sys::Logger::shared().removeSink(log);
        sys::Logger::shared().setLevel(QStringLiteral("chat"), previousLevel);
        ZQMsgPlaySound::resetForTesting();
        FakeAudioPlayer::uninstall();
    }
    std::shared_ptr<testsupport::LogCapture> log = std::make_shared<testsupport::LogCapture>();
    sys::LogLevel previousLevel = sys::LogLevel::All;
};

TEST_F(ChatMessageSound, NewMessageSoundIsTheBundledWaveReusedForEveryMessage)
{
    ZQMsgPlaySound::playSound();
    ASSERT_TRUE(FakeAudioPlayer::latest());
    EXPECT_TRUE(FakeAudioPlayer::latest()->filePath().endsWith(QStringLiteral("new_message.wav")));
    EXPECT_TRUE(FakeAudioPlayer::latest()->isPlaying());
    // The second message must start the kept sound again: the count stays at 1 and the player is
    // playing.
    ZQMsgPlaySound::playSound();
    EXPECT_EQ(FakeAudioPlayer::made(), 1);
    EXPECT_TRUE(FakeAudioPlayer::latest()->isPlaying());
}

TEST_F(ChatMessageSound, VibrationOnlyLogsAndAMissingSoundPlaysNothing)
{
    const std::unique_ptr<ZQMsgPlaySound> shake = ZQMsgPlaySound::initSystemShake();
    EXPECT_EQ(shake->sound(), ZQMsgPlaySound::kVibrationSound);
    shake->play();
    EXPECT_EQ(FakeAudioPlayer::made(), 0);
    EXPECT_TRUE(logged().join('\n').contains(QStringLiteral("vibration")));

    const std::unique_ptr<ZQMsgPlaySound> system
        = ZQMsgPlaySound::initForPlayingSystemSoundEffectWith(
            QStringLiteral("sms-received1"), QStringLiteral("caf"));
    const std::unique_ptr<ZQMsgPlaySound> missing
        = ZQMsgPlaySound::initForPlayingSoundEffectWith(QStringLiteral("no_such_sound.wav"));
    // A sound that could not be created has the id 0, and playing it must not make a player. The
    // loop's pointers are const, so play() goes through the owners.
    for (const ZQMsgPlaySound *player : {system.get(), missing.get()}) {
        EXPECT_EQ(player->sound(), 0u);
        player == system.get() ? system->play() : missing->play();
    }
    EXPECT_EQ(FakeAudioPlayer::made(), 0);
    // One line for each of the two sounds, although each was both created and played.
    EXPECT_EQ(logged().filter(QStringLiteral("Failed to create sound ")).size(), 2);
}

TEST_F(ChatMessageSound, ABundledFileBecomesASoundOfItsOwn)
{
    const std::unique_ptr<ZQMsgPlaySound> player
        = ZQMsgPlaySound::initForPlayingSoundEffectWith(QStringLiteral("new_message.wav"));
    // Id 0 means no sound and kVibrationSound is taken, so a loaded file's id lies above both.
    EXPECT_GT(player->sound(), ZQMsgPlaySound::kVibrationSound);
    player->play();
    ASSERT_TRUE(FakeAudioPlayer::latest());
    EXPECT_TRUE(FakeAudioPlayer::latest()->isPlaying());
}

// The new-message sound on a machine without an audio output: Qt's own player is made, but
// no sound is started (Qt's FFmpeg back end crashed on its audio thread writing to no device);
// each message costs one log line.
TEST_F(ChatMessageSound, WithoutAnAudioOutputTheSoundIsSkippedWithALogLine)
{
    // With the fake gone the real player is used, and the probe reports no output device.
    FakeAudioPlayer::uninstall();
    sys::AudioPlayer::setOutputDeviceProbe([] { return false; });
    ZQMsgPlaySound::playSound();
    ZQMsgPlaySound::playSound();
    testsupport::processEvents();
    // The probe is global, so it is put back as soon as the events have been processed, before the
    // checks.
    sys::AudioPlayer::setOutputDeviceProbe(nullptr);
    EXPECT_EQ(logged().filter(QStringLiteral("no audio output device")).size(), 2);
    EXPECT_EQ(FakeAudioPlayer::made(), 0);
}

TEST(ChatTitleViewTest, SizesToTheTitleAndGrowsOnceForTheSubtitle)
{
    ChatTitleView view;
    int blockCalls = 0;
    view.titleLabel()->setText(QStringLiteral("许一诺家长"));
    const double width
        = std::ceil(ui::lineWidth(QStringLiteral("许一诺家长"), ui::Font::system(17)));
    // The frame follows the title's text at once, without a layout pass.
    EXPECT_EQ(view.frame(), ui::Rect(0, 0, width, 20));
    EXPECT_FALSE(view.hasSubTitleLabel());

    // The subtitle label is first asked for here, after the check that there is none; it takes the
    // height from 20 to 36.
    view.subTitleLabel()->setText(QStringLiteral("在线"));
    EXPECT_EQ(view.frame().height(), 36);
    view.layoutIfNeeded();
    EXPECT_EQ(view.titleLabel()->frame().y(), 0);
    EXPECT_EQ(view.subTitleLabel()->frame().bottom(), 36);

    // With a block set the frame goes to the block instead; later subtitles change nothing.
    ui::Rect given;
    view.setFrameChangeBlock([&](ChatTitleView *, const ui::Rect &frame) {
        ++blockCalls;
        given = frame;
    });
    view.subTitleLabel()->setText(QStringLiteral("离线"));
    EXPECT_EQ(blockCalls, 0);
    // The shorter title reaches the block as a narrower frame that keeps the height of 36. This
    // block only records it, so the view's own frame still has the old width.
    view.titleLabel()->setText(QStringLiteral("许"));
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(given.height(), 36);
    EXPECT_LT(given.width(), width);
    EXPECT_EQ(view.frame().width(), width);
}

}  // namespace
