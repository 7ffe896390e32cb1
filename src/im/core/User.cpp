/*
 * Ties the fields of user records to the keys of a server reply and to the columns of the users
 * table. Both field tables are function-local statics, built on the first call and shared
 * afterwards. Building the user table also declares its column mapping. The recent-contact table
 * names the user table as its parent, so asking for it first builds and declares the user one as
 * well.
 */
#include "im/core/User.h"

#include "im/core/IMModelConverters.h"

#include "sys/TableMapping.h"

// The input is a dictionary with the reply's values under the field's two keys. An empty
// dictionary gives no value, while one whose ids are both null gives 0. With "user_number" null
// and "org_id" set to "37", the second is converted and gives 37.
sys::ValueTransformerPtr User::userIdTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              const sys::DictionaryPtr keys = v.dictionary();
              if (!keys || keys->isEmpty())
                  return sys::Value();
              sys::Value id = keys->value(QStringLiteral("user_number"));
              if (id.isNothing())
                  id = keys->value(QStringLiteral("org_id"));
              if (id.isNothing())
                  return sys::Value(qint64(0));
              return IMModelConverters::int64Id()->transformedValue(id);
          });
    return t;
}

const sys::FieldTable &User::fields()
{
    using M = User;
    static const sys::FieldTable t = sys::FieldTable::of<M>("User",
        {
            sys::field("rowid", &M::rowid),
            sys::field("userId", &M::userId)
                .json(QStringList{QStringLiteral("user_number"), QStringLiteral("org_id")})
                .transform(userIdTransformer()),
            sys::field("userRole", &M::userRole).json("user_role"),
            sys::field("name", &M::name).json("user_name"),
            sys::field("avatar", &M::avatar).json("avatar"),
            sys::field("nameHeader", &M::nameHeader).json("name_header"),
            sys::field("remarkName", &M::remarkName).json("remark_name"),
            sys::field("remarkHeader", &M::remarkHeader).json("remark_header"),
            sys::field("originType", &M::originType).json("origin_type"),
            sys::field("createTime", &M::createTime).json("create_time"),
            sys::field("relation", &M::relation),
            sys::field("onlineStatus", &M::onlineStatus).json("online_status"),
        },
        {.declaresTransformers = true});
    // The static makes the declaration run once, and it must stay below t, which it takes as an
    // argument.
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString User::getTableName()
{
    return QStringLiteral("USERS");
}

// The remark fields, createTime and relation are not listed, because UserDao fills them from the
// owner's contact row.
QStringList User::getTableMapping()
{
    return {QStringLiteral("userId"), QStringLiteral("userRole"), QStringLiteral("name"),
        QStringLiteral("avatar"), QStringLiteral("nameHeader"), QStringLiteral("onlineStatus")};
}

const sys::FieldTable &RecentContactModel::fields()
{
    using M = RecentContactModel;
    // The user fields it does not map are listed again without a key.
    static const sys::FieldTable t = sys::FieldTable::of<M>("RecentContactModel",
        {
            sys::field("originType", &M::originType),
            sys::field("createTime", &M::createTime),
            sys::field("onlineStatus", &M::onlineStatus),
            sys::field("updateTime", &M::updateTime).json("update_time"),
        },
        {.parent = &User::fields()});
    return t;
}
