// The second copy of the app's URL check, and text measures with fractions kept.
#pragma once

#include "ui/Geometry.h"
#include "ui/Text.h"

#include <QString>

namespace ui {
class Font;
}

namespace NSStringuntils {

// Same answer as NSStringutils::isUrl.
bool isUrl(const QString &text);
// Bounding size wrapped to `width` (unlimited height), from line-fragment origins with the
// font's leading; fractions kept.
ui::Size getSizeWithFont(const QString &text, const ui::Font &font, double width);
ui::Size getSizeWithFont(
    const QString &text, const ui::Font &font, double width, ui::LineBreak lineBreakMode);

}  // namespace NSStringuntils
