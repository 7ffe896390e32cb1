// URL and query parsing: the URL parser with its fixed-size fields, the query readers, and the
// query writer whose text reads back to the same dictionary where no key holds a separator or
// an escape (keys are written as they are).
#include "api/NSDictionaryQueryString.h"
#include "api/NSStringURLParam.h"
#include "api/Utils.h"
#include "api/ZQUrl.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    if (const auto url = ZQUrl::parse(text))
        (void)url->description();
    const QByteArray raw = fuzzsupport::bytes(data, size);
    (void)ZQUrl::analyizeUrlParameters(raw.constData());
    (void)NSStringURLParam::getURLParams(text);
    (void)Utils::UtilityDecomposeUrl(text);

    const sys::DictionaryPtr read = NSDictionaryQueryString::dictionaryWithQueryString(text);
    FUZZ_CHECK(read != nullptr);
    const QString written = NSDictionaryQueryString::queryStringValue(read);
    const sys::DictionaryPtr again = NSDictionaryQueryString::dictionaryWithQueryString(written);
    bool plainKeys = true;
    for (const auto &[key, value] : read->items()) {
        (void)value;
        plainKeys = plainKeys && !key.contains(u'&') && !key.contains(u'=') && !key.contains(u'%');
    }
    if (plainKeys)
        FUZZ_CHECK(sys::Value(again) == sys::Value(read));
    return 0;
}
