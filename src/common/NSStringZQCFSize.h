// Text measuring of the foundation module: the size a text takes in a font within a box.
#pragma once

#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Text.h"

#include <QString>

namespace NSStringZQCFSize {

// Wrapped within `size` with the line-break mode, measured from the line fragments with the
// font's leading; width and height rounded up to whole points.
ui::Size zqcf_maxSizeWithConstrainedSize(
    const QString &text, const ui::Size &size, const ui::Font &font, ui::LineBreak lineMode);

}  // namespace NSStringZQCFSize
