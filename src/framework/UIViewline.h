// Plain line views for the caller to add: a frame or size and a colour, or the line grey.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class View;
}

namespace UIViewline {

// Red, green and blue 229, opaque.
ui::Color lineGrey();
ui::View *lineWithColor(const ui::Color &color, const ui::Rect &frame);
ui::View *lineWithColor(const ui::Color &color, const ui::Size &size);
ui::View *graylineWithFrame(const ui::Rect &frame);
ui::View *graylineWithSize(const ui::Size &size);
// Half a point high.
ui::View *graylineWithWidth(double width);

}  // namespace UIViewline
