// The entries that queue a history page and a contact synchronisation.
#include "im/service/ZQIMService.h"

#include "im/service/LoadMoreMessagesOperation.h"
#include "im/service/SyncContactOperation.h"

#include "im/core/SyncConfigModel.h"

namespace {

// The operation sets relations on the users it writes: it gets records of its own.
template <class T>
std::vector<std::shared_ptr<T>> zqimContactSyncCopies(const std::vector<std::shared_ptr<T>> &list)
{
    std::vector<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const auto &item : list) {
        if (item)
            out.push_back(std::make_shared<T>(*item));
    }
    return out;
}

}  // namespace

void ZQIMService::loadMessagesUser(
    const std::shared_ptr<User> &user, const std::shared_ptr<Group> &group, const QString &minMsgId)
{
    auto operation = std::make_shared<LoadMoreMessagesOperation>();
    operation->minMsgId = minMsgId;
    // The queue works on its own copies; the caller's records stay the caller's.
    operation->chatToUser = user ? std::make_shared<User>(*user) : nullptr;
    operation->chatToGroup = group ? std::make_shared<Group>(*group) : nullptr;
    operation->setImService(shared_from_this());
    addOperation(operation);
}

void ZQIMService::didSyncContacts(const std::shared_ptr<MyContactsModel> &contacts)
{
    if (!bIsServiceActive())
        return;
    auto operation = std::make_shared<SyncContactOperation>();
    // A reply without lists syncs empty lists.
    if (contacts) {
        operation->model.organizationList = zqimContactSyncCopies(contacts->organizationList);
        operation->model.teacherList = zqimContactSyncCopies(contacts->teacherList);
        operation->model.studentList = zqimContactSyncCopies(contacts->studentList);
        operation->model.groupList = zqimContactSyncCopies(contacts->groupList);
        operation->model.blackList = zqimContactSyncCopies(contacts->blackList);
    }
    operation->setImService(shared_from_this());
    addOperation(operation);
}
