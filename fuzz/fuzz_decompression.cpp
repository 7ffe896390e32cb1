// Compressed HTTP bodies (gzip and deflate, the latter zlib-wrapped or raw): the streaming
// decoder fed in the pieces a connection might deliver stops at its output limit, agrees with
// the one-shot decoder, and whatever is compressed decompresses to itself.
#include "fuzz/FuzzSupport.h"
#include "sys/Compression.h"

#include <array>

namespace {

using sys::Compression::Decoder;
using sys::Compression::Format;

// Small enough that a bomb costs little per input: what is checked is that the decoders stop
// at it, whatever it is.
constexpr qint64 kOutputLimit = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray encodings[] = {"gzip", "x-gzip", "deflate", "identity"};
    const QByteArray encoding = encodings[data[0] % 4];
    // The second byte picks the piece size, the rest is the body.
    const qsizetype piece = 1 + data[1] % 64;
    const QByteArray body = fuzzsupport::bytes(data + 2, size - 2);

    Decoder streamed(encoding);
    streamed.setOutputLimit(kOutputLimit);
    QByteArray out;
    bool ok = true;
    for (qsizetype at = 0; at < body.size() && ok; at += piece)
        ok = streamed.feed(body.mid(at, piece), &out);
    // One inflate step past the limit is what may come out before the decoder stops.
    FUZZ_CHECK(out.size() <= kOutputLimit + 64 * 1024);
    FUZZ_CHECK(ok || streamed.isOverLimit() || !streamed.finish());

    // Under the same limit as every decoder the app makes: without one, a bomb of 16 KB
    // inflates to some 16 MB here, which was most of a run's time.
    Decoder whole(encoding);
    whole.setOutputLimit(kOutputLimit);
    QByteArray wholeOut;
    const bool wholeOk = whole.feed(body, &wholeOut) && whole.finish();
    if (ok && streamed.finish() && !streamed.isOverLimit()) {
        FUZZ_CHECK(wholeOk);
        FUZZ_CHECK(wholeOut == out);
    }

    // One of the three formats per input (the first byte's upper bits): each compression sets
    // up a deflate state of its own, a quarter of a megabyte.
    const Format format
        = std::array{Format::Gzip, Format::Zlib, Format::RawDeflate}[data[0] / 4 % 3];
    const QByteArray packed = sys::Compression::compress(body, format);
    FUZZ_CHECK(!packed.isEmpty());
    QByteArray unpacked;
    FUZZ_CHECK(sys::Compression::decompress(packed, format, &unpacked));
    FUZZ_CHECK(unpacked == body);
    return 0;
}
