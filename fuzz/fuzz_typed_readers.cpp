// The typed readers of JSON values: every reader answers for every value, and the integer and
// text readers give back what a value plainly holds.
#include "api/NSDictionaryJsonObject.h"
#include "common/ValueReading.h"
#include "fuzz/FuzzSupport.h"
#include "sys/Json.h"

#include <cmath>

namespace {

// The value v must be the one held under key in dictionary, since the checks compare the readers'
// answers with it. Calls cast to void only have to return.
void readEverything(const sys::Value &dictionary, const QString &key, const sys::Value &v)
{
    using namespace NSDictionaryJsonObject;
    const qint64 i = integerValueForKey(dictionary, key, -7);
    (void)intValueForkey(dictionary, key, -7);
    (void)boolValueForKey(dictionary, key, true);
    (void)floatValueForKey(dictionary, key, 1.5f);
    (void)doubleValueForKey(dictionary, key, 1.5);
    const QString s = stringValueForKey(dictionary, key, QStringLiteral("none"));
    (void)objectValueForKey(dictionary, key);
    (void)dictionaryValueForKey(dictionary, key);
    (void)arrayValueForKey(dictionary, key);
    (void)jsonTypeForKey(dictionary, key);
    (void)shouldDefalutValue(dictionary, key);
    if (v.isInt())
        FUZZ_CHECK(i == v.toInt() && ValueReading::toInt64(v) == v.toInt());
    if (v.isString()) {
        // The fallback is accepted even for a string that is present; for an integer, -7 passes
        // only when it is the value itself.
        FUZZ_CHECK(s == v.toString() || s == QStringLiteral("none"));
        // The text's length makes a number whose digits are known: an empty string gives "-3", one
        // character "7916".
        const QString digits = QString::number(v.toString().size() * 7919 - 3);
        FUZZ_CHECK(ValueReading::toInt64(sys::Value(digits)) == digits.toLongLong());
    }
    // NaN never equals itself, so comparing it would fail; infinities are left out too.
    if (v.isDouble() && std::isfinite(v.toDouble()))
        FUZZ_CHECK(ValueReading::toDouble(v) == v.toDouble());
    (void)ValueReading::toInt32(v, 3);
    (void)ValueReading::toFloat(v, 3);
    (void)ValueReading::toBool(v, true);
    (void)ValueReading::numberText(v);
}

void walk(const sys::Value &v, int depth)
{
    // Bounds the recursion: the root is depth 0, and nothing below depth 64 is opened.
    if (depth > 64)
        return;
    if (auto d = v.dictionary()) {
        for (const auto &[key, item] : d->items()) {
            readEverything(v, key, item);
            walk(item, depth + 1);
        }
        // A nil value skips the comparisons, so the readers only have to return here.
        readEverything(v, QStringLiteral("absent key"), sys::Value());
    } else if (auto a = v.array()) {
        for (const auto &item : a->items())
            walk(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value value
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    walk(value, 0);
    // walk hands over dictionary entries only, so the root is wrapped under a key; a bare 5 then
    // reaches the readers too.
    if (!value.isNil())
        readEverything(sys::Value(sys::Dictionary::create({{QStringLiteral("k"), value}})),
            QStringLiteral("k"), value);
    return 0;
}
