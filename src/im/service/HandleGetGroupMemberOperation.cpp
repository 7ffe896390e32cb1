/*
 * Takes a page of listed members into the storage in the background and reports it to the service
 * from the main step. The loop gathers the stored users beside the page and swaps them in at the
 * end; _stored tells the main step that the whole page got through.
 */
#include "im/service/HandleGetGroupMemberOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

std::shared_ptr<HandleGetGroupMemberOperation> HandleGetGroupMemberOperation::initWithService(
    const std::shared_ptr<ZQIMService> &service,
    const std::shared_ptr<GroupMemberListData> &listData)
{
    auto operation = std::make_shared<HandleGetGroupMemberOperation>();
    operation->setImService(service);
    operation->listData = listData;
    return operation;
}

void HandleGetGroupMemberOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const StorageWrites writing = beginStorageWrites();
    if (!service || !listData || !writing)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    GroupMemberDao *members = storage->groupMemberDao();
    UserDao *users = storage->userDao();
    const qint64 groupId = listData->groupId;
    std::vector<sys::Value> taken;
    for (const std::shared_ptr<User> &listed : listData->listOf<User>()) {
        // A stop midway leaves the rows written so far, but _stored stays false, so the page is
        // not reported and its list stays as it came.
        if (isStopped())
            return;
        // An existing membership row is left as it is, so whatever else it holds is not
        // overwritten by this bare one.
        if (!members->loadMember(listed->userId, listed->userRole, groupId)) {
            GroupMember member;
            member.userId = listed->userId;
            member.userRole = listed->userRole;
            member.groupId = groupId;
            members->insertOrUpdate(member);
        }
        // Three fields are copied onto the stored user instead of saving the listed one, which
        // keeps its other stored fields, such as the online status.
        std::shared_ptr<User> user = users->loadUser(listed->userId, listed->userRole);
        if (user) {
            user->avatar = listed->avatar;
            user->name = listed->name;
            user->nameHeader = listed->nameHeader;
        } else {
            user = listed;
        }
        users->insertOrUpdateUser(*user);
        taken.emplace_back(sys::ObjectPtr(user));
    }
    listData->list = sys::Array::createFrom(std::move(taken));
    _stored = true;
}

void HandleGetGroupMemberOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !_stored)
        return;
    // The model, when there is one, stands in for the role, page and group id taken from the list
    // data.
    if (model)
        service->notifyGetGroupMembers(listData, *model, {});
    else
        service->notifyGetGroupMembers(
            listData, listData->userRole, listData->page, listData->groupId, {});
}
