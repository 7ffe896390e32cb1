/*
 * Reads loosely typed JSON scalars as fixed C++ types. Each conversion tries a string first,
 * through the leading-text readers, then a number, and falls back to the default for other kinds.
 * The default therefore does not stand in for unreadable text: a string without digits reads as 0,
 * not as `def`.
 */
#include "common/ValueReading.h"

#include "sys/NumericText.h"

#include <cmath>
#include <limits>

namespace ValueReading {

namespace {

// Converting a double outside the target's range is undefined behaviour, so both ends are checked
// before the cast. For int, 3e9 gives 2147483647 and -2.9 gives -2; NaN gives 0.
template <class T> T saturate(double d)
{
    if (std::isnan(d))
        return 0;
    // Compared as doubles: the largest 64-bit value rounds up to 2^63 here, which is out of range.
    if (d >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (d <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return T(d);
}

}  // namespace

bool isNumberOrString(const sys::Value &v)
{
    return v.isNumber() || v.isString();
}

qint64 leadingInt64(const QString &text)
{
    return sys::NumericText::leadingInteger(text);
}

int leadingInt32(const QString &text)
{
    // Read at 64 bits first so that the overflow can be seen: "3000000000" gives 2147483647
    // instead of wrapping.
    const qint64 v = leadingInt64(text);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

double leadingDouble(const QString &text)
{
    return sys::NumericText::leadingDouble(text);
}

bool leadingBool(const QString &text)
{
    return sys::NumericText::leadingBool(text);
}

int toInt32(const sys::Value &v, int def)
{
    if (v.isString())
        return leadingInt32(v.toString());
    // Doubles must be caught before the general number case, which reads through toInt and skips
    // saturate.
    if (v.isDouble())
        return saturate<int>(v.toDouble());
    if (v.isNumber()) {
        const qint64 i = v.toInt();
        if (i > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (i < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return int(i);
    }
    return def;
}

qint64 toInt64(const sys::Value &v, qint64 def)
{
    if (v.isString())
        return leadingInt64(v.toString());
    if (v.isDouble())
        return saturate<qint64>(v.toDouble());
    if (v.isNumber())
        return v.toInt();
    return def;
}

float toFloat(const sys::Value &v, float def)
{
    if (v.isString())
        return float(leadingDouble(v.toString()));
    if (v.isNumber())
        return float(v.toDouble());
    return def;
}

double toDouble(const sys::Value &v, double def)
{
    if (v.isString())
        return leadingDouble(v.toString());
    if (v.isNumber())
        return v.toDouble();
    return def;
}

bool toBool(const sys::Value &v, bool def)
{
    if (v.isString())
        return leadingBool(v.toString());
    if (v.isNumber())
        return v.toBool();
    return def;
}

QString numberText(const sys::Value &v)
{
    // Other kinds give a null text, which callers can tell from a number's text.
    return v.isNumber() ? v.toString() : QString();
}

}  // namespace ValueReading
