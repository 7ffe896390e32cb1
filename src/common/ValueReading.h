// Conversions of JSON scalars that the app's and the modules' JSON readers share: strings and
// numbers read as the platform's numeric string reads do, with saturation at the type's range.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace ValueReading {

// True for a string or a number (booleans included).
bool isNumberOrString(const sys::Value &v);

// Leading decimal integer after optional white space and sign; no digits gives 0; a value
// beyond the range gives the range's end.
qint64 leadingInt64(const QString &text);
int leadingInt32(const QString &text);
// Longest decimal floating-point text at the start (sign, digits, fraction, exponent).
double leadingDouble(const QString &text);
// Y, y, T, t or a digit 1 to 9 after white space, an optional sign and leading zeros.
bool leadingBool(const QString &text);

// A number or a string converted to the type (fractions truncated toward zero, out-of-range
// values saturated); any other value gives `def`.
int toInt32(const sys::Value &v, int def = 0);
qint64 toInt64(const sys::Value &v, qint64 def = 0);
float toFloat(const sys::Value &v, float def = 0);
double toDouble(const sys::Value &v, double def = 0);
bool toBool(const sys::Value &v, bool def = false);

// A number's default text: integral values as plain digits, booleans as 1 and 0, fractions in
// their shortest decimal form.
QString numberText(const sys::Value &v);

}  // namespace ValueReading
