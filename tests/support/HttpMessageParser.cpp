/*
 * Turns the bytes of a connection into RecordedRequest values. HttpMessageParser::next() looks for
 * a complete head and body in the buffer, removes them only once both are there, and then fills
 * the decoded views: path, query, form fields, multipart parts or JSON. The caller appends data as
 * it arrives and calls next() again after NeedMore, keeping the `sentContinue` flag between calls.
 * Header lookups in requests and in multipart parts share findIn(), and quoted parameters such as
 * the boundary or a file name go through paramValue().
 */
#include "support/HttpMessageParser.h"

#include "sys/Json.h"

#include <QIODevice>
#include <QUrl>

namespace testsupport {

namespace {

// Applies only while the blank line that ends the head hasn't been found; a buffer past this size
// without one is refused rather than left to grow.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Names match in any case and the first match wins when a header is repeated. An absent header
// gives a null array.
QByteArray findIn(const Headers &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Splits a header value at ';' outside quotes into trimmed pieces.
QList<QByteArray> splitParams(const QByteArray &value)
{
    QList<QByteArray> out;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            quoted = !quoted;
        // Keeps the backslash and the character after it together, so an escaped quote doesn't end
        // the quoted text. Both stay in the piece; paramValue() removes the backslash later.
        if (c == '\\' && quoted && i + 1 < value.size()) {
            current += c;
            current += value[++i];
            continue;
        }
        // A ';' inside quotes is part of the value: form-data; name="a;b" gives two pieces, not
        // three.
        if (c == ';' && !quoted) {
            out.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    out.append(current.trimmed());
    return out;
}

// Value of `name=...` among the parameters, unquoted; null when absent.
QByteArray paramValue(const QByteArray &headerValue, const QByteArray &name)
{
    const QList<QByteArray> params = splitParams(headerValue);
    // Piece 0 is the header's main value, such as "form-data", so the parameters start at 1.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const qsizetype eq = params[i].indexOf('=');
        // The header's side is lowercased but `name` isn't, so callers have to pass it in lower
        // case.
        if (eq < 0 || params[i].left(eq).trimmed().toLower() != name)
            continue;
        QByteArray v = params[i].mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
            QByteArray unquoted;
            // Walks between the two outer quotes. The bound on the escape check keeps a backslash
            // just before the closing quote from pulling that quote into the value.
            for (qsizetype k = 1; k + 1 < v.size(); ++k) {
                if (v[k] == '\\' && k + 2 < v.size())
                    ++k;
                unquoted += v[k];
            }
            v = unquoted;
        }
        // Browsers (and our client) escape these three inside quoted names.
        v.replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n");
        // An empty value comes back as empty but not null, so a caller can tell filename="" from
        // no filename at all.
        return v.isNull() ? QByteArray("") : v;
    }
    return {};
}

}  // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    return findIn(headers, name);
}

QString RecordedRequest::queryItem(const QString &name) const
{
    for (const auto &q : query) {
        if (q.first == name)
            return q.second;
    }
    return {};
}

QString RecordedRequest::formField(const QString &name) const
{
    for (const auto &f : form) {
        if (f.first == name)
            return f.second;
    }
    return {};
}

const MultipartPart *RecordedRequest::part(const QString &name) const
{
    for (const auto &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &text)
{
    QList<QPair<QString, QString>> out;
    for (QByteArray item : text.split('&')) {
        // Skips the gaps left by a doubled or trailing '&', so "a=1&&b=2" gives two pairs.
        if (item.isEmpty())
            continue;
        // Done before percent-decoding: a real plus sign arrives as %2B and has to survive as '+'.
        item.replace('+', ' ');
        // Splits at the first '=' of the still encoded text, so "a=b=c" gives "a" and "b=c". An
        // item without '=' becomes a key with an empty value.
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<MultipartPart> parts;
    const QByteArray boundary = paramValue(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // A delimiter followed by "--" closes the whole body; whatever comes after it is ignored.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        // The line break before a delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the part's data.
        const qsizetype end = body.indexOf("\r\n" + delimiter, pos);
        // A part with no delimiter after it is dropped; the parts before it are still returned.
        if (end < 0)
            break;
        const QByteArray raw = body.mid(pos, end - pos);
        // Only the first blank line separates headers from data, so blank lines inside an uploaded
        // file stay in the data.
        const qsizetype split = raw.indexOf("\r\n\r\n");
        MultipartPart part;
        const QByteArray head = split < 0 ? raw : raw.left(split);
        part.data = split < 0 ? QByteArray() : raw.mid(split + 4);
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const QByteArray disposition = findIn(part.headers, "Content-Disposition");
        part.name = QString::fromUtf8(paramValue(disposition, "name"));
        const QByteArray fileName = paramValue(disposition, "filename");
        if (!fileName.isNull())
            part.fileName = QString::fromUtf8(fileName);
        part.contentType = findIn(part.headers, "Content-Type");
        parts.append(part);
        // Skips the line break and lands on the delimiter itself, which the top of the loop then
        // steps over.
        pos = end + 2;
    }
    return parts;
}

// Parses from the start of the buffer on each call and removes nothing before the request is
// complete, so NeedMore simply means append and call again. `out` is written only on Done. Bytes
// of a following request stay in the buffer for the next call.
HttpMessageParser::Result HttpMessageParser::next(
    RecordedRequest *out, bool *sentContinue, QIODevice *socket)
{
    const qsizetype headEnd = _buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return _buffer.size() > kMaxHeaderBytes ? Result::Bad : Result::NeedMore;
    const QList<QByteArray> lines = _buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Needs exactly method, target and version, with any HTTP/1.x accepted.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return Result::Bad;
    RecordedRequest r;
    r.method = requestLine[0].toUpper();
    r.rawTarget = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return Result::Bad;
        r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }

    qsizetype pos = headEnd + 4;
    // The head is parsed again on each call while the body is still arriving; without the caller's
    // flag the interim answer would be written each time.
    if (r.header("Expect").toLower() == "100-continue" && !*sentContinue) {
        socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        *sentContinue = true;
    }
    // Checked before Content-Length, which is ignored for a chunked body.
    if (r.header("Transfer-Encoding").toLower().contains("chunked")) {
        r.chunked = true;
        for (;;) {
            const qsizetype lineEnd = _buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return Result::NeedMore;
            QByteArray sizeText = _buffer.mid(pos, lineEnd - pos);
            // A chunk size may carry an extension after ';', and the size itself is hexadecimal:
            // "1a;x=y" means 26 bytes.
            const qsizetype semicolon = sizeText.indexOf(';');
            if (semicolon >= 0)
                sizeText.truncate(semicolon);
            bool ok = false;
            const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return Result::Bad;
            pos = lineEnd + 2;
            if (size == 0) {
                // Trailers, if any, end with an empty line.
                const qsizetype trailerEnd = _buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return Result::NeedMore;
                // With trailers the end is the next blank line, four bytes long; without them it
                // is just the two bytes of the empty line.
                if (trailerEnd != pos) {
                    const qsizetype blank = _buffer.indexOf("\r\n\r\n", pos);
                    if (blank < 0)
                        return Result::NeedMore;
                    pos = blank + 4;
                } else {
                    pos += 2;
                }
                break;
            }
            // The 2 is the line break that follows the chunk's data. Chunks decoded so far sit in
            // the local `r` and are decoded again on the next call.
            if (_buffer.size() < pos + size + 2)
                return Result::NeedMore;
            r.body.append(_buffer.mid(pos, size));
            pos += size + 2;
        }
    } else {
        bool ok = true;
        const QByteArray lengthText = r.header("Content-Length");
        // No Content-Length means an empty body, so such a request is complete as soon as its head
        // is.
        const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            return Result::Bad;
        if (_buffer.size() < pos + length)
            return Result::NeedMore;
        r.body = _buffer.mid(pos, length);
        pos += length;
    }
    // Removes exactly this request. With the head ending at offset 100 and a body of 20 bytes, pos
    // is 100 + 4 + 20 = 124.
    _buffer.remove(0, pos);
    *sentContinue = false;

    // The query is cut off before decoding, so an encoded %3F stays part of the path.
    const qsizetype question = r.rawTarget.indexOf('?');
    const QByteArray rawPath = question < 0 ? r.rawTarget : r.rawTarget.left(question);
    r.path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        r.query = parseUrlEncoded(r.rawTarget.mid(question + 1));
    // At most one decoded view is filled, chosen by content type; the raw body is kept whatever
    // the type.
    const QByteArray contentType = r.header("Content-Type");
    if (contentType.toLower().startsWith("application/x-www-form-urlencoded"))
        r.form = parseUrlEncoded(r.body);
    else if (contentType.toLower().startsWith("multipart/form-data"))
        r.parts = parseMultipart(contentType, r.body);
    else if (contentType.toLower().contains("json"))
        r.json = sys::Json::parse(r.body, {.mutableContainers = true, .allowFragments = true});
    *out = r;
    return Result::Done;
}

}  // namespace testsupport
