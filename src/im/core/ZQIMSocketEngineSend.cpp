// The socket engine's sends and pulls: a send waits up to 5 s for an open connection and 10 s
// for its answer. The task queues' workers only decide; the step they decide on runs on the main
// thread, where the engine's state and the message live.
#include "im/core/ZQIMSocketEngine.h"

#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/ZQWebSocketBase.h"

#include <algorithm>

namespace {

using WeakSocketEngine = std::weak_ptr<ZQIMAbstractEngine>;

// From a worker: `step` on the main thread, while the engine lives.
void zqSocketEngineOnMain(
    const WeakSocketEngine &weak, std::function<void(ZQIMSocketEngine &)> step)
{
    sys::dispatchMain(nullptr, [weak, step = std::move(step)] {
        if (const std::shared_ptr<ZQIMAbstractEngine> engine = weak.lock())
            step(static_cast<ZQIMSocketEngine &>(*engine));
    });
}

}  // namespace

void ZQIMSocketEngine::postMessage(const std::shared_ptr<IMMessage> &message)
{
    if (!message)
        return;
    const WeakSocketEngine weak = weak_from_this();
    if (!IMEnvironment::shareInstance()->isLogin()) {
        // Nothing goes out logged out; the sender hears so instead of waiting forever.
        zqSocketEngineOnMain(weak, [message](ZQIMSocketEngine &engine) {
            engine.reportSendFailure(message, NSErrorZQIM::zqim_loginError());
        });
        return;
    }
    IMMessageStatusSts &statistics = message->msgStatictis();
    // The service marks the start when it queues a send; a message handed to the engine
    // another way starts here, or its times would count from 1970.
    if (statistics.msgStartSendTime <= 0)
        statistics.markStartSend();
    statistics.markStartSendServer();
    _waitingSends.push_back(message);
    _sendMsgQueue->offerTask(TimeOutTask::initWithRun(
        [weak, message] {
            zqSocketEngineOnMain(
                weak, [message](ZQIMSocketEngine &engine) { engine.sendNow(message); });
        },
        [weak, message] {
            zqSocketEngineOnMain(weak, [message](ZQIMSocketEngine &engine) {
                if (engine.takeWaiting(message))
                    engine.failTimedOut(message);
            });
        }));
}

bool ZQIMSocketEngine::takeWaiting(const std::shared_ptr<IMMessage> &message)
{
    const auto it = std::find(_waitingSends.begin(), _waitingSends.end(), message);
    if (it == _waitingSends.end())
        return false;
    _waitingSends.erase(it);
    return true;
}

std::vector<std::shared_ptr<IMMessage>> ZQIMSocketEngine::takeUnsentMessages()
{
    std::vector<std::shared_ptr<IMMessage>> unsent = std::move(_waitingSends);
    _waitingSends.clear();
    std::vector<std::shared_ptr<IMMessage>> lost;
    for (auto it = _requestQueue.begin(); it != _requestQueue.end();) {
        const RequestItem &item = it->second;
        if (item.requestType != RequestItem::kPostMessage || !item.message) {
            ++it;
            continue;
        }
        const QString sign = it->first;
        const bool stillQueued = _webSocketClient
            && _webSocketClient->removeQueuedRequests([&sign](const sys::Value &queued) {
                   return queued[QStringLiteral("sign")].toString() == sign;
               })
                > 0;
        (stillQueued ? unsent : lost).push_back(item.message);
        it = _requestQueue.erase(it);
    }
    for (const std::shared_ptr<IMMessage> &message : lost)
        failTimedOut(message);
    return unsent;
}

void ZQIMSocketEngine::sendNow(const std::shared_ptr<IMMessage> &message)
{
    // Taken over by the engine that replaced this one, or already failed.
    if (!takeWaiting(message))
        return;
    const QString sign = uuidString();
    const sys::DictionaryPtr frame
        = construct_req_param(sendParams(*message), RequestItem::kPostMessage, sign);
    _requestQueue[sign] = RequestItem::initWithRequestPostMessage(message);
    (void)webSocketClient()->sendRequest(sys::Value(frame));
    watchAnswer(sign);
}

void ZQIMSocketEngine::watchAnswer(const QString &sign)
{
    const WeakSocketEngine weak = weak_from_this();
    _sendMsgResponseQueue->offerTask(TimeOutTask::initWithRun(nullptr, [weak, sign] {
        zqSocketEngineOnMain(
            weak, [sign](ZQIMSocketEngine &engine) { engine.answerTimedOut(sign); });
    }));
}

void ZQIMSocketEngine::failTimedOut(const std::shared_ptr<IMMessage> &message)
{
    message->msgStatictis().markFinishSendWithResult(false);
    message->msgStatictis().printMessageStatictis();
    reportSendFailure(
        message, NSErrorZQIM::zqim_errorWithReason(kTimeOutReason, NSErrorZQIM::kTimeOutErrorCode));
}

void ZQIMSocketEngine::answerTimedOut(const QString &sign)
{
    const auto it = _requestQueue.find(sign);
    if (it == _requestQueue.end())
        return;
    const RequestItem item = it->second;
    _requestQueue.erase(it);
    // A frame still waiting for the connection must not go out after its send was failed: a
    // resend would deliver the message twice.
    if (_webSocketClient)
        (void)_webSocketClient->removeQueuedRequests([&sign](const sys::Value &queued) {
            return queued[QStringLiteral("sign")].toString() == sign;
        });
    if (item.message)
        failTimedOut(item.message);
}

void ZQIMSocketEngine::reportSendFailure(
    const std::shared_ptr<IMMessage> &message, const sys::Error &error)
{
    if (IMEnginePostMessageDelegate *delegate = postMessageDelegate())
        delegate->onPostMessageFail(message, error);
}

sys::DictionaryPtr ZQIMSocketEngine::sendParams(const IMMessage &message) const
{
    // The token and the message's sign go out as they are; every other value escaped.
    auto put = [](const sys::DictionaryPtr &params, const char *key, const QString &value) {
        params->set(
            QString::fromLatin1(key), URLEncodedString(value.isNull() ? QString("") : value));
    };
    auto raw = [](const sys::DictionaryPtr &params, const char *key, const QString &value) {
        params->set(QString::fromLatin1(key), value.isNull() ? QString("") : value);
    };
    auto params = sys::Dictionary::create();
    raw(params, "auth_token", IMEnvironment::shareInstance()->oAuthToken());
    put(params, "sender", QString::number(message.sender));
    put(params, "sender_r", QString::number(message.senderRole));
    put(params, "receiver", QString::number(message.receiver));
    put(params, "receiver_r", QString::number(message.receiverRole));
    put(params, "body", message.messageBody ? message.messageBody->description() : QString());
    if (message.ext) {
        const QString ext = NSDictionaryJson::jsonString(message.ext);
        if (!ext.isEmpty())
            put(params, "ext", ext);
    }
    put(params, "chat_t", QString::number(message.chat_t));
    put(params, "msg_t", QString::number(message.msg_t));
    raw(params, "sign", message.sign());
    put(params, "im_version", IMEnvironment::getCurrentVersion());
    return params;
}

void ZQIMSocketEngine::postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
    const QString &groupsLastMsgIds, qint64 currentGroup)
{
    _receiveMessageNewTime = 0;
    const IMEnvironment::SessionPtr session = IMEnvironment::shareInstance()->session();
    if (session->oAuthToken.isNull())
        return;
    // Only the module version is escaped; the token and the ids go out as they are.
    auto params = sys::Dictionary::create();
    params->set(QStringLiteral("auth_token"), session->oAuthToken);
    params->set(QStringLiteral("user_last_msg_id"), QString::number(lastUserMsgId));
    params->set(QStringLiteral("im_version"), URLEncodedString(IMEnvironment::getCurrentVersion()));
    if (!groupsLastMsgIds.isEmpty())
        params->set(QStringLiteral("groups_last_msg_id"), groupsLastMsgIds);
    if (currentGroup > 0)
        params->set(QStringLiteral("current_group_id"), QString::number(currentGroup));
    if (!excludeUserMsgs.isEmpty())
        params->set(QStringLiteral("exclude_msg_ids"), excludeUserMsgs);
    const QString sign = uuidString();
    _requestQueue[sign] = RequestItem::initWithRequestPullMessage();
    // No time-out: while the connection is not open the frame waits in the client's queue,
    // beside every other pull, and goes out when it opens.
    (void)webSocketClient()->sendRequest(
        sys::Value(construct_req_param(params, RequestItem::kPullMessage, sign)));
}
