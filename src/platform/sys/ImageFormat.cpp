/*
 * Names a picture's format by comparing its leading bytes with fixed signatures, and hands that
 * name to a QImageReader, which is changed only after a match.
 */
#include "sys/ImageFormat.h"

#include <QImageReader>

namespace sys {

QByteArray imageFormatOf(const QByteArray &bytes)
{
    const auto startsWith = [&bytes](qsizetype at, const char *signature, qsizetype size) {
        return bytes.size() >= at + size && bytes.mid(at, size) == QByteArray(signature, size);
    };
    if (startsWith(0, "\x89PNG\r\n\x1a\n", 8))
        return QByteArrayLiteral("png");
    if (startsWith(0, "\xff\xd8\xff", 3))
        return QByteArrayLiteral("jpeg");
    if (startsWith(0, "GIF87a", 6) || startsWith(0, "GIF89a", 6))
        return QByteArrayLiteral("gif");
    // Bytes 4 to 7 lie between the two tags and are not compared, so a match needs at least 12
    // bytes.
    if (startsWith(0, "RIFF", 4) && startsWith(8, "WEBP", 4))
        return QByteArrayLiteral("webp");
    // Two letters alone match easily, so a length of at least 26 bytes is required too.
    if (startsWith(0, "BM", 2) && bytes.size() >= 26)
        return QByteArrayLiteral("bmp");
    return {};
}

bool nameImageFormat(QImageReader &reader, const QByteArray &bytes)
{
    const QByteArray format = imageFormatOf(bytes);
    if (format.isEmpty())
        return false;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    return true;
}

}  // namespace sys
