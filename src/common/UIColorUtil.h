// Colours from six-digit hexadecimal texts, on which the app's named palette is built.
#pragma once

#include "ui/Color.h"

#include <QString>

namespace UIColorUtil {

// Blanks trimmed and upper-cased; a leading "0X" and then "#" dropped (only from texts of six
// or more characters); exactly six characters left give red, green and blue, each pair read
// as far as its hexadecimal digits go. Any other text gives the clear colour.
ui::Color colorWithHexString(const QString &text, double alpha);
ui::Color colorWithHexString(const QString &text);

}  // namespace UIColorUtil
