#include "sys/BarcodeDecoder.h"

#include "sys/Module.h"
#include "sys/zbar/ZbarModule.h"

#include <cmath>

// Where the build put the barcode reader's module (generated).
extern const char kOrbiloZbarModule[];

namespace sys {

static_assert(int(BarcodeDecoder::Symbology::QRCode) == zbarmodule::QRCode
    && int(BarcodeDecoder::Symbology::EAN13) == zbarmodule::EAN13
    && int(BarcodeDecoder::Symbology::EAN8) == zbarmodule::EAN8
    && int(BarcodeDecoder::Symbology::Code128) == zbarmodule::Code128);

BarcodeDecoder::BarcodeDecoder(QList<Symbology> symbologies) : _symbologies(std::move(symbologies))
{
    if (_symbologies.isEmpty())
        _symbologies = {Symbology::QRCode, Symbology::EAN13, Symbology::EAN8, Symbology::Code128};
}

QRect BarcodeDecoder::pixelCrop(const QSize &size, const QRectF &crop)
{
    const QRect whole(QPoint(0, 0), size);
    if (crop.isEmpty())
        return whole;
    const int left = int(std::floor(crop.left() * size.width()));
    const int top = int(std::floor(crop.top() * size.height()));
    const int right = int(std::ceil(crop.right() * size.width()));
    const int bottom = int(std::ceil(crop.bottom() * size.height()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(whole);
}

std::optional<BarcodeDecoder::Symbol> BarcodeDecoder::decode(
    const QImage &frame, const QRectF &crop) const
{
    if (frame.isNull())
        return std::nullopt;
    const QRect area = pixelCrop(frame.size(), crop);
    if (area.isEmpty())
        return std::nullopt;
    static const zbarmodule::Scan scan
        = moduleEntry<zbarmodule::Scan>(kOrbiloZbarModule, zbarmodule::kEntryPointName);
    if (!scan)
        return std::nullopt;
    // zbar reads 8-bit grey ("Y800"); the crop is cut before it sees the picture, so a code
    // outside the area cannot be read at all.
    const QImage grey = frame.copy(area).convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    unsigned kinds = 0;
    for (Symbology symbology : _symbologies)
        kinds |= 1u << int(symbology);

    Symbol result;
    const int kind = scan(pixels, grey.width(), grey.height(), kinds, &result.data);
    if (kind < 0)
        return std::nullopt;
    result.symbology = Symbology(kind);
    // zbar hands QR texts over converted to UTF-8; the linear codes are ASCII.
    result.text = QString::fromUtf8(result.data);
    return result;
}

}  // namespace sys
