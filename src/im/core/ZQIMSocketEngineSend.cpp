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

#include "sys/Logger.h"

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
    // A frame still waiting for the connection must not go out after its request was given
    // up: a resent message would be delivered twice, a pull answered after a newer one.
    if (_webSocketClient)
        (void)_webSocketClient->removeQueuedRequests([&sign](const sys::Value &queued) {
            return queued[QStringLiteral("sign")].toString() == sign;
        });
    if (item.requestType == RequestItem::kPullMessage) {
        sys::logWarning("im", "IM pull %@ got no answer in %ld s", sign, kAnswerWaitSeconds);
        // The messages it would have brought come with the next pull, asked for now on an
        // open connection; a connection that opens again asks for one after its login.
        if (isEngineActive() && _webSocketClient
            && _webSocketClient->state() == ZQWebSocketBase::kStateOpen) {
            if (IMEnginePollingDelegate *delegate = pollingDelegate())
                delegate->onShouldStartPolling();
        }
        return;
    }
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
    // Every value escaped, the token and sign too: no value can add or change a parameter.
    auto put = [](const sys::DictionaryPtr &params, const char *key, const QString &value) {
        params->set(
            QString::fromLatin1(key), URLEncodedString(value.isNull() ? QString("") : value));
    };
    auto params = sys::Dictionary::create();
    put(params, "auth_token", IMEnvironment::shareInstance()->oAuthToken());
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
    put(params, "sign", message.sign());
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
    auto params = sys::Dictionary::create();
    params->set(QStringLiteral("auth_token"), URLEncodedString(session->oAuthToken));
    params->set(
        QStringLiteral("user_last_msg_id"), URLEncodedString(QString::number(lastUserMsgId)));
    params->set(QStringLiteral("im_version"), URLEncodedString(IMEnvironment::getCurrentVersion()));
    if (!groupsLastMsgIds.isEmpty())
        params->set(QStringLiteral("groups_last_msg_id"), URLEncodedString(groupsLastMsgIds));
    if (currentGroup > 0)
        params->set(
            QStringLiteral("current_group_id"), URLEncodedString(QString::number(currentGroup)));
    if (!excludeUserMsgs.isEmpty())
        params->set(QStringLiteral("exclude_msg_ids"), URLEncodedString(excludeUserMsgs));
    const QString sign = uuidString();
    _requestQueue[sign] = RequestItem::initWithRequestPullMessage();
    // A newer pull takes the place of one still waiting for the connection; the waiting one
    // will never be answered.
    const QString replaced = sendReplacingWaiting(
        construct_req_param(params, RequestItem::kPullMessage, sign), RequestItem::kPullMessage);
    if (!replaced.isEmpty())
        _requestQueue.erase(replaced);
    // A pull lost with its connection (or never answered) would stay listed for good.
    watchAnswer(sign);
}
