// Multipart and URL-encoded bodies as the servers read them: the first line is the content type,
// the rest the body. No part holds more than the body did, and the number of parts is bounded.
#include "fuzz/FuzzSupport.h"
#include "server/http/HttpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? input : input.left(newline);
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);

    const QList<platformserver::MultipartPart> parts
        = platformserver::parseMultipart(contentType, body);
    FUZZ_CHECK(parts.size() <= 256);
    qsizetype held = 0;
    for (const platformserver::MultipartPart &part : parts) {
        FUZZ_CHECK(part.data.size() <= body.size());
        held += part.data.size();
        if (!part.data.isEmpty())
            FUZZ_CHECK(body.contains(part.data));
    }
    FUZZ_CHECK(held <= body.size());

    const auto pairs = platformserver::parseUrlEncoded(body);
    FUZZ_CHECK(pairs.size() <= body.count('&') + 1);
    return 0;
}
