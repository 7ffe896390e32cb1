/*
 * Describes a stored search word to the JSON mapping as a table of fields, and builds models from
 * an array of dictionaries through that table. Each field ties a JSON key to a getter and a
 * setter, so mapped values pass through the same setters as other callers' values, trimming
 * included.
 */
#include "framework/SearchHistoryModel.h"

#include "sys/JsonAdapter.h"

const sys::FieldTable &SearchHistoryModel::fields()
{
    using M = SearchHistoryModel;
    // Built on the first call and shared by later ones; the lambdas capture nothing and work on
    // the model they are given.
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("SearchHistoryModel"),
        {
            sys::field(
                QStringLiteral("name"), sys::FieldKind::String,
                [](const sys::Model &m) {
                    const QString name = static_cast<const M &>(m).name();
                    // A null string goes out as an empty value, but an empty non-null one goes out
                    // as text, so the two stay distinct.
                    return name.isNull() ? sys::Value() : sys::Value(name);
                },
                [](sys::Model &m, const sys::Value &v) {
                    // A missing value becomes a null string, which setName ignores, so the old
                    // name stays. The query's setter below has no such check and is overwritten
                    // with null.
                    static_cast<M &>(m).setName(v.isNothing() ? QString() : v.toString());
                })
                .json(QStringLiteral("name")),
            sys::field(
                QStringLiteral("query"), sys::FieldKind::String,
                [](const sys::Model &m) {
                    const QString query = static_cast<const M &>(m).query();
                    return query.isNull() ? sys::Value() : sys::Value(query);
                },
                [](sys::Model &m, const sys::Value &v) {
                    static_cast<M &>(m).setQuery(v.isNothing() ? QString() : v.toString());
                })
                .json(QStringLiteral("query")),
            sys::field(
                QStringLiteral("type"), sys::FieldKind::Int64,
                [](const sys::Model &m) { return sys::Value(static_cast<const M &>(m).type()); },
                [](sys::Model &m, const sys::Value &v) { static_cast<M &>(m).setType(v.toInt()); })
                .json(QStringLiteral("type")),
        });
    return table;
}

void SearchHistoryModel::setName(const QString &name)
{
    if (name.isNull())
        return;
    _name = name.trimmed();
}

QList<SearchHistoryModelPtr> SearchHistoryModel::initWithNSArrayDic(const sys::Value &array)
{
    QList<SearchHistoryModelPtr> models;
    const sys::ArrayPtr items = array.array();
    if (!items)
        return models;
    const auto adapter = sys::JsonAdapter::standard();
    for (const sys::Value &item : items->items()) {
        if (!item.dictionary())
            continue;
        // A failed mapping adds nothing, so the result can be shorter than the array and its
        // indexes need not match.
        if (SearchHistoryModelPtr model = adapter->modelOfClass<SearchHistoryModel>(item))
            models << model;
    }
    return models;
}
