/*
 * Reads and edits JSON dictionaries held in values, falling back to defaults on wrong kinds. Reads
 * go through valueFor, and writes through store, which ignores frozen dictionaries. Container
 * reads also write: they copy the stored container and put the copy back in its place, and the
 * array edits rely on this to reach the parent. Since copies are shallow, a deep edit has to fetch
 * each level in turn from a mutable root.
 */
#include "api/NSDictionaryJsonObject.h"

#include "api/JsonUtils.h"
#include "common/ValueReading.h"

#include <charconv>

namespace NSDictionaryJsonObject {

namespace {

// A value that is no dictionary reads like an absent key, so callers need no kind check of their
// own.
sys::Value valueFor(const sys::Value &d, const QString &key)
{
    auto dict = d.dictionary();
    return dict ? dict->value(key) : sys::Value();
}

bool isScalar(const sys::Value &v)
{
    return v.isString() || v.isNumber();
}

// Stores only into a mutable dictionary; a frozen one (or no dictionary) is left alone.
void store(const sys::Value &d, const QString &key, const sys::Value &v)
{
    auto dict = d.dictionary();
    if (dict && dict->isMutable())
        dict->set(key, v);
}

// The array returned by arrayValueForKey is already stored back in a mutable parent, so changing
// it is enough. With a frozen parent the change lands in a detached copy and the parent stays as
// it was.
void putIntoArray(const sys::Value &d, const sys::Value &object, const QString &key, bool atHead)
{
    if (object.isNil())
        return;
    if (auto array = arrayValueForKey(d, key)) {
        if (atHead)
            array->insert(0, object);
        else
            array->append(object);
        return;
    }
    // Reached when the key holds no array: adding 7 where a string stood leaves [7]. The array is
    // created mutable.
    store(d, key, sys::Array::create({object}, true));
}

}  // namespace

int intValueForkey(const sys::Value &d, const QString &key, int defaultValue)
{
    return ValueReading::toInt32(valueFor(d, key), defaultValue);
}

qint64 integerValueForKey(const sys::Value &d, const QString &key, qint64 defaultValue)
{
    // The default is returned in place of a value that cannot be read, so a caller can tell a
    // missing entry from a stored 0 by passing another number.
    return ValueReading::toInt64(valueFor(d, key), defaultValue);
}

qint64 longLongValueForKey(const sys::Value &d, const QString &key, qint64 defalutValue)
{
    return ValueReading::toInt64(valueFor(d, key), defalutValue);
}

bool boolValueForKey(const sys::Value &d, const QString &key, bool defalutValue)
{
    return ValueReading::toBool(valueFor(d, key), defalutValue);
}

float floatValueForKey(const sys::Value &d, const QString &key, float defalutValue)
{
    return ValueReading::toFloat(valueFor(d, key), defalutValue);
}

double doubleValueForKey(const sys::Value &d, const QString &key, double defalutValue)
{
    return ValueReading::toDouble(valueFor(d, key), defalutValue);
}

QString stringValueForKey(const sys::Value &d, const QString &key, const QString &defaultValue)
{
    const sys::Value v = valueFor(d, key);
    // An empty string is returned as it is; the default does not replace it.
    if (v.isString())
        return v.toString();
    if (v.isNumber())
        return ValueReading::numberText(v);
    return defaultValue;
}

sys::Value objectValueForKey(const sys::Value &d, const QString &key)
{
    const sys::Value v = valueFor(d, key);
    // Turns an explicit JSON null into nil, so callers have only one kind of absence to test.
    return v.isNull() ? sys::Value() : v;
}

sys::DictionaryPtr dictionaryValueForKey(const sys::Value &d, const QString &key)
{
    auto stored = valueFor(d, key).dictionary();
    if (!stored)
        return nullptr;
    // Every call makes a fresh copy, even if the stored dictionary is already mutable. A pointer
    // from an earlier call therefore stops being the stored one, and later edits through it no
    // longer show in the parent.
    auto copy = stored->mutableCopy();
    store(d, key, copy);
    return copy;
}

sys::ArrayPtr arrayValueForKey(const sys::Value &d, const QString &key)
{
    auto stored = valueFor(d, key).array();
    if (!stored)
        return nullptr;
    auto copy = stored->mutableCopy();
    // Without this step, edits to the returned array would stay in the copy. In a frozen parent
    // nothing is stored, and the caller holds a detached array.
    store(d, key, copy);
    return copy;
}

int jsonTypeForKey(const sys::Value &d, const QString &key)
{
    return jsonTypeOfObject(valueFor(d, key));
}

bool shouldDefalutValue(const sys::Value &d, const QString &key)
{
    // Judges by kind alone: an empty string or a 0 counts as a usable value, while null,
    // containers and absent keys call for the default.
    return !isScalar(valueFor(d, key));
}

QString getError(const sys::Value &d)
{
    const sys::Value msg = valueFor(d, QStringLiteral("msg"));
    // An empty message is treated like a missing one, so the caller always gets text to show.
    if (msg.isString() && !msg.toString().isEmpty())
        return msg.toString();
    return kNoNetworkErrorText;
}

void setIntValue(const sys::Value &d, int value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setIntegerValue(const sys::Value &d, qint64 value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setLongValue(const sys::Value &d, qint64 value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setLongLongValue(const sys::Value &d, qint64 value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setBoolValue(const sys::Value &d, bool value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setFloatValue(const sys::Value &d, float value, const QString &key)
{
    // Widened through the float's shortest text, so 0.1f is stored, read and written as 0.1
    // rather than as the double nearest to the float.
    char text[32];
    // Writes the shortest decimal text that reads back as the same float; 32 characters are ample
    // for it. Reading that text as a double gives 0.1, where a direct cast of 0.1f gives about
    // 0.10000000149.
    const auto written = std::to_chars(text, text + sizeof text, value);
    // The plain cast is the fallback should the text not be written.
    double widened = value;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, widened);
    store(d, key, sys::Value(widened));
}

void setDoubleValue(const sys::Value &d, double value, const QString &key)
{
    store(d, key, sys::Value(value));
}

void setObject(const sys::Value &d, const sys::Value &object, const QString &key)
{
    store(d, key, object);
}

void removeValueForKey(const sys::Value &d, const QString &key)
{
    auto dict = d.dictionary();
    // Like store, leaves a frozen dictionary untouched.
    if (dict && dict->isMutable())
        dict->remove(key);
}

void addObject(const sys::Value &d, const sys::Value &object, const QString &key)
{
    putIntoArray(d, object, key, false);
}

void insertObjectHead(const sys::Value &d, const sys::Value &object, const QString &key)
{
    putIntoArray(d, object, key, true);
}

void removeObjectAt(const sys::Value &d, qint64 index, const QString &key)
{
    // The read replaces the stored array with its copy even when the index turns out to be
    // outside, so array pointers fetched earlier are detached either way. For two elements, index
    // 2 removes nothing.
    auto array = arrayValueForKey(d, key);
    if (array && index >= 0 && index < array->count())
        array->removeAt(index);
}

}  // namespace NSDictionaryJsonObject
