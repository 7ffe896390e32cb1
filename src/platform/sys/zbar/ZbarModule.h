// The barcode reader's module, on libzbar: loaded when the first frame is scanned
// (sys/Module.h).
#pragma once

#include <QByteArray>

namespace sys::zbarmodule {

// The kinds of code, by their index in `kinds` bits and in the answer: the order of
// BarcodeDecoder::Symbology.
enum Kind { QRCode = 0, EAN13 = 1, EAN8 = 2, Code128 = 3 };

// Scans an 8-bit grey picture of `width` × `height` pixels (rows packed, `grey` holding
// width × height bytes) for the kinds whose bit is set in `kinds` (1 << Kind). Answers the
// first code found of those kinds, its Kind, with its data in `data`; -1 when none is found.
using Scan
    = int (*)(const QByteArray &grey, int width, int height, unsigned kinds, QByteArray *data);
inline constexpr const char *kEntryPointName = "orbiloZbarScan";

}  // namespace sys::zbarmodule
