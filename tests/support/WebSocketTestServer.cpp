/*
 * Accepts plain WebSocket connections on the loopback address and plays the server's side of a
 * conversation. Each new socket gets a number and signal handlers that record its frames, pick an
 * answer and take it off the list when it disconnects. Sending and closing work on the sockets
 * still listed, all together or by number. Connections and frames arrive through Qt signals, so
 * the thread's event loop must run for them to be seen.
 */
#include "support/WebSocketTestServer.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace testsupport {

WebSocketTestServer::WebSocketTestServer(QObject *parent)
    : QObject(parent),
      _server(new QWebSocketServer(
          QStringLiteral("orbilo-test"), QWebSocketServer::NonSecureMode, this))
{
    connect(_server, &QWebSocketServer::newConnection, this, &WebSocketTestServer::onNewConnection);
}

WebSocketTestServer::~WebSocketTestServer()
{
    // Cuts the clients' signals first, so no handler of ours runs while the members go away; the
    // sockets are children and are deleted by the base class.
    for (QWebSocket *client : std::as_const(_clients))
        client->disconnect(this);
}

bool WebSocketTestServer::start()
{
    // Port 0 lets the system choose; a second call keeps the port already in use.
    return _server->isListening() || _server->listen(QHostAddress::LocalHost, 0);
}

quint16 WebSocketTestServer::port() const
{
    return _server->serverPort();
}

// `path` is appended as it is, so it needs its leading slash: "/chat" on port 4000 ends in
// ":4000/chat".
QUrl WebSocketTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port()).arg(path));
}

QByteArray WebSocketTestServer::lastHeader(const QByteArray &name) const
{
    for (const auto &h : _lastHeaders) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

void WebSocketTestServer::sendText(const QString &text)
{
    for (QWebSocket *client : std::as_const(_clients))
        client->sendTextMessage(text);
}

void WebSocketTestServer::sendBinary(const QByteArray &data)
{
    for (QWebSocket *client : std::as_const(_clients))
        client->sendBinaryMessage(data);
}

void WebSocketTestServer::closeAll(int code, const QString &reason)
{
    for (QWebSocket *client : std::as_const(_clients))
        client->close(QWebSocketProtocol::CloseCode(code), reason);
}

void WebSocketTestServer::abortAll()
{
    for (QWebSocket *client : std::as_const(_clients))
        client->abort();
}

// Searches by value, as the hash is keyed by socket; a disconnected client has left it and gives
// null.
QWebSocket *WebSocketTestServer::client(int clientId) const
{
    for (auto it = _ids.begin(); it != _ids.end(); ++it) {
        if (it.value() == clientId)
            return it.key();
    }
    return nullptr;
}

bool WebSocketTestServer::sendTextTo(int clientId, const QString &text)
{
    QWebSocket *c = client(clientId);
    if (c)
        c->sendTextMessage(text);
    return c != nullptr;
}

bool WebSocketTestServer::closeClient(int clientId, int code, const QString &reason)
{
    QWebSocket *c = client(clientId);
    if (c)
        c->close(QWebSocketProtocol::CloseCode(code), reason);
    return c != nullptr;
}

bool WebSocketTestServer::abortClient(int clientId)
{
    QWebSocket *c = client(clientId);
    if (c)
        c->abort();
    return c != nullptr;
}

QList<int> WebSocketTestServer::clientIds() const
{
    QList<int> ids;
    // _clients keeps connection order, which the hash does not: when 2 of 1, 2, 3 has left, the
    // answer is 1, 3.
    for (QWebSocket *c : _clients)
        ids.append(_ids.value(c));
    return ids;
}

void WebSocketTestServer::onNewConnection()
{
    while (QWebSocket *client = _server->nextPendingConnection()) {
        client->setParent(this);
        ++_connectionCount;
        _clients.append(client);
        // The count never goes down, so an id is not reused after its client leaves.
        const int clientId = _connectionCount;
        _ids.insert(client, clientId);
        const QNetworkRequest handshake = client->request();
        _lastPath = handshake.url().path();
        _lastHeaders.clear();
        for (const QByteArray &name : handshake.rawHeaderList())
            _lastHeaders.append({name, handshake.rawHeader(name)});
        connect(client, &QWebSocket::textMessageReceived, this,
            [this, client, clientId](const QString &text) {
                // Recorded before the signal and the answer, so slots and handlers already find it
                // in receivedTexts(). The per-client handler comes first, then the text handler,
                // then echo; a text handler that returns no value sends nothing, not an echo.
                _texts.append(text);
                emit textReceived(text);
                if (_clientHandler) {
                    _clientHandler(clientId, text);
                } else if (_handler) {
                    if (const auto answer = _handler(text))
                        client->sendTextMessage(*answer);
                } else if (_echo) {
                    client->sendTextMessage(text);
                }
            });
        connect(client, &QWebSocket::binaryMessageReceived, this,
            [this, client](const QByteArray &data) {
                _binary.append(data);
                if (_echo && !_handler && !_clientHandler)
                    client->sendBinaryMessage(data);
            });
        connect(client, &QWebSocket::disconnected, this, [this, client, clientId] {
            // Taken off the list before the signal, so a slot sees clientCount() without it. The
            // socket is still emitting here, hence deleteLater().
            _clients.removeAll(client);
            _ids.remove(client);
            client->deleteLater();
            emit clientDisconnected(clientId);
        });
        // Emitted last, so a slot can already reach the client by its id.
        emit clientConnected(clientId);
    }
}

}  // namespace testsupport
