// A small reusable WebSocket connection: one server address, one connection at a time, a state
// (0 closed, 1 connecting, 2 open), the requests written while it was not open (sent in order on
// the next open), and hooks an owner overrides or observes for responses, state changes,
// reconnects and disconnects. It knows nothing of IM.
//
// It sits on sys::WebSocketClient, whose events arrive on the main thread, so the state, the
// queue and every hook live on the main thread; call it there.
#pragma once

#include "sys/Dispatch.h"
#include "sys/Value.h"
#include "sys/websocket/WebSocketClient.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ZQWebSocketBase : public QObject {
    Q_OBJECT
public:
    // States.
    static constexpr qint64 kStateClosed = 0;
    static constexpr qint64 kStateConnecting = 1;
    static constexpr qint64 kStateOpen = 2;
    // Codes of onDisconnectWithCode.
    static constexpr qint64 kDisconnectFailed = 0;
    static constexpr qint64 kDisconnectAbnormal = 1;
    static constexpr qint64 kDisconnectNormal = 2;
    static constexpr int kNormalCloseCode = 1000;
    static constexpr double kAutoReconnectDelay = 1.0;

    // A request is a text, bytes (sys::Value::bytes) or a dictionary sent as compact JSON.
    ZQWebSocketBase();
    explicit ZQWebSocketBase(const QString &ipAddr, qint64 port = 0);
    ~ZQWebSocketBase() override;

    // The URL text for an address: a null address gives null; one that starts with neither
    // "ws:" nor "wss:" gets "ws://" in front; a port other than 0 is appended after a colon.
    static QString getCurrentIpAddressWithIpAddr(const QString &ipAddr, qint64 port);
    QString getCurrentIpAddress() const;
    // Strict UTF-8, as a binary message is read as text: nothing when the bytes do not decode
    // (the message is then dropped, never half-read).
    static std::optional<QString> decodeUtf8(const QByteArray &bytes);

    // Opens a new connection (the previous one is dropped without a close) and moves to 1.
    void connect();
    // Asks the connection to close with 1000; the state follows when the close is reported.
    void disconnect();
    // onWillReconnect, disconnect, connect; queued requests stay for the next open.
    void reconnect();

    // While not open the request is queued (false). Open: sent by requestType (0 text, 1
    // binary, else as it comes); a request that cannot be converted is dropped (false); one the
    // connection would not take is queued again for the next open (false).
    bool sendRequest(const sys::Value &request);
    bool sendRequest(const sys::Value &request, qint64 requestType);

    // Sets the state; a change is always observable through stateObserved, and announced to
    // onStateChanged only when `notify` is true. The same state again changes nothing.
    void updateState(qint64 state, bool notify);

    // --- Hooks (main thread) ---
    virtual void onResponseWithString(const QString &text);
    virtual void onResponseWithDictionary(const sys::DictionaryPtr &dictionary);
    virtual void onResponseWithData(const QByteArray &data);
    // The base sends the queued requests on state 2 (at most as many as were queued then).
    virtual void onStateChanged(qint64 state);
    virtual void onWillReconnect();
    virtual void onDisconnectWithCode(qint64 code);

    // --- Queue edits for owners that keep at most one request of a kind waiting ---
    // Replaces the first queued request that `match` accepts by `request`, in its place; false
    // when none matched (nothing changes then).
    bool replaceQueuedRequest(
        const std::function<bool(const sys::Value &)> &match, const sys::Value &request);
    // Removes every queued request that `match` accepts; answers how many went.
    qsizetype removeQueuedRequests(const std::function<bool(const sys::Value &)> &match);

    // --- Fields ---
    bool autoReconnect() const { return _autoReconnect; }
    void setAutoReconnect(bool on) { _autoReconnect = on; }
    qint64 state() const { return _state; }
    const std::vector<sys::Value> &requestQueue() const { return _requestQueue; }
    qint64 requestType() const { return _requestType; }
    void setRequestType(qint64 type) { _requestType = type; }
    qint64 responseType() const { return _responseType; }
    void setResponseType(qint64 type) { _responseType = type; }
    QString wsServerAddress() const { return _wsServerAddress; }
    void setWsServerAddress(const QString &address) { _wsServerAddress = address; }
    qint64 wsServerPort() const { return _wsServerPort; }
    void setWsServerPort(qint64 port) { _wsServerPort = port; }
    double timeoutInterval() const { return _timeoutInterval; }
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }
    // The current connection; null before the first connect.
    sys::WebSocketClient *ws() const { return _ws; }
    // Whether an automatic reconnect is scheduled.
    bool hasScheduledReconnect() const { return _scheduledReconnect.isPending(); }

Q_SIGNALS:
    // Every change of `state`, announced or not.
    void stateObserved(qint64 state);
    // After each call of onResponseWithDictionary.
    void respondedWithDictionary(const sys::DictionaryPtr &dictionary);

private:
    void didOpen();
    void didFail();
    void didClose(int code);
    void didReceiveText(const QString &text);
    void didReceiveBinary(const QByteArray &data);
    void handOverJson(const QByteArray &utf8);
    void scheduleReconnect();
    void cancelScheduledReconnect();

    bool _autoReconnect = false;
    qint64 _state = kStateClosed;
    std::vector<sys::Value> _requestQueue;
    qint64 _requestType = 0;
    qint64 _responseType = 0;
    QString _wsServerAddress;
    qint64 _wsServerPort = 0;
    double _timeoutInterval = -1.0;
    QPointer<sys::WebSocketClient> _ws;
    sys::CallHandle _scheduledReconnect;
};
