/*
 * Describes how a group is read from server JSON and which part of it is stored in its table. The
 * field table ties each member to a name and, for most, a JSON key; two converters defined here
 * adapt the admin flag and the join time. The first call of fields() also registers the table name
 * and columns, so whoever holds the field table has the mapping in place. Settings such as the
 * remark name and the push status belong to the object but have no column.
 */
#include "im/core/Group.h"

#include "im/core/IMModelConverters.h"

#include "common/ValueReading.h"
#include "sys/TableMapping.h"

sys::ValueTransformerPtr Group::isAdminTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // A missing value passes this check and is read as 0 below; a present one must be a
              // number or a string, so a list, for instance, fails with this error.
              if (!v.isNothing() && !ValueReading::isNumberOrString(v))
                  return sys::TransformResult::invalidInput(v,
                      QStringLiteral("Could not convert to number or vice-versa"),
                      QStringLiteral("Expected an integer for is_admin."));
              return sys::Value(ValueReading::toInt64(v) == 0);
          });
    return t;
}

sys::ValueTransformerPtr Group::joinTimeTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // A missing join time stays without a value; it is neither an error nor the date 0.
              if (v.isNothing())
                  return sys::Value();
              if (!ValueReading::isNumberOrString(v))
                  return sys::TransformResult::invalidInput(v,
                      QStringLiteral("Could not convert to number or vice-versa"),
                      QStringLiteral("Expected seconds since 1970 for join_time."));
              // The number is taken as seconds without scaling: 1700000000 becomes the date that
              // many seconds after the start of 1970.
              return sys::Value::date(ValueReading::toDouble(v));
          });
    return t;
}

const sys::FieldTable &Group::fields()
{
    using M = Group;
    static const sys::FieldTable t = sys::FieldTable::of<M>("Group",
        {
            sys::field("rowid", &M::rowid),
            sys::field("groupId", &M::groupId)
                .json("group_id")
                .transform(IMModelConverters::int64Id()),
            sys::field("groupName", &M::groupName).json("group_name"),
            sys::field("avatar", &M::avatar).json("avatar"),
            sys::field("descript", &M::descript).json("description"),
            sys::field("isPublic", &M::isPublic).json("is_public"),
            sys::field("maxusers", &M::maxusers).json("maxusers"),
            sys::field("approval", &M::approval).json("approval"),
            sys::field("ownerId", &M::ownerId).json("owner_id"),
            sys::field("ownerRole", &M::ownerRole).json("owner_role"),
            sys::field("memberCount", &M::memberCount).json("membercount"),
            sys::field("status", &M::status).json("status"),
            sys::field("createTime", &M::createTime).json("create_time"),
            sys::field("nameHeader", &M::nameHeader).json("name_header"),
            sys::field("isAdmin", &M::isAdmin).json("is_admin").transform(isAdminTransformer()),
            sys::field("remarkName", &M::remarkName).json("remark_name"),
            sys::field("remarkHeader", &M::remarkHeader).json("remark_header"),
            sys::field("canLeave", &M::canLeave).json("can_quit"),
            sys::field("canDisband", &M::canDisband).json("can_dismiss"),
            sys::field("msgStatus", &M::msgStatus).json("msg_status"),
            sys::field("pushStatus", &M::pushStatus).json("push_status"),
            sys::field("joinTime", &M::joinTime)
                .asDate()
                .json("join_time")
                .transform(joinTimeTransformer()),
            sys::field("lastMessageId", &M::lastMessageId),
            sys::field("startMessageId", &M::startMessageId),
            sys::field("endMessageId", &M::endMessageId),
        },
        {.declaresTransformers = true});
    // The initializer of a static runs once, so the mapping is declared on the first call only.
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString Group::getTableName()
{
    // GroupMemberDao::loadAllGroups spells this name out in its SQL, so both have to change
    // together.
    return QStringLiteral("IMGROUPS");
}

QStringList Group::getTableMapping()
{
    // Columns go by their names in fields(). The remark, leave, disband, message status, push
    // status and join time fields are left out because GroupDao copies them from the owner's
    // membership after loading; isAdmin and createTime have columns, yet the membership overwrites
    // them too.
    return {QStringLiteral("groupId"), QStringLiteral("groupName"), QStringLiteral("avatar"),
        QStringLiteral("descript"), QStringLiteral("isPublic"), QStringLiteral("maxusers"),
        QStringLiteral("approval"), QStringLiteral("ownerId"), QStringLiteral("ownerRole"),
        QStringLiteral("memberCount"), QStringLiteral("status"), QStringLiteral("createTime"),
        QStringLiteral("nameHeader"), QStringLiteral("isAdmin")};
}
