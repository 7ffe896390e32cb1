// The user and group lookups with their placeholders and fetches, and the built-in users.
#include "im/service/ZQIMService.h"

#include "im/core/ContactsDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

std::shared_ptr<User> ZQIMService::getSystemSecretary()
{
    std::lock_guard lock(_builtInMutex);
    if (!_systemSecretary) {
        _systemSecretary = std::make_shared<User>();
        _systemSecretary->userId = kSystemSecretaryId;
        _systemSecretary->userRole = kSystemSecretaryRole;
        _systemSecretary->name = kSystemSecretaryName;
    }
    return std::make_shared<User>(*_systemSecretary);
}

std::shared_ptr<User> ZQIMService::getCustomWaiter()
{
    std::lock_guard lock(_builtInMutex);
    if (!_customeWaiter) {
        _customeWaiter = std::make_shared<User>();
        _customeWaiter->userId = kCustomWaiterId;
        _customeWaiter->userRole = kCustomWaiterRole;
        _customeWaiter->name = kCustomWaiterName;
    }
    return std::make_shared<User>(*_customeWaiter);
}

std::vector<std::shared_ptr<User>> ZQIMService::getUsers(
    const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles)
{
    std::vector<std::shared_ptr<User>> out(userIdsAndRoles.size());
    const auto secretary = getSystemSecretary();
    const auto waiter = getCustomWaiter();
    const auto owner = currentOwner();
    std::vector<size_t> storedAt;
    std::vector<std::pair<qint64, qint64>> stored;
    for (size_t i = 0; i < userIdsAndRoles.size(); ++i) {
        const auto &[userId, role] = userIdsAndRoles[i];
        if (secretary->userId == userId && secretary->userRole == role)
            out[i] = std::make_shared<User>(*secretary);
        else if (waiter->userId == userId && waiter->userRole == role)
            out[i] = std::make_shared<User>(*waiter);
        else if (owner && owner->userId == userId && owner->userRole == role)
            out[i] = std::make_shared<User>(*owner);
        else {
            storedAt.push_back(i);
            stored.push_back(userIdsAndRoles[i]);
        }
    }
    if (stored.empty())
        return out;
    std::vector<UserPtr> found;
    {
        std::lock_guard lock(_placeholderMutex);
        found = imStorage()->userDao()->loadUsersAndMarkNames(stored, owner.get());
    }
    for (size_t j = 0; j < storedAt.size(); ++j) {
        // One not stored takes the single path, which makes its placeholder and fetches it.
        out[storedAt[j]] = found[j]
            ? found[j]
            : getUser(userIdsAndRoles[storedAt[j]].first, userIdsAndRoles[storedAt[j]].second);
    }
    return out;
}

std::shared_ptr<User> ZQIMService::getUser(qint64 userId, qint64 role)
{
    if (auto secretary = getSystemSecretary();
        secretary->userId == userId && secretary->userRole == role)
        return secretary;
    if (auto waiter = getCustomWaiter(); waiter->userId == userId && waiter->userRole == role)
        return waiter;
    const auto owner = currentOwner();
    if (owner && owner->userId == userId && owner->userRole == role)
        return std::make_shared<User>(*owner);

    UserDao *users = imStorage()->userDao();
    std::unique_lock lock(_placeholderMutex);
    auto stored
        = owner ? users->loadUserAndMarkName(userId, role, *owner) : users->loadUser(userId, role);
    if (stored)
        return stored;
    auto placeholder = makeUserPlaceholder(userId, role);
    lock.unlock();

    // The fetch leaves from the main thread, where engine work belongs; no context object,
    // the service is held weakly instead.
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    onMainThread([weakSelf, userId, role] {
        const auto service = weakSelf.lock();
        if (!service)
            return;
        service->imEngine()->postGetUserInfo(
            userId, role,
            [weakSelf, userId, role](const std::shared_ptr<User> &fetched) {
                const auto self = weakSelf.lock();
                if (!fetched || !self || !self->bIsServiceActive())
                    return;
                auto user = self->getUser(userId, role);
                // Every property of the fetched user, empty ones included; the row stays ours.
                const qint64 rowid = user->rowid;
                *user = *fetched;
                user->rowid = rowid;
                user->userId = userId;
                user->userRole = role;
                self->imStorage()->userDao()->insertOrUpdateUser(*user);
                self->notifyUserInfoChanged(user);
            },
            nullptr);
    });
    return placeholder;
}

std::shared_ptr<User> ZQIMService::makeUserPlaceholder(qint64 userId, qint64 role)
{
    User user;
    user.userId = userId;
    user.userRole = role;
    imStorage()->userDao()->insertOrUpdateUser(user);
    return std::make_shared<User>(user);
}

void ZQIMService::fillOwnerMembership(Group &group)
{
    const auto owner = currentOwner();
    const auto member = owner
        ? imStorage()->groupMemberDao()->loadMember(owner->userId, owner->userRole, group.groupId)
        : nullptr;
    group.remarkName = member ? member->remarkName : QString();
    group.remarkHeader = member ? member->remarkHeader : QString();
    group.msgStatus = member ? member->msgStatus : 0;
    group.canLeave = member ? member->canLeave : false;
    group.canDisband = member ? member->canDisband : false;
    group.pushStatus = member ? member->pushStatus : 0;
}

std::shared_ptr<Group> ZQIMService::getGroup(qint64 groupId)
{
    std::unique_lock lock(_placeholderMutex);
    if (auto stored = imStorage()->groupDao()->load(groupId)) {
        lock.unlock();
        fillOwnerMembership(*stored);
        return stored;
    }
    auto placeholder = makeGroupPlaceholder(groupId);
    lock.unlock();

    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    onMainThread([weakSelf, groupId] {
        const auto service = weakSelf.lock();
        if (!service)
            return;
        service->imEngine()->postGetGroupProfile(
            groupId,
            [weakSelf, groupId](const std::shared_ptr<Group> &fetched) {
                const auto self = weakSelf.lock();
                if (!fetched || !self || !self->bIsServiceActive())
                    return;
                auto group = self->getGroup(groupId);
                const qint64 rowid = group->rowid;
                *group = *fetched;
                group->rowid = rowid;
                group->groupId = groupId;
                const auto owner = currentOwner();
                GroupMemberDao *members = self->imStorage()->groupMemberDao();
                if (auto member = owner
                        ? members->loadMember(owner->userId, owner->userRole, groupId)
                        : nullptr) {
                    member->remarkName = group->remarkName;
                    member->remarkHeader = group->remarkHeader;
                    member->msgStatus = group->msgStatus;
                    member->canLeave = group->canLeave;
                    member->canDisband = group->canDisband;
                    member->pushStatus = group->pushStatus;
                    members->insertOrUpdate(*member);
                }
                self->imStorage()->groupDao()->insertOrUpdate(*group);
                self->notifyGroupProfileChanged(group);
            },
            nullptr);
    });
    return placeholder;
}

std::shared_ptr<Group> ZQIMService::makeGroupPlaceholder(qint64 groupId)
{
    Group group;
    group.groupId = groupId;
    imStorage()->groupDao()->insertOrUpdate(group);
    fillOwnerMembership(group);
    return std::make_shared<Group>(group);
}
