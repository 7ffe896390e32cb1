// The UI kit's image helpers: filled, resized and grey images and rendering modes.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace UIImageZQCKUitls {

// `size` points of the colour at scale 1 (one pixel a point); null for an empty size.
ui::Image zqck_imageWithColor(const ui::Color &color, const ui::Size &size);
// Stretched over `size` at scale 1.
ui::Image zqck_imageToSize(const ui::Image &image, const ui::Size &size);
// An 8-bit grey copy without alpha of the image's size in whole points, keeping its scale and
// orientation; null when there is no bitmap to make.
ui::Image zqck_grayImage(const ui::Image &image);
ui::Image zqck_imageWithRenderingOriginal(const ui::Image &image);
ui::Image zqck_imageWithRenderingTemplate(const ui::Image &image);

}  // namespace UIImageZQCKUitls
