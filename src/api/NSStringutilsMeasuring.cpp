// The text measures of NSStringutils.
#include "api/NSStringutils.h"

#include "ui/Font.h"
#include "ui/Text.h"

#include <cmath>

namespace NSStringutils {

namespace {

// All three measures share these flags, so widths, heights and bounding sizes follow the same
// layout rules; changing one flag here changes them all.
constexpr int kOptions
    = ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading | ui::kTruncatesLastVisibleLine;

// Rounded up in single precision, as the measures have always been.
double ceilFloat(double value)
{
    // Narrowing comes before rounding, so an excess too small for single precision adds no point:
    // 20.00000001 gives 20, not 21.
    return double(std::ceil(float(value)));
}

}  // namespace

double stringLengthWithFont(const QString &text, const ui::Font &font)
{
    const ui::Size size
        = ui::boundingSize(text, font, ui::Size(ui::kGreatestFinite, font.pointSize()), kOptions);
    return ceilFloat(size.width());
}

double stringHeightWithFont(const QString &text, const ui::Font &font, double width)
{
    const ui::Size size
        = ui::boundingSize(text, font, ui::Size(width, ui::kGreatestFinite), kOptions);
    // The extra point is added before rounding: 33.2 becomes 34.2 and then 35.
    return ceilFloat(size.height() + 1);
}

ui::Size stringSizeWithFont(const QString &text, const ui::Font &font, const ui::Size &size)
{
    return ui::boundingSize(text, font, size, kOptions);
}

}  // namespace NSStringutils
