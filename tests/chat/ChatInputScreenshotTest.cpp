// Pictures of the chat input bar in its modes, its panels and the recording overlay, rendered
// offscreen at @2x for a person to look at.
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatInputFastReplyViewController.h"
#include "chat/ZQMessageTextView.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "common/ZQCNNetworkUtil.h"
#include "kit/ZQAudioBufferRecorder.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include "chat/ChatInputTestSupport.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <QFileInfo>

#include <memory>

#include <gtest/gtest.h>

using namespace chatinputtest;

namespace {

// Drives the chat input bar inside a host screen through its modes and saves a picture of the
// window after each step. The fixture puts fake device services in place before the host builds
// the bar, then each test presses the bar's own controls and calls shoot(), which settles
// animations and layout before saving. Within a test the steps build on each other, so a shot
// shows the state left by the ones before it. Saved files are checked for being written and not
// empty; how they look is left to the person viewing them.
class ChatInputScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        microphone = vendor::testing::installFakeMicrophone();
        vendor::testing::installFakeAudioSession();
        vendor::testing::installFakePermissions();
        microphone->setLevels(0.3, 0.6);
        IMEnvironment::shareInstance()->loginWithOauthToken(
            QStringLiteral("token"), makeUser(kOwnerId, kOwnerRole, QStringLiteral("机构")));
        Common::shareInstance()->mainAccount()->loginWithPerson(1001, QStringLiteral("token-1001"),
            ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("机构"), 4);
        host = new HostScreen(ZQChatInfo::initWithUser(makeUser(42, 2)));
        host->setTitle(QStringLiteral("张同学"));
        nav = new ui::NavigationController(host);
        showChatScreen(window, nav, host);
    }
    void TearDown() override
    {
        // A test stopped halfway must not leave its finger down for the next one.
        ui::test::release(ui::Point());
        // The window is a fixture member and outlives this function, so it lets go of the
        // controller before the controller is deleted.
        window.setRootViewController(nullptr);
        delete nav;
        ui::test::advance(0);
        // Set by serveQuickReplies() alone, so the host overrides, certificate setting and debug
        // mode are put back just for tests that changed them.
        if (imServer) {
            DeployConfig::setOverridesForTesting(nullptr);
            ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
            IMEnvironment::shareInstance()->setDebugMode(0);
            imServer.reset();
        }
        Common::shareInstance()->mainAccount()->logout();
        IMEnvironment::shareInstance()->logout();
        vendor::testing::uninstallFakes();
        sys::Device::current().reset();
    }
    void shoot(const QString &name)
    {
        ui::test::finishAnimations();
        ui::test::layoutAll();
        const QString path = testsupport::screenshotPath(name + QStringLiteral(".png"));
        // A fatal failure here leaves shoot() but not the calling test, which goes on to its next
        // picture.
        ASSERT_TRUE(ui::test::savePng(&window, path));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    void hold(double seconds)
    {
        // The count is read before the clock moves, so buffers delivered during the advance are
        // included. For 3 seconds, 3 * 88.2 = 264.6 is cut to 264, and one less gives 263 more
        // buffers to wait for.
        const quint64 expected = microphone->buffersDelivered() + quint64(seconds * 88.2) - 1;
        sys::Clock::advance(seconds);
        EXPECT_TRUE(testsupport::waitUntil(
            [this, expected] { return quint64(microphone->buffersDelivered()) >= expected; }));
        testsupport::processEvents();
    }
    ZQChatInputBarViewController *bar() const { return host->bar; }
    // The IM service answers the quick-reply panel with a few replies of the signed-in user.
    void serveQuickReplies(const QStringList &replies)
    {
        imServer = std::make_unique<testsupport::FakeIMServer>();
        ASSERT_TRUE(imServer->start());
        imServer->store().addAccount(
            {kOwnerId, kOwnerRole, QStringLiteral("token"), QStringLiteral("机构"), {}});
        // Incremented before use, so the replies get creation times 1, 2, 3 in list order and no
        // two are equal.
        qint64 createTime = 0;
        for (const QString &reply : replies)
            imServer->store().addQuickReply({0, kOwnerId, kOwnerRole, reply, ++createTime});
        // The fake server is reached over https, so the certificate check is relaxed until
        // TearDown restores it.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        const QString base = imServer->httpsBaseUrl();
        // All three host keys lead to the same fake server, so the choice among them cannot send a
        // request elsewhere.
        DeployConfig::setOverridesForTesting(
            sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
                {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base}}));
        IMEnvironment::shareInstance()->setDebugMode(2);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    QPointer<ui::NavigationController> nav;
    QPointer<HostScreen> host;
    vendor::testing::FakeMicrophone *microphone = nullptr;
    std::unique_ptr<testsupport::FakeIMServer> imServer;
};

}  // namespace

TEST_F(ChatInputScreenshots, TheBarAndItsPanels)
{
    const QStringList replies = {QStringLiteral("您好，请问有什么可以帮您？"),
        QStringLiteral("课程详情稍后发您，请留意消息。"), QStringLiteral("好的，稍等一下")};
    serveQuickReplies(replies);
    shoot(QStringLiteral("chat_input_empty"));
    bar()->inputTextView()->setText(QStringLiteral("第一行\n第二行\n第三行"));
    shoot(QStringLiteral("chat_input_three_lines"));
    bar()->inputTextView()->setText(QString(""));
    bar()->faceButton()->sendActions(ui::Control::kTouchUpInside);
    shoot(QStringLiteral("chat_input_emoticons"));
    bar()->moreButton()->sendActions(ui::Control::kTouchUpInside);
    shoot(QStringLiteral("chat_input_more"));
    bar()->autoReplyButton()->sendActions(ui::Control::kTouchUpInside);
    // The replies arrive from the fake server some time after the tap; shooting at once could
    // catch an empty panel.
    ASSERT_TRUE(testsupport::waitUntil([this, &replies] {
        return bar()->fastReplyViewController()->replyArray()->count() == replies.size();
    }));
    shoot(QStringLiteral("chat_input_quick_replies"));
    bar()->endEditing(true);
    bar()->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
    shoot(QStringLiteral("chat_input_voice"));
}

TEST_F(ChatInputScreenshots, TheRecordingOverlay)
{
    bar()->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    const ui::Point centre = ui::test::screenPoint(bar()->recordButton());
    ui::test::press(centre);
    // Recording starts some time after the press. Advancing by 0 while polling adds no recorded
    // time, so the lengths below come from hold().
    ASSERT_TRUE(testsupport::waitUntil([this] {
        ui::test::advance(0);
        return bar()->recorder()->isRecording();
    }));
    hold(3);
    shoot(QStringLiteral("chat_input_recording_3s"));
    ui::test::moveTo(centre + ui::Point(0, -150));
    shoot(QStringLiteral("chat_input_recording_outside"));
    ui::test::moveTo(centre);
    // Together with the 3 seconds above, the finger has now been down for 53 seconds of recording.
    hold(50);
    shoot(QStringLiteral("chat_input_recording_countdown"));
    // The finger lifts 150 points above the button's centre, the same spot as in the outside
    // picture.
    ui::test::release(centre + ui::Point(0, -150));
}
