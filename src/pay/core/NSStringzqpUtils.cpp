/*
 * Measures text through ui::boundingSize or NSStringZQCFSize, and masks or filters number strings
 * character by character. The helpers share no state.
 */
#include "pay/core/NSStringzqpUtils.h"

#include "common/NSStringZQCFSize.h"
#include "sys/NumericText.h"

#include <cmath>
#include <limits>

namespace NSStringzqpUtils {

ui::Size zqp_sizeWithFont(const QString &text, const ui::Font &font, double width)
{
    // Only the width limits the wrapping. The result is not rounded, unlike the sizes of the
    // function below.
    return ui::boundingSize(text, font, ui::Size(width, std::numeric_limits<double>::max()),
        ui::kUsesLineFragmentOrigin, ui::LineBreak::WordWrap);
}

ui::Size zqp_maxSizeWithConstrainedSize(const QString &text, const ui::Size &size,
    const ui::Font &font, const ui::ParagraphStyle &paragraphStyle)
{
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.paragraph = paragraphStyle;
    const ui::Size measured = ui::boundingSize(ui::AttributedString(text, attributes), size,
        ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading);
    // A height of 20.1 becomes 21: a view given the raw fraction could cut off its last line.
    return ui::Size(std::ceil(measured.width()), std::ceil(measured.height()));
}

ui::Size zqp_maxSizeWithConstrainedSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode)
{
    return NSStringZQCFSize::zqcf_maxSizeWithConstrainedSize(text, size, font, lineMode);
}

double zqp_widthWithSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode)
{
    return zqp_maxSizeWithConstrainedSize(text, size, font, lineMode).width();
}

QString zqp_idNumhiddenStr(const QString &text)
{
    if (text.size() < 8)
        return text;
    // An 18-character number hides 11 characters behind four stars, so the mask does not show the
    // length.
    return text.left(3) + QStringLiteral("****") + text.right(4);
}

bool zqp_isOnlyNumber(const QString &text)
{
    // The empty text never enters the loop and passes. Full-width digits lie outside the range and
    // fail.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString zqp_removeNonNumberStr(const QString &text)
{
    QString digits;
    // "1 38-00" gives "13800"; text without digits gives an empty string.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

qint64 zqp_errorIntegerValue(const QString &text)
{
    return sys::NumericText::leadingInteger(text);
}

}  // namespace NSStringzqpUtils
