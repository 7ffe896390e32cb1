/*
 * Builds the user model from a stored dictionary without going through a JSON adapter. The field
 * table drives the work: modelWithDictionary walks its rows, looks each one up in the dictionary
 * and converts by the field's kind. A value that cannot be converted leaves the member at its
 * default, so one bad entry does not spoil the rest.
 */
#include "api/UserInfoModel.h"

#include "api/NSDictionaryJsonObject.h"

const sys::FieldTable &UserInfoModel::fields()
{
    using M = UserInfoModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("UserInfoModel"),
        {
            sys::field("user_id", &M::user_id).json("user_id"),
            sys::field("user_number", &M::user_number).json("user_number"),
            sys::field("name", &M::name).json("name"),
            sys::field("short_name", &M::short_name).json("short_name"),
            sys::field("avatar", &M::avatar).json("avatar"),
            sys::field("home_page", &M::home_page).json("home_page"),
            sys::field("auth_token", &M::auth_token).json("auth_token"),
            sys::field("im_token", &M::im_token).json("im_token"),
            sys::field("hotline", &M::hotline).json("hotline"),
            sys::field("audit_status", &M::audit_status).json("audit_status"),
            sys::field("markingStatus", &M::markingStatus).json("markingStatus"),
            sys::field("step", &M::step).json("step"),
            sys::field("hasBrevioRole", &M::hasBrevioRole).json("hasBrevioRole"),
        });
    return table;
}

std::shared_ptr<UserInfoModel> UserInfoModel::modelWithDictionary(const sys::DictionaryPtr &dict)
{
    // Only a missing dictionary gives no model; an empty one gives a model of defaults.
    if (!dict)
        return nullptr;
    auto model = std::make_shared<UserInfoModel>();
    const sys::Value d(dict);
    for (const sys::Field &f : fields().fields()) {
        // Lookup by f.name works because each row repeats the same text as name and JSON key.
        if (!dict->contains(f.name))
            continue;
        if (f.kind == sys::FieldKind::String) {
            const QString text = NSDictionaryJsonObject::stringValueForKey(d, f.name, QString());
            // The null default marks an unusable value.
            if (!text.isNull())
                f.set(*model, sys::Value(text));
        } else if (!NSDictionaryJsonObject::shouldDefalutValue(d, f.name)) {
            f.set(*model, sys::Value(NSDictionaryJsonObject::intValueForkey(d, f.name, 0)));
        }
    }
    return model;
}
