/*
 * Turns call arguments into the values a request carries, and flattens a tree of such values into
 * form fields by recursion, the key growing with each level until a leaf is reached.
 */
#include "api/APIParameters.h"

namespace APIParameters {

sys::Value text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

sys::Value integer(qint64 value)
{
    return value;
}

sys::Value flag(bool value)
{
    return qint64(value ? 1 : 0);
}

sys::Value real(float value)
{
    // A float widened to double would be sent as 0.10000000149011612 instead of 0.1.
    return QString::number(double(value), 'g', 7).toDouble();
}

void appendFormFields(const QString &key, const sys::Value &value, sys::HttpFields *fields,
    const std::function<std::optional<QString>(const sys::Value &)> &leafText)
{
    // An empty key marks the root, whose entries keep their bare names: {a: {b: [1, 2]}} gives
    // a[b][]=1 and a[b][]=2. An empty container adds no field.
    if (auto d = value.dictionary()) {
        for (const auto &[sub, item] : d->items())
            appendFormFields(key.isEmpty() ? sub : key + u'[' + sub + u']', item, fields, leafText);
    } else if (auto a = value.array()) {
        for (const auto &item : a->items())
            appendFormFields(key + QStringLiteral("[]"), item, fields, leafText);
    } else if (const std::optional<QString> text = leafText(value)) {
        fields->append({key, *text});
    }
}

}  // namespace APIParameters
