/*
 * Turns the text into a matrix of modules and paints each one as an opaque black or white square
 * on a transparent image.
 */
#include "framework/ZQCreateQRImage.h"

#include "ui/QRCode.h"

#include <QImage>

#include <cmath>

std::optional<ui::Image> ZQCreateQRImage::createImageWithStr(const QString &str, double size)
{
    // The negated comparison also refuses NaN.
    if (str.isEmpty() || !(size >= 0))
        return std::nullopt;
    const ui::QRCode::Matrix matrix = ui::QRCode::modules(str);
    const int m = matrix.side;
    if (m == 0)
        return std::nullopt;
    // The cap keeps the conversion to int in range, even for an infinite size.
    const int n = int(std::trunc(std::min(size, 1.0e5)));
    QImage out(n, n, QImage::Format_RGBA8888);
    out.fill(QColor(0, 0, 0, 0));
    // For n = 100 and m = 29 a module is 3 pixels, 13 remain and the margin is 6, leaving 7 on the
    // far sides. When n < m it is 0 and nothing is painted.
    const int module = n / m;
    // The odd pixel of an uneven margin goes to the bottom and right.
    const int margin = (n % m) / 2;
    const QRgb black = qRgba(0, 0, 0, 255);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; module > 0 && y < m; ++y) {
        for (int x = 0; x < m; ++x) {
            const QRgb colour = matrix.isDark(x, y) ? black : white;
            for (int dy = 0; dy < module; ++dy)
                for (int dx = 0; dx < module; ++dx)
                    out.setPixel(margin + x * module + dx, margin + y * module + dy, colour);
        }
    }
    return ui::Image(out, 1);
}
