#include "im/service/RetryMessageOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

void RetryMessageOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !message || !writing)
        return;
    IMMessage &m = *message;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    // A missing conversation is not made here: the message still gets its new id and goes out.
    const ConversationPtr conversation = service->getConversationUserOrGroupId(
        m.receiver, m.receiverRole, m.sender, m.senderRole, m.chat_t);
    // A screen's message that never took the stored record's row id finds it by its sign.
    if (m.rowid == 0 && conversation) {
        const QString storedId
            = storage->messageDao()->querySignMsgIdInConversation(conversation->rowid, m.sign());
        if (const IMMessagePtr record
            = storedId.isEmpty() ? nullptr : storage->messageDao()->loadWithMessageId(storedId)) {
            m.rowid = record->rowid;
            m.conversationId = record->conversationId;
        }
    }
    const QString localId = storage->nextFakeMessageId();
    if (isStopped())
        return;
    m.msgId = localId;
    if (conversation)
        conversation->lastMessageId = localId;
    if (m.chat_t == IMMessageIds::kGroupChat)
        IMMessageIds::moveGroupMessageIds(*storage, m.receiver, localId);
    if (conversation)
        storage->conversationDao()->update(*conversation);
    storage->messageDao()->update(m);
}

void RetryMessageOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !message)
        return;
    if (const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine()) {
        // A file uploaded before is not uploaded again.
        if (IMMessageIds::isMediaMessage(*message) && IMMessageIds::mediaUrl(*message).isEmpty())
            engine->postMessageAchive(message);
        else
            engine->postMessage(message);
    }
    service->notifyConversationChanged();
}
