/*
 * Builds images by drawing: solid colours, view snapshots, centred text, tints, scaled copies and
 * a frosted blur. The two named tints differ only in the blend mode they pass to the general one.
 * blurryImage works on raw pixels through ImagePixelFilters, passing them back and forth between
 * two buffers, and then layers the result over the source. Input that can't be drawn mostly gives
 * a null image, and blurryImage also logs the reason.
 */
#include "framework/UIImagenuvo.h"

#include "framework/ImagePixelFilters.h"
#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/Screen.h"
#include "ui/View.h"

#include <QPainter>

namespace UIImagenuvo {

namespace {
const char *const kLog = "image";

QString describe(const ui::Image &image)
{
    const ui::Size s = image.size();
    return sys::format("<image %.2f x %.2f @%.fx>", s.width(), s.height(), image.scale());
}

bool emptySize(const ui::Size &size)
{
    return !(size.width() > 0 && size.height() > 0);
}
}  // namespace

ui::Image imageWithColor(const ui::Color &color, const ui::Size &size)
{
    return UIImageutils::imageWithColor(color, size);
}

ui::Image imageFromView(ui::View *view)
{
    if (!view || emptySize(view->bounds().size()))
        return ui::Image();
    return view->snapshot(1);
}

ui::Image imageFromAttributtedText(const ui::AttributedString &text, const ui::Size &size)
{
    if (emptySize(size))
        return ui::Image();
    // The canvas has twice the size at scale 1 and is marked as scale 2 at the end, so the result
    // measures `size` points again. The text is not enlarged with it: for size 20 x 20, text of 30
    // x 10 is drawn at (5, 15) on 40 x 40 and shows as 15 x 5 points.
    const ui::Size canvas(size.width() * 2, size.height() * 2);
    const ui::Size textSize
        = ui::boundingSize(text, ui::Size(ui::kGreatestFinite, ui::kGreatestFinite), 0);
    ui::DrawingContext context(canvas, false, 1);
    const ui::Point at(
        (canvas.width() - textSize.width()) / 2, (canvas.height() - textSize.height()) / 2);
    context.drawText(text, ui::Rect(at, textSize));
    return context.image().withScale(2).withRenderingMode(ui::Image::RenderingMode::Original);
}

ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color)
{
    // DestinationIn keeps the colour only where the image is opaque, which gives a flat
    // silhouette.
    return imageWithTintColor(image, color, ui::BlendMode::DestinationIn);
}

ui::Image imageWithGradientTintColor(const ui::Image &image, const ui::Color &color)
{
    // Overlay mixes the image's light and dark into the colour, so its shading survives.
    return imageWithTintColor(image, color, ui::BlendMode::Overlay);
}

ui::Image imageWithTintColor(const ui::Image &image, const ui::Color &color, ui::BlendMode mode)
{
    if (image.isNull() || emptySize(image.size()))
        return ui::Image();
    const ui::Rect all(ui::Point(0, 0), image.size());
    ui::DrawingContext context(image.size(), false, ui::Screen::scale());
    context.setFillColor(color);
    // The colour goes first, as the blend modes treat what is already on the canvas as the
    // destination.
    context.fill(all);
    context.drawImage(image, all, mode, 1);
    // Other modes leave colour outside the image's shape, so a second draw cuts it off. After
    // DestinationIn that would apply the alpha twice, turning 0.5 into 0.25.
    if (mode != ui::BlendMode::DestinationIn)
        context.drawImage(image, all, ui::BlendMode::DestinationIn, 1);
    return context.image();
}

ui::Image zq_imageWithRenderingOriginal(const ui::Image &image)
{
    return image.withRenderingMode(ui::Image::RenderingMode::Original);
}

ui::Image zq_imageScaleToSize(const ui::Image &image, const ui::Size &size)
{
    if (emptySize(size))
        return ui::Image();
    ui::DrawingContext context(size, false, 1);
    context.drawImage(image, ui::Rect(ui::Point(0, 0), size));
    return context.image();
}

ui::Image blurryImage(const ui::Image &image, const ui::Image *mask, double level)
{
    const ui::Size size = image.size();
    if (size.width() < 1 || size.height() < 1) {
        sys::logError(kLog,
            "*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@",
            size.width(), size.height(), describe(image));
        return ui::Image();
    }
    if (image.isNull()) {
        sys::logError(kLog, "*** error: image must be backed by a CGImage: %@", describe(image));
        return ui::Image();
    }
    if (mask && mask->isNull()) {
        sys::logError(
            kLog, "*** error: maskImage must be backed by a CGImage: %@", describe(*mask));
        return ui::Image();
    }
    const double scale = ui::Screen::scale();
    const ui::Rect all(ui::Point(0, 0), size);
    // Top-left origin here: the upside-down flip of a bottom-left canvas is not needed.
    ui::DrawingContext a(size, false, scale);
    a.drawImage(image, all);
    // Both buffers need the same size and 32-bit format, because one stride serves for both in the
    // filters below.
    QImage effectA = a.image().pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage effectB(effectA.size(), QImage::Format_ARGB32_Premultiplied);
    effectB.fill(Qt::transparent);
    const int w = effectA.width();
    const int h = effectA.height();
    const int stride = int(effectA.bytesPerLine());
    // The box follows the screen's scale, not `level`, which affects only the saturation.
    const int r = ImagePixelFilters::frostedBoxSize(scale);
    // Three box passes come close to a Gaussian blur. They go A to B, B to A and A to B, so the
    // result ends in B.
    ImagePixelFilters::boxConvolve(effectA.constBits(), effectB.bits(), w, h, stride, r);
    ImagePixelFilters::boxConvolve(effectB.constBits(), effectA.bits(), w, h, stride, r);
    ImagePixelFilters::boxConvolve(effectA.constBits(), effectB.bits(), w, h, stride, r);
    QImage effect = effectB;
    if (ImagePixelFilters::needsSaturation(level)) {
        // A's pixels are no longer needed after the third pass, so it can take the saturated
        // result.
        ImagePixelFilters::multiplyMatrix(effectB.constBits(), effectA.bits(), w, h, stride,
            ImagePixelFilters::saturationMatrix(level));
        effect = effectA;
    }
    if (mask) {
        // The effect shows only where the mask is opaque.
        QPainter clip(&effect);
        // The mask is stretched over the whole effect. The painter ends with this block, before
        // the effect is drawn below.
        clip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        clip.setRenderHint(QPainter::SmoothPixmapTransform);
        mask->draw(clip, ui::Rect(0, 0, w, h));
    }
    ui::DrawingContext out(size, false, scale);
    // The sharp image lies underneath, so it shows wherever the mask removed the effect. The white
    // fill comes last and covers both.
    out.drawImage(image, all);
    out.drawImage(ui::Image(effect, scale), all);
    out.setFillColor(ui::Color::white(1, 0.3));
    out.fill(all);
    return out.image();
}

}  // namespace UIImagenuvo
