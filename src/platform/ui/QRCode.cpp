#include "ui/QRCode.h"

#include <qrencode.h>

#include <QImage>

#include <memory>

namespace ui {

namespace {

struct QRcodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using QRcodePtr = std::unique_ptr<QRcode, QRcodeFree>;

QRcodePtr qrCodeEncode(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray bytes = text.toUtf8();
    // Version 0 asks for the smallest version that holds the data; the mask is chosen by the
    // library's penalty rules.
    return QRcodePtr(QRcode_encodeData(int(bytes.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_H));
}

}  // namespace

int QRCode::moduleCount(const QString &text)
{
    const QRcodePtr code = qrCodeEncode(text);
    return code ? code->width : 0;
}

QRCode::Matrix QRCode::modules(const QString &text)
{
    Matrix matrix;
    const QRcodePtr code = qrCodeEncode(text);
    if (!code)
        return matrix;
    matrix.side = code->width;
    matrix.dark.resize(size_t(code->width) * size_t(code->width));
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

Image QRCode::image(const QString &text, int pixels)
{
    const QRcodePtr code = qrCodeEncode(text);
    if (!code || pixels <= 0)
        return Image();
    const int width = code->width;
    const int module = pixels / width;
    if (module < 1)
        return Image();
    const int margin = (pixels - module * width) / 2;
    QImage out(pixels, pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < width; ++y) {
        const unsigned char *row = code->data + y * width;
        for (int x = 0; x < width; ++x) {
            // Bit 0 of each byte is the module's colour; the other bits describe its role.
            if (!(row[x] & 1))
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
