/*
 * Maps six text fields to JSON keys of the same names and turns a server array into models, one
 * for each entry. The conversion hands each object to the standard JSON adapter and collects the
 * results in the array's order.
 */
#include "shell/CountryMobileModel.h"

#include "sys/JsonAdapter.h"

const sys::FieldTable &CountryMobileModel::fields()
{
    using M = CountryMobileModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("CountryMobileModel"),
            {
                sys::field("name", &M::name).json("name"),
                sys::field("callCode", &M::callCode).json("callCode"),
                sys::field("index", &M::index).json("index"),
                sys::field("countryCode", &M::countryCode).json("countryCode"),
                sys::field("firstChar", &M::firstChar).json("firstChar"),
                sys::field("callName", &M::callName).json("callName"),
            });
    return table;
}

QList<std::shared_ptr<CountryMobileModel>> CountryMobileModel::initWithNSArrayDic(
    const sys::ArrayPtr &list)
{
    QList<std::shared_ptr<CountryMobileModel>> models;
    if (!list)
        return models;
    const auto adapter = sys::JsonAdapter::standard();
    for (const sys::Value &entry : list->items()) {
        std::shared_ptr<CountryMobileModel> model;
        if (entry.dictionary())
            model = adapter->modelOfClass<CountryMobileModel>(entry);
        // The adapter's null result is covered as well as an entry that is no object, so the list
        // holds no null pointer: object, number, object gives three models, the middle one blank.
        models << (model ? model : std::make_shared<CountryMobileModel>());
    }
    return models;
}
