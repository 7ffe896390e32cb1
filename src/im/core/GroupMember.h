// One user's membership of one group (table "GROUPMEMBER"); the owner's row carries the
// owner's settings for the group and the remark name the owner gave it.
#pragma once

#include "im/core/IMModel.h"

#include <QString>
#include <QStringList>

#include <memory>

class GroupMember final : public IMModel<GroupMember> {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    qint64 rowid = 0;
    qint64 userId = 0;
    qint64 userRole = 0;
    qint64 groupId = 0;
    bool isAdmin = false;
    double createTime = 0;  // date, seconds since 1970
    qint64 msgStatus = 0;
    bool canLeave = false;
    bool canDisband = false;
    qint64 pushStatus = 0;
    QString remarkName;
    QString remarkHeader;
    double joinTime = 0;  // date, seconds since 1970
};
using GroupMemberPtr = std::shared_ptr<GroupMember>;
