#include "server/http/HttpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <mutex>

namespace platformserver {

namespace {

// What a connection takes off its socket at once: while its request is answered the rest waits
// in the kernel, not in the server.
constexpr qint64 kSocketReadBuffer = 256 * 1024;

}  // namespace

// What a Responder reaches its connection through: the connection clears it when it goes, so a
// late answer from a worker thread finds nobody instead of a deleted object.
struct HttpServer::Link {
    std::mutex mutex;
    Connection *connection = nullptr;
};

// One accepted connection: parses requests in order and answers them one at a time, so
// pipelined or kept-alive requests get their replies in sequence.
class HttpServer::Connection : public QObject {
public:
    Connection(HttpServer *server, QTcpSocket *socket, int id)
        : QObject(server),
          _server(server),
          _socket(socket),
          _id(id),
          _parser(server->_options.limits),
          _link(std::make_shared<Link>()),
          _timer(new QTimer(this))
    {
        _link->connection = this;
        _parser.setReserve([this](qint64 bytes) {
            if (!_server->reserveBody(bytes))
                return false;
            _reserved += bytes;
            return true;
        });
        socket->setParent(this);
        socket->setReadBufferSize(kSocketReadBuffer);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        _peer = socket->peerAddress().toString();
        _timer->setSingleShot(true);
        connect(_timer, &QTimer::timeout, this, [this] { onDeadline(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
        // A new connection has the head deadline to start its first request.
        arm(Phase::Idle, _server->_options.headDeadlineMs);
    }

    ~Connection() override
    {
        releaseBody();
        QObject::disconnect(_socket, nullptr, this, nullptr);
        std::lock_guard lock(_link->mutex);
        _link->connection = nullptr;
    }

    void closeNow()
    {
        _closing = true;
        _socket->abort();
    }

    // Runs on this connection's thread, queued by Responder::send.
    void deliver(quint64 sequence, const HttpReply &reply)
    {
        if (!_busy || sequence != _sequence || _socket->state() != QAbstractSocket::ConnectedState)
            return;
        _busy = false;
        releaseBody();
        ++_server->_repliesSent;
        if (reply.drop) {
            closeNow();
            return;
        }
        write(reply, _method == "HEAD");
        if (reply.close || _wantsClose) {
            _closing = true;
            _socket->disconnectFromHost();
            return;
        }
        processNext();
    }

    std::shared_ptr<Link> link() const { return _link; }

private:
    enum class Phase { Head, Body, Idle, None };

    void arm(Phase phase, int ms)
    {
        _phase = phase;
        if (phase == Phase::None)
            _timer->stop();
        else
            _timer->start(ms);
    }

    void onReadyRead()
    {
        // While a request is answered its successors stay on the socket (within its read
        // buffer); processNext takes them once the reply is out.
        if (_closing || _busy)
            return;
        processNext();
    }

    void releaseBody()
    {
        _server->releaseBody(_reserved);
        _reserved = 0;
    }

    void onDisconnected()
    {
        if (_busy)
            ++_server->_abandoned;
        _busy = false;
        _closing = true;
        releaseBody();
        _server->_connections.erase(this);
        deleteLater();
    }

    void onDeadline()
    {
        if (_busy || _closing)
            return;
        if (_phase == Phase::Idle && !_parser.midRequest()) {
            _closing = true;
            _socket->disconnectFromHost();
            return;
        }
        refuse(408, QStringLiteral("the request did not arrive in time"));
    }

    void refuse(int status, const QString &reason)
    {
        // The refused body's share goes back at once (the parser keeps nothing more of it).
        releaseBody();
        HttpReply reply = _server->errorReply(status, reason);
        reply.close = true;
        write(reply, false);
        _closing = true;
        arm(Phase::None, 0);
        _socket->disconnectFromHost();
    }

    void processNext()
    {
        while (!_busy && !_closing && _socket->state() == QAbstractSocket::ConnectedState) {
            _parser.append(_socket->readAll());
            HttpRequest request;
            const auto result = _parser.next(&request);
            if (_parser.takeContinue())
                _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            if (result == HttpMessageParser::Result::NeedMore) {
                awaitRest();
                return;
            }
            if (result != HttpMessageParser::Result::Done) {
                refuse(_parser.failureStatus(), _parser.failure());
                return;
            }
            arm(Phase::None, 0);
            _requestStart.invalidate();
            request.connectionId = _id;
            request.peerAddress = _peer;
            _method = request.method;
            _wantsClose = request.header("Connection").toLower() == "close";
            _busy = true;
            ++_sequence;
            if (_server->_handler)
                _server->_handler(request, Responder(_link, _sequence));
            else
                Responder(_link, _sequence).send(HttpReply::text("not found", 404));
        }
    }

    // Between requests the idle deadline runs; once a request has begun, its head and then its
    // whole body must come within their deadlines, both counted from its first byte.
    void awaitRest()
    {
        if (!_parser.midRequest()) {
            if (_phase != Phase::Idle || !_timer->isActive())
                arm(Phase::Idle, _server->_options.idleMs);
        } else if (!_parser.headComplete()) {
            if (_phase != Phase::Head) {
                _requestStart.start();
                arm(Phase::Head, _server->_options.headDeadlineMs);
            }
        } else if (_phase != Phase::Body) {
            if (!_requestStart.isValid())
                _requestStart.start();
            const qint64 left = _server->_options.requestDeadlineMs - _requestStart.elapsed();
            arm(Phase::Body, int(std::max<qint64>(0, left)));
        }
    }

    void write(const HttpReply &reply, bool head)
    {
        const bool noBody
            = head || reply.status == 204 || reply.status == 304 || reply.status < 200;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + httpReasonPhrase(reply.status) + "\r\n";
        for (const auto &h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        if (reply.chunked && !noBody)
            out += "Transfer-Encoding: chunked\r\n";
        else if (!reply.hasHeader("Content-Length"))
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (reply.close || _wantsClose)
            out += "Connection: close\r\n";
        out += "\r\n";
        if (!noBody) {
            if (reply.chunked) {
                // A few chunks, so a client really has to join them.
                const qsizetype step = std::max<qsizetype>(1, reply.body.size() / 3);
                for (qsizetype i = 0; i < reply.body.size(); i += step) {
                    const QByteArray piece = reply.body.mid(i, step);
                    out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                }
                out += "0\r\n\r\n";
            } else {
                out += reply.body;
            }
        }
        _socket->write(out);
    }

    HttpServer *_server;
    QTcpSocket *_socket;
    int _id;
    QString _peer;
    HttpMessageParser _parser;
    std::shared_ptr<Link> _link;
    QTimer *_timer;
    Phase _phase = Phase::None;
    QElapsedTimer _requestStart;
    quint64 _sequence = 0;
    QByteArray _method;
    bool _busy = false;
    bool _wantsClose = false;
    bool _closing = false;
    qint64 _reserved = 0;  // the body budget taken by the request in progress
};

void HttpServer::Responder::send(const HttpReply &reply) const
{
    if (!_link)
        return;
    std::lock_guard lock(_link->mutex);
    Connection *connection = _link->connection;
    if (!connection)
        return;
    // Queued even on the connection's own thread: the handler returns before its reply is
    // written, so a reply never re-enters the loop that read its request.
    const quint64 sequence = _sequence;
    QMetaObject::invokeMethod(
        connection, [connection, sequence, reply] { connection->deliver(sequence, reply); },
        Qt::QueuedConnection);
}

HttpServer::HttpServer(QObject *parent) : QObject(parent) { }

HttpServer::~HttpServer()
{
    close();
    // Connections that closed earlier are still children waiting for their deleteLater; they
    // go now, while this is still an HttpServer, since a connection's destructor gives its body
    // budget back to the server.
    const QObjectList children = this->children();
    for (QObject *child : children) {
        if (auto *connection = dynamic_cast<Connection *>(child))
            delete connection;
    }
}

HttpReply HttpServer::errorReply(int status, const QString &reason) const
{
    if (_errorReply) {
        HttpReply reply = _errorReply(status, reason);
        reply.status = status;
        return reply;
    }
    return HttpReply::text(reason.toUtf8(), status);
}

bool HttpServer::reserveBody(qint64 bytes)
{
    if (bytes > _options.bodyBudgetBytes - _bodyBytes.load())
        return false;
    _bodyBytes += bytes;
    return true;
}

void HttpServer::releaseBody(qint64 bytes)
{
    _bodyBytes -= bytes;
}

bool HttpServer::listen(quint16 port)
{
    if (_server)
        return _server->isListening();
    _server = new QTcpServer(this);
    connect(_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    return _server->listen(QHostAddress::LocalHost, port);
}

bool HttpServer::listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    if (_server)
        return _tls && _server->isListening();
    auto *server = new QSslServer(this);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    server->setHandshakeTimeout(_options.handshakeMs);
    _server = server;
    _tls = true;
    // Accepted sockets arrive once the handshake is done, so clients that refuse the
    // certificate never show up as connections.
    connect(_server, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onNewConnection);
    return _server->listen(QHostAddress::LocalHost, port);
}

void HttpServer::close()
{
    if (_server)
        _server->close();
    // Closing a connection deletes it later; the set is emptied first so nothing is touched
    // twice.
    const std::set<Connection *> open = std::move(_connections);
    _connections.clear();
    for (Connection *c : open) {
        c->closeNow();
        delete c;
    }
}

bool HttpServer::isListening() const
{
    return _server && _server->isListening();
}

bool HttpServer::listenTlsOnThread(QThread &thread, const QSslCertificate &certificate,
    const QSslKey &key, quint16 port, quint16 *boundPort)
{
    moveToThread(&thread);
    thread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        this,
        [this, &listening, &certificate, &key, port, boundPort] {
            listening = listenTls(certificate, key, port);
            *boundPort = this->port();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

quint16 HttpServer::port() const
{
    return _server ? _server->serverPort() : 0;
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        if (int(_connections.size()) >= _options.maxConnections) {
            // Refused at once: more connections than any client of the platform opens.
            socket->setParent(this);
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        _connections.insert(new Connection(this, socket, ++_accepted));
    }
}

}  // namespace platformserver
