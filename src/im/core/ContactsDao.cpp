/*
 * Reads and writes the owner's contact rows on the database queue, with a cache in front of
 * single-contact lookups. Public methods pass their work to onQueue and read the captured results
 * right after it, so they rely on that work being finished by then. The OnQueue methods expect to
 * be on the queue already and share the cached record among themselves, while the public loaders
 * hand out copies. Black-listing touches two records, the contact row and the stored user, and
 * both must end with the same relation.
 */
#include "im/core/ContactsDao.h"

#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

namespace {

// The contact user's creation time as seconds since 1970: a date, or a number as given.
double contactsDaoSeconds(const sys::Value &time)
{
    // A User carries its creation time as a value of varying type while the contact row needs a
    // double, so the type picks the accessor.
    if (time.type() == sys::Value::Type::Date)
        return time.toDate();
    return time.toDouble();
}

}  // namespace

QString ContactsDao::keyOf(qint64 ownerId, qint64 ownerRole, qint64 contactId, qint64 contactRole)
{
    // Owner 7 with role 1 and contact 42 with role 2 give "7-1-42-2". The separators keep
    // neighbouring numbers apart: 1 and 23 do not read like 12 and 3.
    return QStringLiteral("%1-%2-%3-%4")
        .arg(ownerId)
        .arg(ownerRole)
        .arg(contactId)
        .arg(contactRole);
}

std::vector<UserPtr> ContactsDao::loadAll(const User &owner, qint64 role, qint64 relation)
{
    const QString u = User::getTableName();
    const QString c = Contacts::getTableName();
    // The join matches number and role together, because a user number alone does not name one
    // user here. UserDao::readJoinedUsers reads these columns, so a change to the list has to be
    // matched there.
    QString sql = QStringLiteral("SELECT %1.rowid, %1.userId, %1.userRole, %1.name, %1.avatar, "
                                 "%1.nameHeader, %2.remarkName, %2.remarkHeader, %2.relation, "
                                 "%1.onlineStatus FROM %1 INNER JOIN %2 ON %1.userId=%2.contactId "
                                 "AND %1.userRole=%2.contactRole WHERE %2.userId=? AND "
                                 "%2.userRole=?")
                      .arg(u, c);
    // Values are appended in the order of the question marks. For role 3 and relation 0 they are
    // owner id, owner role, 3, 0; with kAnyRole the role test and its value are both left out.
    sys::SqlArgs args{owner.userId, owner.userRole};
    if (role != kAnyRole) {
        sql += QStringLiteral(" AND %1.contactRole=?").arg(c);
        args.push_back(role);
    }
    // The whole number is compared, not the bit: a row with relation 3 is found neither by 0 nor
    // by 2.
    sql += QStringLiteral(" AND %1.relation=?").arg(c);
    args.push_back(relation);

    std::vector<UserPtr> out;
    // Holding the storage here keeps it alive while the raw UserDao pointer is used on the queue.
    const std::shared_ptr<ZQIMStorage> storage = imStroage();
    UserDao *users = storage ? storage->userDao() : nullptr;
    onQueue([&](sys::ModelDatabase &db) {
        // The statement names both tables, so both must exist before it is prepared. A failure
        // here or in binding leaves the result empty.
        if (!db.ensureTable(User::fields()) || !db.ensureTable(Contacts::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            const std::shared_ptr<sys::Statement> row = connection.cachedStatement(sql);
            if (!row || !row->bindAll(args))
                return;
            const std::vector<UserPtr> found = UserDao::readJoinedUsers(users, *row, true);
            out = copiesOf(found);
        });
        logOperation(QStringLiteral("loadAll"), Contacts::fields());
    });
    return out;
}

std::vector<UserPtr> ContactsDao::loadAll(const User &owner, qint64 role)
{
    return loadAll(owner, role, 0);
}

std::vector<UserPtr> ContactsDao::loadAllBlack(const User &owner)
{
    return loadAll(owner, kAnyRole, Contacts::kBlackListRelation);
}

ContactsPtr ContactsDao::contactOnQueue(
    sys::ModelDatabase &db, qint64 contactId, qint64 contactRole, const User &owner)
{
    const QString key = keyOf(owner.userId, owner.userRole, contactId, contactRole);
    // The cache is asked first and the table only on a miss. A row that is found is kept under the
    // key, but an absent contact is not remembered, so asking again queries again.
    ContactsPtr found = cached<Contacts>(key);
    if (found) {
        logCacheHit(Contacts::fields());
        return found;
    }
    found = db.searchSingleOf<Contacts>(
        {QStringLiteral("userId=? AND userRole=? AND contactId=? AND contactRole=?"),
            {owner.userId, owner.userRole, contactId, contactRole}});
    if (found)
        attachEntityKey(key, found, true);
    logOperation(QStringLiteral("contact"), Contacts::fields());
    return found;
}

ContactsPtr ContactsDao::loadContactId(qint64 contactId, qint64 contactRole, const User &owner)
{
    ContactsPtr out;
    onQueue([&](sys::ModelDatabase &db) {
        // The copy is taken while still on the queue, so the caller never holds the record that
        // later writes change.
        out = copyOf(contactOnQueue(db, contactId, contactRole, owner));
    });
    return out;
}

bool ContactsDao::hasContactOwner(const User &owner, const User &contact)
{
    bool found = false;
    onQueue([&](sys::ModelDatabase &db) {
        found = contactOnQueue(db, contact.userId, contact.userRole, owner) != nullptr;
    });
    return found;
}

ContactsPtr ContactsDao::insertOrUpdateContactOnQueue(
    sys::ModelDatabase &db, const User &contact, const User &owner)
{
    ContactsPtr row = contactOnQueue(db, contact.userId, contact.userRole, owner);
    // Only a new row takes the four identity numbers; they form the cache key and stay fixed
    // afterwards. An existing row is the cached record itself, edited in place.
    if (!row) {
        row = std::make_shared<Contacts>();
        row->userId = owner.userId;
        row->userRole = owner.userRole;
        row->contactId = contact.userId;
        row->contactRole = contact.userRole;
    }
    row->createTime = contactsDaoSeconds(contact.createTime);
    row->remarkName = contact.remarkName;
    row->remarkHeader = contact.remarkHeader;
    // The contact's relation replaces the stored one entirely, so a contact passed with relation 0
    // also clears the black-list bit.
    row->relation = contact.relation;
    // A positive rowid means the row is already in the table. A new row is expected to get its
    // rowid from the insert, and without one it is not cached below.
    if (row->rowid > 0)
        db.update(*row);
    else
        db.insert(*row);
    if (row->rowid > 0)
        attachEntityKey(
            keyOf(owner.userId, owner.userRole, contact.userId, contact.userRole), row, true);
    logOperation(QStringLiteral("save"), Contacts::fields());
    return row;
}

void ContactsDao::insertOrUpdateContact(const User &contact, const User &owner)
{
    onQueue([&](sys::ModelDatabase &db) { insertOrUpdateContactOnQueue(db, contact, owner); });
}

qint64 ContactsDao::changeBlackOnQueue(
    sys::ModelDatabase &db, const User &contact, const User &owner, bool black)
{
    ContactsPtr row = contactOnQueue(db, contact.userId, contact.userRole, owner);
    // Clearing the bit of an unknown contact needs no row, whereas setting it creates one first.
    if (!row && !black)
        return -1;
    // After a successful insert the row is looked up again, so the change below is made on the
    // record the cache holds. A failed insert leaves row null and ends in -1.
    if (!row && insertOrUpdateContactOnQueue(db, contact, owner)->rowid > 0)
        row = contactOnQueue(db, contact.userId, contact.userRole, owner);
    if (!row)
        return -1;
    // Only the black-list bit changes: 1 becomes 3 when set, 3 goes back to 1 when cleared, and
    // setting it on 2 leaves 2.
    row->relation = black ? (row->relation | Contacts::kBlackListRelation)
                          : (row->relation & ~Contacts::kBlackListRelation);
    db.update(*row);
    // The user record carries the relation too: the stored user (or the contact, when it is
    // new) is saved, and its cached record takes the new relation.
    if (const std::shared_ptr<ZQIMStorage> storage = imStroage()) {
        // The caller's contact is const, so the new relation is put on a copy for saving; addBlack
        // and removeBlack update the caller's object afterwards.
        User changed = contact;
        changed.relation = row->relation;
        const UserPtr user = storage->userDao()->insertOrUpdateUserOnQueue(db, changed);
        user->relation = row->relation;
    }
    return row->relation;
}

void ContactsDao::addBlack(User &contact, const User &owner)
{
    qint64 relation = -1;
    onQueue(
        [&](sys::ModelDatabase &db) { relation = changeBlackOnQueue(db, contact, owner, true); });
    // A result of -1 means no row was changed, so the contact keeps the relation it came with.
    if (relation >= 0)
        contact.relation = relation;
}

void ContactsDao::removeBlack(User &contact, const User &owner)
{
    qint64 relation = -1;
    onQueue(
        [&](sys::ModelDatabase &db) { relation = changeBlackOnQueue(db, contact, owner, false); });
    if (relation >= 0)
        contact.relation = relation;
}

void ContactsDao::deleteWhereOnQueue(
    sys::ModelDatabase &db, const QString &condition, const sys::SqlArgs &args)
{
    // Removes table rows only. Each caller must drop the matching cached records itself, or
    // lookups would go on finding deleted contacts.
    db.removeWhere(Contacts::fields(), condition, args);
    logOperation(QStringLiteral("delete"), Contacts::fields());
}

void ContactsDao::removeAllBlack(const User &owner)
{
    onQueue([&](sys::ModelDatabase &db) {
        deleteWhereOnQueue(db, QStringLiteral("userId=? AND userRole=? AND relation=?"),
            {owner.userId, owner.userRole, Contacts::kBlackListRelation});
        // The keys of the removed rows are not known here, so the whole cache is dropped.
        clear();
    });
}

void ContactsDao::deleteAllContacts(const User &owner)
{
    onQueue([&](sys::ModelDatabase &db) {
        deleteWhereOnQueue(
            db, QStringLiteral("userId=? AND userRole=?"), {owner.userId, owner.userRole});
        clear();
    });
}

void ContactsDao::deleteContactId(qint64 contactId, qint64 contactRole, const User &owner)
{
    onQueue([&](sys::ModelDatabase &db) {
        deleteWhereOnQueue(db,
            QStringLiteral("userId=? AND userRole=? AND contactId=? AND contactRole=?"),
            {owner.userId, owner.userRole, contactId, contactRole});
        // One contact has a known key, so the other cached contacts can stay.
        detach(keyOf(owner.userId, owner.userRole, contactId, contactRole));
    });
}
