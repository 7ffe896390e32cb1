#include "ui/qrencode/QREncodeModule.h"

#include <qrencode.h>

#include <type_traits>

extern "C" Q_DECL_EXPORT int orbiloQREncode(const QByteArray &bytes, std::vector<bool> *dark)
{
    dark->clear();
    if (bytes.isEmpty())
        return 0;
    // Version 0 asks for the smallest version that holds the data.
    QRcode *code = QRcode_encodeData(int(bytes.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_H);
    if (!code)
        return 0;
    const int side = code->width;
    dark->resize(size_t(side) * size_t(side));
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    for (size_t i = 0; i < dark->size(); ++i)
        (*dark)[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return side;
}

static_assert(std::is_same_v<decltype(&orbiloQREncode), ui::qrencode::Encode>);
