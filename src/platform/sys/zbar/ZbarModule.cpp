/*
 * Runs libzbar over one grey frame and answers the kind and bytes of the first wanted code.
 * Scanner and image live only for the call, so no state is shared between scans.
 */
#include "sys/zbar/ZbarModule.h"

#include <zbar.h>

#include <type_traits>

namespace {

using sys::zbarmodule::Kind;

// Indexed by Kind, so the order must follow that enum.
constexpr zbar::zbar_symbol_type_t kZbarTypes[]
    = {zbar::ZBAR_QRCODE, zbar::ZBAR_EAN13, zbar::ZBAR_EAN8, zbar::ZBAR_CODE128};

int zbarKind(zbar::zbar_symbol_type_t type)
{
    for (int kind = Kind::QRCode; kind <= Kind::Code128; ++kind) {
        if (kZbarTypes[kind] == type)
            return kind;
    }
    return -1;
}

}  // namespace

// Each call makes its own scanner, so it may run on any thread.
extern "C" Q_DECL_EXPORT int orbiloZbarScan(
    const QByteArray &grey, int width, int height, unsigned kinds, QByteArray *data)
{
    data->clear();
    // Widened before multiplying, because 50000 × 50000 does not fit an int.
    if (width <= 0 || height <= 0 || grey.size() < qsizetype(width) * height)
        return -1;
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    // Turns every symbology off first; the loop then enables the wanted ones. A `kinds` of 5 has
    // bits 0 and 2 set, which gives QRCode and EAN8.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    for (int kind = Kind::QRCode; kind <= Kind::Code128; ++kind) {
        if (kinds & (1u << kind))
            zbar::zbar_image_scanner_set_config(
                scanner, kZbarTypes[kind], zbar::ZBAR_CFG_ENABLE, 1);
    }
    zbar::zbar_image_t *image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(width), unsigned(height));
    // The null handler leaves the pixels owned by `grey`, which outlives the image here.
    zbar::zbar_image_set_data(image, grey.constData(), unsigned(width) * unsigned(height), nullptr);

    int found = -1;
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(image); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            const int kind = zbarKind(zbar::zbar_symbol_get_type(symbol));
            if (kind < 0)
                continue;
            // Copied by length before the image, which owns the symbol, is destroyed.
            found = kind;
            *data = QByteArray(
                zbar::zbar_symbol_get_data(symbol), int(zbar::zbar_symbol_get_data_length(symbol)));
            break;
        }
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return found;
}

static_assert(std::is_same_v<decltype(&orbiloZbarScan), sys::zbarmodule::Scan>);
