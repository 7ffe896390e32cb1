// Image operations of the ZQUIImage group: small solid images, scaling and cutting, the
// camera orientation fix, the uncompressed BMP export and the two blurs.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QByteArray>

namespace UIImageZQUIImage {

// 5 x 5 points of the colour.
ui::Image imageFromColor(const ui::Color &color);
// The image stretched over `size`, one pixel a point.
ui::Image scaleTo(const ui::Image &image, const ui::Size &size);
// A w x h canvas with the image drawn at its own size, its top-left corner at (x, y).
ui::Image subImage(const ui::Image &image, float x, float y, float w, float h);
// w x h covered by the image scaled to cover it, anchored top-left, cut on the right or bottom.
ui::Image topAndLeftPartImage(const ui::Image &image, float w, float h);
// The pixels turned upright and the orientation up; an up image is returned as it is.
ui::Image fixOrientation(const ui::Image &image);
// A top-down 32-bit BMP of the image stretched to `size` (fractions dropped): 54 header bytes,
// then blue, green, red, alpha per pixel. Empty when no bitmap can be made.
QByteArray getBMPImageDataToSize(const ui::Image &image, const ui::Size &size);
QByteArray getBMPImageData(const ui::Image &image);
// The 3 x 3 smoothing; null when no bitmap can be made.
ui::Image blur(const ui::Image &image);
// The Gaussian blur of `radius`; the image itself when the kernel has one tap.
ui::Image blur(const ui::Image &image, double radius);

}  // namespace UIImageZQUIImage
