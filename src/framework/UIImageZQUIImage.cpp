/*
 * Makes new images by two routes: a DrawingContext where drawing is enough, and a QImage where the
 * bytes themselves are needed, as for the BMP and the blurs. Both work at scale 1, so the results
 * have one pixel a point whatever the source's scale. Sizes without area give a null image or
 * empty data instead of a canvas.
 */
#include "framework/UIImageZQUIImage.h"

#include "framework/ImagePixelFilters.h"
#include "ui/DrawingContext.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace UIImageZQUIImage {

namespace {
// Written as a negated test so that NaN counts as empty too, besides zero and negative sides.
bool emptySize(const ui::Size &size)
{
    return !(size.width() > 0 && size.height() > 0);
}

// The image drawn stretched into width x height pixels of `format`, cleared first.
QImage bitmap(const ui::Image &image, int width, int height, QImage::Format format)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    QImage pixels(width, height, format);
    // QImage is null when its memory can't be allocated, and a painter can't work on that.
    if (pixels.isNull())
        return QImage();
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    image.draw(painter, ui::Rect(0, 0, width, height));
    painter.end();
    return pixels;
}

// Fractions are dropped, so 10.7 x 0.9 points become 10 x 0 pixels and the result is null.
QImage pointBitmap(const ui::Image &image, QImage::Format format)
{
    const ui::Size s = image.size();
    return bitmap(image, int(s.width()), int(s.height()), format);
}

// BMP numbers are little-endian on every host. The caller must keep the offset and its four bytes
// inside the data, as nothing checks it here.
void put32(QByteArray &data, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, data.data() + offset);
}

void put16(QByteArray &data, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, data.data() + offset);
}
}  // namespace

ui::Image imageFromColor(const ui::Color &color)
{
    ui::DrawingContext context(ui::Size(5, 5), false, 1);
    context.setFillColor(color);
    context.fill(ui::Rect(0, 0, 5, 5));
    return context.image();
}

ui::Image scaleTo(const ui::Image &image, const ui::Size &size)
{
    if (emptySize(size))
        return ui::Image();
    ui::DrawingContext context(size, false, 1);
    context.drawImage(image, ui::Rect(ui::Point(0, 0), size));
    return context.image();
}

ui::Image subImage(const ui::Image &image, float x, float y, float w, float h)
{
    if (!(w > 0 && h > 0))
        return ui::Image();
    ui::DrawingContext context(ui::Size(w, h), false, 1);
    // Negative x and y cut from inside the image: at x = -10 the canvas starts with the image's
    // column 10.
    context.drawImage(image, ui::Rect(ui::Point(x, y), image.size()));
    return context.image();
}

ui::Image topAndLeftPartImage(const ui::Image &image, float w, float h)
{
    const ui::Size s = image.size();
    if (image.isNull() || !(w > 0 && h > 0))
        return ui::Image();
    // The smaller ratio makes the scaled image cover both sides: 200 x 100 into 50 x 50 gives f =
    // min(4, 2) = 2, a 100 x 50 image, and the right half is cut.
    const double f = std::min(s.width() / w, s.height() / h);
    const ui::Image scaled = scaleTo(image, ui::Size(s.width() / f, s.height() / f));
    return subImage(scaled, 0, 0, w, h);
}

ui::Image fixOrientation(const ui::Image &image)
{
    if (image.isNull() || image.orientation() == ui::Image::Orientation::Up)
        return image;
    // A new image is built from the pixels, so the scale and rendering mode have to be carried
    // over.
    return ui::Image(image.orientedPixels(), image.scale())
        .withRenderingMode(image.renderingMode());
}

QByteArray getBMPImageDataToSize(const ui::Image &image, const ui::Size &size)
{
    const int width = int(size.width());
    const int height = int(size.height());
    const QImage rgba = bitmap(image, width, height, QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return QByteArray();
    const int rowLength = 4 * width;
    // Four bytes a pixel already meet BMP's rule that rows end on a multiple of four, so no
    // padding is needed: 2 x 2 pixels take 54 + 2 * 8 = 70 bytes.
    const int total = 54 + height * rowLength;
    QByteArray data(total, '\0');
    data[0] = 'B';
    data[1] = 'M';
    put32(data, 2, quint32(total));
    // The pixels start after the 14-byte file header and the 40-byte info header. Fields not set
    // here stay zero from the fill, among them the compression, where zero means none.
    put32(data, 10, 54);
    put32(data, 14, 40);
    put32(data, 18, quint32(width));
    put32(data, 22, quint32(-height));  // negative: rows run from the top down
    put16(data, 26, 1);
    put16(data, 28, 32);
    char *out = data.data() + 54;
    for (int y = 0; y < height; ++y) {
        const uchar *row = rgba.constScanLine(y);
        for (int x = 0; x < width; ++x, out += 4) {
            // RGBA8888 fixes the byte order as red, green, blue, alpha on any host; BMP wants blue
            // first, so red and blue change places.
            out[0] = char(row[x * 4 + 2]);
            out[1] = char(row[x * 4 + 1]);
            out[2] = char(row[x * 4 + 0]);
            out[3] = char(row[x * 4 + 3]);
        }
    }
    return data;
}

QByteArray getBMPImageData(const ui::Image &image)
{
    return getBMPImageDataToSize(image, image.size());
}

ui::Image blur(const ui::Image &image)
{
    QImage rgba = pointBitmap(image, QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return ui::Image();
    ImagePixelFilters::smooth3x3(
        rgba.bits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()));
    return ui::Image(rgba, 1);
}

ui::Image blur(const ui::Image &image, double radius)
{
    // Tested before the bitmap is made, so an image that would not change keeps its own scale and
    // pixels.
    if (ImagePixelFilters::gaussianTapCount(radius) == 1)
        return image;
    QImage rgba = pointBitmap(image, QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return ui::Image();
    ImagePixelFilters::gaussianBlur(
        rgba.bits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), radius);
    return ui::Image(rgba, 1);
}

}  // namespace UIImageZQUIImage
