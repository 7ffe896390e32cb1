// Gzip and deflate over zlib: one-shot compression and a streaming decoder for HTTP bodies.
#pragma once

#include <QByteArray>

#include <memory>

namespace sys::Compression {

enum class Format {
    Gzip,  // RFC 1952
    Zlib,  // RFC 1950, what most servers send as "deflate"
    RawDeflate,  // RFC 1951, what a few servers send as "deflate"
};

QByteArray compress(const QByteArray &data, Format format = Format::Gzip, int level = 6);
// Whole-buffer decode; false (and `out` untouched) on corrupt or truncated input.
bool decompress(const QByteArray &data, Format format, QByteArray *out);

// Decodes a body as it arrives. For "deflate" it tells a zlib wrapper from a raw stream by the
// first bytes, as browsers do, since servers disagree on what the name means.
class Decoder {
public:
    // `contentEncoding` is the header value ("gzip", "x-gzip", "deflate"); anything else is
    // passed through unchanged.
    explicit Decoder(const QByteArray &contentEncoding);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // True when the header named an encoding this decoder undoes.
    bool isActive() const { return _active; }
    // Appends the decoded bytes of `chunk` to `out`; false once the stream is corrupt or the
    // output limit is passed.
    bool feed(const QByteArray &chunk, QByteArray *out);
    // True when the stream ended properly (or the decoder is inactive).
    bool finish() const;
    // Stops decoding once more than `bytes` have come out in all (a small body can expand to
    // gigabytes); 0 or less: no limit.
    void setOutputLimit(qint64 bytes) { _limit = bytes; }
    bool isOverLimit() const { return _overLimit; }

private:
    struct State;
    std::unique_ptr<State> _state;
    bool _active = false;
    bool _deflateAuto = false;
    bool _failed = false;
    bool _overLimit = false;
    qint64 _limit = 0;
    qint64 _produced = 0;
    QByteArray _pending;  // first bytes of an auto-detected deflate stream
};

}  // namespace sys::Compression
