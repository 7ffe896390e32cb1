/*
 * Reads a number or truth value from the front of a text and ignores whatever follows it. Each
 * reader skips spaces, takes at most one sign and then walks the digits itself, so a text without
 * a usable value gives 0 or false, not an error. Results that do not fit are clamped, integers to
 * the ends of their range and doubles to infinity or zero.
 */
#include "sys/NumericText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sys::NumericText {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

}  // namespace

qint64 leadingInteger(const QString &s)
{
    qsizetype i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    // Accumulated as a negative number so that the smallest value fits.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    for (; i < s.size() && isAsciiDigit(s.at(i)); ++i) {
        const int digit = s.at(i).unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With acc at
        // -922337203685477580, a digit 8 passes and gives exactly kMin, while a 9 raises the bound
        // to -922337203685477579 and stops here.
        if (acc < (kMin + digit) / 10)
            return negative ? kMin : std::numeric_limits<qint64>::max();
        acc = acc * 10 - digit;
    }
    if (negative)
        return acc;
    // kMin has no positive counterpart, so "9223372036854775808" without a minus gives the
    // maximum.
    return acc == kMin ? std::numeric_limits<qint64>::max() : -acc;
}

qint64 saturatedInteger(double d)
{
    if (std::isnan(d))
        return 0;
    // 2^63 is exact as a double; every double below it in magnitude converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

double leadingDouble(const QString &s)
{
    const qsizetype n = s.size();
    qsizetype i = skipSpace(s);
    bool negative = false;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    const qsizetype mantissa = i;
    // Decimal magnitude of the first non-zero digit, for telling overflow from underflow.
    qint64 magnitude = 0;
    bool seenNonZero = false;
    qsizetype digits = 0;
    for (; i < n && isAsciiDigit(s.at(i)); ++i, ++digits) {
        seenNonZero = seenNonZero || s.at(i) != u'0';
        if (seenNonZero)
            ++magnitude;
    }
    if (i < n && s.at(i) == u'.') {
        for (++i; i < n && isAsciiDigit(s.at(i)); ++i, ++digits) {
            // Zeros right after the point push the magnitude down: "0.001" ends at -2, "12.5" at
            // 2.
            if (!seenNonZero && s.at(i) == u'0')
                --magnitude;
            seenNonZero = seenNonZero || s.at(i) != u'0';
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        // Looks ahead with `j` so that an "e" without digits is left out: "2em" reads as 2.
        qsizetype j = i + 1;
        bool exponentNegative = false;
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-')) {
            exponentNegative = s.at(j) == u'-';
            ++j;
        }
        if (j < n && isAsciiDigit(s.at(j))) {
            qint64 exponent = 0;
            // Capped so that a long run of exponent digits cannot overflow the sum.
            for (; j < n && isAsciiDigit(s.at(j)); ++j)
                exponent = std::min<qint64>(exponent * 10 + (s.at(j).unicode() - u'0'), 1000000);
            magnitude += exponentNegative ? -exponent : exponent;
            i = j;
        }
    }
    // from_chars reads the C form whatever the process locale says.
    const QByteArray ascii = s.mid(mantissa, i - mantissa).toLatin1();
    double value = 0;
    const auto result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    // from_chars reports both directions with this one code: "1e400" has magnitude 401 and becomes
    // infinity, "1e-400" has -399 and becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

bool leadingBool(const QString &s)
{
    qsizetype i = skipSpace(s);
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    if (i >= s.size())
        return false;
    const QChar c = s.at(i);
    // "-007" is true through its 7; "0.5" is false, as the zero is skipped and the point decides.
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

}  // namespace sys::NumericText
