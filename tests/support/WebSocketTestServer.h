// Local WebSocket server for tests on 127.0.0.1 (random port): records what clients send,
// answers by echo or a handler, and can push messages or close with a code.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWebSocketServer;
class QWebSocket;

namespace testsupport {

class WebSocketTestServer : public QObject {
    Q_OBJECT
public:
    // Answer to one received text frame; nothing when the handler returns no value.
    using TextHandler = std::function<std::optional<QString>(const QString &)>;

    explicit WebSocketTestServer(QObject *parent = nullptr);
    ~WebSocketTestServer() override;

    bool start();
    quint16 port() const;
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Echo is the default answer; a handler replaces it, an empty handler means silence.
    void setEcho(bool echo) { _echo = echo; }
    void setTextHandler(TextHandler handler) { _handler = std::move(handler); }
    // Per-client handling: every text frame goes here with the id of the client that sent it,
    // and neither echo nor the text handler answers. Ids count from 1 in connection order.
    using ClientTextHandler = std::function<void(int clientId, const QString &)>;
    void setClientTextHandler(ClientTextHandler handler) { _clientHandler = std::move(handler); }

    const QStringList &receivedTexts() const { return _texts; }
    const QList<QByteArray> &receivedBinary() const { return _binary; }
    int clientCount() const { return int(_clients.size()); }
    int connectionCount() const { return _connectionCount; }
    // Handshake of the latest client: its request path and headers.
    QString lastPath() const { return _lastPath; }
    QByteArray lastHeader(const QByteArray &name) const;

    void sendText(const QString &text);  // to every client
    void sendBinary(const QByteArray &data);
    void closeAll(int code, const QString &reason);
    // Drops every client's TCP connection without a close frame.
    void abortAll();

    // One client by id; false when it is no longer connected.
    bool sendTextTo(int clientId, const QString &text);
    bool closeClient(int clientId, int code, const QString &reason);
    bool abortClient(int clientId);
    QList<int> clientIds() const;

signals:
    void textReceived(const QString &text);
    void clientConnected(int clientId);
    void clientDisconnected(int clientId);

private:
    void onNewConnection();

    QWebSocketServer *_server;
    QWebSocket *client(int clientId) const;

    QList<QWebSocket *> _clients;
    QHash<QWebSocket *, int> _ids;
    ClientTextHandler _clientHandler;
    QStringList _texts;
    QList<QByteArray> _binary;
    bool _echo = true;
    TextHandler _handler;
    int _connectionCount = 0;
    QString _lastPath;
    QList<QPair<QByteArray, QByteArray>> _lastHeaders;
};

}  // namespace testsupport
