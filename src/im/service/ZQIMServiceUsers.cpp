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
#include "im/service/IMStorageReader.h"

#include "sys/Dispatch.h"

// Answers user and group lookups at once, even for records not stored yet. Built-in users and the
// owner are matched first, then the store: the main thread reads through mainReader and leaves
// writes to a queue, while other threads look up under _placeholderMutex. A missing record yields
// a placeholder with little more than its ids; whoever claims its key in _pendingPlaceholders
// stores the row if it is still missing, then starts the engine's fetch. Fetched data is written
// on the queue first and announced on the main thread afterwards.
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

// Made on first use under the mutex both built-in users share, and handed out as a copy, so a
// caller that changes its user leaves the kept one as it was.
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
    // The result has one entry for each asked pair, in the same order. storedAt remembers where
    // each pair left for the store belongs: with three pairs of which the second is the owner,
    // storedAt is {0, 2}, and found[1] ends up in out[2]. This relies on the bulk load returning
    // one entry per pair, in order, null where nothing is stored.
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
    if (sys::isMainThread()) {
        found = mainReader().users(stored, owner.get());
    } else {
        // This lock ends with its block, before the loop below, because getUser takes the same
        // mutex itself on this path.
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

// Does not return null: when nothing matches, the caller gets a placeholder with the id and role
// filled in. The answer handler in fetchUserLater relies on this and uses the result unchecked.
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

    if (sys::isMainThread()) {
        if (auto stored = mainReader().users({{userId, role}}, owner.get()).front())
            return stored;
        return userPlaceholderFromMain(userId, role);
    }
    UserDao *users = imStorage()->userDao();
    // Held from the load until the placeholder is stored. Otherwise two background lookups of one
    // user could both miss and both go on to store it; this way the second waits and finds the
    // row.
    std::unique_lock lock(_placeholderMutex);
    auto stored
        = owner ? users->loadUserAndMarkName(userId, role, *owner) : users->loadUser(userId, role);
    if (stored)
        return stored;
    // The role is part of the key, as one id can stand for different users: id 42 gives
    // "user-42-1" for role 1 and "user-42-2" for role 2.
    const QString key = QStringLiteral("user-%1-%2").arg(userId).arg(role);
    // The main thread is storing this one: it fetches it too.
    if (!_pendingPlaceholders->claim(key)) {
        auto placeholder = std::make_shared<User>();
        placeholder->userId = userId;
        placeholder->userRole = role;
        return placeholder;
    }
    // The order matters: the key is released only once the row exists, so a lookup that claims it
    // next finds the user stored. The mutex is let go before the fetch, which needs no protection
    // and should not hold up other lookups.
    auto placeholder = makeUserPlaceholder(userId, role);
    _pendingPlaceholders->release(key);
    lock.unlock();
    fetchUserLater(userId, role);
    return placeholder;
}

std::shared_ptr<User> ZQIMService::userPlaceholderFromMain(qint64 userId, qint64 role)
{
    auto placeholder = std::make_shared<User>();
    placeholder->userId = userId;
    placeholder->userRole = role;
    const QString key = QStringLiteral("user-%1-%2").arg(userId).arg(role);
    if (!_pendingPlaceholders->claim(key))
        return placeholder;
    // The queued store refers to nothing of the service but its weak reference, which it
    // only takes on the main thread.
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    writeOnQueue(true,
        [weakSelf, pending = _pendingPlaceholders, stored = *placeholder, key](
            ZQIMStorage &storage) mutable {
            // Stored meanwhile (by another thread's lookup or a pull): that one fetched it.
            const bool missing = !storage.userDao()->loadUser(stored.userId, stored.userRole);
            if (missing)
                storage.userDao()->insertOrUpdateUser(stored);
            // Released whether or not a row was written. A key left behind would make every later
            // claim for this user fail, and a lookup that misses would then return a bare
            // placeholder without storing or fetching anything.
            pending->release(key);
            if (missing)
                sys::dispatchMain(
                    nullptr, [weakSelf, userId = stored.userId, role = stored.userRole] {
                        if (const auto self = weakSelf.lock())
                            self->fetchUserLater(userId, role);
                    });
        });
    return placeholder;
}

void ZQIMService::fetchUserLater(qint64 userId, qint64 role)
{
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
                // The assignment above also replaced the row id and the identity. The old row id
                // goes back in, and the asked id and role are set again, so an answer that carries
                // others cannot be stored under another user.
                user->rowid = rowid;
                user->userId = userId;
                user->userRole = role;
                // Announced once stored, so that a screen reading the user on hearing of it
                // finds the new row.
                self->writeOnQueue(true, [weakSelf, user](ZQIMStorage &storage) {
                    storage.userDao()->insertOrUpdateUser(*user);
                    sys::dispatchMain(nullptr, [weakSelf, user] {
                        if (const auto announcing = weakSelf.lock())
                            announcing->notifyUserInfoChanged(user);
                    });
                });
            },
            nullptr);
    });
}

// True only for the first caller until the key is released; a second claim of the same key in
// between gets false. The set has its own mutex because the main thread claims keys without taking
// _placeholderMutex.
bool ZQIMService::PendingPlaceholders::claim(const QString &key)
{
    std::lock_guard lock(mutex);
    return keys.insert(key).second;
}

void ZQIMService::PendingPlaceholders::release(const QString &key)
{
    std::lock_guard lock(mutex);
    keys.erase(key);
}

std::shared_ptr<User> ZQIMService::makeUserPlaceholder(qint64 userId, qint64 role)
{
    User user;
    user.userId = userId;
    user.userRole = role;
    imStorage()->userDao()->insertOrUpdateUser(user);
    return std::make_shared<User>(user);
}

// Copies the owner's own settings for the group from the member row. Without an owner or a member
// row the fields are reset, not left, so old values do not linger. Callers come both with and
// without _placeholderMutex held, so it must not be taken here.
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
    if (sys::isMainThread()) {
        if (auto stored = mainReader().group(groupId, currentOwner().get()))
            return stored;
        return groupPlaceholderFromMain(groupId);
    }
    std::unique_lock lock(_placeholderMutex);
    if (auto stored = imStorage()->groupDao()->load(groupId)) {
        // Only the load and a possible placeholder need the mutex; the membership is read after it
        // is free.
        lock.unlock();
        fillOwnerMembership(*stored);
        return stored;
    }
    const QString key = QStringLiteral("group-%1").arg(groupId);
    if (!_pendingPlaceholders->claim(key)) {
        auto placeholder = std::make_shared<Group>();
        placeholder->groupId = groupId;
        fillOwnerMembership(*placeholder);
        return placeholder;
    }
    auto placeholder = makeGroupPlaceholder(groupId);
    _pendingPlaceholders->release(key);
    lock.unlock();
    fetchGroupLater(groupId);
    return placeholder;
}

std::shared_ptr<Group> ZQIMService::groupPlaceholderFromMain(qint64 groupId)
{
    auto placeholder = std::make_shared<Group>();
    placeholder->groupId = groupId;
    mainReader().fillOwnerMembership(*placeholder, currentOwner().get());
    const QString key = QStringLiteral("group-%1").arg(groupId);
    if (!_pendingPlaceholders->claim(key))
        return placeholder;
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    // The job builds its own Group from the id alone, so the membership filled into the returned
    // placeholder is not written to the group row.
    writeOnQueue(
        true, [weakSelf, pending = _pendingPlaceholders, groupId, key](ZQIMStorage &storage) {
            const bool missing = !storage.groupDao()->load(groupId);
            if (missing) {
                Group stored;
                stored.groupId = groupId;
                storage.groupDao()->insertOrUpdate(stored);
            }
            pending->release(key);
            if (missing)
                sys::dispatchMain(nullptr, [weakSelf, groupId] {
                    if (const auto self = weakSelf.lock())
                        self->fetchGroupLater(groupId);
                });
        });
    return placeholder;
}

void ZQIMService::fetchGroupLater(qint64 groupId)
{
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
                // The owner is taken when the answer arrives, not when the queued job runs, so a
                // change of login in between cannot put these settings into another user's member
                // row.
                self->writeOnQueue(
                    true, [weakSelf, owner = currentOwner(), group](ZQIMStorage &storage) {
                        GroupMemberDao *members = storage.groupMemberDao();
                        if (auto member = owner ? members->loadMember(
                                              owner->userId, owner->userRole, group->groupId)
                                                : nullptr) {
                            // The reverse of fillOwnerMembership. That method overwrites these
                            // fields from the member row on a later lookup, so fetched values
                            // saved only with the group would be lost again. Where no member row
                            // exists, none is created.
                            member->remarkName = group->remarkName;
                            member->remarkHeader = group->remarkHeader;
                            member->msgStatus = group->msgStatus;
                            member->canLeave = group->canLeave;
                            member->canDisband = group->canDisband;
                            member->pushStatus = group->pushStatus;
                            members->insertOrUpdate(*member);
                        }
                        storage.groupDao()->insertOrUpdate(*group);
                        sys::dispatchMain(nullptr, [weakSelf, group] {
                            if (const auto announcing = weakSelf.lock())
                                announcing->notifyGroupProfileChanged(group);
                        });
                    });
            },
            nullptr);
    });
}

// Called with _placeholderMutex held and the key claimed. The row is stored before the membership
// is filled in, so only the returned copy carries the owner's settings.
std::shared_ptr<Group> ZQIMService::makeGroupPlaceholder(qint64 groupId)
{
    Group group;
    group.groupId = groupId;
    imStorage()->groupDao()->insertOrUpdate(group);
    fillOwnerMembership(group);
    return std::make_shared<Group>(group);
}
