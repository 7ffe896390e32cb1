/*
 * Reads and writes the contact rows of owners of one role, with the record type and the role fixed
 * as template arguments. Single contacts are found through the cache first and then the table, and
 * contactOnQueue is the shared lookup behind both loading and saving. Work on the database and the
 * cache runs inside onQueue. Cached records stay internal: loads hand out copies, and saving
 * stores a copy of the caller's record.
 */
#include "im/core/PerRoleContactDao.h"

#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

template <class Record, qint64 OwnerRole>
QString PerRoleContactDao<Record, OwnerRole>::keyOf(
    qint64 ownerId, qint64 contactId, qint64 contactRole)
{
    // Owner 15, contact 7, role 2 give "15-7-2". The dashes keep apart ids that would otherwise
    // run together, such as 1 and 23 against 12 and 3.
    return QStringLiteral("%1-%2-%3").arg(ownerId).arg(contactId).arg(contactRole);
}

template <class Record, qint64 OwnerRole>
std::vector<UserPtr> PerRoleContactDao<Record, OwnerRole>::loadAll(qint64 ownerId, qint64 role)
{
    // %1 is the user table and %2 the contact table. The placeholders take the owner id first and
    // the role second, the order used in bindAll below. The column order must stay in step with
    // what UserDao::readJoinedUsers reads.
    const QString sql = QStringLiteral("SELECT %1.rowid, %1.userId, %1.userRole, %1.name, "
                                       "%1.avatar, %1.nameHeader, %2.remarkName, %2.remarkHeader "
                                       "FROM %1 INNER JOIN %2 ON %1.userId=%2.contactId AND "
                                       "%1.userRole=%2.contactRole WHERE %2.userId=? AND "
                                       "%2.contactRole=?")
                            .arg(User::getTableName(), Record::getTableName());
    std::vector<UserPtr> out;
    // The shared pointer is held for the whole call, so the raw UserDao pointer taken from it
    // stays valid; without a storage it is null.
    const std::shared_ptr<ZQIMStorage> storage = this->imStroage();
    UserDao *users = storage ? storage->userDao() : nullptr;
    this->onQueue([&](sys::ModelDatabase &db) {
        // Both tables must exist before the join is prepared. If either cannot be ensured, the
        // result is an empty list.
        if (!db.ensureTable(User::fields()) || !db.ensureTable(Record::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            const std::shared_ptr<sys::Statement> row = connection.cachedStatement(sql);
            if (!row || !row->bindAll({ownerId, role}))
                return;
            const std::vector<UserPtr> found = UserDao::readJoinedUsers(users, *row, false);
            // The caller gets copies, so changing them does not change the users found here.
            out = IMBaseDao::copiesOf(found);
        });
        IMBaseDao::logOperation(QStringLiteral("loadAll"), Record::fields());
    });
    return out;
}

template <class Record, qint64 OwnerRole>
typename PerRoleContactDao<Record, OwnerRole>::RecordPtr
PerRoleContactDao<Record, OwnerRole>::contactOnQueue(
    sys::ModelDatabase &db, qint64 contactId, qint64 contactRole, const User &owner)
{
    // With OwnerRole 2, an owner of role 0 gets null before the cache or the table is touched.
    if (owner.userRole != OwnerRole)
        return nullptr;
    const QString key = keyOf(owner.userId, contactId, contactRole);
    RecordPtr found = this->template cached<Record>(key);
    if (found)
        return found;
    found = db.searchSingleOf<Record>({QStringLiteral("userId=? AND contactId=? AND contactRole=?"),
        {owner.userId, contactId, contactRole}});
    // Only a found row is cached. A miss is not remembered, so the next lookup asks the table
    // again.
    if (found)
        this->attachEntityKey(key, found, true);
    IMBaseDao::logOperation(QStringLiteral("contact"), Record::fields());
    return found;
}

template <class Record, qint64 OwnerRole>
typename PerRoleContactDao<Record, OwnerRole>::RecordPtr
PerRoleContactDao<Record, OwnerRole>::loadContactId(
    qint64 contactId, qint64 contactRole, const User &owner)
{
    RecordPtr out;
    this->onQueue([&](sys::ModelDatabase &db) {
        // The copy is made inside the queue, while no other queued work can change the cached
        // record.
        out = IMBaseDao::copyOf(contactOnQueue(db, contactId, contactRole, owner));
    });
    return out;
}

template <class Record, qint64 OwnerRole>
void PerRoleContactDao<Record, OwnerRole>::insertOrUpdateContact(Record &contact, const User &owner)
{
    // A copy, because the record may end up in the cache and must not be tied to the caller's
    // object.
    auto record = std::make_shared<Record>(contact);
    this->onQueue([&](sys::ModelDatabase &db) {
        const RecordPtr stored = contactOnQueue(db, record->contactId, record->contactRole, owner);
        if (stored) {
            // Only time and remark are taken over; ids and rowid stay those of the stored row. As
            // stored is the cached object, the cache changes along with the table.
            stored->createTime = record->createTime;
            stored->remarkName = record->remarkName;
            stored->remarkHeader = record->remarkHeader;
            db.update(*stored);
            record = stored;
        } else {
            // Drops any rowid copied from the caller, so a positive value afterwards comes from
            // this insert. Only then is the record cached.
            record->rowid = 0;
            if (db.insert(*record) && record->rowid > 0)
                this->attachEntityKey(
                    keyOf(owner.userId, record->contactId, record->contactRole), record, true);
        }
        IMBaseDao::logOperation(QStringLiteral("save"), Record::fields());
    });
    contact.rowid = record->rowid;
}

template <class Record, qint64 OwnerRole>
void PerRoleContactDao<Record, OwnerRole>::deleteAllContacts(const User &owner)
{
    if (owner.userRole != OwnerRole)
        return;
    this->onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(Record::fields(), QStringLiteral("userId=?"), {owner.userId});
        // Takes no key, so cached records of other owners go as well; contactOnQueue reads them
        // from the table again when needed.
        this->clear();
        IMBaseDao::logOperation(QStringLiteral("delete"), Record::fields());
    });
}

template <class Record, qint64 OwnerRole>
void PerRoleContactDao<Record, OwnerRole>::deleteContactId(
    qint64 contactId, qint64 contactRole, const User &owner)
{
    if (owner.userRole != OwnerRole)
        return;
    this->onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(Record::fields(),
            QStringLiteral("userId=? AND contactId=? AND contactRole=?"),
            {owner.userId, contactId, contactRole});
        // Without this, contactOnQueue would go on returning the deleted contact from the cache.
        this->detach(keyOf(owner.userId, contactId, contactRole));
        IMBaseDao::logOperation(QStringLiteral("delete"), Record::fields());
    });
}

// The template bodies are in this source file, so each pair of record and role needs its
// instantiation here, matching the extern declaration in the header. A new pair without one fails
// to link.
template class PerRoleContactDao<InstitutionContacts, 6>;
template class PerRoleContactDao<StudentContacts, 2>;
template class PerRoleContactDao<TeacherContacts, 0>;
