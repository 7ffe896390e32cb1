#include "leads/QMOrderItems.h"

#include "sys/JsonAdapter.h"
#include "sys/Logger.h"

const sys::FieldTable &QMOrderItems::fields()
{
    using M = QMOrderItems;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("QMOrderItems"),
        {
            sys::field("orderItems", &M::orderItems).json("items"),
            sys::field("orderDescription", &M::orderDescription).json("description"),
            sys::field("dialogText", &M::dialogText).json("dialog_text"),
        });
    return table;
}

std::shared_ptr<QMOrderItems> QMOrderItems::modelWithJson(const sys::Value &json)
{
    const sys::DictionaryPtr data = json.dictionary();
    if (!data)
        return nullptr;
    // The orders are read one by one, so that one element that is not an order does not cost
    // the others; the adapter reads the remaining keys.
    const sys::DictionaryPtr rest = data->mutableCopy();
    rest->remove(QStringLiteral("items"));
    sys::Error error;
    std::shared_ptr<QMOrderItems> items
        = sys::JsonAdapter::standard()->modelOfClass<QMOrderItems>(sys::Value(rest), &error);
    if (!items) {
        sys::logWarning("leads", "a pending reply the app cannot read: %@", error.description());
        return nullptr;
    }
    for (const QMOrderInfoModelPtr &order :
        QMOrderInfoModel::getOrderListWithArray(data->value(QStringLiteral("items"))))
        items->orderItems.push_back(order);
    return items;
}
