// The app's own image helpers: solid, rounded and bordered images for button and bar
// backgrounds, bordered, grey, darkened, tinted and masked copies, an image of a view and the
// background of a pop-up bubble with an arrow. Every operation draws off screen and returns.
#pragma once

#include "ui/Color.h"
#include "ui/DrawingContext.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {
class View;
}

// The rounded rectangle the bordered copy clips to and strokes: quadratic corners of radius
// `r`, from (x + r, y) clockwise back to that point (not explicitly closed).
ui::Path ZQRoundedRectPath(double x, double y, double w, double h, double r);

namespace UIImageutils {

// `size` points filled with the colour, at the screen's scale; null for an empty size.
ui::Image imageWithColor(const ui::Color &color, const ui::Size &size);
// One point of the colour, which stretches to any size.
ui::Image imageWithColor(const ui::Color &color);
// The same one point; the frame does not matter.
ui::Image buttonImageFromColor(const ui::Color &color, const ui::Rect &frame);
// A (2r + 1)-point square of the colour with corners of radius r, resizable with caps
// r + 0.5 at top and left and r at bottom and right.
ui::Image imageWithColor(const ui::Color &color, double cornerRadius);
// A clear (2r + 3)-point square framed by a 1-point border.
ui::Image imageWithBorderColor(const ui::Color &borderColor, double cornerRadius);
ui::Image imageWithBorderColor(
    const ui::Color &borderColor, const ui::Color &innerColor, double cornerRadius);
// A (2r + 3)-point square of the inner colour framed by the bordered copy below.
ui::Image imageWithBorderColor(const ui::Color &borderColor, double borderWidth,
    const ui::Color &innerColor, double cornerRadius);
// The view drawn at its bounds size and the screen's scale.
ui::Image imageWithView(ui::View *view);
// A view of the size with rounded, clipped corners, a border and the fill as background, drawn
// by imageWithView.
ui::Image roundedRectangleImage(const ui::Size &size, const ui::Color &color,
    const ui::Color &borderColor, double borderWidth, double cornerRadius);
// An 8-bit grey copy without alpha (transparent parts turn black) of the image's size in whole
// points, at scale 1, upright; null for an image under one point.
ui::Image grayImage(const ui::Image &image);

// Operations on a given image (w x h points).

// Stretched over `size`, one pixel a point.
ui::Image renderAtSize(const ui::Image &image, const ui::Size &size);
// The mask's size at scale 1, showing the image scaled to cover it, centred, inside the mask's
// opaque parts.
ui::Image maskWithImage(const ui::Image &image, const ui::Image &mask);
// The image's shape in one colour, w x h at scale 1.
ui::Image maskWithColor(const ui::Image &image, const ui::Color &color);
// As grayImage(image), but keeping the image's scale and orientation.
ui::Image grayImageKeepingScale(const ui::Image &image);
// The image inside a frame of `borderWidth` clipped to ZQRoundedRectPath, at the screen's
// scale: (w + 2b) x (h + 2b), resizable with caps r on every side, or half its height and
// width when r is 0.
ui::Image imageWithBorderColor(const ui::Image &image, const ui::Color &color, double cornerRadius);
ui::Image imageWithBorderColor(
    const ui::Image &image, const ui::Color &color, double borderWidth, double cornerRadius);
// A clear image 2s (and 4 more with the shadow) points larger than the image with a 1-point
// rectangle stroked inside; the image itself is not drawn.
ui::Image imageWithColoredBorder(
    const ui::Image &image, unsigned borderSize, const ui::Color &color, bool withShadow);
// Drawn in multiply mode at the alpha, at the screen's scale; an alpha outside 0...1 is 0.5.
ui::Image imageByApplyingAlpha(const ui::Image &image, double alpha);
// The image at its own scale with the whole rectangle filled with the colour in `mode`
// (source-atop unless given).
ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color);
ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color, ui::BlendMode mode);
// The image at its size and scale with black at alpha 0.46 laid over its opaque parts only.
ui::Image highlightImage(const ui::Image &image);
// The same with white at alpha 0.5.
ui::Image highlightWhiteImage(const ui::Image &image);

// The pop-up bubble, at the screen's scale. Edges: 1 top, 2 left, 4 bottom, 8 right.
enum BubbleEdge {
    kBubbleEdgeNone = 0,
    kBubbleEdgeTop = 1,
    kBubbleEdgeLeft = 2,
    kBubbleEdgeBottom = 4,
    kBubbleEdgeRight = 8
};
// The body W x (H - ah) under a top or above a bottom arrow `arrowSize` wide and high, offset
// `offset` from the middle; a left or right arrow, which no screen uses, and any other edge
// give a clear W x H image.
ui::Image arrowPopBgImage(const ui::Size &size, const ui::Color &color, double cornerRadius,
    const ui::Size &arrowSize, int edge, double offset);
// The body: W x (H - ah) for a top or bottom arrow, (W - aw) x H for a left or right one,
// W x H otherwise, a rounded rectangle of the colour over all of it.
ui::Image getPopBgRoundedRectImagePath(const ui::Size &size, const ui::Color &color,
    double cornerRadius, const ui::Size &arrowSize, int edge);
ui::Image getPopBgRoundedRectImagePath(
    const ui::Size &size, const ui::Color &color, double cornerRadius);
// A W x H image holding the arrow's triangle: apex in the middle of the edge, base on the
// opposite one, for the top and bottom edges; nothing for the others.
ui::Image getPopBgArrowImagePath(const ui::Size &size, const ui::Color &color, int edge);

}  // namespace UIImageutils
