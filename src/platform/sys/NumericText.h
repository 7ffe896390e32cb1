// The platform's reads of numbers and truth values at the start of a text.
#pragma once

#include <QString>

namespace sys::NumericText {

// Optional spaces and one sign, then decimal digits; no digits give 0, a value beyond 64 bits
// the end of the range.
qint64 leadingInteger(const QString &s);
// Optional spaces and one sign, digits with an optional fraction, then an optional exponent; no
// digits give 0, an overflow an infinity, an underflow 0. Read in the C form whatever the locale.
double leadingDouble(const QString &s);
// A double as a 64-bit integer: the fraction cut off, values beyond the range (infinities
// included) saturate at its ends, NaN gives 0.
qint64 saturatedInteger(double d);
// "Y", "y", "T", "t" or a non-zero digit after optional spaces, one optional sign and zeros.
bool leadingBool(const QString &s);

}  // namespace sys::NumericText
