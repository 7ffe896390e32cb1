/*
 * Keeps memberships in the database and in a cache keyed by user, role and group together. Lookups
 * try the cache first, and saving uses the same lookup to choose between update and insert.
 * Deletions remove the rows and then the matching cached records in the same queue block, so that
 * both stay in step. loadAllGroups joins memberships with groups and puts its results into
 * GroupDao's cache, not into the one used here.
 */
#include "im/core/GroupMemberDao.h"

#include "im/core/GroupDao.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

QString GroupMemberDao::getKeyMember(qint64 userId, qint64 userRole, qint64 groupId)
{
    // User 12 with role 0 in group 345 gives "12-0-345". The separators keep neighbouring numbers
    // apart: without them, user 1 with role 23 and user 12 with role 3 would share a key.
    return QStringLiteral("%1-%2-%3").arg(userId).arg(userRole).arg(groupId);
}

GroupMemberPtr GroupMemberDao::memberOnQueue(
    sys::ModelDatabase &db, qint64 userId, qint64 userRole, qint64 groupId)
{
    const QString key = getKeyMember(userId, userRole, groupId);
    GroupMemberPtr found = cached<GroupMember>(key);
    if (found) {
        logCacheHit(GroupMember::fields());
        return found;
    }
    // The values follow the placeholders, group first, which differs from the order of the
    // parameters and of the cache key.
    found = db.searchSingleOf<GroupMember>(
        {QStringLiteral("groupId=? AND userId=? AND userRole=?"), {groupId, userId, userRole}});
    // A miss is not remembered, so asking again for someone who is not a member queries the
    // database again.
    if (found)
        attachEntityKey(key, found, true);
    logOperation(QStringLiteral("member"), GroupMember::fields());
    return found;
}

GroupMemberPtr GroupMemberDao::loadMember(qint64 userId, qint64 userRole, qint64 groupId)
{
    GroupMemberPtr out;
    onQueue([&](sys::ModelDatabase &db) {
        // The copy is made while still on the queue, so the caller never holds the cached object.
        out = copyOf(memberOnQueue(db, userId, userRole, groupId));
    });
    return out;
}

void GroupMemberDao::insertOrUpdate(GroupMember &member)
{
    auto record = std::make_shared<GroupMember>(member);
    onQueue([&](sys::ModelDatabase &db) {
        const GroupMemberPtr stored
            = memberOnQueue(db, record->userId, record->userRole, record->groupId);
        if (stored) {
            // The update below is given no condition, only the record, so the record must carry
            // the stored row id; the caller's may still be 0.
            record->rowid = stored->rowid;
            if (!db.update(*record))
                return;
        } else {
            record->rowid = 0;
            if (!db.insert(*record))
                return;
        }
        attachEntityKey(
            getKeyMember(record->userId, record->userRole, record->groupId), record, true);
        logOperation(QStringLiteral("save"), GroupMember::fields());
    });
    member.rowid = record->rowid;
}

void GroupMemberDao::deleteGroupMembers(qint64 groupId)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(GroupMember::fields(), QStringLiteral("groupId=?"), {groupId});
        // The key holds the group only as part of a text, so the cached records themselves are
        // checked. The cast relies on this class attaching nothing but GroupMember records.
        detachWhere([groupId](const IdentityScope::Key &, const sys::Model &record) {
            return static_cast<const GroupMember &>(record).groupId == groupId;
        });
        logOperation(QStringLiteral("delete"), GroupMember::fields());
    });
}

void GroupMemberDao::deleteGroupMember(qint64 groupId, const User &user)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(GroupMember::fields(),
            QStringLiteral("groupId=? AND userId=? AND userRole=?"),
            {groupId, user.userId, user.userRole});
        // User, role and group are all known, so one key is enough and no scan is needed.
        detach(getKeyMember(user.userId, user.userRole, groupId));
        logOperation(QStringLiteral("delete"), GroupMember::fields());
    });
}

void GroupMemberDao::deleteUserGroupMember(const User &user)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(GroupMember::fields(), QStringLiteral("userId=? AND userRole=?"),
            {user.userId, user.userRole});
        detachWhere([&user](const IdentityScope::Key &, const sys::Model &record) {
            const auto &member = static_cast<const GroupMember &>(record);
            // The role belongs to the identity: the same user id under another role stays cached,
            // just as its rows stay stored.
            return member.userId == user.userId && member.userRole == user.userRole;
        });
        logOperation(QStringLiteral("delete"), GroupMember::fields());
    });
}

std::vector<GroupPtr> GroupMemberDao::loadAllGroups(const User &user)
{
    // The inner join leaves out memberships whose group has no row. The rows come with the latest
    // join first, and the order of the selected columns is what the numbered reads below depend
    // on.
    static const QString sql = QStringLiteral(
        "SELECT IMGROUPS.rowid, IMGROUPS.groupId, IMGROUPS.groupName, IMGROUPS.avatar, "
        "IMGROUPS.memberCount, GROUPMEMBER.canDisband, GROUPMEMBER.canLeave, "
        "GROUPMEMBER.createTime, GROUPMEMBER.isAdmin, GROUPMEMBER.joinTime, "
        "GROUPMEMBER.msgStatus, GROUPMEMBER.pushStatus, GROUPMEMBER.remarkHeader, "
        "GROUPMEMBER.remarkName, IMGROUPS.nameHeader FROM IMGROUPS INNER JOIN GROUPMEMBER ON "
        "IMGROUPS.groupId=GROUPMEMBER.groupId WHERE GROUPMEMBER.userId=? AND "
        "GROUPMEMBER.userRole=? ORDER BY GROUPMEMBER.joinTime DESC");
    std::vector<GroupPtr> out;
    const std::shared_ptr<ZQIMStorage> storage = imStroage();
    GroupDao *groups = storage ? storage->groupDao() : nullptr;
    onQueue([&](sys::ModelDatabase &db) {
        // The SQL names both tables directly, so they have to be there before it is prepared; if
        // either cannot be ensured, the result is empty.
        if (!db.ensureTable(Group::fields()) || !db.ensureTable(GroupMember::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            const std::shared_ptr<sys::Statement> row = connection.cachedStatement(sql);
            if (!row || !row->bindAll({user.userId, user.userRole}))
                return;
            std::vector<GroupPtr> found;
            // GroupDao's cache is locked once for the whole loop, which is why the attach below
            // passes false. Nothing may return between here and the unlock.
            if (groups)
                groups->identityScope().lock();
            while (row->step() == sys::Statement::Step::Row) {
                // Only the selected columns are filled; others, such as maxusers and ownerId, keep
                // their defaults in the returned groups.
                auto group = std::make_shared<Group>();
                group->rowid = row->int64At(0);
                group->groupId = row->int64At(1);
                group->groupName = row->textAt(2);
                group->avatar = row->textAt(3);
                group->memberCount = row->int64At(4);
                group->canDisband = row->boolAt(5);
                group->canLeave = row->boolAt(6);
                // This is the membership's creation time, not the group's, as in
                // GroupDao::groupOnQueue.
                group->createTime = row->int64At(7);
                group->isAdmin = row->boolAt(8);
                group->joinTime = row->doubleAt(9);
                group->msgStatus = row->int64At(10);
                group->pushStatus = row->int64At(11);
                group->remarkHeader = row->textAt(12);
                group->remarkName = row->textAt(13);
                // The index letter of the contact lists: without it every group is filed
                // under "#".
                group->nameHeader = row->textAt(14);
                if (groups)
                    groups->attachEntityKey(group->groupId, group, false);
                found.push_back(std::move(group));
            }
            if (groups)
                groups->identityScope().unlock();
            // The objects in found are the ones just cached, so the caller gets copies.
            out = copiesOf(found);
        });
        logOperation(QStringLiteral("loadAllGroups"), GroupMember::fields());
    });
    return out;
}
