/*
 * Checks the push path from both ends: the client that makes a device token and binds it, and the
 * inbox that takes payloads from a local socket or the command line. Results reach the tests
 * either through callbacks or through a recording delegate set on the shared application, and are
 * waited for before being compared. The delegate and the fakes are process-wide, so they are put
 * in place and taken away around the tests that use them.
 */
#include "support/TestSupport.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "vendor/Notifications.h"
#include "vendor/PushClient.h"
#include "vendor/PushInbox.h"
#include "vendor/VendorFiles.h"
#include "vendor/testing/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <gtest/gtest.h>

using namespace vendor;

namespace {

// Keeps what the application passes on, in order of arrival, so tests can check both the content
// and the number of deliveries.
class RecordingDelegate : public ui::ApplicationDelegate {
public:
    void didReceiveRemoteNotification(ui::Application *, const sys::Value &userInfo) override
    {
        remote.append(userInfo);
    }
    void didRegisterForRemoteNotifications(ui::Application *, const QByteArray &token) override
    {
        tokens.append(token);
    }
    QList<sys::Value> remote;
    QList<QByteArray> tokens;
};

// Sets the delegate for the length of a scope. The destructor body runs before the member is
// destroyed, so the application is never left pointing at a dead delegate.
class DelegateScope {
public:
    DelegateScope() { ui::Application::shared().setDelegate(&delegate); }
    ~DelegateScope() { ui::Application::shared().setDelegate(nullptr); }
    RecordingDelegate delegate;
};

// Sends one line over the inbox's socket and answers the inbox's reply.
QByteArray send(const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(PushInbox::socketPath());
    EXPECT_TRUE(socket.waitForConnected(3000));
    socket.write(line);
    socket.flush();
    QByteArray reply;
    // The inbox lives in this same process, so the wait has to let it run. Reading comes before
    // the state check, so that bytes sent just before a disconnect are kept. If time runs out,
    // whatever has arrived is returned.
    testsupport::waitUntil([&] {
        reply += socket.readAll();
        return reply.endsWith('\n') || socket.state() == QLocalSocket::UnconnectedState;
    });
    return reply;
}

}  // namespace

TEST(LocalPushClientTest, TokenSurvivesARestartAndBindGivesThisInstallation)
{
    const QString path = VendorFiles::folder() + QLatin1Char('/') + LocalPushClient::kTokenFileName;
    // Starts without a token file, so the first client has to make the token and the second has to
    // read it back.
    QFile::remove(path);
    const QByteArray token = LocalPushClient().deviceToken();
    EXPECT_EQ(token.size(), LocalPushClient::kTokenSize);
    EXPECT_EQ(LocalPushClient().deviceToken(), token);  // a new client is a new run
    // The token is for the owner alone: neither group nor others may read its file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
        QFile::Permissions());

    LocalPushClient client;
    QObject context;
    QList<PushBinding> bindings;
    auto record = [&bindings](const PushBinding &b) { bindings.append(b); };
    client.bind(&context, record);  // not registered yet
    client.registerWithKey(QStringLiteral("push-key"), PushClient::Mode::Production);
    client.bind(&context, record);  // no token yet
    client.registerDeviceToken(token);
    client.bind(&context, record);
    // Three answers are expected in the order of the calls. The indexes below rely on that and on
    // all three being there.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bindings.size() == 3; }));
    EXPECT_EQ(bindings[0].errorCode, PushClient::NotRegistered);
    EXPECT_EQ(bindings[1].errorCode, PushClient::NoDeviceToken);
    EXPECT_EQ(bindings[2].errorCode, 0);
    EXPECT_FALSE(bindings[2].appId.isEmpty());
    EXPECT_FALSE(bindings[2].userId.isEmpty());
    EXPECT_FALSE(bindings[2].channelId.isEmpty());
    EXPECT_NE(bindings[2].requestId, bindings[1].requestId);
    EXPECT_TRUE(client.isBound());

    QList<int> codes;
    client.unbind(&context, [&codes](int code, const QString &) { codes.append(code); });
    // Two unbinds in a row: the first gives 0 and the second finds nothing bound. Both go into one
    // list, so their order is checked too.
    client.unbind(&context, [&codes](int code, const QString &) { codes.append(code); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (QList<int>{0, PushClient::NotBound}));
}

TEST(PushInboxTest, PayloadsOverTheLocalSocketReachTheApplication)
{
    // Declared before the inbox and therefore destroyed after it, so a delegate is in place for as
    // long as the inbox can deliver.
    DelegateScope scope;
    PushInbox inbox;
    QString error;
    ASSERT_TRUE(inbox.listen(&error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(PushInbox::socketPath()).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    EXPECT_EQ(send(R"({"aps":{"alert":"你好"},"f":"b"})"
                   "\n"),
        QByteArray("ok\n"));
    // The reply on the socket and the delivery to the delegate are separate events, so the
    // delivery gets its own wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return scope.delegate.remote.size() == 1; }));
    EXPECT_EQ(scope.delegate.remote[0]["f"].toString(), QStringLiteral("b"));
    EXPECT_EQ(scope.delegate.remote[0]["aps"]["alert"].toString(), QStringLiteral("你好"));

    // Refused: not JSON, not an object, and over 4 KB (with or without its line end).
    EXPECT_TRUE(send("rm -rf /\n").startsWith("refused"));
    EXPECT_TRUE(send("[1,2]\n").startsWith("refused"));
    // The wrapping adds 8 bytes to a text that already fills the limit, so the payload is 8 bytes
    // over it.
    const QByteArray big = "{\"a\":\"" + QByteArray(PushInbox::kMaxPayloadBytes, 'x') + "\"}";
    EXPECT_TRUE(send(big + "\n").startsWith("refused"));
    // With no line end there is no complete line to judge, so the inbox has to refuse on size
    // alone while still reading.
    EXPECT_TRUE(send(big).startsWith("refused"));
    // Gives a wrongly accepted payload the chance to be delivered before the count is checked; it
    // must still be the one from above.
    testsupport::processEvents();
    EXPECT_EQ(scope.delegate.remote.size(), 1);
}

// The payload may follow the switch as its own argument or be joined to it with an equals sign. No
// switch gives no payload, and JSON that is not an object gives none but fills in the error.
TEST(PushInboxTest, LaunchPayloadFromTheCommandLine)
{
    QString error;
    std::optional<sys::Value> payload = PushInbox::launchPayload(
        {QStringLiteral("orbilo"), QStringLiteral("--push"), QStringLiteral(R"({"f":"b"})")},
        &error);
    ASSERT_TRUE(payload);
    EXPECT_EQ((*payload)["f"].toString(), QStringLiteral("b"));
    EXPECT_TRUE(PushInbox::launchPayload(
        {QStringLiteral("orbilo"), QStringLiteral(R"(--push={"f":"a"})")}));
    EXPECT_FALSE(PushInbox::launchPayload({QStringLiteral("orbilo")}));
    EXPECT_FALSE(PushInbox::launchPayload(
        {QStringLiteral("orbilo"), QStringLiteral("--push"), QStringLiteral("\"text\"")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(
        PushInbox::wantsSocket({QStringLiteral("orbilo"), QStringLiteral("--push-socket")}));
}

TEST(FakePushClientTest, ScriptsBindErrors)
{
    vendor::testing::FakePushClient *fake = vendor::testing::installFakePushClient();
    // The scripted code must come back unchanged in the binding, with no channel id and the client
    // left unbound.
    fake->setBindErrorCode(30607);
    QObject context;
    std::optional<PushBinding> binding;
    PushClient::shared().bind(&context, [&binding](const PushBinding &b) { binding = b; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return binding.has_value(); }));
    EXPECT_EQ(binding->errorCode, 30607);
    EXPECT_TRUE(binding->channelId.isEmpty());
    EXPECT_FALSE(PushClient::shared().isBound());
    vendor::testing::uninstallFakes();
}

TEST(NotificationsTest, RemoteRegistrationAnswersWithThePushToken)
{
    vendor::testing::uninstallFakes();
    DelegateScope scope;
    Notifications::shared().registerForRemoteNotifications();
    // Nothing may arrive during the call itself: the token is handed over later, from the event
    // loop.
    EXPECT_TRUE(scope.delegate.tokens.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return scope.delegate.tokens.size() == 1; }));
    EXPECT_EQ(scope.delegate.tokens[0], PushClient::shared().deviceToken());
}
