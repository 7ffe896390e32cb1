// Data access of the groups table (IMGROUPS), cached under the group id. A loaded group
// carries the logged-in owner's membership settings; its message ids live on the cached
// record only.
#pragma once

#include "im/core/Group.h"
#include "im/core/IMBaseDao.h"

class GroupDao final : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;

    GroupPtr load(qint64 groupId);
    // Updates the stored group of the id or stores a new one; the given group becomes the
    // cached record (message ids included) and learns its row id.
    void insertOrUpdate(Group &group);
    void deleteGroup(qint64 groupId);

    // For the DAOs of the same database, on its queue: the cached record itself.
    GroupPtr groupOnQueue(sys::ModelDatabase &db, qint64 groupId);
};
