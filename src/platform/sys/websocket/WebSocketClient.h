// WebSocket client over QWebSocket (ws and wss): every event arrives on the main thread as a
// signal, or through callbacks bound to a context object.
#pragma once

#include <memory>

#include "sys/Error.h"
#include "sys/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QWebSocket;

namespace sys {

class Timer;

class WebSocketClient : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Open, Closing };
    // Close code reported when the connection ended without a close frame.
    static constexpr int kAbnormalClosure = 1006;

    explicit WebSocketClient(QObject *parent = nullptr);
    ~WebSocketClient() override;

    // Opens a new connection; one already open is dropped without events. A time-out of zero
    // or more (seconds) bounds the opening handshake; negative keeps the platform's default.
    void open(const QUrl &url, const HttpHeaders &headers = {}, double timeoutSeconds = -1);
    void close(int code = 1000, const QString &reason = {});
    // False unless the connection is open.
    bool sendText(const QString &text);
    bool sendBinary(const QByteArray &data);
    bool ping(const QByteArray &payload = {});

    State state() const { return _state; }
    QUrl url() const { return _url; }
    // Same certificate policy as the HTTP client: verified unless relaxed here.
    void setAllowInvalidCertificates(bool allow) { _allowInvalidCertificates = allow; }

    // Callback forms of the signals below, dropped once `context` is gone.
    void onOpen(QObject *context, std::function<void()> fn);
    void onText(QObject *context, std::function<void(const QString &)> fn);
    void onBinary(QObject *context, std::function<void(const QByteArray &)> fn);
    void onError(QObject *context, std::function<void(const sys::Error &)> fn);
    void onClose(QObject *context, std::function<void(int, const QString &, bool)> fn);

signals:
    void opened();
    void textReceived(const QString &text);
    void binaryReceived(const QByteArray &data);
    void pong(quint64 elapsedMs, const QByteArray &payload);
    // A failure; a close event always follows it.
    void failed(const sys::Error &error);
    void closed(int code, const QString &reason, bool clean);

private:
    void attach(QWebSocket *socket);
    void detach();
    void fail(const Error &error);
    void finish();
    // Ends an opening whose socket is not made yet with a close event.
    void endUnstartedOpening(int code, bool clean);

    QWebSocket *_socket = nullptr;
    State _state = State::Closed;
    QUrl _url;
    void openTimedOut();
    void stopOpenTimer();
    std::shared_ptr<Timer> _openTimer;
    bool _allowInvalidCertificates = false;
    bool _failed = false;
    bool _timedOut = false;
    // Counts openings, so that one replaced or closed before its socket is made never starts.
    quint64 _openAttempt = 0;
};

}  // namespace sys
