/*
 * Draws an image into a bitmap, turns the pixels grey in place and wraps them as an image of scale
 * 1.
 */
#include "framework/UIImageGrayscale.h"

#include "framework/ImagePixelFilters.h"

#include <QPainter>

namespace UIImageGrayscale {

ui::Image convertToGrayscale(const ui::Image &image)
{
    const ui::Size s = image.size();
    const int width = int(s.width());
    const int height = int(s.height());
    if (image.isNull() || width <= 0 || height <= 0)
        return ui::Image();
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through the image's transparent parts.
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    image.draw(painter, ui::Rect(0, 0, width, height));
    painter.end();
    ImagePixelFilters::grayscale(pixels);
    return ui::Image(pixels, 1);
}

}  // namespace UIImageGrayscale
