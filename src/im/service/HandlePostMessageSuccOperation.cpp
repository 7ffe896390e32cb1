#include "im/service/HandlePostMessageSuccOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

void HandlePostMessageSuccOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !message || !writing)
        return;
    _applied = true;
    IMMessage &m = *message;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    IMMessageDao *messages = storage->messageDao();
    m.status = IMMessageIds::kStatusSent;
    const QString serverId = model.msgId;
    // An answer without an id keeps the local one: storing an empty id would lose the record's
    // place; the pull's echo of the message brings the server id by its sign.
    if (!serverId.isEmpty()) {
        if (m.chat_t == IMMessageIds::kGroupChat)
            IMMessageIds::moveGroupMessageIds(*storage, m.receiver, serverId);
        m.msgId = serverId;
        // A pull may have stored the server's echo of this message before the answer came.
        const IMMessagePtr echo = messages->loadWithMessageId(serverId);
        if (isStopped())
            return;
        if (echo && echo->rowid != m.rowid)
            messages->deleteMessage(*echo);
    }
    if (model.createAt > 0)
        m.createAt = model.createAt;
    if (!model.body.isEmpty()) {
        m.msg_t = IMMessageIds::kCardMessage;
        m.messageBody = IMMessageBody::bodyWithType(IMMessageIds::kCardMessage, model.body);
    }
    messages->update(m);
    if (serverId.isEmpty())
        return;
    const ConversationPtr conversation = storage->conversationDao()->loadWithOwnerId(
        m.sender, m.senderRole, m.receiver, m.receiverRole, m.chat_t);
    if (conversation) {
        conversation->lastMessageId = serverId;
        storage->conversationDao()->update(*conversation);
    }
    (void)service->getUser(m.receiver, m.receiverRole);
}

void HandlePostMessageSuccOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !_applied)
        return;
    service->notifyDeliverMessage(message, 0, QString());
    service->notifyConversationChanged();
}
