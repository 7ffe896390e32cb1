// The payment API's answer envelope: any parsed answer reads into a result without a crash, a
// result is a success only when the code really is zero, and a success never carries an error.
#include "fuzz/FuzzSupport.h"
#include "pay/core/NSDictionaryZQPResponseParse.h"
#include "pay/core/ZQPHTTPResult.h"
#include "sys/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sys::Json::ReadOptions options;
    options.mutableContainers = true;
    options.allowFragments = true;
    const sys::Value answer = sys::Json::parse(fuzzsupport::bytes(data, size), options);
    const ZQPHTTPResult result = ZQPHTTPResult::initWithResponse(answer);
    if (!answer.isDictionary()) {
        FUZZ_CHECK(result.error() && result.error()->code() == 1003013000);
        FUZZ_CHECK(result.data().isNil());
        return 0;
    }
    const qint64 code = NSDictionaryZQPResponseParse::zqp_errorCode(answer);
    FUZZ_CHECK(result.error().has_value() == (code != 0));
    if (!result.error()) {
        const sys::Value raw = answer[QStringLiteral("code")];
        bool numeric = raw.isInt() || raw.isDouble();
        if (raw.isString())
            raw.toString().toLongLong(&numeric);
        FUZZ_CHECK(numeric && !raw.isBool());
    } else {
        FUZZ_CHECK(!result.error()->reason().isNull());
    }
    FUZZ_CHECK(!result.data().isNull());
    (void)NSDictionaryZQPResponseParse::zqp_timestamp(answer);
    (void)NSDictionaryZQPResponseParse::zqp_rid(answer);
    return 0;
}
