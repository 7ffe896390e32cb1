/*
 * Turns bytes that arrive in arbitrary pieces into complete requests, keeping its place in _stage
 * between calls. The owner appends data and calls next(), which parses the head once, collects the
 * body by length or by chunks into _current, and hands the request over through finish(). NeedMore
 * means append and call again; bytes past the end of a request stay in _buffer for the following
 * one. Each refusal goes through fail(), after which the connection has to be closed, since the
 * parser does not look for the next request boundary.
 */
#include "server/http/HttpMessageParser.h"

#include "sys/Json.h"

#include <QUrl>

namespace platformserver {

namespace {

// Counts header lines without the request line: 100 pass, 101 are refused with 431.
constexpr int kMaxHeaderCount = 100;
// A chunk-size line with its extensions; nothing the servers' clients send comes near it.
constexpr qsizetype kMaxChunkLine = 1024;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// A decimal length without sign or spaces; nullopt when the text is not one, and a value above
// every limit for digits that overflow 64 bits.
std::optional<qint64> decimalLength(const QByteArray &text)
{
    // Text over 40 characters counts as malformed, even if it is all digits.
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Up to this threshold, value * 10 + 9 still fits in 64 bits. Past it the value sticks at
        // the maximum, because each later digit takes this branch again; the caller then answers
        // 413 for an oversized body instead of 400.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            value = std::numeric_limits<qint64>::max();
        else
            value = value * 10 + (c - '0');
    }
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Only 400 and 501 map to Bad; 413, 431 and 503 map to TooLarge. Dropping the pending continue
// matters because the server calls takeContinue() right after next(), and a refused client must
// not be told to send its body.
HttpMessageParser::Result HttpMessageParser::fail(int status, const QString &why)
{
    _failureStatus = status;
    _failure = why;
    _continuePending = false;
    return status == 400 || status == 501 ? Result::Bad : Result::TooLarge;
}

// Reading clears the flag, so repeated calls while the body trickles in yield a single interim
// response.
bool HttpMessageParser::takeContinue()
{
    const bool pending = _continuePending;
    _continuePending = false;
    return pending;
}

// Resumes where the last call stopped; out is written only when the result is Done. A finished
// head moves the stage to Body or ChunkSize, so the body step follows in the same call, and a
// request without a body completes at once with nothing remaining.
HttpMessageParser::Result HttpMessageParser::next(HttpRequest *out)
{
    if (_stage == Stage::Head) {
        const Result head = parseHead();
        if (head != Result::Done)
            return head;
    }
    const Result body = _stage == Stage::Body ? readBody() : readChunks();
    if (body != Result::Done)
        return body;
    finish(out);
    return Result::Done;
}

HttpMessageParser::Result HttpMessageParser::parseHead()
{
    // Blank lines between requests are allowed before a request line.
    qsizetype blank = 0;
    while (blank + 1 < _buffer.size() && _buffer[blank] == '\r' && _buffer[blank + 1] == '\n')
        blank += 2;
    if (blank) {
        _buffer.remove(0, blank);
        // Offsets into the buffer have shifted, so the old search position no longer holds.
        _scanFrom = 0;
    }
    const qsizetype headEnd = _buffer.indexOf("\r\n\r\n", _scanFrom);
    if (headEnd < 0) {
        if (_buffer.size() > _limits.headerBytes)
            return fail(431, QStringLiteral("request head over %1 bytes").arg(_limits.headerBytes));
        // The terminator may be split between two reads, so up to three of its bytes can already
        // be here. With 100 bytes buffered the next search starts at 97 instead of rescanning the
        // whole head.
        _scanFrom = std::max<qsizetype>(0, _buffer.size() - 3);
        return Result::NeedMore;
    }
    // Catches a head that arrived complete, terminator included, and so never met the size check
    // above.
    if (headEnd > _limits.headerBytes)
        return fail(431, QStringLiteral("request head over %1 bytes").arg(_limits.headerBytes));
    // Every line keeps its CR LF, so a bare LF inside a line shows as a line without CR.
    QList<QByteArray> lines = _buffer.left(headEnd + 2).split('\n');
    // The text ends in LF, so split() leaves an empty piece at the end that is not a line.
    lines.removeLast();
    _buffer.remove(0, headEnd + 4);
    _scanFrom = 0;

    HttpRequest r;
    QByteArray requestLine = lines.first();
    if (!requestLine.endsWith('\r'))
        return fail(400, QStringLiteral("malformed request line"));
    requestLine.chop(1);
    const QList<QByteArray> words = requestLine.split(' ');
    // Exactly two single spaces are accepted: a doubled space gives an empty fourth word and is
    // refused.
    if (words.size() != 3 || !isToken(words[0]) || words[1].isEmpty()
        || (words[2] != "HTTP/1.1" && words[2] != "HTTP/1.0"))
        return fail(400, QStringLiteral("malformed request line"));
    if (lines.size() - 1 > kMaxHeaderCount)
        return fail(431, QStringLiteral("more than %1 headers").arg(kMaxHeaderCount));
    r.method = words[0].toUpper();
    r.rawTarget = words[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (!line.endsWith('\r'))
            return fail(400, QStringLiteral("a header line without CR LF"));
        line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // Folded lines and spaces before the colon are old forms that hide header names.
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(400, QStringLiteral("malformed header line"));
        r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    // The type decides the limit, so it must be read before any length is judged. By default a
    // multipart body may have 20 MiB and any other 1 MiB.
    const QByteArray contentType = r.header("Content-Type").toLower();
    _bodyLimit
        = contentType.startsWith("multipart/form-data") ? _limits.uploadBytes : _limits.formBytes;
    bool hasLength = false;
    qint64 length = 0;
    bool hasTransferCoding = false;
    for (const auto &[name, value] : r.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const std::optional<qint64> parsed = decimalLength(value);
            // Repeated lengths are accepted when they agree in value; two different ones leave the
            // end of the body ambiguous.
            if (!parsed || (hasLength && *parsed != length))
                return fail(400, QStringLiteral("malformed Content-Length"));
            hasLength = true;
            length = *parsed;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // Only a single, plain "chunked" is taken. A list such as "gzip, chunked" or a second
            // header gets 501.
            if (hasTransferCoding || value.trimmed().toLower() != "chunked")
                return fail(501, QStringLiteral("unsupported Transfer-Encoding"));
            hasTransferCoding = true;
        }
    }
    // Both at once is how requests are smuggled past a proxy: neither is trusted.
    if (hasLength && hasTransferCoding)
        return fail(400, QStringLiteral("both Content-Length and Transfer-Encoding"));
    // Checked before the reservation, so a body that is refused anyway takes nothing from the
    // shared budget.
    if (length > _bodyLimit)
        return fail(413, QStringLiteral("body over %1 bytes").arg(_bodyLimit));
    // A chunked request has length 0 here and reserves chunk by chunk in readChunks(). The parser
    // never gives a reservation back; that is left to whoever set the callback.
    if (length > 0 && _reserve && !_reserve(length))
        return fail(
            503, QStringLiteral("request bodies in flight over the server's memory budget"));
    // The body is kept in one buffer of its announced size: growing it piece by piece would
    // hold up to twice as much on the way.
    if (length > 0)
        r.body.reserve(length);
    r.chunked = hasTransferCoding;
    _remaining = hasTransferCoding ? 0 : length;
    _trailerBytes = 0;
    _stage = hasTransferCoding ? Stage::ChunkSize : Stage::Body;
    _current = std::move(r);
    // Set only after every check of the head has passed, so the client is not invited to send a
    // body already refused.
    if (_current.header("Expect").toLower() == "100-continue")
        _continuePending = true;
    return Result::Done;
}

HttpMessageParser::Result HttpMessageParser::readBody()
{
    // Takes no more than this body needs, leaving the bytes of a pipelined request in the buffer.
    // With 10 remaining and 4 buffered it takes 4 and asks for the other 6.
    const qint64 take = std::min<qint64>(_remaining, _buffer.size());
    if (take > 0) {
        _current.body.append(_buffer.constData(), take);
        _buffer.remove(0, take);
        _remaining -= take;
    }
    if (_remaining > 0)
        return Result::NeedMore;
    // The whole body is already here, so an interim "100 Continue" would serve no purpose.
    _continuePending = false;
    return Result::Done;
}

// Runs the chunk stages until data runs out or the body ends; NeedMore leaves _stage in place for
// the next call. "3\r\nabc\r\n0\r\n\r\n" goes through ChunkSize, ChunkData, ChunkEnd, ChunkSize
// again with 0, then Trailers, whose empty line ends it.
HttpMessageParser::Result HttpMessageParser::readChunks()
{
    for (;;) {
        switch (_stage) {
        case Stage::ChunkSize: {
            const qsizetype lineEnd = _buffer.indexOf("\r\n");
            if (lineEnd < 0) {
                if (_buffer.size() > kMaxChunkLine)
                    return fail(400, QStringLiteral("chunk-size line too long"));
                return Result::NeedMore;
            }
            if (lineEnd > kMaxChunkLine)
                return fail(400, QStringLiteral("chunk-size line too long"));
            QByteArray sizeText = _buffer.left(lineEnd);
            _buffer.remove(0, lineEnd + 2);
            // Chunk extensions after ';' are dropped unread.
            const qsizetype semicolon = sizeText.indexOf(';');
            if (semicolon >= 0)
                sizeText.truncate(semicolon);
            sizeText = sizeText.trimmed();
            if (sizeText.isEmpty())
                return fail(400, QStringLiteral("malformed chunk size"));
            // The limit covers all chunks together. With a limit of 1048576 and 1048570 bytes
            // kept, the room is 6, so a chunk size of "a" (10) is refused.
            const qint64 room = _bodyLimit - _current.body.size();
            qint64 size = 0;
            for (const char c : sizeText) {
                const int digit = hexDigit(c);
                if (digit < 0)
                    return fail(400, QStringLiteral("malformed chunk size"));
                // Checked before every shift: a size over the room left is refused before it
                // can grow past 64 bits.
                size = size * 16 + digit;
                if (size > room)
                    return fail(413, QStringLiteral("body over %1 bytes").arg(_bodyLimit));
            }
            if (size == 0) {
                _stage = Stage::Trailers;
            } else if (_reserve && !_reserve(size)) {
                return fail(503,
                    QStringLiteral("request bodies in flight over the server's memory budget"));
            } else {
                _remaining = size;
                _stage = Stage::ChunkData;
            }
            break;
        }
        case Stage::ChunkData: {
            const qint64 take = std::min<qint64>(_remaining, _buffer.size());
            _current.body.append(_buffer.constData(), take);
            _buffer.remove(0, take);
            _remaining -= take;
            if (_remaining > 0)
                return Result::NeedMore;
            _stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd:
            // Waits for both bytes, since a lone CR would otherwise be refused as a malformed end.
            if (_buffer.size() < 2)
                return Result::NeedMore;
            if (!_buffer.startsWith("\r\n"))
                return fail(400, QStringLiteral("chunk without CR LF after its data"));
            _buffer.remove(0, 2);
            _stage = Stage::ChunkSize;
            break;
        case Stage::Trailers: {
            const qsizetype lineEnd = _buffer.indexOf("\r\n");
            if (lineEnd < 0) {
                // Counts the unfinished line as well, so trailers sent without any CR LF cannot
                // grow the buffer past the limit.
                if (_trailerBytes + _buffer.size() > _limits.headerBytes)
                    return fail(431, QStringLiteral("trailers too long"));
                return Result::NeedMore;
            }
            _trailerBytes += lineEnd + 2;
            if (_trailerBytes > _limits.headerBytes)
                return fail(431, QStringLiteral("trailers too long"));
            // Trailer lines are counted and discarded; they never join the request's headers.
            _buffer.remove(0, lineEnd + 2);
            if (lineEnd == 0) {
                _continuePending = false;
                return Result::Done;
            }
            break;
        }
        // Head and Body are the stages left over, and next() does not call this function in
        // either.
        default:
            return fail(400, QStringLiteral("parser out of step"));
        }
    }
}

void HttpMessageParser::finish(HttpRequest *out)
{
    HttpRequest r = std::move(_current);
    // Gives the next request a fresh start after the move. _buffer is left alone, as it may
    // already hold that request's first bytes.
    _current = HttpRequest();
    _stage = Stage::Head;
    _scanFrom = 0;
    // The raw target is cut at '?' before decoding, so an encoded question mark stays in the path:
    // "/a%3Fb?c=1" gives path "/a?b" and query c=1.
    const qsizetype question = r.rawTarget.indexOf('?');
    const QByteArray rawPath = question < 0 ? r.rawTarget : r.rawTarget.left(question);
    r.path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        r.query = parseUrlEncoded(r.rawTarget.mid(question + 1));
    const QByteArray contentType = r.header("Content-Type");
    // The lowered copy serves only to pick the type. parseMultipart gets the original, because a
    // boundary is case-sensitive.
    const QByteArray lower = contentType.toLower();
    // At most one view is filled, and the raw body stays available beside it. The JSON test is a
    // substring match, so types such as application/problem+json count too.
    if (lower.startsWith("application/x-www-form-urlencoded"))
        r.form = parseUrlEncoded(r.body);
    else if (lower.startsWith("multipart/form-data"))
        r.parts = parseMultipart(contentType, r.body);
    else if (lower.contains("json"))
        r.json = sys::Json::parse(r.body, {.mutableContainers = true, .allowFragments = true});
    *out = std::move(r);
}

}  // namespace platformserver
