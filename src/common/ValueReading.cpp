#include "ValueReading.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ValueReading {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Index of the first character after leading white space.
qsizetype skipSpace(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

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
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulated as a negative number so that the smallest value fits.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    bool overflow = false;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (overflow)
            continue;
        if (acc < (kMin + digit) / 10) {
            overflow = true;
            continue;
        }
        acc = acc * 10 - digit;
    }
    if (overflow)
        return negative ? kMin : std::numeric_limits<qint64>::max();
    if (negative)
        return acc;
    return acc == kMin ? std::numeric_limits<qint64>::max() : -acc;
}

int leadingInt32(const QString &text)
{
    const qint64 v = leadingInt64(text);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

double leadingDouble(const QString &text)
{
    const qsizetype start = skipSpace(text);
    qsizetype i = start;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    const qsizetype mantissa = i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    bool exponentNegative = false;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-')) {
            exponentNegative = text.at(j) == u'-';
            ++j;
        }
        if (j < n && isAsciiDigit(text.at(j))) {
            while (j < n && isAsciiDigit(text.at(j)))
                ++j;
            i = j;
        }
    }
    // from_chars reads the C form whatever the process locale says.
    const QByteArray ascii = text.mid(mantissa, i - mantissa).toLatin1();
    double value = 0;
    const auto result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = exponentNegative ? 0.0 : HUGE_VAL;
    return negative ? -value : value;
}

bool leadingBool(const QString &text)
{
    qsizetype i = skipSpace(text);
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

int toInt32(const sys::Value &v, int def)
{
    if (v.isString())
        return leadingInt32(v.toString());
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
    return v.isNumber() ? v.toString() : QString();
}

}  // namespace ValueReading
