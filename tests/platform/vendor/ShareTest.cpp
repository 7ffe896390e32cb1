/*
 * Drives DesktopShareKit through its share callback, then the scripted fake that stands behind
 * ShareKit::shared(). Sharing is asynchronous: callbacks append states to a list, and
 * testsupport::waitUntil holds the test until the expected number has arrived. The effects are
 * read back from shared places, the pasteboard and UrlOpener::shared(), so the tests clear or
 * reset these before relying on them. Registration has to come before sharing, because an
 * unregistered kit answers Fail.
 */
#include "support/TestSupport.h"
#include "sys/Pasteboard.h"
#include "sys/UrlOpener.h"
#include "vendor/ShareKit.h"
#include "vendor/testing/Fakes.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace vendor;

namespace {

// The states are kept in the order they were reported, while the error is overwritten on each
// callback, so only the last one survives.
struct Outcome {
    QList<ShareState> states;
    sys::Error error;
};

class ShareKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vendor::testing::uninstallFakes();
        // The opener is shared by the whole process, so URLs left by another test would spoil the
        // counts below.
        sys::UrlOpener::shared().reset();
        kit.registerApp(
            QStringLiteral("kit-key"),
            {SharePlatform::SinaWeibo, SharePlatform::WeChatSession, SharePlatform::WeChatTimeline,
                SharePlatform::QQFriend, SharePlatform::QZone, SharePlatform::Mail,
                SharePlatform::SMS, SharePlatform::Copy},
            [this](int platform) { imported.append(platform); },
            [](int platform, const sys::DictionaryPtr &config) {
                // The handler is asked about the WeChat family, not about session or timeline. The
                // id set here is also the URL scheme on which the app's answer comes back.
                if (platform == SharePlatform::WeChat)
                    config->set(ShareKit::kAppIdKey, sys::Value("wx5b82c9e07d41a3f6"));
            });
        parameters.setCommon(QStringLiteral("好课推荐"), sys::Value(),
            QUrl(QStringLiteral("https://example.org/course/1")), QStringLiteral("课程"),
            ShareContentType::Auto);
    }
    void TearDown() override { sys::UrlOpener::shared().reset(); }

    // Shares and waits until at least expectedStates states are in. The callback writes into a
    // local of this function, so expectedStates must cover every state the share will report; a
    // share that finishes later needs its own Outcome.
    Outcome share(int platform, int expectedStates)
    {
        Outcome outcome;
        kit.share(platform, parameters, &context,
            [&outcome](
                ShareState state, const sys::Value &, const sys::Value &, const sys::Error &error) {
                outcome.states.append(state);
                outcome.error = error;
            });
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return outcome.states.size() >= expectedStates; }));
        return outcome;
    }

    DesktopShareKit kit;
    ShareParameters parameters;
    QList<int> imported;
    QObject context;
};

}  // namespace

TEST_F(ShareKitTest, CopyPutsTheLinkOnThePasteboard)
{
    // Eight registered platforms give three imports: the two WeChat targets fold into WeChat,
    // QQFriend and QZone into QQ, and Mail, SMS and Copy ask for none. The list is read without
    // waiting, so the import has to happen inside registerApp.
    EXPECT_EQ(
        imported, (QList<int>{SharePlatform::SinaWeibo, SharePlatform::WeChat, SharePlatform::QQ}));
    // Without this, a link copied earlier could make the check pass.
    sys::Pasteboard::clear();
    const Outcome outcome = share(SharePlatform::Copy, 1);
    EXPECT_EQ(outcome.states, QList<ShareState>{ShareState::Success});
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("https://example.org/course/1"));
}

TEST_F(ShareKitTest, MailAndSmsOpenTheirUrls)
{
    EXPECT_EQ(share(SharePlatform::SMS, 1).states, QList<ShareState>{ShareState::Success});
    EXPECT_EQ(share(SharePlatform::Mail, 1).states, QList<ShareState>{ShareState::Success});
    // Both shares add to the same list, so the order of the two calls fixes the indexes: 0 is the
    // message, 1 the mail.
    const QList<QUrl> opened
        = sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::ExternalApp);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("sms"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
    // The title travels percent-encoded in the query, so it is fully decoded before the
    // comparison.
    EXPECT_EQ(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("课程"));
}

TEST_F(ShareKitTest, SocialPlatformNeedsItsApp)
{
    // Not installed: fails with the kit's message, and nothing is opened.
    Outcome outcome = share(SharePlatform::WeChatSession, 1);
    EXPECT_EQ(outcome.states, QList<ShareState>{ShareState::Fail});
    EXPECT_EQ(outcome.error.userInfo[ShareKit::kErrorMessageKey].toString(),
        ShareKit::kNotInstalledMessage);
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty());

    // Installed: begun, handed to the app, finished by the app's answer on our return scheme.
    sys::UrlOpener::shared().setSchemeInstalled(QStringLiteral("weixin"), true);
    outcome = Outcome();
    // Calls the kit directly instead of through share(), because this outcome must outlive the
    // first wait and still receive the state that handleOpenUrl triggers.
    kit.share(SharePlatform::WeChatSession, parameters, &context,
        [&outcome](ShareState state, const sys::Value &, const sys::Value &, const sys::Error &) {
            outcome.states.append(state);
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.states.size() == 1; }));
    EXPECT_EQ(outcome.states, QList<ShareState>{ShareState::Begin});
    const QList<QUrl> opened
        = sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::ExternalApp);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("weixin"));
    // A scheme that is not the WeChat id must be refused; the same kit then accepts the registered
    // one.
    EXPECT_FALSE(kit.handleOpenUrl(QUrl(QStringLiteral("tencent1390728465://x"))));
    EXPECT_TRUE(
        kit.handleOpenUrl(QUrl(QStringLiteral("wx5b82c9e07d41a3f6://share?result=success"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.states.size() == 2; }));
    EXPECT_EQ(outcome.states[1], ShareState::Success);
}

TEST(DesktopShareKitTest, ShippedEmptyKeyStillSharesAndUnregisteredRefuses)
{
    sys::UrlOpener::shared().reset();
    ShareParameters parameters;
    parameters.setCommon(QStringLiteral("t"), sys::Value(),
        QUrl(QStringLiteral("https://example.org/p")), QString(), ShareContentType::Auto);
    QObject context;
    struct Case {
        bool registered;
        ShareState expected;
    };
    // An empty app key still counts as registered; only the missing registerApp call makes the
    // share fail.
    for (const Case &c : {Case{false, ShareState::Fail}, Case{true, ShareState::Success}}) {
        // A new kit for each case keeps one case's registration out of the other.
        DesktopShareKit kit;
        if (c.registered)
            kit.registerApp(QString(), {SharePlatform::Copy}, nullptr, nullptr);
        sys::Pasteboard::clear();
        QList<ShareState> states;
        kit.share(SharePlatform::Copy, parameters, &context,
            [&states](ShareState s, const sys::Value &, const sys::Value &, const sys::Error &) {
                states.append(s);
            });
        ASSERT_TRUE(testsupport::waitUntil([&] { return states.size() == 1; }));
        EXPECT_EQ(states[0], c.expected) << c.registered;
        // The pasteboard must stay empty exactly when the kit was not registered, so a refused
        // share may not copy anything.
        EXPECT_EQ(sys::Pasteboard::string().isEmpty(), !c.registered);
    }
}

TEST(FakeShareKitTest, RecordsSharesAndScriptsACancel)
{
    vendor::testing::FakeShareKit *fake = vendor::testing::installFakeShareKit();
    // The scripted state is the final one; the fake reports Begin before it, hence the wait for
    // two states.
    fake->setOutcome(ShareState::Cancel);
    ShareParameters parameters;
    parameters.setCommon(
        QStringLiteral("t"), sys::Value(), QUrl(), QString(), ShareContentType::Text);
    QObject context;
    QList<ShareState> states;
    ShareKit::shared().share(SharePlatform::QQFriend, parameters, &context,
        [&states](ShareState s, const sys::Value &, const sys::Value &, const sys::Error &) {
            states.append(s);
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states, (QList<ShareState>{ShareState::Begin, ShareState::Cancel}));
    ASSERT_EQ(fake->shares().size(), 1);
    EXPECT_EQ(fake->shares()[0].platform, SharePlatform::QQFriend);
    // The fake is reached through ShareKit::shared(), so it would stay in place for later tests if
    // it were left installed.
    vendor::testing::uninstallFakes();
}
