// Local HTTP/1.1 server for tests on 127.0.0.1 (random port), on the main thread's event
// loop: routes requests to scripted handlers and records every request it parsed. It runs on
// the platform server's HTTP server (server/http), with limits and deadlines wide enough for
// any test.
#pragma once

#include "server/http/HttpMessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QSslCertificate;
class QSslKey;

namespace platformserver {
class HttpServer;
}

namespace testsupport {

// The request types are the platform server's own: the same parser reads both.
using Headers = platformserver::HttpHeaders;
using MultipartPart = platformserver::MultipartPart;
using RecordedRequest = platformserver::HttpRequest;

// A scripted answer.
struct Reply {
    enum class Mode {
        Normal,
        Drop,  // close the connection without answering
        HalfBody,  // announce the full length, send half of the body, close
    };

    int status = 200;
    Headers headers;
    QByteArray body;
    int delayMs = 0;  // before anything is sent
    Mode mode = Mode::Normal;
    bool gzip = false;  // compress the body and say so in Content-Encoding
    bool chunked = false;  // send the body with chunked transfer coding
    bool close = false;  // close the connection after this reply

    Reply &header(const QByteArray &name, const QByteArray &value);

    static Reply text(const QByteArray &body, int status = 200,
        const QByteArray &contentType = "text/plain; charset=utf-8");
    static Reply json(const QByteArray &jsonText, int status = 200);
    static Reply redirect(const QString &location, int status = 302);
    static Reply drop();
    static Reply halfBody(const QByteArray &body);
    static Reply withStatus(int code);
};

using Handler = std::function<Reply(const RecordedRequest &)>;

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    explicit HttpTestServer(QObject *parent = nullptr);
    ~HttpTestServer() override;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool start();
    // The same over TLS with this certificate and key; url() then answers https.
    bool startTls(const QSslCertificate &certificate, const QSslKey &key);
    quint16 port() const;
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // Method "" matches any method. Exact routes win over prefix routes, longer prefixes over
    // shorter; the fallback answers the rest (404 unless set). Routing the same method and path
    // again replaces the earlier route.
    void route(const QByteArray &method, const QString &path, Handler handler);
    void routePrefix(const QByteArray &method, const QString &prefix, Handler handler);
    void setFallback(Handler handler);
    // Shorthand: always this reply.
    void routeReply(const QByteArray &method, const QString &path, const Reply &reply);

    const std::vector<RecordedRequest> &requests() const { return _requests; }
    int requestCount() const { return int(_requests.size()); }
    const RecordedRequest &lastRequest() const { return _requests.back(); }
    int requestCount(const QString &path) const;
    void clearRequests() { _requests.clear(); }
    int connectionCount() const;
    // Replies written, and requests whose connection closed before their reply went out:
    // together they tell a test that every exchange is over.
    int repliesSent() const;
    int abandonedCount() const;

signals:
    void requestReceived(const platformserver::HttpRequest &request);

private:
    struct Route {
        QByteArray method;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    Reply dispatch(const RecordedRequest &request);
    void addRoute(Route route);

    platformserver::HttpServer *_server;
    std::vector<Route> _routes;
    Handler _fallback;
    std::vector<RecordedRequest> _requests;
};

}  // namespace testsupport
