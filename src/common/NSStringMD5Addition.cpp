#include "common/NSStringMD5Addition.h"

#include "sys/Crypto.h"

namespace NSStringMD5Addition {

QString stringFromMD5(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QByteArray bytes = text.toUtf8();
    // The digest was taken of a C string, so a zero character ends the text.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return sys::Crypto::md5Hex(bytes);
}

}  // namespace NSStringMD5Addition
