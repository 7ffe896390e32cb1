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
    for (QWebSocket *client : std::as_const(_clients))
        client->disconnect(this);
}

bool WebSocketTestServer::start()
{
    return _server->isListening() || _server->listen(QHostAddress::LocalHost, 0);
}

quint16 WebSocketTestServer::port() const
{
    return _server->serverPort();
}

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

void WebSocketTestServer::onNewConnection()
{
    while (QWebSocket *client = _server->nextPendingConnection()) {
        client->setParent(this);
        ++_connectionCount;
        _clients.append(client);
        const QNetworkRequest handshake = client->request();
        _lastPath = handshake.url().path();
        _lastHeaders.clear();
        for (const QByteArray &name : handshake.rawHeaderList())
            _lastHeaders.append({name, handshake.rawHeader(name)});
        connect(
            client, &QWebSocket::textMessageReceived, this, [this, client](const QString &text) {
                _texts.append(text);
                emit textReceived(text);
                if (_handler) {
                    if (const auto answer = _handler(text))
                        client->sendTextMessage(*answer);
                } else if (_echo) {
                    client->sendTextMessage(text);
                }
            });
        connect(client, &QWebSocket::binaryMessageReceived, this,
            [this, client](const QByteArray &data) {
                _binary.append(data);
                if (_echo && !_handler)
                    client->sendBinaryMessage(data);
            });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            _clients.removeAll(client);
            client->deleteLater();
        });
    }
}

}  // namespace testsupport
