// Percent coding: decoding what was encoded gives the text back, for any valid text (characters
// beyond U+FFFF included), and a decoded text encodes and decodes to itself.
#include "api/NSStringURLEncoding.h"
#include "fuzz/FuzzSupport.h"
#include "sys/HttpRequest.h"
#include "sys/PercentCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    const QString encoded = QString::fromLatin1(sys::percentEncode(text));
    FUZZ_CHECK(sys::PercentCoding::decodeStrict(encoded) == text);
    FUZZ_CHECK(
        NSStringURLEncoding::URLDecodedString(NSStringURLEncoding::URLEncodedString(text)) == text);
    // Unescaped text decodes to itself as long as it holds no escape.
    if (!text.contains(u'%'))
        FUZZ_CHECK(sys::PercentCoding::decodeStrict(text) == text);

    for (const QString &input : {text, fuzzsupport::rawUtf16(data, size)}) {
        const std::optional<QString> decoded = sys::PercentCoding::decodeStrict(input);
        if (!decoded)
            continue;
        FUZZ_CHECK(decoded->isValidUtf16());
        FUZZ_CHECK(
            sys::PercentCoding::decodeStrict(QString::fromLatin1(sys::percentEncode(*decoded)))
            == *decoded);
    }
    return 0;
}
