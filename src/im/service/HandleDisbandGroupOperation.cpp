/*
 * Removes a dissolved group's local traces on the background thread, then reports the group from
 * the main step. hasConversationChanged carries over whether a conversation was deleted, so that
 * the conversation notification is made only then.
 */
#include "im/service/HandleDisbandGroupOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

void HandleDisbandGroupOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !writing)
        return;
    if (const auto owner = IMEnvironment::shareInstance()->owner()) {
        if (const auto conversation = service->getConversationUserOrGroupId(
                groupId, -1, owner->userId, owner->userRole, 1)) {
            service->deleteConversation(*conversation, *owner);
            hasConversationChanged = true;
        }
    }
    // Outside the owner check on purpose: the membership rows go even when there is no owner or no
    // conversation with the group.
    service->imStorage()->groupMemberDao()->deleteGroupMembers(groupId);
}

void HandleDisbandGroupOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service)
        return;
    if (hasConversationChanged)
        service->notifyConversationChanged();
    service->notifyDisbandGroup(groupId, {});
}
