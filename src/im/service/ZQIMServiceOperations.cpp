// The service entries that queue the message operations: sending, retrying, unread resets,
// send answers, pulls, history pages and the start-up repairs.
#include "im/service/ZQIMService.h"

#include "im/service/HandleGetMsgOperation.h"
#include "im/service/HandlePollingResultOperation.h"
#include "im/service/HandlePostMessageSuccOperation.h"
#include "im/service/HistoryDirtyDataCleanOperation.h"
#include "im/service/IMMessageIds.h"
#include "im/service/InterruptedPullRepairOperation.h"
#include "im/service/PrePollingOperation.h"
#include "im/service/ResetConversationUnreadNumOperation.h"
#include "im/service/ResetMsgIdOperation.h"
#include "im/service/RetryMessageOperation.h"
#include "im/service/SendMsgOperation.h"

#include "im/core/Conversation.h"
#include "im/core/IMMessage.h"
#include "im/core/NSUserDefaultsIMSDK.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"

namespace {

// The screen's message keeps its own record; the queued work gets a copy with the same sign,
// by which the delivery callbacks are matched to it.
IMMessagePtr zqimServiceQueuedCopy(IMMessage &message, const std::shared_ptr<ZQIMService> &service)
{
    message.status = IMMessageIds::kStatusSending;
    message.setImService(service);
    (void)message.sign();
    message.msgStatictis().markStartSend();
    return std::make_shared<IMMessage>(message);
}

}  // namespace

void ZQIMService::sendMessage(const std::shared_ptr<IMMessage> &message)
{
    if (!message)
        return;
    auto operation = std::make_shared<SendMsgOperation>();
    operation->message = zqimServiceQueuedCopy(*message, shared_from_this());
    operation->setImService(shared_from_this());
    addOperation(operation);
    notifyWillDeliveryMessage(message);
}

void ZQIMService::retryMessage(const std::shared_ptr<IMMessage> &message)
{
    if (!message)
        return;
    auto operation = std::make_shared<RetryMessageOperation>();
    operation->message = zqimServiceQueuedCopy(*message, shared_from_this());
    operation->setImService(shared_from_this());
    addOperation(operation);
    notifyWillDeliveryMessage(message);
}

void ZQIMService::resetConversationUnreadnum(const Conversation &conversation)
{
    auto operation = std::make_shared<ResetConversationUnreadNumOperation>();
    operation->conversation = std::make_shared<Conversation>(conversation);
    operation->setImService(shared_from_this());
    addOperation(operation);
}

void ZQIMService::onPostMessageSucc(
    const std::shared_ptr<IMMessage> &message, const std::shared_ptr<SendMsgModel> &result)
{
    if (!bIsServiceActive() || !message)
        return;
    auto operation = std::make_shared<HandlePostMessageSuccOperation>();
    operation->message = std::make_shared<IMMessage>(*message);
    // An answer without data is a success without an id: the message keeps its local id.
    if (result)
        operation->setModel(*result);
    operation->setImService(shared_from_this());
    addOperation(operation);
}

void ZQIMService::onShouldStartPolling()
{
    if (!bIsServiceActive())
        return;
    auto operation = std::make_shared<PrePollingOperation>();
    operation->setImService(shared_from_this());
    addOperation(operation);
}

void ZQIMService::onPollingFinish(std::shared_ptr<PollingResultModel> result)
{
    if (!bIsServiceActive() || !result)
        return;
    auto operation = std::make_shared<HandlePollingResultOperation>();
    // Handed over, not copied: a large pull would otherwise be copied on the main thread.
    operation->takeModel(std::move(result));
    operation->setImService(shared_from_this());
    addOperation(operation);
}

namespace {

void zqimServiceQueueGetMsg(ZQIMService &service, const QString &minMsgId, qint64 userId,
    qint64 userRole, qint64 groupId, std::shared_ptr<PollingResultModel> result, bool isFirstGetMsg)
{
    auto operation = std::make_shared<HandleGetMsgOperation>();
    operation->takeModel(std::move(result));
    operation->minMsgId = minMsgId;
    operation->userId = userId;
    operation->userRole = userRole;
    operation->groupId = groupId;
    operation->isFirstGetMsg = isFirstGetMsg;
    operation->setImService(service.shared_from_this());
    service.addOperation(operation);
}

}  // namespace

void ZQIMService::onGetMsgSuccMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
    qint64 groupId, std::shared_ptr<PollingResultModel> result, bool isFirstGetMsg)
{
    if (bIsServiceActive())
        zqimServiceQueueGetMsg(
            *this, minMsgId, userId, userRole, groupId, std::move(result), isFirstGetMsg);
}

void ZQIMService::onGetMsgFailMinMsgId(
    const QString &minMsgId, qint64 userId, qint64 userRole, qint64 groupId, bool isFirstGetMsg)
{
    // Answered from the store.
    if (bIsServiceActive())
        zqimServiceQueueGetMsg(*this, minMsgId, userId, userRole, groupId, nullptr, isFirstGetMsg);
}

void ZQIMService::queueStartUpOperations()
{
    // On the queue of the pull's preparation, ahead of the first one: its floors must not be
    // read before they are repaired.
    auto repair = std::make_shared<InterruptedPullRepairOperation>();
    repair->setImService(shared_from_this());
    addOperation(repair);
    if (shouldCleanHistory(NSUserDefaultsIMSDK::getSavedIMSDKVersion())) {
        auto clean = std::make_shared<HistoryDirtyDataCleanOperation>();
        clean->setImService(shared_from_this());
        addOperation(clean);
    }
    auto reset = std::make_shared<ResetMsgIdOperation>();
    reset->setImService(shared_from_this());
    addOperation(reset);
}
