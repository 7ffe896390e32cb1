// The group-manager operations of the service: each asks the server through the engine and,
// once the answer is in and the service still runs, brings the local group, membership and
// conversation records in line before telling the group-manager delegates.
#include "im/service/ZQIMService.h"

#include "im/service/HandleDisbandGroupOperation.h"
#include "im/service/HandleGetGroupMemberOperation.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/User.h"
#include "im/core/ZQIMListData.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Logger.h"

namespace {

// Only a reason is given, so the code is the helper's default; the page checks below pass a code
// of their own.
sys::Error zqimServiceGroupManagerDisconnected()
{
    return NSErrorZQIM::zqim_errorWithReason(ZQIMService::kDisconnectedMsg);
}

// The service a reply belongs to while it is still there and running. A stopped service
// reports the reply as a disconnection through `reportDisconnected`; either way the caller
// drops the reply when this answers null.
std::shared_ptr<ZQIMService> zqimServiceGroupManagerRunning(
    const std::weak_ptr<ZQIMService> &weakSelf,
    const std::function<void(ZQIMService &, const sys::Error &)> &reportDisconnected)
{
    const auto self = weakSelf.lock();
    // The delegate tables live in the service, so with the service gone there is nobody left to
    // tell.
    if (!self)
        return nullptr;
    // The report goes out before null is returned, so the delegates still get a result for their
    // request. Handlers must simply return on null and not report again.
    if (!self->bIsServiceActive()) {
        reportDisconnected(*self, zqimServiceGroupManagerDisconnected());
        return nullptr;
    }
    // The caller keeps this strong pointer, which holds the service alive until its handler is
    // done.
    return self;
}

// Delegates get a copy each, so one delegate's changes never reach another or the caller.
std::shared_ptr<Group> zqimServiceGroupManagerCopy(const std::shared_ptr<Group> &group)
{
    // Null stays null, which is how a failed profile request reaches the delegates without a
    // group.
    return group ? std::make_shared<Group>(*group) : nullptr;
}

}  // namespace

// Creates an empty table on first use, so callers can use the reference without testing for null.
IMDelegateTable<IMGroupManagerResultDelegate> &ZQIMService::groupManagerDelegates()
{
    if (!_groupManagerDelegates)
        setGroupManagerDelegates({});
    return *_groupManagerDelegates;
}

// Replaces the whole table: delegates added before are no longer told, and references obtained
// from groupManagerDelegates are invalid afterwards. It must not be called from inside a delegate
// callback, as the loop would still be walking the old table.
void ZQIMService::setGroupManagerDelegates(IMDelegateTable<IMGroupManagerResultDelegate> table)
{
    _groupManagerDelegates
        = std::make_unique<IMDelegateTable<IMGroupManagerResultDelegate>>(std::move(table));
}

void ZQIMService::addGroupManagerDelegate(IMGroupManagerResultDelegate *delegate)
{
    groupManagerDelegates().add(delegate);
}

// Fetches the profile, overwrites the local group with it, copies the owner's settings into the
// membership, stores both and only then notifies. The group record is obtained before the request
// and updated in place when the answer arrives.
void ZQIMService::getGroupProfile(qint64 groupId)
{
    const std::shared_ptr<Group> group = getGroup(groupId);
    // The membership to refresh is the one of whoever asked, even if the owner changes.
    const std::shared_ptr<const User> owner = currentOwner();
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postGetGroupProfile(
        groupId,
        [weakSelf, groupId, group, owner](const std::shared_ptr<Group> &answer) {
            const auto self = zqimServiceGroupManagerRunning(
                weakSelf, [groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyGetGroupProfile(groupId, nullptr, disconnected);
                });
            if (!self)
                return;
            // An empty answer carries no error of its own, so a general request failure is
            // reported and the local group stays as it was.
            if (!answer) {
                self->notifyGetGroupProfile(
                    groupId, nullptr, NSErrorZQIM::zqim_errorWithReason(kRequestFailedMsg));
                return;
            }
            // The assignment below replaces the whole record, including the local rowid. With a
            // local rowid of 12, that 12 is saved here and put back afterwards, so the record
            // keeps pointing at its own database row.
            const qint64 rowid = group->rowid;
            *group = *answer;
            group->rowid = rowid;
            // Ties the record to the id that was asked for, whatever id the answer carried.
            group->groupId = groupId;
            GroupMemberDao *members = self->imStorage()->groupMemberDao();
            // The group's personal settings are also kept in the owner's membership, so the two
            // must be changed together. Without an owner or a stored membership this step is
            // skipped; no membership is created.
            if (const auto member
                = owner ? members->loadMember(owner->userId, owner->userRole, groupId) : nullptr) {
                member->msgStatus = group->msgStatus;
                member->canDisband = group->canDisband;
                member->canLeave = group->canLeave;
                member->remarkHeader = group->remarkHeader;
                member->remarkName = group->remarkName;
                member->pushStatus = group->pushStatus;
                members->insertOrUpdate(*member);
            }
            // Stored before anyone is notified, so a delegate that reads the group again finds the
            // new profile.
            self->imStorage()->groupDao()->insertOrUpdate(*group);
            self->notifyGroupProfileChanged(zqimServiceGroupManagerCopy(group));
            // The record can be passed as it is, since notifyGetGroupProfile makes the copies; the
            // general notice above shares one object among its delegates and so needs a copy here.
            self->notifyGetGroupProfile(groupId, group, {});
        },
        nullptr);
}

// Once the server agreed, removes the group conversation and the owner's membership locally, and
// reports the result last, when the records already match it.
void ZQIMService::leaveGroupWithGroupId(qint64 groupId)
{
    getGroup(groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postLeaveGroup(
        groupId,
        [weakSelf, groupId](const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(
                weakSelf, [groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyLeaveGroup(groupId, disconnected);
                });
            if (!self)
                return;
            const auto owner = currentOwner();
            // On an error, or without an owner, the local records stay untouched, but the result
            // is still reported at the end.
            if (!error && owner) {
                // The group id takes the place of the user id here, with -1 for the role and 1 as
                // the final argument that goes with groups.
                if (const auto conversation = self->getConversationUserOrGroupId(
                        groupId, -1, owner->userId, owner->userRole, 1)) {
                    self->deleteConversation(*conversation, *owner);
                    self->notifyConversationChanged();
                } else {
                    // A missing conversation is only logged. The membership is still removed,
                    // since the server has already let the owner leave.
                    sys::logError("im", "Group Manager fail 删除会话失败");
                }
                self->imStorage()->groupMemberDao()->deleteGroupMember(groupId, *owner);
                self->notifyContactChanged();
            }
            self->notifyLeaveGroup(groupId, error);
        },
        nullptr);
}

// Reports a failure directly, but leaves the local work after a success to a queued operation.
// This handler sends no success result itself.
void ZQIMService::disbandGroupWithGroupId(qint64 groupId)
{
    getGroup(groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postDisBandGroup(
        groupId,
        [weakSelf, groupId](const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(
                weakSelf, [groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyDisbandGroup(groupId, disconnected);
                });
            if (!self)
                return;
            if (error) {
                self->notifyDisbandGroup(groupId, error);
                return;
            }
            auto operation = std::make_shared<HandleDisbandGroupOperation>();
            operation->groupId = groupId;
            // The service is set before the operation is queued, because it may start running as
            // soon as it is added.
            operation->setImService(self);
            self->addOperation(operation);
        },
        nullptr);
}

void ZQIMService::getGroupMemberWithModel(const GetGroupMemberModel &model)
{
    // Pages count from 1. Page 0 is refused before any request is made, and the delegates hear of
    // it before this call returns.
    if (model.page < 1) {
        notifyGetGroupMembers(
            nullptr, model, NSErrorZQIM::zqim_errorWithReason(kPageTooSmallMsg, kPageTooSmallCode));
        return;
    }
    getGroup(model.groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postGetGroupMembersWithModel(
        model,
        [weakSelf, model](
            const std::shared_ptr<GroupMemberListData> &listData, const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(
                weakSelf, [model](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyGetGroupMembers(nullptr, model, disconnected);
                });
            if (!self)
                return;
            // A missing list counts as a failure even without an error. The server's own error is
            // passed on when there is one, otherwise a general request failure.
            if (error || !listData) {
                self->notifyGetGroupMembers(nullptr, model,
                    error ? error : NSErrorZQIM::zqim_errorWithReason(kRequestFailedMsg));
                return;
            }
            auto operation = HandleGetGroupMemberOperation::initWithService(self, listData);
            // The model must be attached before the operation is queued. The variant that takes
            // id, role and page queues its operation without one.
            operation->model = model;
            self->addOperation(operation);
        },
        nullptr);
}

// Works like the variant with a model, but repeats role, page and group id in each failure report,
// so delegates can match it to their request.
void ZQIMService::getGroupMemberWithGroupId(qint64 groupId, qint64 userRole, quint64 page)
{
    // The page is unsigned, so this test catches exactly 0.
    if (page < 1) {
        notifyGetGroupMembers(nullptr, userRole, page, groupId,
            NSErrorZQIM::zqim_errorWithReason(kPageTooSmallMsg, kPageTooSmallCode));
        return;
    }
    getGroup(groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postGetGroupMembers(
        groupId, userRole, page,
        [weakSelf, groupId, userRole, page](
            const std::shared_ptr<GroupMemberListData> &listData, const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(weakSelf,
                [userRole, page, groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyGetGroupMembers(nullptr, userRole, page, groupId, disconnected);
                });
            if (!self)
                return;
            if (error || !listData) {
                self->notifyGetGroupMembers(nullptr, userRole, page, groupId,
                    error ? error : NSErrorZQIM::zqim_errorWithReason(kRequestFailedMsg));
                return;
            }
            // The list is handed to a queued operation, and no success is reported from this
            // handler.
            self->addOperation(HandleGetGroupMemberOperation::initWithService(self, listData));
        },
        nullptr);
}

// The result repeats the name that was asked for, also on failure, so the error has to be checked
// before the name is used.
void ZQIMService::changeGroupName(const QString &groupName, qint64 groupId)
{
    const std::shared_ptr<Group> group = getGroup(groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postChangeGroupName(
        groupId, groupName,
        [weakSelf, groupName, groupId, group](const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(weakSelf,
                [groupName, groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyChangeGroupName(groupName, groupId, disconnected);
                });
            if (!self)
                return;
            // A refused name stays the server's old one: storing it would show a name nobody
            // else sees.
            if (!error) {
                // Changes the record obtained before the request, then stores it and notifies, in
                // this order, so listeners that read the group again find the new name.
                group->groupName = groupName;
                self->imStorage()->groupDao()->insertOrUpdate(*group);
                self->notifyGroupProfileChanged(zqimServiceGroupManagerCopy(group));
            }
            self->notifyChangeGroupName(groupName, groupId, error);
        },
        nullptr);
}

// Keeps the mode in the owner's membership once the server has accepted it. The result is reported
// even if no membership was found to update.
void ZQIMService::setGroupMsgStatus(qint64 msgStatus, qint64 groupId)
{
    const std::shared_ptr<Group> group = getGroup(groupId);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postSetGroupMsg(
        groupId, msgStatus,
        [weakSelf, msgStatus, groupId, group](const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(weakSelf,
                [msgStatus, groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyChangeMsgStatus(msgStatus, groupId, disconnected);
                });
            if (!self)
                return;
            const auto owner = currentOwner();
            GroupMemberDao *members = self->imStorage()->groupMemberDao();
            // Only a mode the server took is kept: else the group would behave differently
            // here than on the server.
            if (const auto member = !error && owner
                    ? members->loadMember(owner->userId, owner->userRole, groupId)
                    : nullptr) {
                member->msgStatus = msgStatus;
                members->insertOrUpdate(*member);
                // Only the record in memory is changed here; the stored value is the one in the
                // membership. Without a membership both are left as they were.
                group->msgStatus = msgStatus;
            }
            self->notifyChangeMsgStatus(msgStatus, groupId, error);
        },
        nullptr);
}

// Brings up to three records in line: the owner's membership, the group and the group
// conversation. Each is loaded when the answer arrives and is skipped if it does not exist.
void ZQIMService::setGroupPushStatus(qint64 pushStatus, qint64 groupId)
{
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postSetGroupPush(
        groupId, pushStatus,
        [weakSelf, pushStatus, groupId](const sys::Error &error) {
            const auto self = zqimServiceGroupManagerRunning(weakSelf,
                [pushStatus, groupId](ZQIMService &service, const sys::Error &disconnected) {
                    service.notifyChangeGroupPushStatus(pushStatus, groupId, disconnected);
                });
            if (!self)
                return;
            // A refused change leaves everything as the server still has it.
            const auto owner = error ? nullptr : currentOwner();
            // A null owner stands for two cases, a refused change and nobody logged in; the check
            // further down relies on this as well.
            if (owner) {
                GroupMemberDao *members = self->imStorage()->groupMemberDao();
                if (const auto member
                    = members->loadMember(owner->userId, owner->userRole, groupId)) {
                    member->pushStatus = pushStatus;
                    members->insertOrUpdate(*member);
                }
                GroupDao *groups = self->imStorage()->groupDao();
                if (const auto cached = groups->load(groupId)) {
                    cached->pushStatus = pushStatus;
                    groups->insertOrUpdate(*cached);
                }
            }
            // Reported before the conversation is updated, so a delegate that reads the
            // conversation in this callback still finds the old relation. The conversation notice
            // below is the one to wait for.
            self->notifyChangeGroupPushStatus(pushStatus, groupId, error);
            // After a refusal or without an owner there is no conversation to adjust, but the
            // result above has already been reported.
            if (!owner)
                return;
            ConversationDao *conversations = self->imStorage()->conversationDao();
            if (const auto conversation
                = conversations->loadWithOwnerId(owner->userId, owner->userRole, groupId, 0, 1)) {
                // Push status 1 becomes relation 2, and 0 becomes relation 0. Any other value,
                // such as 3, keeps the relation as it is, though the conversation is still written
                // and the notice still sent.
                if (pushStatus == 1)
                    conversation->relation = 2;
                else if (pushStatus == 0)
                    conversation->relation = 0;
                conversations->update(*conversation);
                self->notifyConversationChanged();
            }
        },
        nullptr);
}

// Unlike the general notices, the group manager results do not pass through onMainThread:
// delegates are called directly on the thread that reports. The copy is made inside the loop, so
// each delegate has its own group.
void ZQIMService::notifyGetGroupProfile(
    qint64 groupId, const std::shared_ptr<Group> &group, const sys::Error &error)
{
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        d->onGetGroupProfileResult(error, groupId, zqimServiceGroupManagerCopy(group));
    });
}

void ZQIMService::notifyLeaveGroup(qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach(
        [&](IMGroupManagerResultDelegate *d) { d->onLeaveGroupResult(error, groupId); });
}

void ZQIMService::notifyDisbandGroup(qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach(
        [&](IMGroupManagerResultDelegate *d) { d->onDisbandGroupResult(error, groupId); });
}

void ZQIMService::notifyChangeGroupName(
    const QString &groupName, qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        d->onChangeGroupNameResult(error, groupName, groupId);
    });
}

// The model is not handed to the delegates; they receive only the error and the list, which is
// null in the failures reported above.
void ZQIMService::notifyGetGroupMembers(const std::shared_ptr<GroupMemberListData> &listData,
    const GetGroupMemberModel &model, const sys::Error &error)
{
    Q_UNUSED(model);
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        d->onGetGroupMemberResultMembers(error, listData);
    });
}

void ZQIMService::notifyGetGroupMembers(const std::shared_ptr<GroupMemberListData> &listData,
    qint64 userRole, quint64 page, qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        // A role of -1 selects the callback that has no role argument. With role 2, for example,
        // the longer callback is used and repeats the 2. The page is converted to signed for both.
        if (userRole == -1)
            d->onGetGroupMemberResult(error, listData, qint64(page), groupId);
        else
            d->onGetGroupMemberResultMembersUserRolePageGroupId(
                error, listData, userRole, qint64(page), groupId);
    });
}

// On an error the status passed on is the one that was requested, not the one in force. The same
// holds for the push status below.
void ZQIMService::notifyChangeMsgStatus(qint64 msgStatus, qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        d->onChangeMsgStatusResult(error, msgStatus, groupId);
    });
}

void ZQIMService::notifyChangeGroupPushStatus(
    qint64 pushStatus, qint64 groupId, const sys::Error &error)
{
    groupManagerDelegates().forEach([&](IMGroupManagerResultDelegate *d) {
        d->onChangePushStatusResult(error, pushStatus, groupId);
    });
}
