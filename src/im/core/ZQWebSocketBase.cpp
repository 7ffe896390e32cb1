/*
 * Keeps one WebSocket at a time and turns its events into state changes and hook calls. Outgoing
 * requests pass through sendRequest, which sends them when the state is open and queues them
 * otherwise; reaching the open state empties the queue through onStateChanged. Incoming messages
 * are routed by the response type to the text, data or dictionary hook. Failures and abnormal
 * closes may schedule a reconnect, which comes back through reconnect and connect.
 */
#include "im/core/ZQWebSocketBase.h"

#include "sys/Json.h"
#include "sys/websocket/WebSocketClient.h"

#include <QStringDecoder>
#include <QUrl>

std::optional<QString> ZQWebSocketBase::decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error, where a stateful decoder would wait
    // for more input: the bytes E2 82, two thirds of a three-byte character, give nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

ZQWebSocketBase::ZQWebSocketBase() : ZQWebSocketBase(QString(), 0) { }

ZQWebSocketBase::ZQWebSocketBase(const QString &ipAddr, qint64 port)
    : _wsServerAddress(ipAddr), _wsServerPort(port)
{ }

ZQWebSocketBase::~ZQWebSocketBase()
{
    cancelScheduledReconnect();
}

QString ZQWebSocketBase::getCurrentIpAddressWithIpAddr(const QString &ipAddr, qint64 port)
{
    if (ipAddr.isNull())
        return QString();
    QString address = ipAddr;
    if (!address.startsWith(QLatin1String("ws:")) && !address.startsWith(QLatin1String("wss:")))
        address.prepend(QLatin1String("ws://"));
    // The port goes at the very end, so with a port other than 0 the address must not already
    // carry a port or a path.
    if (port != 0)
        return QStringLiteral("%1:%2").arg(address).arg(quint64(port));
    return address;
}

QString ZQWebSocketBase::getCurrentIpAddress() const
{
    return getCurrentIpAddressWithIpAddr(_wsServerAddress, _wsServerPort);
}

void ZQWebSocketBase::connect()
{
    if (_ws) {
        // Dropped without a close: its late events must not reach this object.
        _ws->QObject::disconnect(this);
        _ws->deleteLater();
    }
    // Each handler captures its own client and compares it with _ws, so an event from a connection
    // that has since been replaced is ignored.
    auto *ws = new sys::WebSocketClient(this);
    _ws = ws;
    ws->onOpen(this, [this, ws] {
        if (ws == _ws)
            didOpen();
    });
    ws->onError(this, [this, ws](const sys::Error &) {
        if (ws == _ws)
            didFail();
    });
    ws->onClose(this, [this, ws](int code, const QString &, bool) {
        // A failure is followed by a close event of its own; the failure already reported it.
        if (ws == _ws && _state != kStateClosed)
            didClose(code);
    });
    ws->onText(this, [this, ws](const QString &text) {
        if (ws == _ws)
            didReceiveText(text);
    });
    ws->onBinary(this, [this, ws](const QByteArray &data) {
        if (ws == _ws)
            didReceiveBinary(data);
    });
    // Opened after the handlers are attached, so no event is missed. Any negative timeout is
    // passed on as -1.
    ws->open(QUrl(getCurrentIpAddress()), {}, _timeoutInterval >= 0 ? _timeoutInterval : -1);
    updateState(kStateConnecting, true);
}

void ZQWebSocketBase::disconnect()
{
    if (_ws)
        _ws->close(kNormalCloseCode);
}

void ZQWebSocketBase::reconnect()
{
    onWillReconnect();
    // connect detaches from this socket right away, so a close it reports later does not reach
    // didClose, and onDisconnectWithCode is not called for it.
    disconnect();
    connect();
}

bool ZQWebSocketBase::sendRequest(const sys::Value &request)
{
    return sendRequest(request, _requestType);
}

bool ZQWebSocketBase::sendRequest(const sys::Value &request, qint64 requestType)
{
    if (_state != kStateOpen) {
        _requestQueue.push_back(request);
        return false;
    }
    // The conversion works on a copy; request keeps its first form, so that a queued one is
    // converted anew by the request type in force when it is sent.
    sys::Value value = request;
    if (request.isDictionary()) {
        QString error;
        const QByteArray json = sys::Json::serialize(request, {}, &error);
        if (json.isEmpty())
            return false;
        value = sys::Value::bytes(json);
    }
    bool handed = false;
    // The request type decides differently for the two forms: bytes go out as text only for 0,
    // strings as binary only for 1. With type 2 bytes are sent binary and strings as text. A
    // dictionary counts as bytes here, being JSON by now.
    if (value.isBytes()) {
        if (requestType == 0) {
            const std::optional<QString> text = decodeUtf8(value.toBytes());
            if (!text)
                return false;
            handed = _ws && _ws->sendText(*text);
        } else {
            handed = _ws && _ws->sendBinary(value.toBytes());
        }
    } else if (value.isString()) {
        handed = requestType == 1 ? _ws && _ws->sendBinary(value.toString().toUtf8())
                                  : _ws && _ws->sendText(value.toString());
    } else {
        return false;
    }
    // The connection may have ended meanwhile, or not have taken the message: it waits for the
    // next open as it was written.
    if (handed && _state == kStateOpen)
        return true;
    // Goes to the back, behind requests queued earlier.
    _requestQueue.push_back(request);
    return false;
}

void ZQWebSocketBase::updateState(qint64 state, bool notify)
{
    if (state == _state)
        return;
    // Set before the signal and the hook, so both see the new state when they read it, and a
    // sendRequest from within them acts on it.
    _state = state;
    Q_EMIT stateObserved(state);
    if (notify)
        onStateChanged(state);
}

void ZQWebSocketBase::onResponseWithString(const QString &text)
{
    Q_UNUSED(text);
}

void ZQWebSocketBase::onResponseWithDictionary(const sys::DictionaryPtr &dictionary)
{
    Q_UNUSED(dictionary);
}

void ZQWebSocketBase::onResponseWithData(const QByteArray &data)
{
    Q_UNUSED(data);
}

// An override that does not call this base version leaves the queue unsent on open.
void ZQWebSocketBase::onStateChanged(qint64 state)
{
    if (state != kStateOpen)
        return;
    // Only what was queued when the connection opened: a request that goes back to the queue
    // because the connection dropped meanwhile waits for the next open.
    const size_t count = _requestQueue.size();
    // With A, B and C queued and the connection dropping while B is sent, B goes behind C; C is
    // then taken, finds the state not open and goes behind B. The queue ends as B, C, in the old
    // order.
    for (size_t i = 0; i < count && !_requestQueue.empty(); ++i) {
        const sys::Value request = _requestQueue.front();
        _requestQueue.erase(_requestQueue.begin());
        (void)sendRequest(request);
    }
}

void ZQWebSocketBase::onWillReconnect() { }

void ZQWebSocketBase::onDisconnectWithCode(qint64 code)
{
    Q_UNUSED(code);
}

bool ZQWebSocketBase::replaceQueuedRequest(
    const std::function<bool(const sys::Value &)> &match, const sys::Value &request)
{
    for (sys::Value &queued : _requestQueue) {
        if (match(queued)) {
            queued = request;
            return true;
        }
    }
    return false;
}

qsizetype ZQWebSocketBase::removeQueuedRequests(
    const std::function<bool(const sys::Value &)> &match)
{
    return qsizetype(std::erase_if(_requestQueue, match));
}

void ZQWebSocketBase::didOpen()
{
    updateState(kStateOpen, true);
}

void ZQWebSocketBase::didFail()
{
    cancelScheduledReconnect();
    // The closed state also makes the onClose handler skip the close event that follows a failure,
    // so the disconnect is reported once.
    updateState(kStateClosed, true);
    onDisconnectWithCode(kDisconnectFailed);
    // Read after the hook, which can therefore still switch the automatic reconnect off.
    if (_autoReconnect)
        scheduleReconnect();
}

void ZQWebSocketBase::didClose(int code)
{
    cancelScheduledReconnect();
    // Code 1000 ends the connection for good, whichever side sent it: no reconnect is scheduled,
    // and the state change shows in stateObserved but not in onStateChanged.
    if (code == kNormalCloseCode) {
        updateState(kStateClosed, false);
        onDisconnectWithCode(kDisconnectNormal);
        return;
    }
    updateState(kStateClosed, true);
    onDisconnectWithCode(kDisconnectAbnormal);
    if (_autoReconnect)
        scheduleReconnect();
}

void ZQWebSocketBase::didReceiveText(const QString &text)
{
    switch (_responseType) {
    case 0:
    case 1:
        onResponseWithString(text);
        break;
    case 2:
        handOverJson(text.toUtf8());
        break;
    default:
        onResponseWithData(text.toUtf8());
        break;
    }
}

void ZQWebSocketBase::didReceiveBinary(const QByteArray &data)
{
    switch (_responseType) {
    case 0:
        onResponseWithData(data);
        break;
    case 1:
        if (const std::optional<QString> text = decodeUtf8(data))
            onResponseWithString(*text);
        break;
    case 2:
        handOverJson(data);
        break;
    default:
        onResponseWithData(data);
        break;
    }
}

void ZQWebSocketBase::handOverJson(const QByteArray &utf8)
{
    const sys::Value value = sys::Json::parse(utf8, {.mutableContainers = true});
    // Only an object is a dictionary; anything else is dropped without a report.
    const sys::DictionaryPtr dictionary = value.dictionary();
    if (!dictionary)
        return;
    // The hook and then the signal get the same dictionary, so slots see what the hook changed in
    // it.
    onResponseWithDictionary(dictionary);
    Q_EMIT respondedWithDictionary(dictionary);
}

void ZQWebSocketBase::scheduleReconnect()
{
    // Keeps at most one reconnect pending. The delay is the same every time and attempts are not
    // counted, so they go on while the connection fails and autoReconnect stays on.
    cancelScheduledReconnect();
    _scheduledReconnect = sys::dispatchAfter(kAutoReconnectDelay, this, [this] { reconnect(); });
}

void ZQWebSocketBase::cancelScheduledReconnect()
{
    _scheduledReconnect.cancel();
}
