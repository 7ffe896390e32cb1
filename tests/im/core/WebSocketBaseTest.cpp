// The reusable WebSocket connection against a local WebSocket server: its URL rule, requests
// queued while not open and flushed once on open, the kinds of messages handed over, and how
// closes and failures are reported.
#include "im/core/TransportTestSupport.h"
#include "im/core/ZQWebSocketBase.h"

#include "sys/Clock.h"
#include "sys/websocket/WebSocketClient.h"

#include "support/TestSupport.h"
#include "support/WebSocketTestServer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTcpServer>

namespace {

// Records every hook call as one short line.
class RecordingSocket : public ZQWebSocketBase {
public:
    using ZQWebSocketBase::ZQWebSocketBase;
    QStringList events;
    // Closes the connection just as it opens, before the queue is flushed.
    bool dropOnFirstOpen = false;

    void onResponseWithString(const QString &text) override { events << "string " + text; }
    void onResponseWithDictionary(const sys::DictionaryPtr &d) override
    {
        events << QStringLiteral("dictionary %1 %2").arg(d->count()).arg(d->keys().join(','));
    }
    void onResponseWithData(const QByteArray &data) override
    {
        events << "data " + QString::fromUtf8(data);
    }
    void onStateChanged(qint64 state) override
    {
        events << QStringLiteral("state %1").arg(state);
        if (state == kStateOpen && dropOnFirstOpen) {
            dropOnFirstOpen = false;
            ws()->close(4000);
        }
        ZQWebSocketBase::onStateChanged(state);
    }
    void onWillReconnect() override { events << "will reconnect"; }
    void onDisconnectWithCode(qint64 code) override
    {
        events << QStringLiteral("disconnect %1").arg(code);
    }
};

quint16 closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

class WebSocketBaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Connected and open, with the events of the opening cleared.
    void open(RecordingSocket &socket)
    {
        socket.setWsServerAddress(server.url().toString());
        socket.connect();
        ASSERT_TRUE(testsupport::waitUntil([&] { return socket.state() == 2; }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.clientCount() == 1; }));
        socket.events.clear();
    }

    testsupport::WebSocketTestServer server;
};

TEST(WebSocketBaseUrl, FormsTheServerUrl)
{
    struct Row {
        QString address;
        qint64 port;
        QString url;
    };
    const Row rows[] = {
        {"im.example.com", 0, "ws://im.example.com"},
        {"im.example.com", 8080, "ws://im.example.com:8080"},
        {"wss://im.example.com/socket", 0, "wss://im.example.com/socket"},
        {"ws://10.0.0.1:9000/s", 0, "ws://10.0.0.1:9000/s"},
        {QString(), 0, QString()},
        {QString(), 8080, QString()},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ZQWebSocketBase::getCurrentIpAddressWithIpAddr(row.address, row.port), row.url)
            << row.address.toStdString() << " " << row.port;
        const ZQWebSocketBase socket(row.address, row.port);
        EXPECT_EQ(socket.getCurrentIpAddress(), row.url);
        EXPECT_EQ(socket.getCurrentIpAddress().isNull(), row.url.isNull());
    }
    const ZQWebSocketBase plain;
    EXPECT_EQ(plain.state(), 0);
    EXPECT_EQ(plain.timeoutInterval(), -1.0);
    EXPECT_FALSE(plain.autoReconnect());
}

// Written while connecting: queued (false) and sent in the order written once open; a
// dictionary goes as one compact JSON text, bytes as text under type 0 and binary under 1.
TEST_F(WebSocketBaseTest, RequestsWrittenWhileConnectingGoOutInOrderOnOpen)
{
    server.setEcho(false);
    RecordingSocket socket(server.url().toString());
    socket.connect();
    EXPECT_EQ(socket.state(), 1);
    EXPECT_FALSE(socket.sendRequest(QStringLiteral("first")));
    EXPECT_FALSE(socket.sendRequest(sys::Dictionary::create({{"b", "x y"}, {"a", 1}})));
    EXPECT_FALSE(socket.sendRequest(sys::Value::bytes("third")));
    EXPECT_FALSE(socket.sendRequest(sys::Value(42)));
    EXPECT_EQ(socket.requestQueue().size(), 4u);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.receivedTexts().size() >= 3; }));
    EXPECT_EQ(server.receivedTexts(), (QStringList{"first", R"({"a":1,"b":"x y"})", "third"}));
    // The number cannot be converted: dropped, not queued again.
    EXPECT_TRUE(socket.requestQueue().empty());
    EXPECT_EQ(socket.events, QStringList({"state 1", "state 2"}));

    EXPECT_TRUE(socket.sendRequest(sys::Value::bytes("raw"), 1));
    EXPECT_TRUE(socket.sendRequest(QStringLiteral("now")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.receivedTexts().size() == 4; }));
    EXPECT_EQ(server.receivedTexts().last(), "now");
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.receivedBinary().size() == 1; }));
    EXPECT_EQ(server.receivedBinary().first(), "raw");
    // Bytes that are not UTF-8 cannot go as text: neither sent nor queued.
    EXPECT_FALSE(socket.sendRequest(sys::Value::bytes(QByteArray("\xff\xfe", 2)), 0));
    EXPECT_TRUE(socket.requestQueue().empty());
}

// The connection ends just as it opens: the flush hands nothing over, keeps every request, and
// the next open sends each exactly once.
TEST_F(WebSocketBaseTest, ADropDuringTheFlushSendsNothingTwice)
{
    RecordingSocket socket(server.url().toString());
    socket.dropOnFirstOpen = true;
    socket.connect();
    for (const char *text : {"a", "b", "c"})
        EXPECT_FALSE(socket.sendRequest(QString::fromLatin1(text)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return socket.state() == 0; }));
    EXPECT_EQ(socket.requestQueue().size(), 3u);
    EXPECT_TRUE(server.receivedTexts().isEmpty());

    socket.connect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.receivedTexts().size() >= 3; }));
    testsupport::processEvents();
    EXPECT_EQ(server.receivedTexts(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(socket.requestQueue().empty());
}

TEST_F(WebSocketBaseTest, HandsMessagesOverAsTheResponseTypeAsks)
{
    RecordingSocket socket;
    open(socket);
    server.setEcho(false);

    socket.setResponseType(2);
    server.sendText(R"({"message_type":"heart_beat"})");
    server.sendText("not json");
    server.sendText("[1,2]");
    server.sendBinary(R"({"a":1,"b":2})");
    ASSERT_TRUE(testsupport::waitUntil([&] { return socket.events.size() == 2; }));
    testsupport::processEvents();
    EXPECT_EQ(socket.events, QStringList({"dictionary 1 message_type", "dictionary 2 a,b"}));

    socket.events.clear();
    socket.setResponseType(0);
    server.sendBinary("bin");
    server.sendText("txt");
    ASSERT_TRUE(testsupport::waitUntil([&] { return socket.events.size() == 2; }));
    EXPECT_EQ(socket.events, QStringList({"data bin", "string txt"}));

    socket.events.clear();
    socket.setResponseType(1);
    server.sendBinary(QByteArray("\xff", 1));
    server.sendBinary("utf8");
    ASSERT_TRUE(testsupport::waitUntil([&] { return socket.events.size() == 1; }));
    testsupport::processEvents();
    EXPECT_EQ(socket.events, QStringList({"string utf8"}));

    // The same state again announces nothing (no second flush).
    socket.events.clear();
    socket.updateState(2, true);
    EXPECT_TRUE(socket.events.isEmpty());
}

// How an end is reported, with and without onStateChanged, and that nothing reconnects unless
// asked to; with auto-reconnect on, a reconnect follows 1 s later.
TEST_F(WebSocketBaseTest, ReportsClosesAndFailures)
{
    struct Row {
        const char *name;
        std::function<void(testsupport::WebSocketTestServer &)> end;  // null: a refused connect
        QStringList events;
    };
    const Row rows[] = {
        {"close 1000", [](auto &s) { s.closeAll(1000, "bye"); }, {"disconnect 2"}},
        // The connection ends without a close frame (1006): the client reports a failure.
        {"dropped", [](auto &s) { s.abortAll(); }, {"state 0", "disconnect 0"}},
        {"close 4001", [](auto &s) { s.closeAll(4001, "kicked"); }, {"state 0", "disconnect 1"}},
        {"failure", nullptr, {"state 0", "disconnect 0"}},
    };
    for (const Row &row : rows) {
        for (bool autoReconnect : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (autoReconnect ? " auto" : ""));
            testsupport::VirtualClockScope clock;
            RecordingSocket socket;
            socket.setAutoReconnect(autoReconnect);
            QList<qint64> observed;
            QObject::connect(&socket, &ZQWebSocketBase::stateObserved, &socket,
                [&observed](qint64 state) { observed << state; });
            if (row.end) {
                open(socket);
                row.end(server);
            } else {
                socket.setWsServerAddress(QStringLiteral("ws://127.0.0.1:%1/").arg(closedPort()));
                socket.connect();
                socket.events.clear();
            }
            ASSERT_TRUE(testsupport::waitUntil([&] { return socket.state() == 0; }));
            testsupport::processEvents();
            EXPECT_EQ(socket.events, row.events);
            EXPECT_EQ(observed.last(), 0);
            const bool reconnects = autoReconnect && QString(row.name) != "close 1000";
            EXPECT_EQ(socket.hasScheduledReconnect(), reconnects);
            socket.events.clear();
            sys::Clock::advance(1.0);
            EXPECT_EQ(socket.events,
                reconnects ? QStringList({"will reconnect", "state 1"}) : QStringList());
            socket.setAutoReconnect(false);
            socket.disconnect();
            ASSERT_TRUE(testsupport::waitUntil([&] { return socket.state() == 0; }));
            ASSERT_TRUE(testsupport::waitUntil([&] { return server.clientCount() == 0; }));
        }
    }
}

}  // namespace
