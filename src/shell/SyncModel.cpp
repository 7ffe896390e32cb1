/*
 * Maps the answer's two JSON entries to models and turns the platform rule into a table row.
 */
#include "shell/SyncModel.h"

const sys::FieldTable &SyncModel::fields()
{
    using M = SyncModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("SyncModel",
        {
            sys::field("remind", &M::remind).json("remind"),
            sys::field("platformRule", &M::platformRule).json("platformRule"),
        });
    return t;
}

sys::ArrayPtr SyncModel::platfromRulePlistItem() const
{
    auto safe = [](const QString &text) { return text.isNull() ? QString("") : text; };
    // Stands in for an absent rule, so the list still has its one row, with empty title, text and
    // address.
    const RemindModel empty;
    const RemindModel &rule = platformRule ? *platformRule : empty;
    return sys::Array::create({sys::Value(sys::Dictionary::create({
        {"title", safe(rule.title)},
        {"detailText", safe(rule.content)},
        {"secondVC", "WebPageViewController"},
        {"url", safe(rule.url)},
    }))});
}
