/*
 * Runs a local HTTP server whose answers a test scripts by method and path. Each arriving request
 * is recorded and announced, then dispatch() picks a handler, and toServerReply() turns the
 * scripted Reply into what the underlying server writes, at once or after a delay. Tests set
 * routes, call start() or startTls(), point the client at url(), and afterwards read the recorded
 * requests and counters. Routes may change while the server runs, and the next request sees the
 * change.
 */
#include "support/HttpTestServer.h"

#include "server/http/HttpServer.h"
#include "sys/Compression.h"

#include <QTimer>

namespace testsupport {

namespace {

using platformserver::HttpReply;
using platformserver::HttpServer;

// What the server writes for a scripted reply: the test-only modes become plain replies (a
// compressed body, a length that the body does not reach).
HttpReply toServerReply(const Reply &reply)
{
    HttpReply out;
    out.status = reply.status;
    out.headers = reply.headers;
    out.body = reply.body;
    out.chunked = reply.chunked;
    out.close = reply.close;
    // Compression comes before the half-body cut, so a reply with both sends half of the
    // compressed bytes. A Content-Encoding set by the test is kept.
    if (reply.gzip) {
        out.body = sys::Compression::compress(out.body);
        if (!out.hasHeader("Content-Encoding"))
            out.header("Content-Encoding", "gzip");
    }
    if (reply.mode == Reply::Mode::Drop)
        out.drop = true;
    // Announces the full length and then sends half: a body of 10 bytes says 10 and delivers 5.
    // Chunked framing is turned off because it would mark its own end, and closing the connection
    // lets the client notice the shortfall.
    if (reply.mode == Reply::Mode::HalfBody) {
        if (!out.hasHeader("Content-Length"))
            out.header("Content-Length", QByteArray::number(out.body.size()));
        out.body.truncate(out.body.size() / 2);
        out.chunked = false;
        out.close = true;
    }
    return out;
}

}  // namespace

// Returns the reply itself so calls can be chained. Values are appended, so setting a name twice
// sends both.
Reply &Reply::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

Reply Reply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.header("Content-Type", contentType);
    return r;
}

Reply Reply::json(const QByteArray &jsonText, int status)
{
    return text(jsonText, status, "application/json; charset=utf-8");
}

Reply Reply::redirect(const QString &location, int status)
{
    Reply r;
    r.status = status;
    r.header("Location", location.toUtf8());
    return r;
}

Reply Reply::drop()
{
    Reply r;
    r.mode = Mode::Drop;
    return r;
}

Reply Reply::halfBody(const QByteArray &body)
{
    Reply r = text(body);
    r.mode = Mode::HalfBody;
    return r;
}

Reply Reply::withStatus(int code)
{
    Reply r;
    r.status = code;
    return r;
}

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent), _server(new HttpServer(this))
{
    // Deadlines of 300000 ms and limits of 256 MB keep the server's own rules from interfering
    // with a slow or large test.
    HttpServer::Options options;
    // No test waits this long, and none sends more than this.
    options.headDeadlineMs = 300000;
    options.requestDeadlineMs = 300000;
    options.idleMs = 300000;
    options.limits.formBytes = 256 * 1024 * 1024;
    options.limits.uploadBytes = 256 * 1024 * 1024;
    _server->setOptions(options);
    _server->setHandler(
        [this](const RecordedRequest &request, const HttpServer::Responder &respond) {
            // Recorded before the handler runs, so a rising requestCount() means the request has
            // arrived, not that its answer has been sent.
            _requests.push_back(request);
            Q_EMIT requestReceived(request);
            // The answer is fixed on arrival; changing the route during a delay affects only later
            // requests.
            const Reply reply = dispatch(request);
            const HttpReply out = toServerReply(reply);
            // The timer is tied to this object, so a delayed reply is dropped if the server is
            // destroyed first.
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, this, [respond, out] { respond.send(out); });
            else
                respond.send(out);
        });
}

HttpTestServer::~HttpTestServer() = default;

// Can be called again: a server that is already listening keeps its port and returns true.
bool HttpTestServer::start()
{
    return _server->isListening() || _server->listen();
}

bool HttpTestServer::startTls(const QSslCertificate &certificate, const QSslKey &key)
{
    // A server already listening is not switched over, so this returns false when it runs as plain
    // HTTP.
    if (_server->isListening())
        return _server->isTls();
    return _server->listenTls(certificate, key);
}

int HttpTestServer::connectionCount() const
{
    return _server->acceptedCount();
}

int HttpTestServer::repliesSent() const
{
    return _server->repliesSent();
}

int HttpTestServer::abandonedCount() const
{
    return _server->abandonedCount();
}

quint16 HttpTestServer::port() const
{
    return _server->port();
}

QUrl HttpTestServer::url(const QString &pathAndQuery) const
{
    // The scheme follows the listening mode, so start the server before asking. The path goes in
    // last, so an escape such as %20 in it isn't taken for a place marker.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(_server->isTls() ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(pathAndQuery));
}

void HttpTestServer::addRoute(Route route)
{
    // A later route for the same method and path replaces the earlier one, so a test can change
    // what the server answers half-way.
    for (Route &r : _routes) {
        // The prefix flag is part of the key, so an exact route and a prefix route for the same
        // path can exist side by side.
        if (r.method == route.method && r.path == route.path && r.prefix == route.prefix) {
            r = std::move(route);
            return;
        }
    }
    _routes.push_back(std::move(route));
}

void HttpTestServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // Uppercased because dispatch() compares methods exactly. An empty method stays empty and
    // matches every request method.
    addRoute({method.toUpper(), path, false, std::move(handler)});
}

void HttpTestServer::routePrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    addRoute({method.toUpper(), prefix, true, std::move(handler)});
}

void HttpTestServer::setFallback(Handler handler)
{
    _fallback = std::move(handler);
}

void HttpTestServer::routeReply(const QByteArray &method, const QString &path, const Reply &reply)
{
    route(method, path, [reply](const RecordedRequest &) { return reply; });
}

int HttpTestServer::requestCount(const QString &path) const
{
    // Compares the decoded path without its query and counts all methods together.
    return int(std::count_if(_requests.begin(), _requests.end(),
        [&path](const RecordedRequest &r) { return r.path == path; }));
}

// An exact path wins at once, even over a prefix route added earlier. Otherwise the longest prefix
// wins: "/app/pay/x" goes to "/app/pay" rather than "/app". Between prefixes of equal length the
// earlier route is kept. After that comes the fallback, and then a 404.
Reply HttpTestServer::dispatch(const RecordedRequest &request)
{
    const Route *best = nullptr;
    for (const Route &r : _routes) {
        if (!r.method.isEmpty() && r.method != request.method)
            continue;
        if (!r.prefix && r.path == request.path)
            return r.handler(request);
        if (r.prefix && request.path.startsWith(r.path)
            && (!best || r.path.size() > best->path.size()))
            best = &r;
    }
    if (best)
        return best->handler(request);
    if (_fallback)
        return _fallback(request);
    return Reply::text("not found", 404);
}

}  // namespace testsupport
