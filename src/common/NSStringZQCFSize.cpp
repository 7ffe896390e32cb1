/*
 * Measures a text within a box and returns whole-point sizes.
 */
#include "common/NSStringZQCFSize.h"

#include <cmath>

namespace NSStringZQCFSize {

ui::Size zqcf_maxSizeWithConstrainedSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode)
{
    const ui::Size measured = ui::boundingSize(
        text, font, size, ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading, lineMode);
    // Rounded up, never down, so the text still fits: 40.2 becomes 41.
    return ui::Size(std::ceil(measured.width()), std::ceil(measured.height()));
}

}  // namespace NSStringZQCFSize
