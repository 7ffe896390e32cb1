#include "im/service/SendMsgOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/GroupDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

void SendMsgOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !message || !writing)
        return;
    IMMessage &m = *message;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    m.read = 1;
    m.played = 1;
    ConversationPtr conversation = service->getConversationUserOrGroupId(
        m.receiver, m.receiverRole, m.sender, m.senderRole, m.chat_t);
    if (isStopped())
        return;
    if (!conversation) {
        // The owner of the session, which the facade also stamped as sender.
        const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
        conversation = Conversation::initWithOwnerId(owner ? owner->userId : m.sender,
            owner ? owner->userRole : m.senderRole, m.receiver, m.receiverRole, QStringLiteral(""),
            m.chat_t);
        service->insertConversation(*conversation);
    }
    conversation->status = 0;
    m.conversationId = conversation->rowid;
    const QString localId = storage->nextFakeMessageId();
    m.msgId = localId;
    conversation->lastMessageId = localId;
    (void)service->getUser(m.receiver, m.receiverRole);
    if (isStopped())
        return;
    if (m.chat_t == IMMessageIds::kGroupChat)
        IMMessageIds::moveGroupMessageIds(*storage, m.receiver, localId);
    storage->conversationDao()->update(*conversation);
    storage->messageDao()->insert(m);
}

void SendMsgOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !message)
        return;
    service->notifyConversationChanged();
    const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine();
    if (!engine)
        return;
    if (IMMessageIds::isMediaMessage(*message))
        engine->postMessageAchive(message);
    else
        engine->postMessage(message);
}
