// The QR encoder's module, on libqrencode: loaded when the first code is drawn (sys/Module.h).
#pragma once

#include <QByteArray>

#include <vector>

namespace ui::qrencode {

// Encodes `bytes` (8-bit mode) at error-correction level H, in the smallest version that holds
// them, with the mask the library's penalty rules choose. Answers the symbol's side in modules
// and puts its modules, row by row, in `dark` (true: a dark module); 0, and `dark` empty, for
// bytes it cannot encode (none, or more than the largest version holds).
using Encode = int (*)(const QByteArray &bytes, std::vector<bool> *dark);
inline constexpr const char *kEntryPointName = "orbiloQREncode";

}  // namespace ui::qrencode
