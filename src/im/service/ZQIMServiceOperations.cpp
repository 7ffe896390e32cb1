// The service entries that queue the message operations: sending, retrying, unread resets,
// send answers, pulls, history pages and the start-up repairs. Until those operations exist
// these entries log that the event was dropped; nothing is queued and nobody is told.
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/IMMessage.h"

#include "sys/Logger.h"

void ZQIMService::resetConversationUnreadnum(const Conversation &conversation)
{
    sys::logWarning("im", "No operation resets unread counts yet; conversation %lld unchanged",
        conversation.rowid);
}

void ZQIMService::onPostMessageSucc(
    const std::shared_ptr<IMMessage> &message, const std::shared_ptr<SendMsgModel> &result)
{
    Q_UNUSED(result);
    sys::logWarning("im", "No operation handles send answers yet; dropped the answer for %@",
        message ? message->sign() : QString());
}

void ZQIMService::onShouldStartPolling()
{
    sys::logWarning("im", "No operation pulls messages yet; the pull was not made");
}

void ZQIMService::onPollingFinish(const std::shared_ptr<PollingResultModel> &result)
{
    Q_UNUSED(result);
    sys::logWarning("im", "No operation handles pull results yet; the result was dropped");
}

void ZQIMService::onGetMsgSuccMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
    qint64 groupId, const std::shared_ptr<PollingResultModel> &result, bool isFirstGetMsg)
{
    Q_UNUSED(result);
    Q_UNUSED(isFirstGetMsg);
    sys::logWarning("im", "No operation handles history pages yet; dropped %@ of %lld/%lld/%lld",
        minMsgId, userId, userRole, groupId);
}

void ZQIMService::onGetMsgFailMinMsgId(
    const QString &minMsgId, qint64 userId, qint64 userRole, qint64 groupId, bool isFirstGetMsg)
{
    Q_UNUSED(isFirstGetMsg);
    sys::logWarning("im", "No operation handles history pages yet; dropped %@ of %lld/%lld/%lld",
        minMsgId, userId, userRole, groupId);
}

void ZQIMService::queueStartUpOperations()
{
    sys::logWarning("im", "No start-up operations exist yet; none queued");
}
