/*
 * Encodes text into a square of QR modules through a function taken from a loaded module, then
 * scales that square up into an image. Both moduleCount() and image() go through modules(), so a
 * side of 0 is the one sign of failure they handle.
 */
#include "ui/QRCode.h"

#include "sys/Module.h"
#include "ui/qrencode/QREncodeModule.h"

#include <QImage>

#include <algorithm>

// Where the build put the QR encoder's module (generated).
extern const char kOrbiloQREncodeModule[];

namespace ui {

int QRCode::moduleCount(const QString &text)
{
    return modules(text).side;
}

QRCode::Matrix QRCode::modules(const QString &text)
{
    Matrix matrix;
    if (text.isEmpty())
        return matrix;
    // Looked up once, at the first non-empty text; the result is kept for later calls, even a null
    // one.
    static const qrencode::Encode encode
        = sys::moduleEntry<qrencode::Encode>(kOrbiloQREncodeModule, qrencode::kEntryPointName);
    if (!encode)
        return matrix;
    matrix.side = encode(text.toUtf8(), &matrix.dark);
    return matrix;
}

Image QRCode::image(const QString &text, int pixels)
{
    const Matrix code = modules(text);
    if (code.side == 0 || pixels <= 0)
        return Image();
    const int width = code.side;
    // For 100 pixels and a side of 29, each module gets 3 pixels and the margin is (100 - 87) / 2
    // = 6, leaving 7 on the right and bottom.
    const int module = pixels / width;
    if (module < 1)
        return Image();
    const int margin = (pixels - module * width) / 2;
    QImage out(pixels, pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!code.isDark(x, y))
                continue;
            for (int dy = 0; dy < module; ++dy) {
                auto *line = reinterpret_cast<QRgb *>(out.scanLine(margin + y * module + dy));
                std::fill(line + margin + x * module, line + margin + (x + 1) * module, black);
            }
        }
    }
    return Image(out, 1);
}

}  // namespace ui
