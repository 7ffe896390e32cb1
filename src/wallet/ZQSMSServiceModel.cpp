/*
 * Reads the SMS history: one field table names each record's JSON keys, a single object becomes a
 * record through fromJSON(), and listFromJSON() runs that over an array's items.
 */
#include "wallet/ZQSMSServiceModel.h"

#include "common/IMJSONAdapter.h"

const sys::FieldTable &ZQSMSServiceModel::fields()
{
    using M = ZQSMSServiceModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQSMSServiceModel"),
        {
            sys::field("ID", &M::ID).json("id"),
            sys::field("type", &M::type).json("opType"),
            sys::field("operationCount", &M::operationCount).json("opCount"),
            sys::field("operationInfo", &M::operationInfo).json("opInfo"),
            sys::field("status", &M::status).json("status"),
            sys::field("successCount", &M::successCount).json("succCount"),
            sys::field("failCount", &M::failCount).json("failCount"),
            sys::field("referId", &M::referId).json("referId"),
            sys::field("createTime", &M::createTime).json("createTime"),
        });
    return table;
}

QList<QPair<QString, QString>> ZQSMSServiceModel::propertyMapperOf(const sys::FieldTable &table)
{
    QList<QPair<QString, QString>> pairs;
    // Keeps only a field's first JSON key path; a field declared without one is paired with an
    // empty string, because value(0) falls back to a default.
    for (const sys::Field &f : table.fields())
        pairs.append({f.name, f.jsonKeyPaths.value(0)});
    return pairs;
}

const QList<QPair<QString, QString>> &ZQSMSServiceModel::modelCustomPropertyMapper()
{
    // Built on the first call and kept, so the reference returned stays valid for later callers.
    static const QList<QPair<QString, QString>> map = propertyMapperOf(fields());
    return map;
}

ZQSMSServiceModelPtr ZQSMSServiceModel::fromJSON(const sys::Value &json)
{
    if (!json.isDictionary())
        return nullptr;
    return IMJSONAdapter::modelOfClass<ZQSMSServiceModel>(json);
}

std::optional<QList<ZQSMSServiceModelPtr>> ZQSMSServiceModel::listFromJSON(const sys::Value &json)
{
    const sys::ArrayPtr array = json.array();
    if (!array)
        return std::nullopt;
    QList<ZQSMSServiceModelPtr> list;
    for (const sys::Value &item : array->items()) {
        // Items that are not objects are dropped, so the list may be shorter than the array: an
        // object, a number and an object give two records.
        if (ZQSMSServiceModelPtr record = fromJSON(item))
            list.append(record);
    }
    return list;
}
