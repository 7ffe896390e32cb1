// The payment module's string helpers: text measures for hand-made layouts, the ID-number
// mask, digit checks and the integer reading that error codes go through.
#pragma once

#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Text.h"

#include <QString>

namespace NSStringzqpUtils {

// The text wrapped by words within `width`, any height, measured from the line fragments.
ui::Size zqp_sizeWithFont(const QString &text, const ui::Font &font, double width);
// The bounding size within `size` with the font's leading, width and height rounded up.
ui::Size zqp_maxSizeWithConstrainedSize(const QString &text, const ui::Size &size,
    const ui::Font &font, const ui::ParagraphStyle &paragraphStyle);
ui::Size zqp_maxSizeWithConstrainedSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode);
// The width of that bounding size, rounded up.
double zqp_widthWithSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode);

// Unchanged below 8 characters; else the first 3, "****" and the last 4.
QString zqp_idNumhiddenStr(const QString &text);
// True for the empty text and for ASCII digits only.
bool zqp_isOnlyNumber(const QString &text);
// The ASCII digits of the text, in order.
QString zqp_removeNonNumberStr(const QString &text);
// The leading integer (white space, a sign, digits); no digits give 0, beyond 64 bits the end
// of the range.
qint64 zqp_errorIntegerValue(const QString &text);

}  // namespace NSStringzqpUtils
