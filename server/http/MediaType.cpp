/*
 * Picks a file's type by comparing its leading bytes with known signatures, in order, and lets
 * that type alone decide whether the reply shows the file or offers it as a download.
 */
#include "server/http/MediaType.h"

namespace platformserver {

QByteArray sniffedMediaType(const QByteArray &data)
{
    const auto at = [&data](qsizetype offset, QByteArrayView magic) {
        // The size is checked first because sliced() needs its range inside the data; a short or
        // empty file just matches nothing.
        return data.size() >= offset + magic.size() && data.sliced(offset, magic.size()) == magic;
    };
    if (at(0, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (at(0, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (at(0, "GIF87a") || at(0, "GIF89a"))
        return "image/gif";
    if (at(0, "RIFF") && at(8, "WEBP"))
        return "image/webp";
    if (at(0, "RIFF") && at(8, "WAVE"))
        return "audio/wav";
    if (at(0, "BM"))
        return "image/bmp";
    // Without an ID3 tag, an MP3 starts with eleven set bits: FF FB matches (FB & E0 is E0).
    if (at(0, "ID3")
        || (data.size() >= 2 && quint8(data[0]) == 0xFF && (quint8(data[1]) & 0xE0) == 0xE0))
        return "audio/mpeg";
    if (at(0, "#!AMR"))
        return "audio/amr";
    if (at(4, "ftypM4A"))
        return "audio/mp4";
    return "application/octet-stream";
}

bool isInlineMediaType(const QByteArray &type)
{
    return type.startsWith("image/") || type.startsWith("audio/");
}

HttpReply fileReply(const QByteArray &data)
{
    const QByteArray type = sniffedMediaType(data);
    HttpReply reply = HttpReply::text(data, 200, type);
    reply.header("X-Content-Type-Options", "nosniff");
    if (!isInlineMediaType(type))
        reply.header("Content-Disposition", "attachment");
    return reply;
}

}  // namespace platformserver
