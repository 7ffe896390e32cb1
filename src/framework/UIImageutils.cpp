#include "framework/UIImageutils.h"

#include "ui/DrawingContext.h"
#include "ui/Screen.h"

#include <QPainter>

namespace UIImageutils {

ui::Image imageWithColor(const ui::Color &color, const ui::Size &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return ui::Image();
    ui::DrawingContext context(size, false, ui::Screen::scale());
    context.setFillColor(color);
    context.fill(ui::Rect(ui::Point(0, 0), size));
    return context.image();
}

ui::Image highlightImage(const ui::Image &image)
{
    if (image.isNull())
        return image;
    QImage pixels = image.orientedPixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixels);
    // Source-atop weighs the black by each pixel's own alpha: the picture's mask is the clip.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(pixels.rect(), QColor::fromRgbF(0, 0, 0, 0.46f));
    painter.end();
    return ui::Image(pixels, image.scale());
}

}  // namespace UIImageutils
