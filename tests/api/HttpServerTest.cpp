// The platform's HTTP server as a plain object: what it leaves behind when it is destroyed
// while connections are closing.
#include "server/http/HttpServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace platformserver;

namespace {

// Runs the event loop until `condition` holds.
bool pumpUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 15000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Holds back every deferred deletion while installed: the connections that closed stay waiting
// for theirs, as they do when the server goes in the same pass of its thread's event loop (the
// payment host's stop).
class HoldDeletes : public QObject {
public:
    HoldDeletes() { QCoreApplication::instance()->installEventFilter(this); }
    ~HoldDeletes() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::DeferredDelete;
    }
};

TEST(HttpServerTest, DestroyedRightAfterItsConnectionsCloseLeavesNoneBehind)
{
    // Each client holds part of the body budget, then goes; the server is destroyed before the
    // closed connections' deleteLater has run. Those connections give their share back to the
    // server in their destructor, so it must run while the server is still whole (the
    // sanitizers' build sees a call into a destroyed server otherwise); a late answer to one of
    // their requests finds nobody.
    auto server = std::make_unique<HttpServer>();
    std::vector<HttpServer::Responder> answers;
    server->setHandler([&answers](const HttpRequest &, const HttpServer::Responder &respond) {
        answers.push_back(respond);
    });
    ASSERT_TRUE(server->listen());
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (const QByteArray &request :
        {QByteArray("POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n0123456789"),
            QByteArray("GET /b HTTP/1.1\r\nHost: x\r\n\r\n")}) {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        ASSERT_TRUE(client->waitForConnected(5000));
        client->write(request);
        client->flush();
        clients.push_back(std::move(client));
    }
    ASSERT_TRUE(pumpUntil([&] {
        return server->openConnectionCount() == 2 && server->bodyBytesInFlight() == 1000
            && answers.size() == 1;
    }));
    {
        const HoldDeletes hold;
        for (const auto &client : clients)
            client->abort();
        ASSERT_TRUE(pumpUntil([&] { return server->openConnectionCount() == 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(server->bodyBytesInFlight(), 0);
        EXPECT_EQ(server->abandonedCount(), 1);
        server.reset();
    }
    answers.front().send(HttpReply::text("late"));
    testsupport::processEvents();
}

}  // namespace
