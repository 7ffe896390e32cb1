#include "im/service/ResetConversationUnreadNumOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

void ResetConversationUnreadNumOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !conversation || !writing)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    unReadNum = conversation->unReadNum;
    conversation->unReadNum = 0;
    // The caller's copy may be older than the row (an open chat keeps the one it opened with
    // while its own sends move the row on): only the count is written.
    storage->conversationDao()->updateUnReadNum(*conversation);
    _reset = true;
    if (unReadNum <= 0)
        return;
    allUnReadNum = storage->sumOfAllConversationUnReadNumOwnerId(
        conversation->ownerId, conversation->ownerRole);
    if (const UserPtr owner = service->getUser(conversation->ownerId, conversation->ownerRole))
        otherUnReadNum = storage->conversationDao()->sumOfAllUnReadNumBeenHiden(*owner);
}

void ResetConversationUnreadNumOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !_reset)
        return;
    service->notifyConversationChanged();
    if (unReadNum > 0)
        service->notifyUnReadNumChanged(allUnReadNum, otherUnReadNum);
}
