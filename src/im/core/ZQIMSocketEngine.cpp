// The socket engine's connection, frames and answers. Sends and their time-outs are in
// ZQIMSocketEngineSend.cpp.
#include "im/core/ZQIMSocketEngine.h"

#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMRequestLog.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NSStringJson.h"
#include "im/core/NSUserDefaultsDevice.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngineSupport.h"
#include "im/core/ZQWebSocketBase.h"

#include "api/DeployConfig.h"
#include "common/NSStringZQCFMD5.h"
#include "sys/Clock.h"
#include "sys/Logger.h"
#include "sys/Timer.h"

#include <QUrl>

#include <mutex>

using namespace IMEngineSupport;

RequestItem RequestItem::initWithRequestPostMessage(const std::shared_ptr<IMMessage> &message)
{
    return RequestItem{kPostMessage, message};
}

RequestItem RequestItem::initWithRequestPullMessage()
{
    return RequestItem{kPullMessage, nullptr};
}

// A null dictionary gives an empty text. With the keys "chat_t" = 1 and "sender" = 42 the result
// is "chat_t=1&sender=42". A raw "&" or "=" inside a value would read as a new pair, hence the
// escaping done beforehand in sendParams.
QString NSDictionarySocketParams::socketParamsString(const sys::DictionaryPtr &params)
{
    QStringList pairs;
    if (params) {
        for (const auto &item : params->items())
            pairs << item.first + QLatin1Char('=') + item.second.toString();
    }
    return pairs.join(QLatin1Char('&'));
}

ZQIMSocketEngine::ZQIMSocketEngine()
    : _sendMsgQueue(TimeOutTaskQueue::init()), _sendMsgResponseQueue(TimeOutTaskQueue::init())
{
    // clientStateChanged enables this queue only while the connection is open. A task that has not
    // run within 5 s takes its time-out branch, which fails the message if it is still in
    // _waitingSends.
    _sendMsgQueue->setTimeOutAtSeconds(kSendWaitSeconds);
    // Never enabled: each task is a timer for one answer.
    _sendMsgResponseQueue->setTimeOutAtSeconds(kAnswerWaitSeconds);
    checkNetworkEfficiency();
}

ZQIMSocketEngine::~ZQIMSocketEngine()
{
    _reconnectCall.cancel();
    cancelHeartBeat();
    // Nobody is left to hear of the sends still waiting: their workers end now instead of
    // sleeping out the time-outs.
    _sendMsgQueue->setClose(true);
    _sendMsgResponseQueue->setClose(true);
}

// The range check keeps the index inside the three keys: 0 development, 1 beta, 2 production. An
// empty setting comes back as null too, so "no address" has a single form.
QString ZQIMSocketEngine::socketAddressForDebugMode(qint64 debugMode)
{
    static const char *const keys[] = {kSocketDevelopmentKey, kSocketBetaKey, kSocketProductionKey};
    if (debugMode < 0 || debugMode > 2)
        return QString();
    const QString address = DeployConfig::string(QString::fromLatin1(keys[debugMode]));
    return address.isEmpty() ? QString() : address;
}

// The address is read once, when the client is made; a later change of debug mode does not reach
// an existing client. The pointer is stored before the first state is handled, because that
// handling can come back here through reconnect() and must find the same client.
ZQWebSocketBase *ZQIMSocketEngine::webSocketClient()
{
    if (_webSocketClient)
        return _webSocketClient;
    _webSocketClient = new ZQWebSocketBase(
        socketAddressForDebugMode(IMEnvironment::shareInstance()->debugMode()), 0);
    // The engine is the Qt parent and so owns the client; the raw pointer needs no delete.
    _webSocketClient->setParent(this);
    _webSocketClient->setResponseType(2);
    QObject::connect(_webSocketClient, &ZQWebSocketBase::stateObserved, this,
        [this](qint64 state) { clientStateChanged(state); });
    QObject::connect(_webSocketClient, &ZQWebSocketBase::respondedWithDictionary, this,
        [this](const sys::DictionaryPtr &frame) { didReciveMessage(frame); });
    // The signal tells only of later changes, so the state the client already has is applied by
    // hand.
    clientStateChanged(_webSocketClient->state());
    return _webSocketClient;
}

bool ZQIMSocketEngine::clientUrlAllowed()
{
    const QString address = webSocketClient()->getCurrentIpAddress();
    const QUrl url(address);
    const QString host = url.host();
    bool allowed = false;
    if (url.isValid() && !host.isEmpty()) {
        if (url.scheme() == QLatin1String("wss"))
            allowed = true;
        else if (url.scheme() == QLatin1String("ws"))
            allowed = host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
                || host == QLatin1String("localhost");
    }
    // The check runs again at each start and each reconnect, so the refusal is logged once per
    // engine.
    if (!allowed && !_urlRefusalLogged) {
        _urlRefusalLogged = true;
        sys::logError("im", "IM socket address refused, only wss:// is used: %@",
            address.isNull() ? QStringLiteral("(none)") : address);
    }
    return allowed;
}

// Returns without connecting or becoming active when the address is refused or the token word is
// missing. Otherwise the connection is begun first and the login comes last; if the socket is not
// open by then, the login frame waits in the client's queue.
void ZQIMSocketEngine::start()
{
    if (!clientUrlAllowed())
        return;
    const QString word = DeployConfig::string(QString::fromLatin1(kSocketTokenWordKey));
    if (word.isEmpty()) {
        sys::logError("im", "IM socket login skipped: the setting %@ is missing",
            QString::fromLatin1(kSocketTokenWordKey));
        return;
    }
    sys::Logger::addSecret(word);
    webSocketClient()->connect();
    _device = NSUserDefaultsDevice::deviceString();
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    // The parts are joined without separators: device "d1", word "w", user 42 and role 2 give
    // "d1w422", and no owner gives "00" at the end. The login frame sends device, id and role
    // beside this token, and the token is renewed only here, so start() must run again after the
    // owner changes.
    const QString token = NSStringZQCFMD5::zqcf_stringFromMD5(_device + word
        + QString::number(owner ? owner->userId : 0)
        + QString::number(owner ? owner->userRole : 0));
    // The logger holds one token of this engine at a time: the old one is withdrawn only when a
    // different one replaces it.
    if (token != _token) {
        if (!_token.isEmpty())
            sys::Logger::removeSecret(_token);
        sys::Logger::addSecret(token);
        _token = token;
    }
    doLogin();
}

void ZQIMSocketEngine::stop()
{
    // Inactive first: a connection still opening ends at once, and its end must not schedule
    // another attempt.
    setEngineActive(false);
    // A reconnect still pending would call doLogin, which makes the engine active again and undoes
    // the stop.
    _reconnectCall.cancel();
    // Uses the member, not webSocketClient(), so that stopping an engine that never connected does
    // not create a client.
    if (_webSocketClient)
        _webSocketClient->disconnect();
}

void ZQIMSocketEngine::syncConfig()
{
    // The captured reference keeps the engine alive until the reply has been handled.
    // shared_from_this needs an engine already owned by a shared_ptr, so this cannot be called
    // from the constructor.
    const auto self = std::static_pointer_cast<ZQIMSocketEngine>(shared_from_this());
    NetWorkTool::tesselSyncConfig(
        [self](const sys::Value &response, const sys::DictionaryPtr &,
            const ZQCNRequestParamsPtr &params) {
            const EngineReply reply = readReply(response);
            if (!reply.passesCode()) {
                sys::logWarning("im", "Sync Config Fail [url:%@][params:%@]",
                    IMRequestLog::url(params), IMRequestLog::postParams(params));
                self->callbackErrorCode(reply.filterCode(), reply.filterMsg());
                return;
            }
            if (IMEngineSyncConfigDelegate *delegate = self->syncConfigDelegate())
                delegate->onSyncConfig(modelFromData<SyncConfigModel>(reply.dictionaryData()));
        },
        onMainLater([](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            sys::logError("im", "Sync Config Fail [%@]", IMRequestLog::userInfo(error));
        }));
}

// Every change first drops the old heartbeat, so two timers never run side by side. Only the open
// state starts a new one and lets waiting sends run; closed asks for a reconnect, which does
// nothing once the engine is inactive.
void ZQIMSocketEngine::clientStateChanged(qint64 state)
{
    cancelHeartBeat();
    _sendMsgQueue->setExecEnable(state == ZQWebSocketBase::kStateOpen);
    if (state == ZQWebSocketBase::kStateOpen) {
        _heartBeatDispose = sys::Timer::scheduled(
            kHeartBeatInterval, true, this,
            [this] {
                doHeartbeat();
                // Each beat also passes a made-up "message_new" through the normal path, so a poll
                // is asked for even when the service pushes nothing. It obeys the same 5 s limit
                // as a real push.
                auto frame = sys::Dictionary::create({{kMessageTypeKey, kMessageNew}});
                didReciveMessage(frame);
            },
            sys::Timer::Mode::Common);
    } else if (state == ZQWebSocketBase::kStateClosed) {
        reconnect();
    }
}

bool ZQIMSocketEngine::isHeartBeating() const
{
    return _heartBeatDispose && _heartBeatDispose->isValid();
}

void ZQIMSocketEngine::cancelHeartBeat()
{
    if (_heartBeatDispose)
        _heartBeatDispose->invalidate();
    _heartBeatDispose.reset();
}

// With no login answer in between, the first five closes raise the count to 5 silently; the sixth
// makes it 6 and reports. Each further close reports again.
void ZQIMSocketEngine::reconnect()
{
    if (!isEngineActive() || !clientUrlAllowed())
        return;
    // The attempt that reaches the limit hands the work to polling, and the owner may let go
    // of this engine right there, inside the report: it lives on until the current event is
    // done, so the rest of this call and the socket's signal still under way touch a whole one.
    if (std::shared_ptr<ZQIMAbstractEngine> self = weak_from_this().lock())
        sys::dispatchMain(nullptr, [self = std::move(self)] {});
    // Cleared by the login answer only, so failed attempts in a row add up.
    setRetryConnectCount(_retryConnectCount + 1);
    // Closes that follow each other within 2 s share one attempt, though each of them is counted.
    _reconnectCall.cancel();
    _reconnectCall = sys::dispatchAfter(kReconnectDelay, this, [this] {
        webSocketClient()->reconnect();
        doLogin();
    });
}

// An unchanged count reports nothing, so a login answer that finds the count already at 0 has no
// effect here.
void ZQIMSocketEngine::setRetryConnectCount(qint64 count)
{
    if (count == _retryConnectCount)
        return;
    _retryConnectCount = count;
    checkNetworkEfficiency();
}

void ZQIMSocketEngine::checkNetworkEfficiency()
{
    if (_retryConnectCount < kRetryLimit)
        return;
    if (IMEngineNetworkEfficiencyDelegate *delegate = networkEfficiencyDelegate())
        delegate->networkEfficiencyChanged(3, this);
}

// While the connection is not open, a waiting frame with the same message type is swapped for the
// new one and nothing is added. If none waits, or the connection is open, the frame goes through
// sendRequest as usual.
void ZQIMSocketEngine::sendReplacingWaiting(const sys::DictionaryPtr &frame, const QString &type)
{
    ZQWebSocketBase *client = webSocketClient();
    if (client->state() != ZQWebSocketBase::kStateOpen
        && client->replaceQueuedRequest(
            [&type](
                const sys::Value &queued) { return queued[kMessageTypeKey].toString() == type; },
            sys::Value(frame)))
        return;
    (void)client->sendRequest(sys::Value(frame));
}

void ZQIMSocketEngine::doLogin()
{
    // Offline, each attempt would queue one more login, each answered by a poll once a
    // connection opens: the newest one is enough.
    sendReplacingWaiting(construct_login_req(), kLogin);
    // Needed before the login answer arrives: didReciveMessage drops every frame while the engine
    // is inactive, and reconnect() would not retry.
    setEngineActive(true);
}

void ZQIMSocketEngine::doHeartbeat()
{
    (void)webSocketClient()->sendRequest(sys::Value(construct_heart_beat()));
}

// Frames of unknown type are ignored. A send answer that arrives after stop() is dropped here, and
// its entry in _requestQueue is left to the answer time-out.
void ZQIMSocketEngine::didReciveMessage(const sys::DictionaryPtr &frame)
{
    if (!frame || !isEngineActive())
        return;
    const sys::Value value(frame);
    const QString type = value[kMessageTypeKey].toString();
    const QString sign = value[QStringLiteral("sign")].toString();
    if (type == kLoginAnswer) {
        setRetryConnectCount(0);
        if (IMEnginePollingDelegate *delegate = pollingDelegate())
            delegate->onShouldStartPolling();
    } else if (type == kHeartBeat) {
        setEngineActive(true);
    } else if (type == kSendAnswer) {
        // "response" is JSON text inside the JSON frame, so it has to be parsed a second time.
        dealPostMessage(
            NSStringJson::jsonValue(value[QStringLiteral("response")].toString()), sign);
    } else if (type == kPullAnswer) {
        dealPullMessage(
            NSStringJson::jsonValue(value[QStringLiteral("response")].toString()), sign);
    } else if (type == kMessageNew) {
        const double now = sys::Clock::now();
        // Pushes at 100 s, 103 s and 106 s ask for polls at 100 and 106; a gap of exactly 5 s is
        // still too short. Zero means no wait: postPullRequest sets it back, so after a pull at
        // 101 s the push at 103 s would pass as well.
        if (_receiveMessageNewTime == 0 || now - _receiveMessageNewTime > kMessageNewInterval) {
            _receiveMessageNewTime = now;
            if (IMEnginePollingDelegate *delegate = pollingDelegate())
                delegate->onShouldStartPolling();
        }
    }
}

// A sign that is no longer listed belongs to a send already answered, timed out or taken over;
// ignoring it keeps a send from being reported twice.
void ZQIMSocketEngine::dealPostMessage(const sys::Value &response, const QString &sign)
{
    const EngineReply reply = readReply(response);
    const auto it = _requestQueue.find(sign);
    if (it == _requestQueue.end())
        return;
    // Out of the list before anyone hears of it: a delegate may send again meanwhile.
    const std::shared_ptr<IMMessage> message = it->second.message;
    _requestQueue.erase(it);
    IMEnginePostMessageDelegate *delegate = postMessageDelegate();
    bool result = false;
    if (!reply.passesCode()) {
        callbackErrorCode(reply.filterCode(), reply.filterMsg());
        // The envelope may be absent, in which case the error carries a null reason and only the
        // filtered code.
        if (delegate)
            delegate->onPostMessageFail(message,
                NSErrorZQIM::zqim_errorWithReason(
                    reply.envelope ? reply.envelope->msg : QString(), reply.filterCode()));
    } else {
        result = true;
        if (delegate)
            delegate->onPostMessageSucc(message, modelFrom<SendMsgModel>(reply.envelope->data()));
    }
    // The delegate has already been called, so during its call the statistics do not yet show the
    // send as finished. failTimedOut does it in the opposite order.
    if (message) {
        message->msgStatictis().markFinishSendWithResult(result);
        message->msgStatictis().printMessageStatictis();
    }
}

// Unlike a send answer, a pull answer is used even if its sign is not listed. A refused one
// reaches only callbackErrorCode; onPollingFinish is not called.
void ZQIMSocketEngine::dealPullMessage(const sys::Value &response, const QString &sign)
{
    _requestQueue.erase(sign);
    const EngineReply reply = readReply(response);
    if (!reply.passesCode()) {
        callbackErrorCode(reply.filterCode(), reply.filterMsg());
        return;
    }
    if (IMEnginePollingDelegate *delegate = pollingDelegate())
        delegate->onPollingFinish(modelFrom<PollingResultModel>(reply.envelope->data()));
}

// The device and token are those of the last start(). Without an owner, id and role go out as "0".
sys::DictionaryPtr ZQIMSocketEngine::construct_login_req() const
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    return sys::Dictionary::create({{kMessageTypeKey, kLogin},
        {QStringLiteral("user_number"), QString::number(owner ? owner->userId : 0)},
        {QStringLiteral("user_role"), QString::number(owner ? owner->userRole : 0)},
        {QStringLiteral("device"), _device}, {QStringLiteral("token"), _token},
        {QStringLiteral("end_type"), kEndType},
        {QStringLiteral("im_version"), IMEnvironment::getCurrentVersion()}});
}

sys::DictionaryPtr ZQIMSocketEngine::construct_heart_beat() const
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    return sys::Dictionary::create({{kMessageTypeKey, kHeartBeat},
        {QStringLiteral("user_number"), QString::number(owner ? owner->userId : 0)},
        {QStringLiteral("user_role"), QString::number(owner ? owner->userRole : 0)},
        {QStringLiteral("token"), _token}, {QStringLiteral("end_type"), kEndType},
        {QStringLiteral("im_version"), IMEnvironment::getCurrentVersion()}});
}

// The parameters travel as one text under "param". The outer "sign" is the one answers and queued
// frames are matched by; sendParams puts the message's own sign inside "param", and the two must
// not be confused.
sys::DictionaryPtr ZQIMSocketEngine::construct_req_param(
    const sys::DictionaryPtr &params, const QString &messageType, const QString &sign) const
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    return sys::Dictionary::create({{kMessageTypeKey, messageType},
        {QStringLiteral("user_number"), QString::number(owner ? owner->userId : 0)},
        {QStringLiteral("user_role"), QString::number(owner ? owner->userRole : 0)},
        {QStringLiteral("param"), NSDictionarySocketParams::socketParamsString(params)},
        {QStringLiteral("sign"), sign}, {QStringLiteral("token"), _token},
        {QStringLiteral("end_type"), kEndType},
        {QStringLiteral("im_version"), IMEnvironment::getCurrentVersion()}});
}

// Signs are unique within the process, even across engines and when the clock steps back: two
// calls at 1000.5 s give "1000.500000" and "1000.500001". While the digit count stays the same,
// the text order of _requestQueue is also the order of sending.
QString ZQIMSocketEngine::uuidString()
{
    static std::mutex mutex;
    static qint64 lastMicros = 0;
    // Adding 0.5 rounds to the nearest microsecond; the cast alone would cut off.
    qint64 micros = qint64(sys::Clock::now() * 1e6 + 0.5);
    {
        std::lock_guard lock(mutex);
        if (micros <= lastMicros)
            micros = lastMicros + 1;
        lastMicros = micros;
    }
    // For present-day times a double resolves about 0.24 microseconds, so neighbouring values
    // still print as different texts.
    return QString::number(double(micros) / 1e6, 'f', 6);
}

// "a b&c" becomes "a%20b%26c", so a value cannot break the pairs of socketParamsString. Other
// characters are encoded as their UTF-8 bytes, which leaves pure ASCII for fromLatin1.
QString ZQIMSocketEngine::URLEncodedString(const QString &text)
{
    if (text.isNull())
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
