// The log masker: a registered secret never survives in what the sinks see, wherever it sits in
// the text around it, plainly or percent-encoded; and pairs are masked alike whether the
// expression runs or the text is let through unsearched, as short ASCII texts that spell no
// key are.
#include "fuzz/FuzzSupport.h"
#include "sys/HttpRequest.h"
#include "sys/LogMasker.h"

namespace {

const QString kSecret = QStringLiteral("Zq7#tOk/en9");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    sys::LogMasker::addSecret(kSecret);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    const qsizetype half = text.size() / 2;
    const QString encodedSecret = QString::fromLatin1(sys::percentEncode(kSecret));
    for (const QString &secret : {kSecret, encodedSecret}) {
        const QString masked = sys::LogMasker::mask(text.left(half) + secret + text.mid(half));
        FUZZ_CHECK(!masked.contains(kSecret));
        FUZZ_CHECK(!masked.contains(encodedSecret));
    }
    // A tail that no pair's value can take in (";" ends a bare value, and it closes no quote)
    // and that is not ASCII, so the expression searches the whole text: what comes before it
    // is masked as the text alone is.
    const QString tail = QStringLiteral(";\u00e9");
    FUZZ_CHECK(sys::LogMasker::mask(text) + tail == sys::LogMasker::mask(text + tail));
    (void)sys::LogMasker::mask(fuzzsupport::rawUtf16(data, size));
    return 0;
}
