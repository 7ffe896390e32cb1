// The owner's contact rows: "IMContacts", the per-role tables of earlier versions and the
// recent contacts.
#pragma once

#include "im/core/IMModel.h"

#include <QString>
#include <QStringList>

#include <memory>

// One contact of one owner.
class Contacts final : public IMModel<Contacts> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    // The relation bit of a blacklisted contact.
    static constexpr qint64 kBlackListRelation = 2;

    qint64 rowid = 0;
    qint64 userId = 0;  // the owner
    qint64 userRole = 0;
    qint64 contactId = 0;
    qint64 contactRole = 0;
    double createTime = 0;  // date, seconds since 1970
    QString remarkName;
    QString remarkHeader;
    qint64 relation = 0;
};
using ContactsPtr = std::shared_ptr<Contacts>;

// The fields the three per-role contact classes share; each class stores them all as its own.
template <class Derived> class PerRoleContacts : public IMModel<Derived> {
public:
    qint64 rowid = 0;
    qint64 userId = 0;  // the owner
    qint64 contactId = 0;
    qint64 contactRole = 0;
    qint16 createTime = 0;  // never set by this version
    QString remarkName;
    QString remarkHeader;
};

class InstitutionContacts final : public PerRoleContacts<InstitutionContacts> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
};

class StudentContacts final : public PerRoleContacts<StudentContacts> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
};

class TeacherContacts final : public PerRoleContacts<TeacherContacts> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
};

// Read by the storage's recent-contact query only.
class RecentContacts final : public IMModel<RecentContacts> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();

    qint64 rowid = 0;
    qint64 userId = 0;
    qint64 userRole = 0;
    qint64 contactId = 0;
    qint64 contactRole = 0;
    qint16 updateTime = 0;
    QString remarkName;
    QString remarkHeader;
};
