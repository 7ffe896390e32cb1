/*
 * Keeps users in an identity cache in front of their table, so that one shared record stands for
 * each cached user. The methods that take a database expect to run on its queue and work on that
 * shared record, while the public loads enter the queue and hand out copies. Contact data is laid
 * over the shared record just before copying, so the record carries the values of the owner merged
 * last.
 */
#include "im/core/UserDao.h"

#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/ZQIMStorage.h"

// The dash keeps pairs apart: user 1 with role 12 gives "1-12", user 11 with role 2 gives "11-2".
QString UserDao::keyOf(qint64 userId, qint64 role)
{
    return QStringLiteral("%1-%2").arg(userId).arg(role);
}

UserPtr UserDao::userOnQueue(sys::ModelDatabase &db, qint64 userId, qint64 role)
{
    UserPtr found = cached<User>(keyOf(userId, role));
    if (found) {
        logCacheHit(User::fields());
        return found;
    }
    found = db.searchSingleOf<User>({QStringLiteral("userId=? AND userRole=?"), {userId, role}});
    // Only a found user is cached, so asking for a missing one queries the table again each time.
    if (found)
        attachEntityKey(keyOf(userId, role), found, true);
    logOperation(QStringLiteral("userId"), User::fields());
    return found;
}

UserPtr UserDao::loadUser(qint64 userId, qint64 role)
{
    UserPtr out;
    // The block writes to a local by reference, so this relies on onQueue finishing the block
    // before it returns.
    onQueue([&](sys::ModelDatabase &db) { out = copyOf(userOnQueue(db, userId, role)); });
    return out;
}

UserPtr UserDao::userAndMarkNameOnQueue(
    sys::ModelDatabase &db, qint64 userId, qint64 role, const User &owner)
{
    const UserPtr user = userOnQueue(db, userId, role);
    if (!user)
        return nullptr;
    // Without a storage there is no contact to read, and the user is treated like one without a
    // contact row.
    const std::shared_ptr<ZQIMStorage> storage = imStroage();
    const ContactsPtr contact
        = storage ? storage->contactsDao()->contactOnQueue(db, userId, role, owner) : nullptr;
    if (contact) {
        user->remarkName = contact->remarkName;
        user->remarkHeader = contact->remarkHeader;
        user->createTime = sys::Value::date(contact->createTime);
        user->relation = contact->relation;
    } else {
        // The shared record may still hold the contact data of an earlier merge, perhaps for
        // another owner, so it has to be cleared here.
        user->remarkName = QString();
        user->remarkHeader = QString();
        user->createTime = sys::Value();
        user->relation = 0;
    }
    // Copied after the merge, so a later merge for another owner does not change what this caller
    // holds.
    return copyOf(user);
}

UserPtr UserDao::loadUserAndMarkName(qint64 userId, qint64 role, const User &owner)
{
    UserPtr out;
    onQueue([&](sys::ModelDatabase &db) { out = userAndMarkNameOnQueue(db, userId, role, owner); });
    return out;
}

std::vector<UserPtr> UserDao::loadUsersAndMarkNames(
    const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles, const User *owner)
{
    std::vector<UserPtr> out(userIdsAndRoles.size());
    onQueue([&](sys::ModelDatabase &db) {
        // Results are stored by index, so entry i always answers pair i; with an owner, a user
        // that is not stored leaves a null entry instead of shifting the rest.
        for (size_t i = 0; i < userIdsAndRoles.size(); ++i) {
            const auto &[userId, role] = userIdsAndRoles[i];
            out[i] = owner ? userAndMarkNameOnQueue(db, userId, role, *owner)
                           : copyOf(userOnQueue(db, userId, role));
        }
    });
    return out;
}

UserPtr UserDao::insertOrUpdateUserOnQueue(sys::ModelDatabase &db, const User &user)
{
    const UserPtr stored = userOnQueue(db, user.userId, user.userRole);
    if (stored) {
        // These assignments change the cached record itself, so the cache needs no new entry after
        // the update.
        stored->onlineStatus = user.onlineStatus;
        stored->name = user.name;
        stored->nameHeader = user.nameHeader;
        stored->avatar = user.avatar;
        db.update(
            *stored, QStringLiteral("userId=? AND userRole=?"), {stored->userId, stored->userRole});
        logOperation(QStringLiteral("update"), User::fields());
        return stored;
    }
    auto record = std::make_shared<User>(user);
    // Zeroed so that a positive rowid afterwards can only come from this insert, not from the
    // caller's object. If the insert fails, the record is returned uncached.
    record->rowid = 0;
    if (db.insert(*record) && record->rowid > 0)
        attachEntityKey(keyOf(record->userId, record->userRole), record, true);
    logOperation(QStringLiteral("insert"), User::fields());
    return record;
}

void UserDao::insertOrUpdateUser(User &user)
{
    qint64 rowId = 0;
    onQueue([&](sys::ModelDatabase &db) { rowId = insertOrUpdateUserOnQueue(db, user)->rowid; });
    if (rowId > 0)
        user.rowid = rowId;
}

void UserDao::update(const User &user)
{
    auto record = std::make_shared<User>(user);
    onQueue([&](sys::ModelDatabase &db) {
        // Stays 0 when the update fails, as the change count is then not read and could belong to
        // an earlier statement.
        int changed = 0;
        if (db.update(*record, QStringLiteral("userId=? AND userRole=?"),
                {record->userId, record->userRole}))
            db.exclusive([&changed](sys::Database &connection) { changed = connection.changes(); });
        // A user that is not stored is not cached either: a later load must find the row.
        if (changed > 0)
            attachEntityKey(keyOf(record->userId, record->userRole), record, true);
        logOperation(QStringLiteral("update"), User::fields());
    });
}

std::vector<UserPtr> UserDao::readJoinedUsers(UserDao *users, sys::Statement &row, bool withStatus)
{
    // With a DAO, the identity scope is locked once around the whole loop, and the lookups and
    // attaches inside pass false where calls made without the lock pass true. An exit added to the
    // loop must unlock first.
    std::vector<UserPtr> found;
    if (users)
        users->identityScope().lock();
    while (row.step() == sys::Statement::Step::Row) {
        const qint64 userId = row.int64At(1);
        const qint64 userRole = row.int64At(2);
        const QString key = keyOf(userId, userRole);
        UserPtr user = users
            ? std::static_pointer_cast<User>(users->identityScope().objectByKey(key, false))
            : nullptr;
        if (!user)
            user = std::make_shared<User>();
        // A cached record is overwritten in place, so everyone holding it sees the row's values,
        // and two rows for one user yield the same pointer twice.
        user->rowid = row.int64At(0);
        user->userId = userId;
        user->userRole = userRole;
        user->name = row.textAt(3);
        user->avatar = row.textAt(4);
        user->nameHeader = row.textAt(5);
        user->remarkName = row.textAt(6);
        user->remarkHeader = row.textAt(7);
        // Without the status columns, a cached record keeps its relation and online state and a
        // fresh one keeps 0.
        if (withStatus) {
            user->relation = row.int64At(8);
            user->onlineStatus = row.int64At(9);
        }
        if (users)
            users->attachEntityKey(key, user, false);
        found.push_back(std::move(user));
    }
    if (users)
        users->identityScope().unlock();
    return found;
}
