// JSON text into values: whatever parses writes back to text that parses to the same tree.
#include "fuzz/FuzzSupport.h"
#include "sys/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    for (bool mutableContainers : {false, true}) {
        sys::Json::ReadOptions options;
        options.allowFragments = true;
        options.mutableContainers = mutableContainers;
        QString error;
        const sys::Value value = sys::Json::parse(input, options, &error);
        FUZZ_CHECK(value.isNil() != error.isEmpty());
        if (value.isNil())
            continue;
        for (bool pretty : {false, true}) {
            QString writeError;
            const QByteArray written = sys::Json::serialize(value, {.pretty = pretty}, &writeError);
            FUZZ_CHECK(!written.isEmpty());
            const sys::Value again = sys::Json::parse(written, options);
            FUZZ_CHECK(again == value);
            // Writing is deterministic: the second text is the first.
            FUZZ_CHECK(sys::Json::serialize(again, {.pretty = pretty}) == written);
        }
    }
    return 0;
}
