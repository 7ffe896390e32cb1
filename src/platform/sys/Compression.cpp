/*
 * Compresses a buffer in one deflate call and undoes gzip or deflate bodies that come in pieces.
 * decompress() is a thin user of Decoder: it feeds the whole input once and asks finish() whether
 * the stream came to its end. In a Decoder the zlib state lives from one feed() to the next, so
 * chunks must arrive in order, and a true from feed() only means nothing is wrong so far. The
 * caller has to call finish() after the last chunk to learn of a truncated body.
 */
#include "sys/Compression.h"

#include <zlib.h>

namespace sys::Compression {

namespace {

// zlib packs two things in this number: 15 asks for the largest window (32 KiB), 16 added to it
// selects the gzip wrapper (31), and a negative value means no wrapper at all.
int windowBits(Format format)
{
    switch (format) {
    case Format::Gzip:
        return 15 + 16;
    case Format::Zlib:
        return 15;
    case Format::RawDeflate:
        return -15;
    }
    return 15;
}

constexpr qsizetype kChunk = 64 * 1024;

}  // namespace

QByteArray compress(const QByteArray &data, Format format, int level)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // deflateBound gives the worst case for these settings, so a single deflate with Z_FINISH has
    // room to end the stream; any result but Z_STREAM_END is a failure.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const qsizetype written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return {};
    out.resize(written);
    return out;
}

struct Decoder::State {
    z_stream zs{};
    bool ended = false;
    ~State() { inflateEnd(&zs); }
};

bool decompress(const QByteArray &data, Format format, QByteArray *out)
{
    // Only gzip is told apart here: Zlib and RawDeflate both go in as "deflate", and the decoder
    // finds the wrapper from the first bytes.
    Decoder decoder(format == Format::Gzip ? QByteArray("gzip") : QByteArray("deflate"));
    QByteArray result;
    if (!decoder.feed(data, &result) || !decoder.finish())
        return false;
    *out = result;
    return true;
}

Decoder::Decoder(const QByteArray &contentEncoding)
{
    const QByteArray name = contentEncoding.trimmed().toLower();
    if (name == "gzip" || name == "x-gzip") {
        _state = std::make_unique<State>();
        _active = inflateInit2(&_state->zs, windowBits(Format::Gzip)) == Z_OK;
        _failed = !_active;
    } else if (name == "deflate") {
        _active = true;
        _deflateAuto = true;
    }
}

Decoder::~Decoder() = default;

bool Decoder::feed(const QByteArray &chunk, QByteArray *out)
{
    if (!_active) {
        out->append(chunk);
        _produced += chunk.size();
        _overLimit = _overLimit || (_limit > 0 && _produced > _limit);
        return !_overLimit;
    }
    if (_failed || _overLimit)
        return false;
    QByteArray input = chunk;
    if (_deflateAuto && !_state) {
        // The two header bytes may come in separate chunks, so they are gathered here before the
        // kind is chosen.
        _pending.append(chunk);
        if (_pending.size() < 2)
            return true;
        // A zlib header is two bytes whose big-endian value is a multiple of 31 with method 8.
        const auto b0 = quint8(_pending[0]), b1 = quint8(_pending[1]);
        // For example 0x78 0x9c: the low four bits of 0x78 are 8, and 0x789c is 30876 = 31 * 996,
        // so the stream is taken as zlib.
        const bool zlibWrapped = (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;
        _state = std::make_unique<State>();
        if (inflateInit2(&_state->zs, windowBits(zlibWrapped ? Format::Zlib : Format::RawDeflate))
            != Z_OK) {
            _failed = true;
            return false;
        }
        input = _pending;
        _pending.clear();
    }
    if (_state->ended) {
        // Bytes in a later chunk after the end of the stream are as corrupt as bytes in the
        // chunk that ended it: the body as a whole is refused, finish() included.
        if (!input.isEmpty())
            _failed = true;
        return !_failed;
    }
    z_stream &zs = _state->zs;
    zs.next_in = reinterpret_cast<Bytef *>(input.data());
    zs.avail_in = uInt(input.size());
    char buffer[kChunk];
    // A full output buffer may leave decoded bytes inside zlib even once the input is used up.
    do {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = uInt(sizeof buffer);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const auto produced = qsizetype(sizeof buffer - zs.avail_out);
        out->append(buffer, produced);
        _produced += produced;
        // Checked after each buffer, so `out` may pass the limit by at most one buffer of 64 KiB.
        if (_limit > 0 && _produced > _limit) {
            _overLimit = true;
            return false;
        }
        if (rc == Z_STREAM_END) {
            _state->ended = true;
            // Bytes after the end of the stream mean a corrupt or concatenated body.
            if (zs.avail_in > 0)
                _failed = true;
            return !_failed;
        }
        // zlib could make no progress: the input is used up and nothing is left to write. This is
        // no error, as the next chunk carries on from here.
        if (rc == Z_BUF_ERROR)
            break;
        if (rc != Z_OK) {
            _failed = true;
            return false;
        }
    } while (zs.avail_in > 0 || zs.avail_out == 0);
    return true;
}

bool Decoder::finish() const
{
    if (!_active)
        return true;
    if (_failed)
        return false;
    // No header was ever seen: an empty body passes, a lone byte does not.
    if (_deflateAuto && !_state)
        return _pending.isEmpty();
    return _state && _state->ended;
}

}  // namespace sys::Compression
