#include "support/HttpTestServer.h"

#include "support/HttpMessageParser.h"
#include "sys/Compression.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace testsupport {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool hasHeader(const Headers &headers, const QByteArray &name)
{
    return std::any_of(headers.begin(), headers.end(),
        [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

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

// One accepted TCP connection: parses requests in order and answers them one at a time, so
// pipelined or kept-alive requests get their replies in sequence.
class HttpTestServer::Connection : public QObject {
public:
    Connection(HttpTestServer *server, QTcpSocket *socket, int id)
        : QObject(server), _server(server), _socket(socket), _id(id)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            if (_busy)
                ++_server->_abandoned;
            _busy = false;
            deleteLater();
        });
    }

private:
    void onReadyRead()
    {
        _parser.append(_socket->readAll());
        processNext();
    }

    void processNext()
    {
        while (!_busy && _socket->state() == QAbstractSocket::ConnectedState) {
            RecordedRequest request;
            const auto result = _parser.next(&request, &_sentContinue, _socket);
            if (result == HttpMessageParser::Result::NeedMore)
                return;
            if (result == HttpMessageParser::Result::Bad) {
                _socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: "
                               "close\r\n\r\n");
                _socket->disconnectFromHost();
                return;
            }
            request.connectionId = _id;
            _server->_requests.push_back(request);
            emit _server->requestReceived(request);
            const Reply reply = _server->dispatch(request);
            const bool wantsClose = request.header("Connection").toLower() == "close";
            _busy = true;
            if (reply.delayMs > 0) {
                QTimer::singleShot(reply.delayMs, this,
                    [this, reply, request, wantsClose] { send(reply, request, wantsClose); });
            } else {
                send(reply, request, wantsClose);
            }
        }
    }

    void send(const Reply &reply, const RecordedRequest &request, bool wantsClose)
    {
        if (_socket->state() != QAbstractSocket::ConnectedState)
            return;
        ++_server->_repliesSent;
        if (reply.mode == Reply::Mode::Drop) {
            _busy = false;
            _socket->abort();
            return;
        }
        QByteArray body = reply.body;
        if (reply.gzip)
            body = sys::Compression::compress(body);
        const bool noBody = request.method == "HEAD" || reply.status == 204 || reply.status == 304
            || reply.status < 200;
        const bool close = reply.close || wantsClose || reply.mode == Reply::Mode::HalfBody;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + reasonPhrase(reply.status) + "\r\n";
        for (const auto &h : reply.headers)
            head += h.first + ": " + h.second + "\r\n";
        if (reply.gzip && !hasHeader(reply.headers, "Content-Encoding"))
            head += "Content-Encoding: gzip\r\n";
        if (reply.chunked && !noBody)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!hasHeader(reply.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        head += "\r\n";
        _socket->write(head);
        if (!noBody) {
            if (reply.mode == Reply::Mode::HalfBody) {
                _socket->write(body.left(body.size() / 2));
            } else if (reply.chunked) {
                // A few chunks, so the client really has to join them.
                const qsizetype step = std::max<qsizetype>(1, body.size() / 3);
                for (qsizetype i = 0; i < body.size(); i += step) {
                    const QByteArray piece = body.mid(i, step);
                    _socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                }
                _socket->write("0\r\n\r\n");
            } else {
                _socket->write(body);
            }
        }
        _busy = false;
        if (close) {
            _socket->disconnectFromHost();
            return;
        }
        processNext();
    }

    HttpTestServer *_server;
    QTcpSocket *_socket;
    int _id;
    HttpMessageParser _parser;
    bool _busy = false;
    bool _sentContinue = false;
};

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
}

bool HttpTestServer::startTls(const QSslCertificate &certificate, const QSslKey &key)
{
    if (_server->isListening())
        return _tls;
    delete _server;
    auto *server = new QSslServer(this);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    _server = server;
    _tls = true;
    // Accepted sockets arrive once the handshake is done, so clients that refuse the
    // certificate never show up as connections.
    connect(
        _server, &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::onNewConnection);
    return _server->listen(QHostAddress::LocalHost, 0);
}

HttpTestServer::~HttpTestServer() = default;

bool HttpTestServer::start()
{
    return _server->isListening() || _server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestServer::port() const
{
    return _server->serverPort();
}

QUrl HttpTestServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(pathAndQuery));
}

void HttpTestServer::addRoute(Route route)
{
    // A later route for the same method and path replaces the earlier one, so a test can change
    // what the server answers half-way.
    for (Route &r : _routes) {
        if (r.method == route.method && r.path == route.path && r.prefix == route.prefix) {
            r = std::move(route);
            return;
        }
    }
    _routes.push_back(std::move(route));
}

void HttpTestServer::route(const QByteArray &method, const QString &path, Handler handler)
{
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
    return int(std::count_if(_requests.begin(), _requests.end(),
        [&path](const RecordedRequest &r) { return r.path == path; }));
}

void HttpTestServer::onNewConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection())
        new Connection(this, socket, ++_connectionCount);
}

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
