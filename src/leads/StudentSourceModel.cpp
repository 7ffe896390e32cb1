/*
 * Converts student leads between JSON and model objects through one field table, which the shared
 * JSON adapter works from in both directions. Unreadable input is dropped on the way in, so
 * callers get null or a shorter list.
 */
#include "leads/StudentSourceModel.h"

#include "sys/Error.h"
#include "sys/JsonAdapter.h"
#include "sys/Logger.h"

const sys::FieldTable &StudentSourceModel::fields()
{
    using M = StudentSourceModel;
    // Built once, on the first call. A new member also needs a row here to take part in the
    // conversion.
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("StudentSourceModel"),
            {
                sys::field("key", &M::key).json("key"),
                sys::field("time", &M::time).json("time"),
                sys::field("name", &M::name).json("name"),
                sys::field("mobile", &M::mobile).json("mobile"),
                sys::field("status", &M::status).json("status"),
                sys::field("statusName", &M::statusName).json("statusName"),
                sys::field("history", &M::history).json("history"),
                sys::field("type", &M::type).json("type"),
                sys::field("typeName", &M::typeName).json("typeName"),
            });
    return table;
}

StudentSourceModelPtr StudentSourceModel::modelWithJson(const sys::Value &json)
{
    if (!json.dictionary())
        return nullptr;
    sys::Error error;
    StudentSourceModelPtr model
        = sys::JsonAdapter::standard()->modelOfClass<StudentSourceModel>(json, &error);
    // A value that is not an object returned silently above; only a failed conversion is logged.
    if (!model)
        sys::logWarning("leads", "a lead the app cannot read: %@", error.description());
    return model;
}

QList<StudentSourceModelPtr> StudentSourceModel::modelsWithArray(const sys::Value &array)
{
    QList<StudentSourceModelPtr> leads;
    const sys::ArrayPtr items = array.array();
    if (!items)
        return leads;
    for (const sys::Value &item : items->items()) {
        // Null results are skipped: three items with one plain string among them give two leads.
        if (StudentSourceModelPtr lead = modelWithJson(item))
            leads.append(lead);
    }
    return leads;
}

sys::DictionaryPtr StudentSourceModel::toJson() const
{
    sys::DictionaryPtr json = sys::JsonAdapter::standard()->jsonFromModel(*this);
    // A failed conversion gives an empty dictionary, so callers need no null check.
    return json ? json : sys::Dictionary::create();
}
