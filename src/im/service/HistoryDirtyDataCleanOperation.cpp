#include "im/service/HistoryDirtyDataCleanOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

void HistoryDirtyDataCleanOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !writing)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    storage->deleteDirtyMessages();
    ConversationDao *conversations = storage->conversationDao();
    for (const ConversationPtr &conversation : conversations->loadAllWithLastMessageIdAttention()) {
        if (isStopped())
            return;
        const QString newest
            = storage->messageDao()->queryMaxMsgIdInConversation(conversation->rowid);
        conversation->lastMessageId = newest.isNull() ? QStringLiteral("") : newest;
        conversations->update(*conversation);
    }
    conversations->deleteStrangerConversations();
}
