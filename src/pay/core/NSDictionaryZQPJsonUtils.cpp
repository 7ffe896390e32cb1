/*
 * Reads typed values out of a JSON dictionary for the payment module. The one-key scalar readers
 * pass straight to NSDictionaryJsonObject, so a change to its rules changes the payment readings
 * too. The several-key readers first settle on one key and then use the one-key reader. The
 * container readers look the value up here.
 */
#include "pay/core/NSDictionaryZQPJsonUtils.h"

#include "api/NSDictionaryJsonObject.h"

// The scalar, text and type readings are the app's own, rule for rule; only the container
// readings differ (the module hands out the stored container itself).
namespace NSDictionaryZQPJsonUtils {

namespace {

sys::Value zqpValueForKey(const sys::Value &d, const QString &key)
{
    // A value that holds no dictionary gives a null pointer here and so reads like an absent key.
    const sys::DictionaryPtr dictionary = d.dictionary();
    return dictionary ? dictionary->value(key) : sys::Value();
}

// The key that decides a reading over several keys, or a null text.
QString zqpFirstPresentKey(const sys::Value &d, const QStringList &keys)
{
    // Tests presence only, not whether the value can be read as the wanted type, so a present
    // value of the wrong kind still ends the search.
    for (const QString &key : keys) {
        if (!zqpValueForKey(d, key).isNothing())
            return key;
    }
    // Null is the mark for "no key found", which the callers test with isNull.
    return QString();
}

}  // namespace

int zqp_jsonTypeForKey(const sys::Value &d, const QString &key)
{
    return NSDictionaryJsonObject::jsonTypeForKey(d, key);
}

bool zqp_shouldDefalutValue(const sys::Value &d, const QString &key)
{
    return NSDictionaryJsonObject::shouldDefalutValue(d, key);
}

int zqp_intValueForkey(const sys::Value &d, const QString &key, int defaultValue)
{
    return NSDictionaryJsonObject::intValueForkey(d, key, defaultValue);
}

qint64 zqp_integerValueForKey(const sys::Value &d, const QString &key, qint64 defaultValue)
{
    return NSDictionaryJsonObject::integerValueForKey(d, key, defaultValue);
}

qint64 zqp_longLongValueForKey(const sys::Value &d, const QString &key, qint64 defalutValue)
{
    return NSDictionaryJsonObject::longLongValueForKey(d, key, defalutValue);
}

bool zqp_boolValueForKey(const sys::Value &d, const QString &key, bool defalutValue)
{
    return NSDictionaryJsonObject::boolValueForKey(d, key, defalutValue);
}

float zqp_floatValueForKey(const sys::Value &d, const QString &key, float defalutValue)
{
    return NSDictionaryJsonObject::floatValueForKey(d, key, defalutValue);
}

double zqp_doubleValueForKey(const sys::Value &d, const QString &key, double defalutValue)
{
    return NSDictionaryJsonObject::doubleValueForKey(d, key, defalutValue);
}

int zqp_intValueForkeys(const sys::Value &d, const QStringList &keys, int defaultValue)
{
    // With keys "a", "b" and the data {"a": [], "b": 5} the answer is defaultValue, not 5: "a" is
    // present and decides, and an array is no number.
    const QString key = zqpFirstPresentKey(d, keys);
    return key.isNull() ? defaultValue : zqp_intValueForkey(d, key, defaultValue);
}

qint64 zqp_longLongValueForKeys(const sys::Value &d, const QStringList &keys, qint64 defalutValue)
{
    // The same choice of key as in the int reader, but read at 64 bits, for values that an int
    // cannot hold.
    const QString key = zqpFirstPresentKey(d, keys);
    return key.isNull() ? defalutValue : zqp_longLongValueForKey(d, key, defalutValue);
}

QString zqp_stringValueForKey(const sys::Value &d, const QString &key, const QString &defaultValue)
{
    return NSDictionaryJsonObject::stringValueForKey(d, key, defaultValue);
}

sys::Value zqp_objectValueForKey(const sys::Value &d, const QString &key)
{
    // Keeps the value's own kind, so the caller has to check it before use.
    return NSDictionaryJsonObject::objectValueForKey(d, key);
}

sys::DictionaryPtr zqp_dictionaryValueForKey(const sys::Value &d, const QString &key)
{
    // The result is the container stored in d, not a copy, so a change made through it shows in d
    // as well. A value of another kind gives nullptr, which callers must test.
    return zqpValueForKey(d, key).dictionary();
}

sys::ArrayPtr zqp_arrayValueForKey(const sys::Value &d, const QString &key)
{
    // Shared with d in the same way as the dictionary above.
    return zqpValueForKey(d, key).array();
}

}  // namespace NSDictionaryZQPJsonUtils
