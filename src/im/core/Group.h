// A group chat's group (table "IMGROUPS"); the owner's membership fields are copied onto it
// from the owner's GroupMember row when it is loaded.
#pragma once

#include "im/core/IMModel.h"

#include <QString>
#include <QStringList>

#include <memory>

class Group final : public IMModel<Group> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    // "is_admin": true when the value read as an integer is 0 (no value reads as 0), false
    // for any other value. The server's meaning of the flag is unconfirmed; GroupDetail's
    // is_admin is a different field.
    static sys::ValueTransformerPtr isAdminTransformer();
    // "join_time": seconds since 1970 as a date.
    static sys::ValueTransformerPtr joinTimeTransformer();

    qint64 rowid = 0;
    qint64 groupId = 0;
    QString groupName;
    QString avatar;
    QString descript;
    qint64 isPublic = 0;
    qint64 maxusers = 0;  // the member limit
    qint64 approval = 0;
    qint64 ownerId = 0;
    qint64 ownerRole = 0;
    qint64 memberCount = 0;
    qint64 status = 0;
    qint64 createTime = 0;
    QString nameHeader;
    bool isAdmin = false;
    QString remarkName;
    QString remarkHeader;
    bool canLeave = false;
    bool canDisband = false;
    qint64 msgStatus = 0;
    qint64 pushStatus = 0;  // 1 hides the group's conversation (relation 2)
    double joinTime = 0;  // seconds since 1970
    // Kept on the cached group object only.
    QString lastMessageId;
    QString startMessageId;
    QString endMessageId;
};
using GroupPtr = std::shared_ptr<Group>;
