// Draws a text's QR code as a bitmap of exactly the asked size: whole-pixel modules, and the
// pixels that do not divide evenly left as a transparent margin around the symbol.
#pragma once

#include "ui/Image.h"

#include <QString>

#include <optional>

class ZQCreateQRImage final {
public:
    ZQCreateQRImage() = delete;

    // Nothing for an empty text, a negative size or a text too long for any version. The image
    // is size x size pixels (the size truncated), scale 1, RGBA without premultiplied alpha.
    static std::optional<ui::Image> createImageWithStr(const QString &str, double size);
};
