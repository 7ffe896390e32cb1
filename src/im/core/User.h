// A person the IM module talks with (table "USERS"), and the recent-contact form of it.
#pragma once

#include "im/core/IMModel.h"

#include "sys/Value.h"

#include <QString>
#include <QStringList>

#include <memory>

class User : public IMModel<User> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    // "user_number", falling back to "org_id" when that is absent or null: a number, or a text
    // read as a 64-bit integer.
    static sys::ValueTransformerPtr userIdTransformer();

    qint64 rowid = 0;
    qint64 userId = 0;
    qint64 userRole = 0;  // 0 teacher, 2 student, 6 institution, 7 service, 100 secretary
    QString name;
    QString avatar;
    QString nameHeader;
    // The owner's contact row's values, copied onto the user when loaded with it.
    QString remarkName;
    QString remarkHeader;
    qint64 originType = 0;
    // The reply's "create_time" as given; the contact synchronisation turns it into a date.
    sys::Value createTime;
    qint64 relation = 0;  // 2 marks a blacklisted contact
    qint64 onlineStatus = 0;
};
using UserPtr = std::shared_ptr<User>;

class RecentContactModel final : public IMModel<RecentContactModel, User> {
public:
    static const sys::FieldTable &fields();
    qint64 updateTime = 0;
};
