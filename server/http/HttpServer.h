// HTTP/1.1 server on 127.0.0.1 (plain or TLS) on the event loop of the thread it lives on: it
// reads every connection without blocking, so a slow client holds nothing but its own socket;
// a request's head must arrive within a deadline and its body within another, and a kept-alive
// connection without a request is closed after a while. Requests over the parser's limits are
// answered 413 (or 431) and the connection closed. The bodies of all requests in flight share one
// memory budget: a body that would take it beyond is refused 503 before a byte of it is kept, and
// a body's share comes back when its request is answered or its connection goes. A connection
// reads no further while its request is being answered, so a client cannot pile bytes up behind
// it. Every accepted socket sends without Nagle's
// delay. The handler answers each request once, at once or later, from any thread; replies on
// a connection go out in the order of its requests.
#pragma once

#include "server/http/HttpMessageParser.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <set>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;

namespace platformserver {

class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        HttpLimits limits;
        int headDeadlineMs = 10000;  // from a request's first byte (or the connection) to its head
        int requestDeadlineMs = 120000;  // from a request's first byte to its whole body
        int idleMs = 60000;  // a kept-alive connection waiting for its next request
        int handshakeMs = 10000;  // TLS
        int maxConnections = 512;
        // The bodies of all requests being received or answered at once.
        qint64 bodyBudgetBytes = 256 * 1024 * 1024;
    };

    class Connection;
    struct Link;

    // Answers one request; the first call counts, later ones and calls after the connection
    // closed do nothing. Safe from any thread.
    class Responder {
    public:
        Responder() = default;
        void send(const HttpReply &reply) const;

    private:
        friend class Connection;
        Responder(std::shared_ptr<Link> link, quint64 sequence)
            : _link(std::move(link)), _sequence(sequence)
        { }
        std::shared_ptr<Link> _link;
        quint64 _sequence = 0;
    };

    using Handler = std::function<void(const HttpRequest &request, const Responder &respond)>;
    // The body of the server's own refusals (400, 408, 413, 431, 501, 503): a text by default.
    using ErrorReply = std::function<HttpReply(int status, const QString &reason)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    void setOptions(const Options &options) { _options = options; }
    const Options &options() const { return _options; }
    void setHandler(Handler handler) { _handler = std::move(handler); }
    void setErrorReply(ErrorReply errorReply) { _errorReply = std::move(errorReply); }

    // Listens on 127.0.0.1 at `port` (0: a free one); false when that fails.
    bool listen(quint16 port = 0);
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    // Moves this server to `thread`, starts the thread and listens there with TLS; the port it
    // got in `boundPort`. The caller's thread waits until listening has succeeded or failed.
    bool listenTlsOnThread(QThread &thread, const QSslCertificate &certificate, const QSslKey &key,
        quint16 port, quint16 *boundPort);
    // Stops listening and closes every connection.
    void close();
    bool isListening() const;
    bool isTls() const { return _tls; }
    quint16 port() const;

    // Connections accepted so far, open ones now, replies written (or dropped as scripted) and
    // requests whose connection closed before their reply went out.
    int acceptedCount() const { return _accepted; }
    int openConnectionCount() const { return int(_connections.size()); }
    int repliesSent() const { return _repliesSent; }
    int abandonedCount() const { return _abandoned; }
    // The budget taken now by request bodies; safe from any thread.
    qint64 bodyBytesInFlight() const { return _bodyBytes.load(); }

private:
    void onNewConnection();
    HttpReply errorReply(int status, const QString &reason) const;
    // Takes `bytes` of the body budget; false (taking nothing) when they do not fit.
    bool reserveBody(qint64 bytes);
    void releaseBody(qint64 bytes);

    Options _options;
    Handler _handler;
    ErrorReply _errorReply;
    QTcpServer *_server = nullptr;
    bool _tls = false;
    std::set<Connection *> _connections;
    int _accepted = 0;
    int _repliesSent = 0;
    int _abandoned = 0;
    std::atomic<qint64> _bodyBytes = 0;  // changed on the server's thread only
};

}  // namespace platformserver
