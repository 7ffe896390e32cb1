// Image operations of the nuvo group: solid colours, snapshots of views and texts, tinted and
// scaled copies and the frosted glass.
#pragma once

#include "ui/Color.h"
#include "ui/DrawingContext.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {
class View;
}

namespace UIImagenuvo {

// The app's helper answers this name: the screen's scale.
ui::Image imageWithColor(const ui::Color &color, const ui::Size &size);
// The view's subtree at its bounds size, one pixel a point.
ui::Image imageFromView(ui::View *view);
// The text centred in a canvas of twice the size, as an image of scale 2 (so `size` points),
// always drawn in its own colours.
ui::Image imageFromAttributtedText(const ui::AttributedString &text, const ui::Size &size);
ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color);
ui::Image imageWithGradientTintColor(const ui::Image &image, const ui::Color &color);
// Fill with the colour, draw the image in `mode`, then once more in destination-in unless that
// was the mode, so the image's own transparency stays.
ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color, ui::BlendMode mode);
ui::Image zq_imageWithRenderingOriginal(const ui::Image &image);
// The image stretched over a canvas of `size`, one pixel a point.
ui::Image zq_imageScaleToSize(const ui::Image &image, const ui::Size &size);
// The frosted glass: the image under its own heavy blur (saturation `level`, inside `mask`'s
// shape when given) and a white veil at 0.3. Null, with a log line, for an image under 1
// point either way, or an image or mask without pixels.
ui::Image blurryImage(const ui::Image &image, const ui::Image *mask, double level);

}  // namespace UIImagenuvo
