// Data access of the owner's contacts and black list (IMContacts), cached under
// "ownerId-ownerRole-contactId-contactRole". The contact lists are joined with USERS and fill
// the user cache.
#pragma once

#include "im/core/Contacts.h"
#include "im/core/IMBaseDao.h"
#include "im/core/User.h"

#include <QString>

#include <vector>

class ContactsDao final : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;

    // A contact role that stands for every role.
    static constexpr qint64 kAnyRole = -99999;

    static QString keyOf(qint64 ownerId, qint64 ownerRole, qint64 contactId, qint64 contactRole);

    // The owner's contacts of one role (or kAnyRole) whose relation is exactly `relation`,
    // as users carrying the contact row's remark and relation. Contacts without a USERS row
    // are left out.
    std::vector<UserPtr> loadAll(const User &owner, qint64 role, qint64 relation);
    std::vector<UserPtr> loadAll(const User &owner, qint64 role);
    // Relation exactly 2, any role.
    std::vector<UserPtr> loadAllBlack(const User &owner);
    ContactsPtr loadContactId(qint64 contactId, qint64 contactRole, const User &owner);
    bool hasContactOwner(const User &owner, const User &contact);
    // Takes the contact user's creation time, remark and relation into the owner's row.
    void insertOrUpdateContact(const User &contact, const User &owner);
    // Set or clear the black-list bit on the row, the cached user and `contact`.
    void addBlack(User &contact, const User &owner);
    void removeBlack(User &contact, const User &owner);
    // The owner's rows whose relation is exactly 2; other relations and accounts stay.
    void removeAllBlack(const User &owner);
    void deleteAllContacts(const User &owner);
    void deleteContactId(qint64 contactId, qint64 contactRole, const User &owner);

    // For the DAOs of the same database, on its queue: the cached record itself.
    ContactsPtr contactOnQueue(
        sys::ModelDatabase &db, qint64 contactId, qint64 contactRole, const User &owner);

private:
    ContactsPtr insertOrUpdateContactOnQueue(
        sys::ModelDatabase &db, const User &contact, const User &owner);
    // Saves the row and caches it; answers the relation the contact user now has, or -1 when
    // nothing changed.
    qint64 changeBlackOnQueue(
        sys::ModelDatabase &db, const User &contact, const User &owner, bool black);
    void deleteWhereOnQueue(
        sys::ModelDatabase &db, const QString &condition, const sys::SqlArgs &args);
};
