// Gzip and deflate round trips and the streaming decoder's edge cases.
#include "sys/Compression.h"

#include <gtest/gtest.h>

using namespace sys::Compression;

namespace {

QByteArray sample()
{
    QByteArray data;
    for (int i = 0; i < 300000; ++i)
        data.append(char((qint64(i) * 7919) % 251));
    return data;
}

TEST(Compression, RoundTripsInEveryFormatFedByteByByteOrWhole)
{
    const QByteArray data = sample();
    const struct {
        Format format;
        QByteArray header;
    } cases[]
        = {{Format::Gzip, "gzip"}, {Format::Zlib, "deflate"}, {Format::RawDeflate, "deflate"}};
    for (const auto &c : cases) {
        const QByteArray packed = compress(data, c.format);
        ASSERT_FALSE(packed.isEmpty());
        for (const qsizetype step : {qsizetype(1), qsizetype(1000), packed.size()}) {
            Decoder decoder(c.header);
            ASSERT_TRUE(decoder.isActive());
            QByteArray out;
            for (qsizetype i = 0; i < packed.size(); i += step)
                ASSERT_TRUE(decoder.feed(packed.mid(i, step), &out));
            EXPECT_TRUE(decoder.finish());
            EXPECT_EQ(out, data) << int(c.format) << " step " << step;
        }
    }
}

TEST(Compression, HighlyCompressibleInputExpandsPastOneBuffer)
{
    // A few hundred bytes that expand to megabytes: the decoder must drain zlib fully.
    const QByteArray data(4 * 1024 * 1024, 'a');
    QByteArray out;
    ASSERT_TRUE(decompress(compress(data, Format::Gzip), Format::Gzip, &out));
    EXPECT_EQ(out, data);
}

TEST(Compression, CorruptOrTruncatedInputIsRefused)
{
    const QByteArray packed = compress(sample(), Format::Gzip);
    QByteArray out = "untouched";
    EXPECT_FALSE(decompress(packed.left(packed.size() / 2), Format::Gzip, &out));
    EXPECT_EQ(out, "untouched");
    QByteArray flipped = packed;
    flipped[20] = char(flipped[20] ^ 0x55);
    EXPECT_FALSE(decompress(flipped, Format::Gzip, &out));
    EXPECT_FALSE(decompress("not compressed at all", Format::Gzip, &out));
    // Trailing garbage after a complete stream is corruption too.
    EXPECT_FALSE(decompress(packed + "xx", Format::Gzip, &out));
    // Also when the stray bytes come in a chunk of their own after the stream ended: the
    // decoder stays failed, so the body is not taken as whole.
    for (const char *header : {"gzip", "deflate"}) {
        const QByteArray stream
            = compress(sample(), QByteArray(header) == "gzip" ? Format::Gzip : Format::RawDeflate);
        Decoder decoder(header);
        QByteArray decoded;
        for (qsizetype i = 0; i < stream.size(); ++i)
            ASSERT_TRUE(decoder.feed(stream.mid(i, 1), &decoded));
        EXPECT_TRUE(decoder.finish()) << header;
        EXPECT_FALSE(decoder.feed("x", &decoded)) << header;
        EXPECT_FALSE(decoder.finish()) << header;
        EXPECT_FALSE(decoder.feed({}, &decoded)) << header;
    }
}

TEST(Compression, UnknownEncodingPassesThrough)
{
    for (const QByteArray &header : {QByteArray("identity"), QByteArray(), QByteArray("br")}) {
        Decoder decoder(header);
        EXPECT_FALSE(decoder.isActive());
        QByteArray out;
        EXPECT_TRUE(decoder.feed("raw", &out));
        EXPECT_TRUE(decoder.finish());
        EXPECT_EQ(out, "raw");
    }
}

}  // namespace
