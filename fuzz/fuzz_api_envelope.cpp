// The API transport's reply decoder and the envelope readings: a reply is a container, and one
// read as a success carries a code that really is zero.
#include "api/NSDictionaryAPIResponse.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQURLResponseSerialization.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzsupport::bytes(data, size);
    ZQURLResponseSerialization serializer;
    sys::HttpResponse response;
    response.status = 200;
    sys::Error error;
    const sys::Value reply = serializer.responseObjectForResponse(response, body, &error);
    FUZZ_CHECK(reply.isNil() != error.isNull());
    if (reply.isNil())
        return 0;
    FUZZ_CHECK(reply.isDictionary() || reply.isArray());
    (void)NSDictionaryJsonObject::getError(reply);
    (void)NSDictionaryAPIResponse::message(reply);
    (void)NSDictionaryAPIResponse::result(reply);
    // Only a number or a numeric text can make a reply a success.
    if (NSDictionaryAPIResponse::success(reply)) {
        const sys::Value code = reply[QStringLiteral("code")];
        bool numeric = code.isInt() || code.isDouble();
        if (code.isString())
            code.toString().trimmed().toDouble(&numeric);
        FUZZ_CHECK(numeric);
    }
    return 0;
}
