// Hold-to-talk in the chat input bar, in virtual time: the microphone stand-in's synthetic
// sound goes through the real recorder and LAME.
#include "chat/ZQChatInputBarViewController.h"

#include "api/ObjectGraphStore.h"
#include "kit/VQMicrophonePermission.h"
#include "kit/ZQAudioBufferRecorder.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include "chat/ChatInputTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace chatinputtest;

namespace {

// Works the record button with a simulated finger. pressButton() starts a recording, hold() moves
// virtual time on and waits for the matching sound, and releaseOn() ends the press on or off the
// button. Time is virtual, but the sound is recorded and encoded outside it, so tests advance the
// clock for durations and use waitUntil() for results.
class ChatInputRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        microphone = vendor::testing::installFakeMicrophone();
        session = vendor::testing::installFakeAudioSession();
        vendor::testing::installFakePermissions();
        microphone->setLevels(0.1, 0.5);
        // Forgets that the permission was ever asked for, as stored defaults could carry that over
        // from an earlier test. The singleton is reset in TearDown() for the same reason.
        sys::UserDefaults::standard().removeObjectForKey(VQMicrophonePermission::kAskedKey);
        IMEnvironment::shareInstance()->loginWithOauthToken(
            QStringLiteral("token"), makeUser(kOwnerId, kOwnerRole, QStringLiteral("机构")));
        host = new HostScreen(ZQChatInfo::initWithUser(makeUser(42, 2)));
        nav = new ui::NavigationController(host);
        showChatScreen(window, nav, host);
        // The bar starts in text mode; this switches it to the record button that all the tests
        // press.
        bar()->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
        ui::test::finishAnimations();
    }
    void TearDown() override
    {
        // A test stopped halfway must not leave its finger down for the next one.
        ui::test::release(ui::Point());
        // Alerts are closed through their cancel button and without animation, so none is left on
        // screen for the next test.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        window.setRootViewController(nullptr);
        delete nav;
        ui::test::advance(0);
        // Objects given to deleteLater() are destroyed now, while the fakes they may still use are
        // installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IMEnvironment::shareInstance()->logout();
        vendor::testing::uninstallFakes();
        sys::Singleton<VQMicrophonePermission>::reset();
        sys::Device::current().reset();
    }

    ZQChatInputBarViewController *bar() const { return host->bar; }
    // Worked out afresh on each call, so it follows the button if the layout moves it.
    ui::Point buttonCentre() const { return ui::test::screenPoint(bar()->recordButton()); }
    void pressButton()
    {
        ui::test::press(buttonCentre());
        // Recording does not have to start within the press itself. Advancing by 0 runs what is
        // due without adding to the length of the recording.
        EXPECT_TRUE(testsupport::waitUntil([this] {
            ui::test::advance(0);
            return bar()->recorder()->isRecording();
        }));
    }
    // Lets `seconds` of sound reach the recorder.
    void hold(double seconds)
    {
        // Read before the clock moves, or buffers from this very hold would be counted as old
        // ones.
        const quint64 before = microphone->buffersDelivered();
        sys::Clock::advance(seconds);
        // Buffers come at 44100 / 500 = 88.2 a second. For 0.5 seconds that is 44.1, cut to 44,
        // and one less is asked for, so 43 new buffers are enough.
        const quint64 expected = before + quint64(seconds * 44100 / 500) - 1;
        EXPECT_TRUE(testsupport::waitUntil(
            [this, expected] { return quint64(microphone->buffersDelivered()) >= expected; }));
        // Lets the recorder's notices about that sound be handled before the test goes on.
        testsupport::processEvents();
    }
    void releaseOn(const ui::Point &point) { ui::test::release(point); }
    QString toast() const { return chatinputtest::toastOn(host->view()); }
    // The overlay counts as shown only while it sits directly in the screen's view; once removed,
    // it has another superview or none.
    bool overlayShown() const { return bar()->recordView()->superview() == host->view(); }

    testsupport::VirtualClockScope clock;
    ui::Window window;
    QPointer<ui::NavigationController> nav;
    QPointer<HostScreen> host;
    vendor::testing::FakeMicrophone *microphone = nullptr;
    vendor::testing::FakeAudioSession *session = nullptr;
    SentMessages sent;
};

}  // namespace

TEST_F(ChatInputRecord, AShortPressSaysTooShortAndSendsNothing)
{
    pressButton();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(bar()->recordButton()->currentTitle(), QStringLiteral("松开发送"));
    hold(0.5);
    releaseOn(buttonCentre());
    // The verdict comes after encoding has ended, so the test waits for that and then handles the
    // events that carry the result.
    ASSERT_TRUE(testsupport::waitUntil([this] { return bar()->recorder()->isLameFinish(); }));
    testsupport::processEvents();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(toast(), QStringLiteral("录制时间太短"));
    EXPECT_TRUE(sent.messages.isEmpty());
}

TEST_F(ChatInputRecord, HoldingOverTwoSecondsSendsAVoiceMessageOfItsWholeSeconds)
{
    pressButton();
    // The 2.3 seconds must come out as a length of 2: the part of a second is dropped.
    hold(2.3);
    releaseOn(buttonCentre());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !sent.messages.isEmpty(); }, 10000));
    const IMMessagePtr &m = sent.messages.front();
    EXPECT_EQ(m->msg_t, 2);
    auto body = std::dynamic_pointer_cast<IMAudioMessageBody>(m->messageBody);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->length, 2);
    EXPECT_TRUE(body->file.endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(toast(), QString());
}

TEST_F(ChatInputRecord, DraggingOutChangesTheHintAndReleasingThereCancels)
{
    pressButton();
    // 2.5 seconds is long enough to be sent, so if nothing is sent it is because of the cancel and
    // not the length.
    hold(2.5);
    // y grows downwards, so this point is 150 above the button's centre.
    const ui::Point outside = buttonCentre() + ui::Point(0, -150);
    ui::test::moveTo(outside);
    EXPECT_EQ(bar()->recordView()->textLabel()->text(), ZQRecordView::kHintOutside);
    // Back in and out again: the hint follows the finger both ways, and only the place of the
    // release decides.
    ui::test::moveTo(buttonCentre());
    EXPECT_EQ(bar()->recordView()->textLabel()->text(), ZQRecordView::kHintInside);
    ui::test::moveTo(outside);
    releaseOn(outside);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(bar()->recorder()->isRecording());
    // Anything still waiting to send or report would do so within this second.
    sys::Clock::advance(1);
    testsupport::processEvents();
    EXPECT_TRUE(sent.messages.isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(ChatInputRecord, TheLastTenSecondsCountDownAndTheLimitSendsWithoutARelease)
{
    pressButton();
    // At 50.4 seconds, 9.6 are left of the 60, and the label shows that as 10.
    hold(50.4);
    EXPECT_EQ(bar()->recordView()->countdownLable()->text(), QStringLiteral("10"));
    // Brings the total to 60.4, just past the limit, with the finger still down. The message must
    // still say 60.
    hold(10);
    ASSERT_TRUE(testsupport::waitUntil([this] { return !sent.messages.isEmpty(); }, 20000));
    auto body = std::dynamic_pointer_cast<IMAudioMessageBody>(sent.messages.front()->messageBody);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->length, 60);
    EXPECT_FALSE(overlayShown());
    // The finger lifted afterwards sends nothing more and reports nothing.
    releaseOn(buttonCentre());
    sys::Clock::advance(1);
    testsupport::processEvents();
    EXPECT_EQ(sent.messages.size(), 1);
    EXPECT_EQ(toast(), QString());
}

TEST_F(ChatInputRecord, WithoutTheMicrophonePermissionAPressOnlyAsks)
{
    session->setRecordPermission(vendor::AudioSession::RecordPermission::Undetermined);
    // Uses a bare press, because pressButton() would wait for a recording that must not start.
    ui::test::press(buttonCentre());
    ui::test::advance(0);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(bar()->recorder()->isRecording());
    EXPECT_FALSE(ui::AlertView::visibleAlerts().isEmpty());
    releaseOn(buttonCentre());
    testsupport::processEvents();
    EXPECT_TRUE(sent.messages.isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(ChatInputRecord, GoingToTheBackgroundCancelsTheRecordingForGood)
{
    pressButton();
    // Three seconds would be enough for a voice message, so silence afterwards shows a real
    // cancel.
    hold(3);
    // The notification alone stands for leaving the app; the simulated finger stays down.
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::Application::kDidEnterBackgroundNotification));
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(bar()->recordButton()->isHighlighted());
    EXPECT_FALSE(bar()->recorder()->isRecording());
    // Past the limit: the recording that was left behind never sends.
    sys::Clock::advance(70);
    testsupport::processEvents();
    EXPECT_TRUE(sent.messages.isEmpty());
    // Nothing cancels a held mouse button here: the finger lifted on coming back ends nothing.
    releaseOn(buttonCentre());
    sys::Clock::advance(1);
    testsupport::processEvents();
    EXPECT_TRUE(sent.messages.isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(ChatInputRecord, APressThatCannotRecordSaysWhyAndTheNextOneRecords)
{
    // A recording first: its sending step stays the recorder's callback, and the failed starts
    // below must not end in "too short" through it.
    pressButton();
    hold(2.3);
    releaseOn(buttonCentre());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !sent.messages.isEmpty(); }, 10000));
    // Emptied so that the checks below see only what the later presses send.
    sent.messages.clear();

    // Each start error has its own text, so the user is told which of the two went wrong.
    const struct {
        vendor::Microphone::ErrorCode code;
        QString toast;
    } cases[] = {
        {vendor::Microphone::NoInputDevice, ZQChatInputBarViewController::kNoMicrophoneText},
        {vendor::Microphone::StartFailed, ZQChatInputBarViewController::kStartFailedText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        microphone->setStartError(
            sys::Error(vendor::Microphone::kErrorDomain, c.code, QStringLiteral("refused")));
        // A bare press again: pressButton() would fail here, as it expects recording to begin.
        ui::test::press(buttonCentre());
        ui::test::advance(0);
        EXPECT_FALSE(overlayShown()) << "nothing records: the overlay goes at once";
        EXPECT_FALSE(bar()->recorder()->isRecording());
        EXPECT_EQ(toast(), c.toast);
        // Held on, then lifted: the lift ends nothing and the message stays.
        sys::Clock::advance(1);
        testsupport::processEvents();
        // The finger is lifted a second later. If the lift were taken as the end of a recording,
        // its message would replace the one on screen.
        releaseOn(buttonCentre());
        sys::Clock::advance(0.5);
        testsupport::processEvents();
        EXPECT_EQ(toast(), c.toast);
        EXPECT_TRUE(sent.messages.isEmpty());
        // Moves time on so that the next case reads its own message and not this one.
        ui::test::advance(5);
    }

    // With the microphone back, the next press records and sends as ever.
    microphone->setStartError(sys::Error());
    // This also checks that the failed starts left nothing behind: pressButton() fails unless the
    // recorder really runs.
    pressButton();
    EXPECT_TRUE(overlayShown());
    hold(2.3);
    releaseOn(buttonCentre());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !sent.messages.isEmpty(); }, 10000));
    EXPECT_EQ(sent.messages.front()->msg_t, 2);
}
