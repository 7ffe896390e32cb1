// Overhead of the request queue (sign, queue, parse, deliver) next to raw QNetworkAccessManager
// round trips to the same local keep-alive server, 10,000 GETs each, five at a time.
#include "api/APIManager.h"
#include "api/HTTPRequest.h"
#include "sys/AppHome.h"
#include "sys/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Requests in one iteration; both benchmarks multiply it into the items processed, so the report
// also gives a rate per request.
constexpr int kRequests = 10000;
// Used for the raw side's chains and for the manager's constructor, so that both sides work at the
// same concurrency.
constexpr int kParallel = 5;

const QByteArray kBody = R"({"code":0,"msg":"成功","data":{"id":42,"name":"钢琴一对一",)"
                         R"("tags":["试听","续费"],"remark":null,"list":[]}})";

// Answers every request on a connection with the same small JSON reply, keeping it open.
class ReplyServer : public QObject {
public:
    ReplyServer()
    {
        // QByteArray::size() counts bytes, so the Chinese text in the body gives a correct
        // Content-Length.
        _reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(kBody.size()) + "\r\nConnection: keep-alive\r\n\r\n" + kBody;
        // Port 0 lets the system pick a free port, which url() reads back.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Kept per socket, because a request may arrive split over several reads; its
                    // first part waits here for the rest.
                    QByteArray &buffer = _buffers[socket];
                    buffer += socket->readAll();
                    qsizetype end = 0;
                    // A GET has no body, so a blank line ends one request. With one and a half
                    // requests in the buffer, one reply goes out and the half stays.
                    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
                        buffer.remove(0, end + 4);
                        socket->write(_reply);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }

private:
    QTcpServer _server;
    QByteArray _reply;
    std::map<QTcpSocket *, QByteArray> _buffers;
};

ReplyServer *server()
{
    // Built on first use, when the application object exists, and kept for the whole process so
    // that both benchmarks share one server.
    static ReplyServer *s = new ReplyServer;
    return s;
}

void BM_RawNetworkAccessManager(benchmark::State &state)
{
    QNetworkAccessManager *manager = sys::HttpClient::networkManager();
    const QUrl url(server()->url(QStringLiteral("/app/course/detail.do?id=42")));
    for (auto _ : state) {
        int started = 0;
        int finished = 0;
        QEventLoop loop;
        // Each finished reply starts the next request, which keeps five in flight: the 9,995th
        // finish starts request 10,000, the next four start nothing and the last one quits the
        // loop. A std::function is needed because the lambda calls itself.
        std::function<void()> startOne = [&] {
            QNetworkReply *reply = manager->get(QNetworkRequest(url));
            ++started;
            // Capturing the locals by reference holds because loop.exec() returns only after the
            // last reply has finished.
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                benchmark::DoNotOptimize(reply->readAll());
                // The reply is still emitting its signal here, so it must not be deleted directly.
                reply->deleteLater();
                if (++finished == kRequests)
                    loop.quit();
                else if (started < kRequests)
                    startOne();
            });
        };
        for (int i = 0; i < kParallel; ++i)
            startOne();
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_APIManagerQueue(benchmark::State &state)
{
    // Made once outside the timed loop, so its construction is not counted.
    APIManager manager(kParallel);
    const QString url = server()->url(QStringLiteral("/app/course/detail.do?id=42"));
    for (auto _ : state) {
        int finished = 0;
        QEventLoop loop;
        // Everything is queued at once: the queue itself keeps five on the network.
        for (int i = 0; i < kRequests; ++i) {
            manager.requestAPIWithGet(url, &loop,
                [&finished, &loop](const HTTPRequestPtr &, const HTTPResultPtr &result) {
                    benchmark::DoNotOptimize(result->code());
                    if (++finished == kRequests)
                        loop.quit();
                });
        }
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

}  // namespace

// The count is fixed at three iterations, 30,000 requests in all, instead of letting the library
// search for one.
BENCHMARK(BM_RawNetworkAccessManager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_APIManagerQueue)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Set before any benchmark runs, so that the app's files go to a temporary folder.
    sys::AppHome::setRoot(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
