// The money type's text reader: any text is either refused with an error or read into a value
// whose shortest text reads back to it; the fixed texts and the checked arithmetic never fail
// silently.
#include "fuzz/FuzzSupport.h"
#include "sys/Decimal.h"
#include "sys/Json.h"

#include <limits>

namespace {

void checkDecimal(const sys::Decimal &d)
{
    const QString shortest = d.toString();
    FUZZ_CHECK(sys::Decimal::fromString(shortest) == d);
    for (int places = 0; places <= sys::Decimal::kScale; ++places) {
        const QString fixed = d.toFixed(places);
        sys::Error error;
        const std::optional<sys::Decimal> back = sys::Decimal::fromString(fixed, &error);
        // Only rounding the largest values up can leave the range.
        if (!back) {
            FUZZ_CHECK(error.code == sys::Decimal::OutOfRange);
            continue;
        }
        // Rounding moves a value by at most half a unit of the last shown place.
        qint64 halfUnit = sys::Decimal::kUnit / 2;
        for (int k = 0; k < places; ++k)
            halfUnit /= 10;
        const __int128 difference = __int128(back->micros()) - d.micros();
        FUZZ_CHECK(difference <= halfUnit && difference >= -halfUnit);
    }
    FUZZ_CHECK(d.negated().negated() == d);
    const std::optional<sys::Decimal> sum = d.add(d);
    if (sum)
        FUZZ_CHECK(sum == d.multiply(2));
    const std::optional<sys::Decimal> zero = d.subtract(d);
    FUZZ_CHECK(zero && zero->isZero());
    if (!d.isZero()) {
        const std::optional<sys::Decimal> one = d.divide(d);
        FUZZ_CHECK(one && one == sys::Decimal::fromInteger(1));
    }
    (void)d.multiply(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    sys::Error error;
    const std::optional<sys::Decimal> d = sys::Decimal::fromString(text, &error);
    FUZZ_CHECK(d.has_value() == error.isNull());
    if (d)
        checkDecimal(*d);
    // The same text as a JSON number or string.
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    if (!json.isNil()) {
        sys::Error jsonError;
        const std::optional<sys::Decimal> fromJson = sys::Decimal::fromValue(json, &jsonError);
        FUZZ_CHECK(fromJson.has_value() == jsonError.isNull());
        if (fromJson)
            checkDecimal(*fromJson);
    }
    return 0;
}
