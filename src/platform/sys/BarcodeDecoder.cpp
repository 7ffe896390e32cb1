#include "sys/BarcodeDecoder.h"

#include <zbar.h>

#include <cmath>

namespace sys {

namespace {

zbar::zbar_symbol_type_t barcodeDecoderZbarType(BarcodeDecoder::Symbology symbology)
{
    switch (symbology) {
    case BarcodeDecoder::Symbology::QRCode:
        return zbar::ZBAR_QRCODE;
    case BarcodeDecoder::Symbology::EAN13:
        return zbar::ZBAR_EAN13;
    case BarcodeDecoder::Symbology::EAN8:
        return zbar::ZBAR_EAN8;
    case BarcodeDecoder::Symbology::Code128:
        return zbar::ZBAR_CODE128;
    }
    return zbar::ZBAR_NONE;
}

std::optional<BarcodeDecoder::Symbology> barcodeDecoderSymbology(zbar::zbar_symbol_type_t type)
{
    switch (type) {
    case zbar::ZBAR_QRCODE:
        return BarcodeDecoder::Symbology::QRCode;
    case zbar::ZBAR_EAN13:
        return BarcodeDecoder::Symbology::EAN13;
    case zbar::ZBAR_EAN8:
        return BarcodeDecoder::Symbology::EAN8;
    case zbar::ZBAR_CODE128:
        return BarcodeDecoder::Symbology::Code128;
    default:
        return std::nullopt;
    }
}

}  // namespace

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
    // zbar reads 8-bit grey ("Y800"); the crop is cut before it sees the picture, so a code
    // outside the area cannot be read at all.
    const QImage grey = frame.copy(area).convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());

    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    for (Symbology symbology : _symbologies)
        zbar::zbar_image_scanner_set_config(
            scanner, barcodeDecoderZbarType(symbology), zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t *image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar::zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);

    std::optional<Symbol> found;
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(image); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            const std::optional<Symbology> kind
                = barcodeDecoderSymbology(zbar::zbar_symbol_get_type(symbol));
            if (!kind)
                continue;
            Symbol result;
            result.symbology = *kind;
            result.data = QByteArray(
                zbar::zbar_symbol_get_data(symbol), int(zbar::zbar_symbol_get_data_length(symbol)));
            // zbar hands QR texts over converted to UTF-8; the linear codes are ASCII.
            result.text = QString::fromUtf8(result.data);
            found = result;
            break;
        }
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return found;
}

}  // namespace sys
