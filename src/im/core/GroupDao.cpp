/*
 * Serves groups from a cache keyed by group id and falls back to the database, adding the owner's
 * membership on the way. load() gives its caller a copy, while groupOnQueue hands other DAOs the
 * cached object itself. Saving looks the group up first to choose between update and insert, and
 * caches only what was stored.
 */
#include "im/core/GroupDao.h"

#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

GroupPtr GroupDao::groupOnQueue(sys::ModelDatabase &db, qint64 groupId)
{
    GroupPtr found = cached<Group>(groupId);
    if (found) {
        logCacheHit(Group::fields());
        return found;
    }
    found = db.searchSingleOf<Group>({QStringLiteral("groupId=?"), {groupId}});
    logOperation(QStringLiteral("groupId"), Group::fields());
    if (!found)
        return nullptr;
    // Without a logged-in owner, a storage or a membership row, the group keeps the values of its
    // own row and is still cached.
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    const std::shared_ptr<ZQIMStorage> storage = imStroage();
    const GroupMemberPtr member = owner && storage
        ? storage->groupMemberDao()->memberOnQueue(db, owner->userId, owner->userRole, groupId)
        : nullptr;
    // This happens on a cache miss only; a cached group is returned with the settings it already
    // holds.
    if (member) {
        found->remarkName = member->remarkName;
        found->remarkHeader = member->remarkHeader;
        found->pushStatus = member->pushStatus;
        found->isAdmin = member->isAdmin;
        // The group keeps the membership's time as whole seconds.
        found->createTime = qint64(member->createTime);
        found->msgStatus = member->msgStatus;
        found->canLeave = member->canLeave;
        found->canDisband = member->canDisband;
        found->joinTime = member->joinTime;
    }
    attachEntityKey(groupId, found, true);
    return found;
}

GroupPtr GroupDao::load(qint64 groupId)
{
    GroupPtr out;
    onQueue([&](sys::ModelDatabase &db) { out = copyOf(groupOnQueue(db, groupId)); });
    return out;
}

void GroupDao::insertOrUpdate(Group &group)
{
    // The cache gets its own copy, so later changes to the caller's object do not reach it.
    auto record = std::make_shared<Group>(group);
    onQueue([&](sys::ModelDatabase &db) {
        const GroupPtr stored = groupOnQueue(db, record->groupId);
        if (stored) {
            record->rowid = stored->rowid;
            // A failed update leaves before the attach, so the cache keeps the earlier record.
            if (!db.update(*record, QStringLiteral("groupId=?"), {record->groupId}))
                return;
        } else {
            record->rowid = 0;
            if (!db.insert(*record))
                return;
        }
        attachEntityKey(record->groupId, record, true);
        logOperation(QStringLiteral("save"), Group::fields());
    });
    group.rowid = record->rowid;
}

void GroupDao::deleteGroup(qint64 groupId)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(Group::fields(), QStringLiteral("groupId=?"), {groupId});
        detach(groupId);
        logOperation(QStringLiteral("delete"), Group::fields());
    });
}
