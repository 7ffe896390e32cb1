// The app's own image helpers: solid colour images and the darkened copy a pressed picture shows.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace UIImageutils {

// `size` points filled with the colour, at the screen's scale; null for an empty size.
ui::Image imageWithColor(const ui::Color &color, const ui::Size &size);
// The image at its size and scale with black at alpha 0.46 laid over its opaque parts only.
ui::Image highlightImage(const ui::Image &image);

}  // namespace UIImageutils
