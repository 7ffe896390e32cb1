// Data access of group memberships (GROUPMEMBER), cached under "userId-userRole-groupId".
// The group list joins IMGROUPS with a user's memberships and fills the group cache.
#pragma once

#include "im/core/Group.h"
#include "im/core/GroupMember.h"
#include "im/core/IMBaseDao.h"

#include <QString>

#include <vector>

class User;

class GroupMemberDao final : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;

    static QString getKeyMember(qint64 userId, qint64 userRole, qint64 groupId);

    GroupMemberPtr loadMember(qint64 userId, qint64 userRole, qint64 groupId);
    // The given member becomes the cached record and learns its row id.
    void insertOrUpdate(GroupMember &member);
    // Each delete drops the cached records of the rows it deletes.
    void deleteGroupMembers(qint64 groupId);
    void deleteGroupMember(qint64 groupId, const User &user);
    void deleteUserGroupMember(const User &user);
    // The user's groups with the user's own membership settings, newest join first.
    std::vector<GroupPtr> loadAllGroups(const User &user);

    // For the DAOs of the same database, on its queue: the cached record itself.
    GroupMemberPtr memberOnQueue(
        sys::ModelDatabase &db, qint64 userId, qint64 userRole, qint64 groupId);
};
