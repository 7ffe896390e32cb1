// The test server itself, spoken to over a raw socket: request framing it must get right for
// the client tests to mean anything.
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

class HttpTestServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }

    // Reads until `count` complete replies (by Content-Length) have arrived.
    QList<QByteArray> readReplies(int count)
    {
        QList<QByteArray> replies;
        QByteArray buffer;
        testsupport::waitUntil([&] {
            buffer += socket.readAll();
            for (;;) {
                const qsizetype end = buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    break;
                const qsizetype at = buffer.indexOf("Content-Length: ");
                const qsizetype length = at < 0 || at > end
                    ? 0
                    : buffer.mid(at + 16, buffer.indexOf("\r\n", at) - at - 16).toLongLong();
                if (buffer.size() < end + 4 + length)
                    break;
                replies.append(buffer.left(end + 4 + length));
                buffer.remove(0, end + 4 + length);
            }
            return replies.size() >= count;
        });
        return replies;
    }

    testsupport::HttpTestServer server;
    QTcpSocket socket;
};

TEST_F(HttpTestServerTest, ChunkedRequestBodyIsJoined)
{
    server.setFallback([](const RecordedRequest &r) { return Reply::text(r.body); });
    socket.write("POST /up?x=1+2&y=%E4%B8%AD HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                 "4\r\na=1&\r\n");
    // The rest usually arrives in a later read, so the parser has to wait for it.
    ASSERT_TRUE(testsupport::waitUntil([this] { return socket.bytesToWrite() == 0; }));
    testsupport::processEvents();
    socket.write("b;ext=1\r\nb=x+y%26z&c\r\n0\r\nTrailer: t\r\n\r\n");
    const QList<QByteArray> replies = readReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].endsWith("\r\n\r\na=1&b=x+y%26z&c"));
    const RecordedRequest &r = server.lastRequest();
    EXPECT_TRUE(r.chunked);
    EXPECT_EQ(r.path, QStringLiteral("/up"));
    EXPECT_EQ(r.queryItem(QStringLiteral("x")), QStringLiteral("1 2"));
    EXPECT_EQ(r.queryItem(QStringLiteral("y")), QStringLiteral("中"));
    EXPECT_EQ(r.formField(QStringLiteral("b")), QStringLiteral("x y&z"));
    EXPECT_EQ(r.form.size(), 3);
}

TEST_F(HttpTestServerTest, PipelinedRequestsAnswerInOrderOnOneConnection)
{
    Reply slow = Reply::text("first");
    slow.delayMs = 100;
    server.routeReply("GET", QStringLiteral("/1"), slow);
    server.routeReply("GET", QStringLiteral("/2"), Reply::text("second"));
    socket.write("GET /1 HTTP/1.1\r\nHost: a\r\n\r\nGET /2 HTTP/1.1\r\nHost: a\r\n\r\n");
    const QList<QByteArray> replies = readReplies(2);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_TRUE(replies[0].endsWith("first"));
    EXPECT_TRUE(replies[1].endsWith("second"));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpTestServerTest, RoutesPreferExactThenLongestPrefixThenFallback)
{
    server.routePrefix(
        "", QStringLiteral("/api"), [](const RecordedRequest &) { return Reply::text("api"); });
    server.routePrefix("", QStringLiteral("/api/user"),
        [](const RecordedRequest &) { return Reply::text("user"); });
    server.route("POST", QStringLiteral("/api/user/me"),
        [](const RecordedRequest &) { return Reply::text("me"); });
    const struct {
        const char *request;
        const char *body;
    } cases[] = {
        {"GET /api/x", "api"},
        {"GET /api/user/7", "user"},
        {"POST /api/user/me", "me"},
        {"GET /api/user/me", "user"},
        {"GET /other", "not found"},
    };
    for (const auto &c : cases) {
        socket.write(QByteArray(c.request) + " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n");
        const QList<QByteArray> replies = readReplies(1);
        ASSERT_EQ(replies.size(), 1) << c.request;
        EXPECT_TRUE(replies[0].endsWith(c.body)) << c.request;
    }
}

TEST_F(HttpTestServerTest, RoutingAPathAgainReplacesItsReply)
{
    server.routeReply("GET", QStringLiteral("/v"), Reply::text("first"));
    server.routeReply("GET", QStringLiteral("/v"), Reply::text("second"));
    socket.write("GET /v HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n");
    const QList<QByteArray> replies = readReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].endsWith("second"));
}

TEST_F(HttpTestServerTest, MalformedRequestGetsBadRequest)
{
    socket.write("NONSENSE\r\n\r\n");
    const QList<QByteArray> replies = readReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].startsWith("HTTP/1.1 400"));
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
