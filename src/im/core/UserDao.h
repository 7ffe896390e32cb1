// Data access of the users table (USERS). Users are cached under "userId-userRole"; the
// cached user also carries the owner's contact data merged onto it (remark, relation).
#pragma once

#include "im/core/IMBaseDao.h"
#include "im/core/User.h"

#include <QString>

#include <utility>
#include <vector>

class UserDao final : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;

    static QString keyOf(qint64 userId, qint64 role);

    UserPtr loadUser(qint64 userId, qint64 role);
    // The user with the owner's contact row merged onto it (cleared without a row); none when
    // the user is not stored.
    UserPtr loadUserAndMarkName(qint64 userId, qint64 role, const User &owner);
    // The same for several users in one visit to the database, in the order asked: with an
    // owner as loadUserAndMarkName, without one as loadUser.
    std::vector<UserPtr> loadUsersAndMarkNames(
        const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles, const User *owner);
    // A stored user takes the new name, initial, avatar and online state and keeps its remark
    // data; a new one is stored and cached.
    void insertOrUpdateUser(User &user);
    void update(const User &user);

    // For the DAOs of the same database, on its queue: the cached record itself.
    UserPtr userOnQueue(sys::ModelDatabase &db, qint64 userId, qint64 role);
    UserPtr insertOrUpdateUserOnQueue(sys::ModelDatabase &db, const User &user);

    // The rows of a contact join, in the column order rowid, userId, userRole, name, avatar,
    // nameHeader, remarkName, remarkHeader (then relation and onlineStatus when withStatus):
    // each becomes the cached record of its user, filled from the row and cached again. With no
    // user DAO (storage gone) the records are fresh. On the database's queue.
    static std::vector<UserPtr> readJoinedUsers(
        UserDao *users, sys::Statement &row, bool withStatus);

private:
    // loadUserAndMarkName on the queue: a copy, or none when the user is not stored.
    UserPtr userAndMarkNameOnQueue(
        sys::ModelDatabase &db, qint64 userId, qint64 role, const User &owner);
};
