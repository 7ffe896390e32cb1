// Reads QR codes and linear barcodes (EAN-13, EAN-8, Code 128) out of camera frames with
// libzbar (a module loaded when the first frame is scanned, see sys/Module.h), optionally only
// inside a part of the frame. Each call makes its own zbar scanner, so decoders may be used
// from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace sys {

class BarcodeDecoder {
public:
    enum class Symbology { QRCode, EAN13, EAN8, Code128 };

    struct Symbol {
        Symbology symbology = Symbology::QRCode;
        QString text;  // the data as UTF-8 text
        QByteArray data;  // the data as decoded
    };

    // Reads the kinds given (all four when empty).
    explicit BarcodeDecoder(QList<Symbology> symbologies = {});

    // The first code found in `frame` inside `crop` (normalised to the frame: 0..1 on both axes;
    // an empty crop means the whole frame). A code only partly inside the crop is not read.
    std::optional<Symbol> decode(const QImage &frame, const QRectF &crop = QRectF()) const;

    // The crop in the frame's pixels: `crop` scaled to `size`, rounded outwards and clipped to
    // the frame; the whole frame for an empty crop.
    static QRect pixelCrop(const QSize &size, const QRectF &crop);

private:
    QList<Symbology> _symbologies;
};

}  // namespace sys
