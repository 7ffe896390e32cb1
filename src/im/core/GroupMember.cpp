/*
 * Describes a membership as a database row: the field table names the members, and the first call
 * of fields() registers the table name and columns with it. No field has a JSON key, unlike in
 * Group.
 */
#include "im/core/GroupMember.h"

#include "sys/TableMapping.h"

const sys::FieldTable &GroupMember::fields()
{
    using M = GroupMember;
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupMember",
        {
            sys::field("rowid", &M::rowid),
            sys::field("userId", &M::userId),
            sys::field("userRole", &M::userRole),
            sys::field("groupId", &M::groupId),
            sys::field("isAdmin", &M::isAdmin),
            sys::field("createTime", &M::createTime).asDate(),
            sys::field("msgStatus", &M::msgStatus),
            sys::field("canLeave", &M::canLeave),
            sys::field("canDisband", &M::canDisband),
            sys::field("pushStatus", &M::pushStatus),
            sys::field("remarkName", &M::remarkName),
            sys::field("remarkHeader", &M::remarkHeader),
            sys::field("joinTime", &M::joinTime).asDate(),
        });
    // Declared once, before the field table is first handed out.
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString GroupMember::getTableName()
{
    return QStringLiteral("GROUPMEMBER");
}

QStringList GroupMember::getTableMapping()
{
    // Every field except the row id has a column; a new field that should be stored has to be
    // listed here as well as in fields().
    return {QStringLiteral("userId"), QStringLiteral("userRole"), QStringLiteral("groupId"),
        QStringLiteral("isAdmin"), QStringLiteral("createTime"), QStringLiteral("msgStatus"),
        QStringLiteral("canLeave"), QStringLiteral("canDisband"), QStringLiteral("pushStatus"),
        QStringLiteral("remarkName"), QStringLiteral("remarkHeader"), QStringLiteral("joinTime")};
}
