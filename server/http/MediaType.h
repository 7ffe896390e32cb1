// What stored files are served as: the type their bytes show, never the type a client claimed,
// so an upload cannot come back as a page of the server's own origin.
#pragma once

#include "server/http/HttpMessage.h"

namespace platformserver {

// "image/jpeg", "image/png", "image/gif", "image/webp", "image/bmp", "audio/mpeg", "audio/amr",
// "audio/wav" or "audio/mp4" by the leading bytes; "application/octet-stream" otherwise.
QByteArray sniffedMediaType(const QByteArray &data);
// Pictures and sounds are shown where they are loaded; anything else is only downloaded.
bool isInlineMediaType(const QByteArray &type);
// A picture or a sound as itself, anything else as a download; never sniffed by the reader.
HttpReply fileReply(const QByteArray &data);

}  // namespace platformserver
