#include "sys/websocket/WebSocketClient.h"

#include "sys/HttpClient.h"
#include "sys/Timer.h"

#include "sys/UrlError.h"

#include <QNetworkRequest>
#include <QSslError>
#include <QSslSocket>
#include <QWebSocket>

namespace sys {

namespace {

Error socketError(QAbstractSocket::SocketError code, const QString &text)
{
    using S = QAbstractSocket;
    switch (code) {
    case S::ConnectionRefusedError:
        return UrlError::make(UrlError::kCannotConnectToHost, text);
    case S::HostNotFoundError:
        return UrlError::make(UrlError::kCannotFindHost, text);
    case S::SocketTimeoutError:
        return UrlError::make(UrlError::kTimedOut, text);
    case S::RemoteHostClosedError:
        return UrlError::make(UrlError::kNetworkConnectionLost, text);
    case S::SslHandshakeFailedError:
        return UrlError::make(UrlError::kServerCertificateUntrusted, text);
    case S::NetworkError:
        return UrlError::make(UrlError::kNotConnectedToInternet, text);
    default:
        return UrlError::make(UrlError::kBadServerResponse, text);
    }
}

}  // namespace

WebSocketClient::WebSocketClient(QObject *parent) : QObject(parent) { }

void WebSocketClient::openTimedOut()
{
    if (_state != State::Connecting)
        return;
    _timedOut = true;
    fail(UrlError::make(UrlError::kTimedOut, QStringLiteral("the connection timed out")));
    if (!_socket) {
        endUnstartedOpening(kAbnormalClosure, false);
        return;
    }
    _socket->abort();
    // An abort before the TCP connection exists emits no disconnect of its own.
    finish();
}

void WebSocketClient::endUnstartedOpening(int code, bool clean)
{
    ++_openAttempt;
    stopOpenTimer();
    _state = State::Closed;
    emit closed(code, QString(), clean);
}

void WebSocketClient::stopOpenTimer()
{
    if (_openTimer)
        _openTimer->invalidate();
}

WebSocketClient::~WebSocketClient()
{
    detach();
}

void WebSocketClient::open(const QUrl &url, const HttpHeaders &headers, double timeoutSeconds)
{
    detach();
    _url = url;
    _failed = false;
    _timedOut = false;
    _state = State::Connecting;
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    stopOpenTimer();
    if (timeoutSeconds >= 0)
        _openTimer = Timer::scheduled(
            timeoutSeconds, false, this, [this] { openTimedOut(); }, Timer::Mode::Common);
    // The process's first connection waits, off this thread, for the set-up of its
    // connections (the deployment's authorities its server's chain may lead to). The socket is
    // made only then. An opening closed or replaced meanwhile never starts.
    const quint64 attempt = ++_openAttempt;
    HttpClient::whenConnectionsPrepared(this, [this, attempt, request] {
        if (_openAttempt != attempt || _state != State::Connecting)
            return;
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        attach(socket);
        socket->open(request);
    });
}

void WebSocketClient::attach(QWebSocket *socket)
{
    _socket = socket;
    connect(socket, &QWebSocket::connected, this, [this] {
        stopOpenTimer();
        _state = State::Open;
        emit opened();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketClient::textReceived);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &WebSocketClient::binaryReceived);
    connect(socket, &QWebSocket::pong, this, &WebSocketClient::pong);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError code) {
            // The server closing after its close frame is the normal end, not a failure.
            if (code == QAbstractSocket::RemoteHostClosedError && _socket
                && _socket->closeCode() != QWebSocketProtocol::CloseCodeNormal)
                return;
            if (!_timedOut)
                fail(socketError(code, _socket ? _socket->errorString() : QString()));
        });
    connect(socket, &QWebSocket::sslErrors, this, [this, socket](const QList<QSslError> &errors) {
        // The chain the server sent is the TLS socket's, which the web socket makes as its child.
        const auto *tls = socket->findChild<QSslSocket *>(QString(), Qt::FindDirectChildrenOnly);
        // A server of the deployment's own authority, which the system's roots do not know.
        if (_allowInvalidCertificates
            || (tls
                && HttpClient::verifiedByAddedAuthority(
                    tls->peerCertificateChain(), _url.host(QUrl::FullyEncoded))))
            socket->ignoreSslErrors(errors);
    });
    connect(socket, &QWebSocket::disconnected, this, &WebSocketClient::finish);
}

void WebSocketClient::detach()
{
    stopOpenTimer();
    // An opening still waiting for its socket never starts.
    ++_openAttempt;
    if (!_socket) {
        _state = State::Closed;
        return;
    }
    QWebSocket *socket = _socket;
    _socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    _state = State::Closed;
}

void WebSocketClient::fail(const Error &error)
{
    if (_failed)
        return;
    _failed = true;
    emit failed(error);
}

void WebSocketClient::finish()
{
    if (!_socket)
        return;
    stopOpenTimer();
    QWebSocket *socket = _socket;
    // Qt may report a failed handshake (refused, reset) by a disconnect before, or instead
    // of, its error signal; an unopened connection that ends is a failure either way.
    if (_state == State::Connecting && !_failed) {
        const QAbstractSocket::SocketError code = socket->error();
        fail(socketError(code == QAbstractSocket::UnknownSocketError
                ? QAbstractSocket::ConnectionRefusedError
                : code,
            socket->errorString()));
    }
    // A close frame from either side carries its code; anything else ended abnormally.
    const bool clean = !_failed && !_timedOut;
    const int code = clean ? int(socket->closeCode()) : kAbnormalClosure;
    const QString reason = clean ? socket->closeReason() : QString();
    _socket = nullptr;
    _state = State::Closed;
    socket->disconnect(this);
    socket->deleteLater();
    emit closed(code, reason, clean);
}

void WebSocketClient::close(int code, const QString &reason)
{
    if (!_socket) {
        // An opening still waiting for its socket ends as a close, as one in its handshake does.
        if (_state == State::Connecting)
            endUnstartedOpening(QWebSocketProtocol::CloseCodeNormal, true);
        return;
    }
    if (_state == State::Connecting) {
        // No handshake yet, so no close frame can go out; end it here, as a close, not a
        // failure.
        stopOpenTimer();
        _state = State::Closing;
        _socket->abort();
        finish();
        return;
    }
    _state = State::Closing;
    _socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

bool WebSocketClient::sendText(const QString &text)
{
    if (_state != State::Open || !_socket)
        return false;
    _socket->sendTextMessage(text);
    return true;
}

bool WebSocketClient::sendBinary(const QByteArray &data)
{
    if (_state != State::Open || !_socket)
        return false;
    _socket->sendBinaryMessage(data);
    return true;
}

bool WebSocketClient::ping(const QByteArray &payload)
{
    if (_state != State::Open || !_socket)
        return false;
    _socket->ping(payload);
    return true;
}

void WebSocketClient::onOpen(QObject *context, std::function<void()> fn)
{
    connect(this, &WebSocketClient::opened, context, std::move(fn));
}

void WebSocketClient::onText(QObject *context, std::function<void(const QString &)> fn)
{
    connect(this, &WebSocketClient::textReceived, context, std::move(fn));
}

void WebSocketClient::onBinary(QObject *context, std::function<void(const QByteArray &)> fn)
{
    connect(this, &WebSocketClient::binaryReceived, context, std::move(fn));
}

void WebSocketClient::onError(QObject *context, std::function<void(const sys::Error &)> fn)
{
    connect(this, &WebSocketClient::failed, context, std::move(fn));
}

void WebSocketClient::onClose(QObject *context, std::function<void(int, const QString &, bool)> fn)
{
    connect(this, &WebSocketClient::closed, context, std::move(fn));
}

}  // namespace sys
