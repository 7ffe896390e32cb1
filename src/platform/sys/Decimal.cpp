/*
 * Builds decimals from texts, integers and JSON values, computes with them and writes them back as
 * text. Arithmetic runs in 128 bits and ends in fromWide, which checks the range before narrowing;
 * fromString instead checks its digits before multiplying them out. A failure goes through refuse,
 * which fills the caller's Error if there is one and yields nullopt. The stored count stays within
 * ±kMaxMicros, so code here negates it freely.
 */
#include "sys/Decimal.h"

#include "sys/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace sys {

namespace {

constexpr qint64 kMaxMicros = std::numeric_limits<qint64>::max();
// Exponents beyond this are beyond any decimal that fits, whatever the digits; capping them
// keeps the scale arithmetic inside 64 bits.
constexpr qint64 kExponentCap = 1'000'000'000'000;

std::optional<Decimal> refuse(Error *error, Decimal::ErrorCode code)
{
    if (error) {
        QString message;
        switch (code) {
        case Decimal::NotANumber:
            message = QStringLiteral("not a decimal number");
            break;
        case Decimal::TooPrecise:
            message = QStringLiteral("more than six decimals");
            break;
        case Decimal::OutOfRange:
            message = QStringLiteral("beyond the range of a decimal");
            break;
        case Decimal::DivisionByZero:
            message = QStringLiteral("division by zero");
            break;
        }
        *error = Error(Decimal::kErrorDomain, code, message);
    }
    return std::nullopt;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// n / d rounded half away from zero; d is never 0.
__int128 roundedQuotient(__int128 n, __int128 d)
{
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 absR = r < 0 ? -r : r;
    const __int128 absD = d < 0 ? -d : d;
    // Doubling the remainder tests for a half without fractions: 5 / 2 leaves q = 2, r = 1, and 2
    // >= 2 moves q to 3. The direction comes from the operands' signs because q may already be 0
    // and carry none: -1 / 2 becomes -1.
    if (2 * absR >= absD)
        q += (n < 0) == (d < 0) ? 1 : -1;
    return q;
}

std::optional<Decimal> fromWide(__int128 micros, Error *error)
{
    // The lower bound is -kMaxMicros, not the lowest qint64, so fromMicros never refuses what
    // passes here and each failure carries OutOfRange.
    if (micros > kMaxMicros || micros < -kMaxMicros)
        return refuse(error, Decimal::OutOfRange);
    return Decimal::fromMicros(qint64(micros));
}

}  // namespace

std::optional<Decimal> Decimal::fromMicros(qint64 micros)
{
    if (micros < -kMaxMicros)
        return std::nullopt;
    return Decimal(micros);
}

std::optional<Decimal> Decimal::fromInteger(qint64 units, Error *error)
{
    // Widened before multiplying, since the product can exceed 64 bits; the largest integer that
    // passes is 9223372036854.
    return fromWide(__int128(units) * kUnit, error);
}

std::optional<Decimal> Decimal::fromString(const QString &text, Error *error)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // The significant digits, read left to right, and how many were after the point.
    QString digits;
    qint64 fractionLength = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            sawDigit = true;
            if (sawPoint)
                ++fractionLength;
            // Leading zeros carry nothing; after the point they still count in the scale.
            if (!digits.isEmpty() || c != u'0')
                digits += c;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough, so ".5" and "3." go on while "", "-" and
    // "." stop here.
    if (!sawDigit)
        return refuse(error, NotANumber);
    qint64 exponent = 0;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        const qsizetype exponentStart = i;
        for (; i < size && isDigit(text[i]); ++i)
            exponent = std::min(kExponentCap, exponent * 10 + (text[i].unicode() - u'0'));
        // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
        if (i == exponentStart)
            return refuse(error, NotANumber);
        if (negativeExponent)
            exponent = -exponent;
    }
    // The digit loop stops at the first character it cannot use, so a second point, a space or a
    // unit shows up here as unread text.
    if (i != size)
        return refuse(error, NotANumber);
    // Tested before the scale, so zero is accepted in any well-formed spelling, "0e99" and
    // "0.00000000" included, and "-0" loses its sign.
    if (digits.isEmpty())
        return Decimal();
    // value = digits x 10^scale, with the trailing zeros of the digits moved into the scale.
    qint64 scale = exponent - fractionLength;
    // "12.50" arrives as digits 1250 with scale -2 and leaves as 125 with scale -1. Without this
    // step "0.10000000", at scale -8, would fail the precision test below. The first digit is
    // never 0, so the loop ends before the digits run out.
    while (digits.endsWith(u'0')) {
        digits.chop(1);
        ++scale;
    }
    // The last digit is now nonzero, so a scale under -6 means a real digit past the sixth
    // decimal, as in "1e-7".
    if (scale < -kScale)
        return refuse(error, TooPrecise);
    // Millionths = digits x 10^(scale + 6): more than 19 digits never fit in 64 bits.
    if (qint64(digits.size()) + scale + kScale > 19)
        return refuse(error, OutOfRange);
    // Unsigned because nineteen digits can exceed qint64 but not quint64; the range is tested
    // before the cast. For 125 at scale -1, five multiplications by ten give 12500000, which is
    // 12.5.
    quint64 micros = 0;
    for (const QChar c : digits)
        micros = micros * 10 + (c.unicode() - u'0');
    for (qint64 k = 0; k < scale + kScale; ++k)
        micros *= 10;  // at most 19 digits in all: no wrap
    if (micros > quint64(kMaxMicros))
        return refuse(error, OutOfRange);
    return Decimal(negative ? -qint64(micros) : qint64(micros));
}

std::optional<Decimal> Decimal::fromValue(const Value &value, Error *error)
{
    if (value.isString())
        return fromString(value.toString(), error);
    if (value.isLargeUnsigned())
        return refuse(error, OutOfRange);
    if (value.isInt())
        return fromInteger(value.toInt(), error);
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Both special values are caught before the text route, where "inf" would be reported as
        // NotANumber instead of OutOfRange.
        if (std::isnan(d))
            return refuse(error, NotANumber);
        if (std::isinf(d))
            return refuse(error, OutOfRange);
        // The shortest text that reads back as the same double is the number the sender wrote.
        char buffer[64];
        // The text may come in exponent form, such as "1e-07", which fromString also reads. The
        // buffer is longer than any shortest double text, so the result's error code needs no
        // test.
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, d);
        return fromString(QString::fromLatin1(buffer, written.ptr - buffer), error);
    }
    return refuse(error, NotANumber);
}

std::optional<Decimal> Decimal::add(const Decimal &other, Error *error) const
{
    return fromWide(__int128(_micros) + other._micros, error);
}

std::optional<Decimal> Decimal::subtract(const Decimal &other, Error *error) const
{
    return fromWide(__int128(_micros) - other._micros, error);
}

std::optional<Decimal> Decimal::multiply(qint64 factor, Error *error) const
{
    return fromWide(__int128(_micros) * factor, error);
}

std::optional<Decimal> Decimal::multiply(const Decimal &other, Error *error) const
{
    // The raw product counts millionths of millionths, so one division by kUnit restores the
    // scale: 1.5 x 2.5 is 1500000 x 2500000 / 1000000 = 3750000.
    return fromWide(roundedQuotient(__int128(_micros) * other._micros, kUnit), error);
}

std::optional<Decimal> Decimal::divide(const Decimal &divisor, Error *error) const
{
    if (divisor._micros == 0)
        return refuse(error, DivisionByZero);
    // Scaling the numerator first keeps six decimals in the quotient: 2 / 3 is 2000000 x 1000000 /
    // 3000000, rounded to 666667.
    return fromWide(roundedQuotient(__int128(_micros) * kUnit, divisor._micros), error);
}

QString Decimal::toString() const
{
    const quint64 magnitude = _micros < 0 ? quint64(-_micros) : quint64(_micros);
    QString text = QString::number(magnitude / quint64(kUnit));
    if (const quint64 fraction = magnitude % quint64(kUnit)) {
        // The padding keeps zeros right after the point: 12.05 has the fraction 50000, which
        // becomes "050000" and then "05".
        QString decimals = QString::number(fraction).rightJustified(kScale, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return _micros < 0 ? u'-' + text : text;
}

QString Decimal::toFixed(int fractionDigits) const
{
    const int places = std::clamp(fractionDigits, 0, kScale);
    qint64 step = 1;
    // For two places step is 10000 and unit is 100: 1.005 is 1005000 / 10000 = 100.5, rounded to
    // 101, then split into 1 and 1 and padded to "1.01".
    for (int k = places; k < kScale; ++k)
        step *= 10;
    // In units of the last shown decimal; |_micros| / step never overflows.
    const qint64 rounded = qint64(roundedQuotient(_micros, step));
    const quint64 magnitude = rounded < 0 ? quint64(-rounded) : quint64(rounded);
    qint64 unit = 1;
    for (int k = 0; k < places; ++k)
        unit *= 10;
    QString text = QString::number(magnitude / quint64(unit));
    if (places > 0)
        text += u'.' + QString::number(magnitude % quint64(unit)).rightJustified(places, u'0');
    // The sign follows the rounded count, not _micros, so -0.004 at two places gives "0.00".
    return rounded < 0 ? u'-' + text : text;
}

}  // namespace sys
