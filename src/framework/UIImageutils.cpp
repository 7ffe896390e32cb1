/*
 * Builds a new bitmap per call and hands it back, leaving its inputs unchanged and sharing no
 * state between calls. The usual path is to turn down null or empty input with a null image, open
 * a canvas at scale 1, the screen's scale or the image's, draw in points and read the canvas back.
 * The grey and overlay helpers paint on raw pixels with QPainter instead. Several short overloads
 * only fill in defaults and pass on, so bordered images all end in one function that takes an
 * image and a border width. The bubble functions likewise build on each other: body and arrow are
 * made separately, then put together.
 */
#include "framework/UIImageutils.h"

#include "framework/UIImagenuvo.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QPainter>

#include <cmath>

ui::Path ZQRoundedRectPath(double x, double y, double w, double h, double r)
{
    // quadTo takes the end point first and the control point second, the reverse of QPainterPath.
    // The control point is the square corner the curve cuts off: for a 10 by 10 box at the origin
    // with r 2, the top edge runs from (2, 0) to (8, 0), then bends to (10, 2) around (10, 0).
    // With r 0 the curves shrink to points and leave a plain rectangle. The radius is not limited
    // here, so keep it within half the shorter side or the straight edges run backwards.
    ui::Path path;
    path.moveTo(ui::Point(x + r, y));
    path.lineTo(ui::Point(x + w - r, y));
    path.quadTo(ui::Point(x + w, y + r), ui::Point(x + w, y));
    path.lineTo(ui::Point(x + w, y + h - r));
    path.quadTo(ui::Point(x + w - r, y + h), ui::Point(x + w, y + h));
    path.lineTo(ui::Point(x + r, y + h));
    path.quadTo(ui::Point(x, y + h - r), ui::Point(x, y + h));
    path.lineTo(ui::Point(x, y + r));
    path.quadTo(ui::Point(x + r, y), ui::Point(x, y));
    return path;
}

namespace UIImageutils {

namespace {

bool utilsEmpty(const ui::Size &size)
{
    // Asking for "not both positive" rather than "either at most 0" also makes a NaN side count as
    // empty.
    return !(size.width() > 0 && size.height() > 0);
}

ui::Rect utilsRect(const ui::Size &size)
{
    return ui::Rect(ui::Point(0, 0), size);
}

// An 8-bit grey bitmap without alpha of `pixels`, with `source` drawn over all of it; what is
// transparent in the source stays the bitmap's initial black.
QImage utilsGreyBitmap(const QImage &source, const QSize &pixels)
{
    QImage canvas(pixels, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), pixels), source);
    painter.end();
    // Scaling and blending happen in RGB; only the finished picture is reduced to grey.
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

// The image with `color` laid over its own opaque parts only.
ui::Image utilsOverlay(const ui::Image &image, const QColor &color)
{
    if (image.isNull())
        return image;
    // The orientation is worked into the pixels here, so the result needs only the scale to keep
    // its size in points. The premultiplied format has the alpha channel that source-atop reads.
    QImage pixels = image.orientedPixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixels);
    // Source-atop weighs the colour by each pixel's own alpha: the picture's mask is the clip.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(pixels.rect(), color);
    painter.end();
    return ui::Image(pixels, image.scale());
}

}  // namespace

ui::Image imageWithColor(const ui::Color &color, const ui::Size &size)
{
    if (utilsEmpty(size))
        return ui::Image();
    ui::DrawingContext context(size, false, ui::Screen::scale());
    context.setFillColor(color);
    context.fill(utilsRect(size));
    return context.image();
}

ui::Image imageWithColor(const ui::Color &color)
{
    return UIImagenuvo::imageWithColor(color, ui::Size(1, 1));
}

ui::Image buttonImageFromColor(const ui::Color &color, const ui::Rect &)
{
    return imageWithColor(color);
}

ui::Image imageWithColor(const ui::Color &color, double cornerRadius)
{
    // One point is left between the corners for stretching. Radius 4 gives a 9-point square whose
    // caps take 4.5 and 4 points, so the half point in the middle is what stretches. Radius 0
    // still gives one point; at -0.5 or below nothing is left and the result is null.
    const double side = 2 * cornerRadius + 1;
    if (side <= 0)
        return ui::Image();
    ui::DrawingContext context(ui::Size(side, side), false, ui::Screen::scale());
    const ui::Path path = ui::Path::roundedRect(utilsRect(ui::Size(side, side)), cornerRadius);
    context.setFillColor(color);
    context.fill(path);
    // Width 0 is the thinnest line the bitmap draws, in the default (black) stroke colour.
    context.setLineWidth(0);
    context.stroke(path);
    return context.image().resizable(
        ui::EdgeInsets{cornerRadius + 0.5, cornerRadius + 0.5, cornerRadius, cornerRadius});
}

ui::Image imageWithBorderColor(const ui::Color &borderColor, double cornerRadius)
{
    return imageWithBorderColor(borderColor, ui::Color::clear(), cornerRadius);
}

ui::Image imageWithBorderColor(
    const ui::Color &borderColor, const ui::Color &innerColor, double cornerRadius)
{
    return imageWithBorderColor(borderColor, 1, innerColor, cornerRadius);
}

ui::Image imageWithBorderColor(const ui::Color &borderColor, double borderWidth,
    const ui::Color &innerColor, double cornerRadius)
{
    // The border goes around this square, not over it: radius 4 gives an 11-point square, and a
    // border of 1 makes the final image 13 points wide.
    const double side = 2 * cornerRadius + 3;
    const ui::Image inner = UIImagenuvo::imageWithColor(innerColor, ui::Size(side, side));
    return imageWithBorderColor(inner, borderColor, borderWidth, cornerRadius);
}

ui::Image imageWithView(ui::View *view)
{
    if (!view || utilsEmpty(view->bounds().size()))
        return ui::Image();
    return view->snapshot(ui::Screen::scale());
}

ui::Image roundedRectangleImage(const ui::Size &size, const ui::Color &color,
    const ui::Color &borderColor, double borderWidth, double cornerRadius)
{
    // The view exists only for this call and is drawn without being put on a screen. Its frame has
    // to be set before the snapshot, because imageWithView returns a null image for empty bounds.
    ui::ImageView view;
    view.setFrame(utilsRect(size));
    view.setCornerRadius(cornerRadius);
    view.setClipsToBounds(true);
    view.setBorderWidth(borderWidth);
    view.setBorderColor(borderColor);
    view.setBackgroundColor(color);
    return imageWithView(&view);
}

ui::Image grayImage(const ui::Image &image)
{
    const ui::Size size = image.size();
    // Fractions are cut off, not rounded: 10.7 by 5.2 points become 10 by 5 pixels, with the whole
    // picture squeezed into them. At 0.8 points a side becomes 0 and the result is null.
    const QSize pixels(int(size.width()), int(size.height()));
    if (image.isNull() || pixels.isEmpty())
        return ui::Image();
    return ui::Image(utilsGreyBitmap(image.orientedPixels(), pixels), 1);
}

ui::Image renderAtSize(const ui::Image &image, const ui::Size &size)
{
    if (utilsEmpty(size))
        return ui::Image();
    // Width and height are stretched independently, so the proportions change unless the caller
    // keeps them.
    ui::DrawingContext context(size, false, 1);
    context.drawImage(image, utilsRect(size));
    return context.image();
}

ui::Image maskWithImage(const ui::Image &image, const ui::Image &mask)
{
    const ui::Size maskSize = mask.size();
    const ui::Size size = image.size();
    if (image.isNull() || mask.isNull() || utilsEmpty(maskSize) || utilsEmpty(size))
        return ui::Image();
    // The larger ratio makes the image cover the mask in both directions; the smaller one would
    // leave gaps. For a 200 by 100 image and a 50 by 50 mask, f is max(0.25, 0.5) = 0.5, the image
    // is drawn 100 by 50 from x = -25, and the canvas cuts 25 points off each side.
    const double f = std::max(maskSize.width() / size.width(), maskSize.height() / size.height());
    const ui::Size scaled(size.width() * f, size.height() * f);
    ui::DrawingContext context(maskSize, false, 1);
    context.drawImage(image,
        ui::Rect(ui::Point((maskSize.width() - scaled.width()) / 2,
                     (maskSize.height() - scaled.height()) / 2),
            scaled));
    // Destination-in keeps what is already on the canvas, weighted by the mask's alpha, so the
    // image must be drawn first. The mask's colours play no part.
    context.drawImage(mask, utilsRect(maskSize), ui::BlendMode::DestinationIn, 1);
    return context.image();
}

ui::Image maskWithColor(const ui::Image &image, const ui::Color &color)
{
    const ui::Size size = image.size();
    if (image.isNull() || utilsEmpty(size))
        return ui::Image();
    ui::DrawingContext context(size, false, 1);
    context.setFillColor(color);
    context.fill(utilsRect(size));
    // The colour has to be on the canvas by now: this step keeps it only as far as the image is
    // opaque and takes nothing of the image's own colours.
    context.drawImage(image, utilsRect(size), ui::BlendMode::DestinationIn, 1);
    return context.image();
}

ui::Image grayImageKeepingScale(const ui::Image &image)
{
    if (image.isNull())
        return ui::Image();
    // The stored pixels, so that the kept orientation turns the grey copy as it did the image.
    const QImage &stored = image.pixels();
    const QSize pixels(int(stored.width() / image.scale()), int(stored.height() / image.scale()));
    if (pixels.isEmpty())
        return ui::Image();
    return ui::Image(utilsGreyBitmap(stored, pixels), image.scale())
        .withOrientation(image.orientation());
}

ui::Image imageWithBorderColor(const ui::Image &image, const ui::Color &color, double cornerRadius)
{
    return imageWithBorderColor(image, color, 1, cornerRadius);
}

ui::Image imageWithBorderColor(
    const ui::Image &image, const ui::Color &color, double borderWidth, double cornerRadius)
{
    const ui::Size size = image.size();
    // With b = 2 a 10 by 10 image gets a 14 by 14 canvas and sits at (2, 2), so the border adds to
    // the size and does not cover the picture.
    const double b = borderWidth;
    const ui::Size outer(size.width() + 2 * b, size.height() + 2 * b);
    if (image.isNull() || utilsEmpty(outer))
        return ui::Image();
    ui::DrawingContext context(outer, false, ui::Screen::scale());
    context.saveState();
    context.clip(ZQRoundedRectPath(0, 0, outer.width(), outer.height(), cornerRadius));
    context.drawImage(image, ui::Rect(ui::Point(b, b), size));
    // Drops the clip before the border is stroked; it is meant for the picture alone and would
    // otherwise also trim the line along the outer curve.
    context.restoreState();
    context.setStrokeColor(color);
    context.setLineWidth(b);
    // A stroke lies half on either side of its path. Moving the path in by b / 2 puts the line's
    // outer edge on the canvas edge and its inner edge on the picture: with b = 2 the path runs at
    // 1 and the line covers 0 to 2.
    context.stroke(
        ZQRoundedRectPath(b / 2, b / 2, outer.width() - b, outer.height() - b, cornerRadius));
    const double r = cornerRadius;
    // With radius 0 the caps meet in the middle, 7 and 7 of 14 points.
    const ui::EdgeInsets caps = r != 0 ? ui::EdgeInsets{r, r, r, r}
                                       : ui::EdgeInsets{outer.height() / 2, outer.width() / 2,
                                           outer.height() / 2, outer.width() / 2};
    return context.image().resizable(caps);
}

ui::Image imageWithColoredBorder(
    const ui::Image &image, unsigned borderSize, const ui::Color &color, bool withShadow)
{
    // The flag only adds a 2-point margin on each side and moves the rectangle in by it. A 100 by
    // 50 image with borderSize 3 and the flag set gives a 110 by 60 canvas and a 106 by 56
    // rectangle at (2, 2).
    const double e = withShadow ? 2 : 0;
    const ui::Size size = image.size();
    // The factor 2.0 moves the sum to floating point, so a large unsigned borderSize cannot wrap
    // around. At scale 1, truncating gives whole pixels.
    const ui::Size outer(std::trunc(size.width() + 2.0 * borderSize + 2 * e),
        std::trunc(size.height() + 2.0 * borderSize + 2 * e));
    if (image.isNull() || utilsEmpty(outer))
        return ui::Image();
    ui::DrawingContext context(outer, false, 1);
    context.setStrokeColor(color);
    context.setLineWidth(1);
    context.stroke(ui::Path::rect(ui::Rect(e, e, outer.width() - 2 * e, outer.height() - 2 * e)));
    return context.image();
}

ui::Image imageByApplyingAlpha(const ui::Image &image, double alpha)
{
    if (alpha > 1 || alpha < 0)
        alpha = 0.5;
    const ui::Size size = image.size();
    if (image.isNull() || utilsEmpty(size))
        return ui::Image();
    ui::DrawingContext context(size, false, ui::Screen::scale());
    // Multiplying onto a clear canvas leaves the source colours as they are, so the visible effect
    // is the fade by alpha.
    context.drawImage(image, utilsRect(size), ui::BlendMode::Multiply, alpha);
    return context.image();
}

ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color)
{
    return imageWithTintColor(image, color, ui::BlendMode::SourceAtop);
}

ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color, ui::BlendMode mode)
{
    const ui::Size size = image.size();
    if (image.isNull() || utilsEmpty(size))
        return ui::Image();
    ui::DrawingContext context(size, false, image.scale());
    context.drawImage(image, utilsRect(size));
    // Set only after the image is drawn, so that the mode governs the fill alone. The fill covers
    // the full rectangle: source-atop holds it to the image's opaque parts, while a mode that
    // ignores the image's alpha also colours the clear ones.
    context.setBlendMode(mode);
    context.setFillColor(color);
    context.fill(utilsRect(size));
    return context.image();
}

ui::Image highlightImage(const ui::Image &image)
{
    // Opaque white, 255, comes out at about 138, which is 54 percent of it.
    return utilsOverlay(image, QColor::fromRgbF(0, 0, 0, 0.46f));
}

ui::Image highlightWhiteImage(const ui::Image &image)
{
    // Opaque black comes out at about 128, while white stays white.
    return utilsOverlay(image, QColor::fromRgbF(1, 1, 1, 0.5f));
}

ui::Image arrowPopBgImage(const ui::Size &size, const ui::Color &color, double cornerRadius,
    const ui::Size &arrowSize, int edge, double offset)
{
    if (utilsEmpty(size))
        return ui::Image();
    const double w = size.width(), h = size.height();
    const double aw = arrowSize.width(), ah = arrowSize.height();
    ui::DrawingContext context(size, false, ui::Screen::scale());
    if (edge == kBubbleEdgeTop || edge == kBubbleEdgeBottom) {
        const ui::Image body
            = getPopBgRoundedRectImagePath(size, color, cornerRadius, arrowSize, edge);
        const ui::Image arrow = getPopBgArrowImagePath(size, color, edge);
        // The offset counts from the centred position and is not limited. On a 200 by 100 bubble
        // with a 20 by 10 arrow and offset 30, arrowX is 90 + 30 = 120; for a top edge the arrow
        // fills (120, 0) to (140, 10) and the body starts at y = 10.
        const double arrowX = (w - aw) / 2 + offset;
        if (edge == kBubbleEdgeTop) {
            // The arrow image is made at the full bubble size and shrinks to the arrow's size
            // here, whereas the body already has the size it is drawn at.
            context.drawImage(arrow, ui::Rect(arrowX, 0, aw, ah));
            context.drawImage(body, ui::Rect(0, ah, w, h - ah));
        } else {
            context.drawImage(arrow, ui::Rect(arrowX, h - ah, aw, ah));
            context.drawImage(body, ui::Rect(0, 0, w, h - ah));
        }
    }
    // Left and right arrows, which no screen asks for, and unknown edges draw nothing.
    return context.image();
}

ui::Image getPopBgRoundedRectImagePath(const ui::Size &size, const ui::Color &color,
    double cornerRadius, const ui::Size &arrowSize, int edge)
{
    ui::Size body = size;
    // The edge is compared as a whole value, not tested bit by bit: a combination such as top and
    // left, 3, matches neither branch and keeps the full size.
    if (edge == kBubbleEdgeTop || edge == kBubbleEdgeBottom)
        body = ui::Size(size.width(), size.height() - arrowSize.height());
    else if (edge == kBubbleEdgeLeft || edge == kBubbleEdgeRight)
        body = ui::Size(size.width() - arrowSize.width(), size.height());
    if (utilsEmpty(body))
        return ui::Image();
    ui::DrawingContext context(body, false, ui::Screen::scale());
    context.setFillColor(color);
    context.fill(ui::Path::roundedRect(utilsRect(body), cornerRadius));
    return context.image();
}

ui::Image getPopBgRoundedRectImagePath(
    const ui::Size &size, const ui::Color &color, double cornerRadius)
{
    return getPopBgRoundedRectImagePath(size, color, cornerRadius, ui::Size(0, 0), kBubbleEdgeNone);
}

ui::Image getPopBgArrowImagePath(const ui::Size &size, const ui::Color &color, int edge)
{
    if (utilsEmpty(size))
        return ui::Image();
    const double w = size.width(), h = size.height();
    ui::DrawingContext context(size, false, ui::Screen::scale());
    ui::Path triangle;
    if (edge == kBubbleEdgeTop) {
        // y grows downwards, so the top arrow has its apex at y = 0. At 200 by 100 the corners are
        // (100, 0), (0, 100) and (200, 100); the apex stays centred when arrowPopBgImage scales
        // the picture down.
        triangle.moveTo(ui::Point(w / 2, 0));
        triangle.lineTo(ui::Point(0, h));
        triangle.lineTo(ui::Point(w, h));
    } else if (edge == kBubbleEdgeBottom) {
        triangle.moveTo(ui::Point(w / 2, h));
        triangle.lineTo(ui::Point(w, 0));
        triangle.lineTo(ui::Point(0, 0));
    } else {
        // The canvas is still untouched, so other edges get a clear image of the full size, not a
        // null one.
        return context.image();
    }
    triangle.close();
    context.setFillColor(color);
    context.fill(triangle);
    return context.image();
}

}  // namespace UIImageutils
