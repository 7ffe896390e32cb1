// The UI kit's colours from six-digit hexadecimal texts.
#pragma once

#include "ui/Color.h"

#include <QString>

namespace UIColorZQCKUtil {

// Blanks and line breaks trimmed, upper-cased; under six characters the clear colour; a
// leading "0X" and then "#" dropped; exactly six characters left give red, green and blue
// (a pair is read as far as its hexadecimal digits go, as the app's colours read it), any
// other text the clear colour.
ui::Color zqck_colorWithHexString(const QString &text, double alpha);
ui::Color zqck_colorWithHexString(const QString &text);

}  // namespace UIColorZQCKUtil
