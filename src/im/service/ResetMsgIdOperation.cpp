#include "im/service/ResetMsgIdOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Format.h"
#include "sys/UserDefaults.h"

void ResetMsgIdOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !writing)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    (void)storage->checkMessageStatus();
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    if (!defaults.value(kResetMsgIdKey).isNothing())
        return;
    IMMessageDao *messages = storage->messageDao();
    for (const IMMessagePtr &message : storage->queryAllBugMessages()) {
        if (isStopped())
            return;
        const QString oldId = message->msgId;
        const QString newId = sys::format("%011ld", IMMessageIds::asInteger(oldId));
        storage->updateConversationWithErrorLastMessageId(oldId, newId);
        storage->updateGroupErrorMsgId(oldId, newId);
        if (messages->loadWithMessageId(newId)) {
            messages->deleteMessage(*message);
        } else {
            message->msgId = newId;
            messages->update(*message);
        }
    }
    defaults.setValue(kResetMsgIdKey, sys::Value(kResetMsgIdKey));
    defaults.synchronize();
}
