// QR codes of texts as black-on-white images, encoded by libqrencode (a module loaded when the
// first code is made, see sys/Module.h).
#pragma once

#include "ui/Image.h"

#include <QString>

#include <vector>

namespace ui {

class QRCode {
public:
    // The symbol's modules, row by row, without a quiet zone.
    struct Matrix {
        int side = 0;
        std::vector<bool> dark;  // side * side entries
        [[nodiscard]] bool isDark(int x, int y) const { return dark[size_t(y * side + x)]; }
    };

    // The modules of `text` (UTF-8 bytes, 8-bit mode) at error-correction level H, the smallest
    // version that holds it and an automatic mask: the side in modules, 0 for an empty text or
    // one too long for the largest version.
    static int moduleCount(const QString &text);
    // The modules of that same code; side 0 for an empty or too-long text.
    static Matrix modules(const QString &text);
    // That code drawn into a `pixels` x `pixels` image at scale 1: black modules on white, each
    // module the same whole number of pixels, the pixels left over split as a white margin
    // (the extra one on the right and bottom). Null for an empty or too-long text, or when
    // `pixels` is smaller than the code's side in modules.
    static Image image(const QString &text, int pixels);
};

}  // namespace ui
