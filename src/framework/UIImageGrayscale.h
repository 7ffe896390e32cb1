// The grey copy of an image.
#pragma once

#include "ui/Image.h"

namespace UIImageGrayscale {

// One pixel a point (fractions dropped); grey = 0.3 red + 0.59 green + 0.11 blue, truncated.
ui::Image convertToGrayscale(const ui::Image &image);

}  // namespace UIImageGrayscale
