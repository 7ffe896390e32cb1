#include "im/service/HandleGetMsgOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Format.h"

void HandleGetMsgOperation::doOperationOnBackground()
{
    if (model)
        (void)applyResult();
    const std::shared_ptr<ZQIMService> service = imService();
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!service || !owner) {
        releaseService();
        return;
    }
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    conversation = groupId > 0 ? service->getConversationUserOrGroupId(
                       groupId, 0, owner->userId, owner->userRole, IMMessageIds::kGroupChat)
                               : service->getConversationUserOrGroupId(userId, userRole,
                                   owner->userId, owner->userRole, IMMessageIds::kSingleChat);
    if (!conversation) {
        releaseService();
        return;
    }
    conversation->setImService(service);
    // A first page answers the newest stored messages, those the server's answer just brought
    // included: they are newer than the bound the load made before asking, and a history page
    // announces nothing else, so they would not show until the chat was opened again.
    QString bound = isFirstGetMsg ? QString() : minMsgId;
    if (bound.isEmpty()) {
        const QString newest
            = storage->messageDao()->queryMaxMsgIdInConversation(conversation->rowid);
        bound = sys::format("%015.4lf", IMMessageIds::asNumber(newest) + 0.0001);
    }
    // A page without its "info" leaves what was learnt before.
    if (model && model->info) {
        conversation->firstMsgId = model->info->firstMsgId;
        if (const StorageWrites writing = beginStorageWrites())
            storage->conversationDao()->update(*conversation);
    }
    messages = storage->messageDao()->loadMoreMessageWithConversationId(conversation->rowid, bound);
    hasMore = !messages.empty() && messages.front()->msgId != conversation->firstMsgId;
    for (const IMMessagePtr &message : messages)
        message->setImService(service);
    releaseService();
}

void HandleGetMsgOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !conversation)
        return;
    service->notifyLoadMoreMessages(messages, conversation, hasMore);
}
