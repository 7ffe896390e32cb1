// Data access of the per-role contact tables of earlier versions (INSTITUTIONCONTACTS,
// STUDENTCONTACTS, TEACHERCONTACTS), each serving owners of one role only. The storage makes
// none of them; rows are cached under "ownerId-contactId-contactRole".
#pragma once

#include "im/core/Contacts.h"
#include "im/core/IMBaseDao.h"
#include "im/core/User.h"

#include <QString>

#include <memory>
#include <vector>

template <class Record, qint64 OwnerRole> class PerRoleContactDao : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;
    using RecordPtr = std::shared_ptr<Record>;

    static constexpr qint64 kOwnerRole = OwnerRole;
    static QString keyOf(qint64 ownerId, qint64 contactId, qint64 contactRole);

    // The owner's contacts of the role joined with USERS (contacts without a user row are
    // left out); the users go into the storage's user cache.
    std::vector<UserPtr> loadAll(qint64 ownerId, qint64 role);
    // None for an owner of another role.
    RecordPtr loadContactId(qint64 contactId, qint64 contactRole, const User &owner);
    // Updates the stored row's time and remark, or stores the given row (always, for an owner
    // of another role).
    void insertOrUpdateContact(Record &contact, const User &owner);
    // Both do nothing for an owner of another role.
    void deleteAllContacts(const User &owner);
    void deleteContactId(qint64 contactId, qint64 contactRole, const User &owner);

private:
    RecordPtr contactOnQueue(
        sys::ModelDatabase &db, qint64 contactId, qint64 contactRole, const User &owner);
};

class InstitutionContactDao final : public PerRoleContactDao<InstitutionContacts, 6> {
public:
    using PerRoleContactDao::PerRoleContactDao;
};

class StudentContactDao final : public PerRoleContactDao<StudentContacts, 2> {
public:
    using PerRoleContactDao::PerRoleContactDao;
};

class TeacherContactDao final : public PerRoleContactDao<TeacherContacts, 0> {
public:
    using PerRoleContactDao::PerRoleContactDao;
};

extern template class PerRoleContactDao<InstitutionContacts, 6>;
extern template class PerRoleContactDao<StudentContacts, 2>;
extern template class PerRoleContactDao<TeacherContacts, 0>;
