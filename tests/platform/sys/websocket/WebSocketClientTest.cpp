// The WebSocket client against the local WebSocket server.
#include "sys/websocket/WebSocketClient.h"
#include "support/TestSupport.h"
#include "support/WebSocketTestServer.h"
#include "sys/HttpClient.h"
#include "sys/UrlError.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using sys::WebSocketClient;

namespace {

// Everything the client reported, in order.
struct EventLog {
    // One name per callback in order of arrival. Tests compare the whole list, so a missing,
    // repeated or misplaced event shows up.
    QStringList events;
    QStringList texts;
    QList<QByteArray> binary;
    // Empty until an error arrives, which lets a test tell a close without an error from one that
    // followed a failure.
    std::optional<sys::Error> error;
    // -1 stands for "not closed yet". The tests wait for it to change, which works because close
    // codes are not negative.
    int closeCode = -1;
    QString closeReason;
    bool clean = false;

    // Must run before open, or early events are missed. The handlers keep a pointer to this log,
    // so the log has to stay where it is for as long as they can be called. They are tied to
    // `context`, whose deletion drops them.
    void attach(WebSocketClient &client, QObject *context)
    {
        client.onOpen(context, [this] { events << QStringLiteral("open"); });
        client.onText(context, [this](const QString &t) {
            events << QStringLiteral("text");
            texts << t;
        });
        client.onBinary(context, [this](const QByteArray &b) {
            events << QStringLiteral("binary");
            binary << b;
        });
        client.onError(context, [this](const sys::Error &e) {
            events << QStringLiteral("error");
            error = e;
        });
        // The event name and the close details are written in one call, so a test that sees
        // closeCode change can read the other fields at once.
        client.onClose(context, [this](int code, const QString &reason, bool wasClean) {
            events << QStringLiteral("close");
            closeCode = code;
            closeReason = reason;
            clean = wasClean;
        });
    }
};

// Gives each test its own server, client and log. The log is attached in SetUp, before a test
// opens the connection, so it holds the events from the very first one. Tests that need a working
// connection start with openAndWait; those about failed openings call open themselves.
class WebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start());
        log.attach(client, &context);
    }

    // Waits for both ends in turn. The client can be open before the server has counted it, and a
    // test that goes straight on to push, close or abort from the server needs the connection to
    // be known there.
    void openAndWait()
    {
        client.open(server.url(QStringLiteral("/im")), {{"X-Token", "secret-ish"}});
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return client.state() == WebSocketClient::State::Open; }));
        ASSERT_TRUE(testsupport::waitUntil([this] { return server.clientCount() == 1; }));
    }

    testsupport::WebSocketTestServer server;
    QObject context;
    WebSocketClient client;
    EventLog log;
};

TEST_F(WebSocketClientTest, OpensWithHeadersAndEchoesTextAndBinary)
{
    openAndWait();
    EXPECT_EQ(server.lastPath(), QStringLiteral("/im"));
    EXPECT_EQ(server.lastHeader("X-Token"), "secret-ish");
    // The non-ASCII character checks that text survives the way out and back unchanged.
    EXPECT_TRUE(client.sendText(QStringLiteral("{\"cmd\":\"login\",\"名\":1}")));
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and send nothing.
    EXPECT_TRUE(client.sendBinary(QByteArray("\x00\x01\x02", 3)));
    // Both echoes are awaited together, since the checks below read the first entry of each list.
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return log.texts.size() == 1 && log.binary.size() == 1; }));
    EXPECT_EQ(log.texts[0], QStringLiteral("{\"cmd\":\"login\",\"名\":1}"));
    EXPECT_EQ(log.binary[0], QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(server.receivedTexts(), QStringList{log.texts[0]});
    EXPECT_EQ(log.events.first(), QStringLiteral("open"));
}

TEST_F(WebSocketClientTest, HandlerAnswersAndServerPushes)
{
    // Takes the place of the echo: a text answered with nullopt gets no reply. "ignored" is sent
    // first, so an echo of it would be texts[0] and fail the check for "pong-you".
    server.setTextHandler([](const QString &text) -> std::optional<QString> {
        if (text == QStringLiteral("ping-me"))
            return QStringLiteral("pong-you");
        return std::nullopt;
    });
    openAndWait();
    client.sendText(QStringLiteral("ignored"));
    client.sendText(QStringLiteral("ping-me"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.texts.size() == 1; }));
    EXPECT_EQ(log.texts[0], QStringLiteral("pong-you"));
    // Sent by the server unasked; it reaches the same handler as a reply, as the second text.
    server.sendText(QStringLiteral("push"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.texts.size() == 2; }));
    EXPECT_EQ(log.texts[1], QStringLiteral("push"));
    // Both of the client's texts were received, also the one left without an answer. The push is
    // not counted, since it went the other way.
    EXPECT_EQ(server.receivedTexts().size(), 2);
}

TEST_F(WebSocketClientTest, PingIsAnswered)
{
    openAndWait();
    QByteArray payload;
    // Pongs come as a signal of the client and are not part of the log, so this test connects to
    // it directly and compares the payload it sent.
    QObject::connect(&client, &WebSocketClient::pong, &context,
        [&payload](quint64, const QByteArray &p) { payload = p; });
    EXPECT_TRUE(client.ping("hb"));
    EXPECT_TRUE(testsupport::waitUntil([&payload] { return payload == "hb"; }));
}

TEST_F(WebSocketClientTest, ServerCloseCarriesCodeAndReason)
{
    openAndWait();
    server.closeAll(4001, QStringLiteral("kicked out"));
    // The close is the last event of a connection, so once its code is set the absence of an error
    // is final.
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.closeCode != -1; }));
    EXPECT_EQ(log.closeCode, 4001);
    EXPECT_EQ(log.closeReason, QStringLiteral("kicked out"));
    EXPECT_TRUE(log.clean);
    EXPECT_FALSE(log.error.has_value());
    EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
    // Sending on a closed client is refused with false and not queued.
    EXPECT_FALSE(client.sendText(QStringLiteral("after close")));
}

TEST_F(WebSocketClientTest, ClientCloseReachesTheServer)
{
    openAndWait();
    client.close(1000, QStringLiteral("bye"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.closeCode != -1; }));
    EXPECT_EQ(log.closeCode, 1000);
    EXPECT_TRUE(log.clean);
    // The server learns of the end on its own, so its count gets a separate wait.
    EXPECT_TRUE(testsupport::waitUntil([this] { return server.clientCount() == 0; }));
}

TEST_F(WebSocketClientTest, DroppedConnectionIsAnErrorThenAnAbnormalClose)
{
    openAndWait();
    server.abortAll();
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.closeCode != -1; }));
    // The error comes before the close, so a handler of the close can already know the reason.
    EXPECT_EQ(log.events,
        (QStringList{QStringLiteral("open"), QStringLiteral("error"), QStringLiteral("close")}));
    EXPECT_EQ(log.closeCode, WebSocketClient::kAbnormalClosure);
    EXPECT_FALSE(log.clean);
}

TEST_F(WebSocketClientTest, ConnectionRefusedIsAnErrorThenAClose)
{
    // Listening on port 0 makes the system pick a free port. Closing the listener again leaves a
    // port number that nothing listens on, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.closeCode != -1; }));
    // No "open" in the list: the connection never came up, yet the close is still reported, so one
    // handler can do the cleaning up.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("error"), QStringLiteral("close")}));
    ASSERT_TRUE(log.error.has_value());
    EXPECT_TRUE(log.error->is(sys::UrlError::kDomain, sys::UrlError::kCannotConnectToHost))
        << log.error->description().toStdString();
    EXPECT_EQ(log.closeCode, WebSocketClient::kAbnormalClosure);
    EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
}

TEST_F(WebSocketClientTest, OpeningHandshakeTimesOut)
{
    // A TCP server that accepts and never answers the upgrade.
    QTcpServer silent;
    // The system completes the TCP connection for a listening socket, so the client gets as far as
    // the upgrade request and then hears nothing.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The last argument limits the opening to 0.2 seconds, far less than the wait below allows, so
    // the client's own time-out is what ends it.
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(silent.serverPort())), {}, 0.2);
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.closeCode != -1; }, 3000));
    ASSERT_TRUE(log.error.has_value());
    EXPECT_EQ(log.error->code, sys::UrlError::kTimedOut);
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("error"), QStringLiteral("close")}));
}

TEST_F(WebSocketClientTest, EventsToADeletedContextAreDropped)
{
    // A second context beside the fixture's. Both have a text handler on the same client, and
    // deleting this one must remove only its own.
    auto *screen = new QObject;
    bool called = false;
    client.onText(screen, [&called](const QString &) { called = true; });
    openAndWait();
    delete screen;
    client.sendText(QStringLiteral("echo"));
    // The echo has reached the log's handler, so the flag below is false because the handler was
    // dropped and not because the text is still on its way.
    ASSERT_TRUE(testsupport::waitUntil([this] { return log.texts.size() == 1; }));
    EXPECT_FALSE(called);
}

// The parent test sets this for the process it starts. In an ordinary run it is not set and the
// child test skips itself.
constexpr const char *kHeldChildEnv = "ORBILO_WEBSOCKET_HELD_CHILD";

// Runs only as the child of WebSocketClientHeld.OpeningsWaitForTheConnectionsSetUp: the
// connections' set-up runs once per process, so a held one needs a fresh process.
TEST(WebSocketClientHeldChild, OpeningsEndOrStartOnceTheSetUpIsLetGo)
{
    if (!qEnvironmentVariableIsSet(kHeldChildEnv))
        GTEST_SKIP() << "run by WebSocketClientHeld.OpeningsWaitForTheConnectionsSetUp";
    testsupport::WebSocketTestServer server;
    ASSERT_TRUE(server.start());
    // As the app's start holds it until its first frame.
    sys::HttpClient::holdConnectionPreparation();
    QObject context;
    WebSocketClient timesOut, closed, replaced;
    EventLog timesOutLog, closedLog, replacedLog;
    timesOutLog.attach(timesOut, &context);
    closedLog.attach(closed, &context);
    replacedLog.attach(replaced, &context);

    // Three ways out of the held state: a time-out, a close and a second open that replaces the
    // first. None of these openings may touch the server before the release.
    timesOut.open(server.url(QStringLiteral("/late")), {}, 0.2);
    closed.open(server.url(QStringLiteral("/closed")));
    replaced.open(server.url(QStringLiteral("/old")));
    replaced.open(server.url(QStringLiteral("/im")));
    // The client counts as connecting from the call to open, although no connection has been
    // started yet.
    EXPECT_EQ(replaced.state(), WebSocketClient::State::Connecting);

    // Closed before its socket exists: a clean close, no failure.
    closed.close();
    EXPECT_EQ(closedLog.events, QStringList{QStringLiteral("close")});
    EXPECT_EQ(closedLog.closeCode, 1000);
    EXPECT_TRUE(closedLog.clean);
    EXPECT_EQ(closed.state(), WebSocketClient::State::Closed);

    // Its time-out runs while it waits: a failure, then an abnormal close.
    ASSERT_TRUE(testsupport::waitUntil([&] { return timesOutLog.closeCode != -1; }, 3000));
    EXPECT_EQ(timesOutLog.events, (QStringList{QStringLiteral("error"), QStringLiteral("close")}));
    ASSERT_TRUE(timesOutLog.error.has_value());
    EXPECT_EQ(timesOutLog.error->code, sys::UrlError::kTimedOut);
    EXPECT_EQ(timesOutLog.closeCode, WebSocketClient::kAbnormalClosure);
    EXPECT_FALSE(timesOutLog.clean);
    // The time-out has passed and the server has still seen nothing, so the hold really kept the
    // openings back.
    EXPECT_EQ(server.connectionCount(), 0);

    // Let go: only the opening still wanted connects, to its latest address.
    sys::HttpClient::releaseConnectionPreparation();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return replaced.state() == WebSocketClient::State::Open; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.clientCount() == 1; }));
    // One connection, the path "/im" and a single "open" show together that "/late", "/closed" and
    // the replaced "/old" did not connect after the release.
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.lastPath(), QStringLiteral("/im"));
    EXPECT_EQ(replacedLog.events, QStringList{QStringLiteral("open")});
    // The release adds nothing to the two clients that had already ended: still one event here and
    // two below.
    EXPECT_EQ(closedLog.events, QStringList{QStringLiteral("close")});
    EXPECT_EQ(timesOutLog.events.size(), 2);
}

}  // namespace

// Runs the child test in a new process with the variable set that lets it past its skip. The
// child's output is printed when it does not pass, since its own failures are not visible here.
TEST(WebSocketClientHeld, OpeningsWaitForTheConnectionsSetUp)
{
    const testsupport::ChildTestRun run
        = testsupport::runChildTest(QStringLiteral("WebSocketClientHeldChild.*"),
            QString::fromLatin1(kHeldChildEnv), QStringLiteral("1"));
    EXPECT_TRUE(run.passedOne()) << run.output.toStdString();
}
