// The UI kit's separator views: new plain views of a colour, not added anywhere.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class View;
}

namespace UIViewZQCKline {

ui::View *zqck_lineWithColor(const ui::Color &color, const ui::Rect &frame);
ui::View *zqck_lineWithColor(const ui::Color &color, const ui::Size &size);
// Red, green and blue 229.
ui::View *zqck_graylineWithFrame(const ui::Rect &frame);
ui::View *zqck_graylineWithSize(const ui::Size &size);
// Half a point high.
ui::View *zqck_graylineWithWidth(double width);

}  // namespace UIViewZQCKline
