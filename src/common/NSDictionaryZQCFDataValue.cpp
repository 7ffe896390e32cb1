/*
 * Reads typed values out of a dictionary. Each reader except ZQCF_urlForKey fetches the value
 * through valueFor and then converts it, through ValueReading for numbers and booleans or by a
 * kind check here. When the value does not fit, the caller's default comes back, or null for the
 * two container readers, which take no default.
 */
#include "common/NSDictionaryZQCFDataValue.h"

#include "common/ValueReading.h"

namespace NSDictionaryZQCFDataValue {

namespace {

// A null dictionary gives the same empty value as no entry at all, so the readers need no null
// check of their own.
sys::Value valueFor(const sys::DictionaryPtr &d, const QString &key)
{
    return d ? d->value(key) : sys::Value();
}

}  // namespace

int ZQCF_intForKey(const sys::DictionaryPtr &d, const QString &key, int defaultValue)
{
    return ValueReading::toInt32(valueFor(d, key), defaultValue);
}

qint64 ZQCF_integerForKey(const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue)
{
    return ValueReading::toInt64(valueFor(d, key), defaultValue);
}

// Same 64-bit reading as ZQCF_integerForKey, so any change there applies here too.
qint64 ZQCF_longForKey(const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue)
{
    return ZQCF_integerForKey(d, key, defaultValue);
}

qint64 ZQCF_longLongForKey(const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue)
{
    return ZQCF_integerForKey(d, key, defaultValue);
}

float ZQCF_floatForKey(const sys::DictionaryPtr &d, const QString &key, float defaultValue)
{
    return ValueReading::toFloat(valueFor(d, key), defaultValue);
}

double ZQCF_doubleForKey(const sys::DictionaryPtr &d, const QString &key, double defaultValue)
{
    return ValueReading::toDouble(valueFor(d, key), defaultValue);
}

bool ZQCF_boolForKey(const sys::DictionaryPtr &d, const QString &key, bool defaultValue)
{
    return ValueReading::toBool(valueFor(d, key), defaultValue);
}

QString ZQCF_stringForKey(
    const sys::DictionaryPtr &d, const QString &key, const QString &defaultValue)
{
    const sys::Value v = valueFor(d, key);
    // An empty string fails this test and the number test below, and so ends at the default.
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    if (v.isNumber())
        return ValueReading::numberText(v);
    return defaultValue;
}

sys::ArrayPtr ZQCF_arrayForKey(const sys::DictionaryPtr &d, const QString &key)
{
    auto a = valueFor(d, key).array();
    // Copied so that the caller does not hold the array stored in the dictionary.
    return a ? a->copy() : nullptr;
}

sys::DictionaryPtr ZQCF_dictionaryForKey(const sys::DictionaryPtr &d, const QString &key)
{
    auto inner = valueFor(d, key).dictionary();
    return inner ? inner->copy() : nullptr;
}

std::optional<double> ZQCF_dateForKey(
    const sys::DictionaryPtr &d, const QString &key, std::optional<double> defaultValue)
{
    const sys::Value v = valueFor(d, key);
    // Only a value of the date kind counts; a number of seconds is not converted and gives the
    // default.
    return v.isDate() ? std::optional<double>(v.toDate()) : defaultValue;
}

QUrl ZQCF_urlForKey(const sys::DictionaryPtr &, const QString &, const QUrl &defaultValue)
{
    return defaultValue;
}

QUrl ZQCF_urlForKeyFromUrlOrString(
    const sys::DictionaryPtr &d, const QString &key, const QUrl &defaultValue)
{
    const sys::Value v = valueFor(d, key);
    if (!v.isString() || v.toString().isEmpty())
        return defaultValue;
    // Strict parsing refuses what a URL may not hold (spaces, stray percent signs) instead of
    // mending it.
    const QUrl url(v.toString(), QUrl::StrictMode);
    // Valid does not mean absolute: "page.html" passes as a relative URL, while "a b" gives the
    // default.
    return url.isValid() ? url : defaultValue;
}

}  // namespace NSDictionaryZQCFDataValue
