#include "im/core/PerRoleContactDao.h"

#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

template <class Record, qint64 OwnerRole>
QString PerRoleContactDao<Record, OwnerRole>::keyOf(
    qint64 ownerId, qint64 contactId, qint64 contactRole)
{
    return QStringLiteral("%1-%2-%3").arg(ownerId).arg(contactId).arg(contactRole);
}

template <class Record, qint64 OwnerRole>
std::vector<UserPtr> PerRoleContactDao<Record, OwnerRole>::loadAll(qint64 ownerId, qint64 role)
{
    const QString sql = QStringLiteral("SELECT %1.rowid, %1.userId, %1.userRole, %1.name, "
                                       "%1.avatar, %1.nameHeader, %2.remarkName, %2.remarkHeader "
                                       "FROM %1 INNER JOIN %2 ON %1.userId=%2.contactId AND "
                                       "%1.userRole=%2.contactRole WHERE %2.userId=? AND "
                                       "%2.contactRole=?")
                            .arg(User::getTableName(), Record::getTableName());
    std::vector<UserPtr> out;
    const std::shared_ptr<ZQIMStorage> storage = this->imStroage();
    UserDao *users = storage ? storage->userDao() : nullptr;
    this->onQueue([&](sys::ModelDatabase &db) {
        if (!db.ensureTable(User::fields()) || !db.ensureTable(Record::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            const std::shared_ptr<sys::Statement> row = connection.cachedStatement(sql);
            if (!row || !row->bindAll({ownerId, role}))
                return;
            std::vector<UserPtr> found;
            if (users)
                users->identityScope().lock();
            while (row->step() == sys::Statement::Step::Row) {
                const qint64 userId = row->int64At(1);
                const qint64 userRole = row->int64At(2);
                const QString key = UserDao::keyOf(userId, userRole);
                UserPtr user = users
                    ? std::static_pointer_cast<User>(users->identityScope().objectByKey(key, false))
                    : nullptr;
                if (!user)
                    user = std::make_shared<User>();
                user->rowid = row->int64At(0);
                user->userId = userId;
                user->userRole = userRole;
                user->name = row->textAt(3);
                user->avatar = row->textAt(4);
                user->nameHeader = row->textAt(5);
                user->remarkName = row->textAt(6);
                user->remarkHeader = row->textAt(7);
                if (users)
                    users->attachEntityKey(key, user, false);
                found.push_back(std::move(user));
            }
            if (users)
                users->identityScope().unlock();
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
    if (owner.userRole != OwnerRole)
        return nullptr;
    const QString key = keyOf(owner.userId, contactId, contactRole);
    RecordPtr found = this->template cached<Record>(key);
    if (found)
        return found;
    found = db.searchSingleOf<Record>({QStringLiteral("userId=? AND contactId=? AND contactRole=?"),
        {owner.userId, contactId, contactRole}});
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
        out = IMBaseDao::copyOf(contactOnQueue(db, contactId, contactRole, owner));
    });
    return out;
}

template <class Record, qint64 OwnerRole>
void PerRoleContactDao<Record, OwnerRole>::insertOrUpdateContact(Record &contact, const User &owner)
{
    auto record = std::make_shared<Record>(contact);
    this->onQueue([&](sys::ModelDatabase &db) {
        const RecordPtr stored = contactOnQueue(db, record->contactId, record->contactRole, owner);
        if (stored) {
            stored->createTime = record->createTime;
            stored->remarkName = record->remarkName;
            stored->remarkHeader = record->remarkHeader;
            db.update(*stored);
            record = stored;
        } else {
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
        this->detach(keyOf(owner.userId, contactId, contactRole));
        IMBaseDao::logOperation(QStringLiteral("delete"), Record::fields());
    });
}

template class PerRoleContactDao<InstitutionContacts, 6>;
template class PerRoleContactDao<StudentContacts, 2>;
template class PerRoleContactDao<TeacherContacts, 0>;
