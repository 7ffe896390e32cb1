// Local WebSocket server for tests on 127.0.0.1 (random port): records what clients send,
// answers by echo or a handler, and can push messages or close with a code.
#pragma once

#include <QByteArray>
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

signals:
    void textReceived(const QString &text);

private:
    void onNewConnection();

    QWebSocketServer *_server;
    QList<QWebSocket *> _clients;
    QStringList _texts;
    QList<QByteArray> _binary;
    bool _echo = true;
    TextHandler _handler;
    int _connectionCount = 0;
    QString _lastPath;
    QList<QPair<QByteArray, QByteArray>> _lastHeaders;
};

}  // namespace testsupport
