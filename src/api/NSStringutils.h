// The app's text guards (absent, null, blank), HTML tags, percent escapes, URL check and the
// text measures of hand-made layouts (sizes in points).
#pragma once

#include "sys/Value.h"
#include "ui/Geometry.h"

#include <QString>
#include <QStringList>

namespace ui {
class Font;
}  // namespace ui

namespace NSStringutils {

inline const QString kUrlPattern = QStringLiteral(
    "((http|ftp|https)://)(([a-zA-Z0-9\\._-]+\\.[a-zA-Z]{2,6})|([0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]"
    "{1,3}\\.[0-9]{1,3}))(:[0-9]{1,4})*(/[a-zA-Z0-9\\&%_\\./-~-]*)?");
inline const QString kHtmlTagPattern = QStringLiteral("<[^>]+>");

// Texts: nil is a null QString or a nil value; the JSON null counts as nil too.
bool isNil(const sys::Value &object);
// The object itself, or the empty text for nil or null.
sys::Value getStrByNil(const sys::Value &object);
// Nil, null, or empty once white space and line breaks are trimmed from both ends.
bool isBlankString(const sys::Value &object);
// "1" and ten digits.
bool isPhoneMobile(const QString &text);
// The default for nil or null, else the value as text.
QString defaultString(const sys::Value &string, const QString &defaultValue);
bool isUrl(const QString &text);
bool containsHTMLTag(const QString &text);
// The first tag is removed again and again until none is left.
QString stringByStrippingHTML(const QString &text);
// UTF-8 escapes of everything but ASCII letters, digits and "-._~".
QString encodeToPercentEscapeString(const QString &text);
// "+" becomes a space, then the escapes are decoded; a null text when they are not UTF-8.
QString decodeFromPercentEscapeString(const QString &text);

// The measures lay the text out from line-fragment origins with the font's leading.
// Width on one line (box: unlimited width, the point size high), raised to a whole number.
double stringLengthWithFont(const QString &text, const ui::Font &font);
// Height wrapped to `width`, plus 1, raised to a whole number.
double stringHeightWithFont(const QString &text, const ui::Font &font, double width);
// Bounding size wrapped within `size`, fractions kept.
ui::Size stringSizeWithFont(const QString &text, const ui::Font &font, const ui::Size &size);
// The lines of a label's text are measured by framework/NSStringutilsLabel.h.

}  // namespace NSStringutils
