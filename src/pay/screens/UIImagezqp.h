// The payment module's image helpers: its own images by name, solid-colour images, resized and
// grey copies and the always-original rendering.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>

namespace UIImagezqp {

// One point of the colour.
ui::Image zqp_imageWithColor(const ui::Color &color);
// `size` points of the colour at scale 1; null for an empty size.
ui::Image zqp_imageWithColor(const ui::Color &color, const ui::Size &size);
// The image of that name in the module's image folder; null when there is none.
ui::Image zqp_imageNamed(const QString &name);
// The image stretched over `size` at scale 1.
ui::Image zqp_imageToSize(const ui::Image &image, const ui::Size &size);
// A grey copy pixel for pixel, keeping the image's size, scale, orientation and transparency (a
// disabled row's icon keeps its size and shape); null for a null or empty image.
ui::Image zqp_grayImage(const ui::Image &image);
ui::Image zqp_imageWithRenderingOriginal(const ui::Image &image);

}  // namespace UIImagezqp
