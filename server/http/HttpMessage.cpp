/*
 * Looks up fields of a parsed request, builds replies, and turns raw form bodies into name/value
 * pairs or parts. HttpMessageParser calls parseUrlEncoded for the query and for urlencoded bodies
 * and parseMultipart for uploads; the lookups on HttpRequest then read those results. Names may
 * repeat, and each lookup returns the first match, so the order in which entries were sent
 * matters.
 */
#include "server/http/HttpMessage.h"

#include <QUrl>

#include <algorithm>

namespace platformserver {

namespace {

// A body cut into more parts than any form of the platform sends is refused as a whole.
constexpr qsizetype kMaxMultipartParts = 256;

// The list keeps repeated headers; the first one wins, and an absent name gives a null array.
QByteArray findIn(const HttpHeaders &headers, const QByteArray &name)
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
        // An escaped pair is copied whole, so the quote in \" does not end the quoted text and a
        // ';' after it stays inside. The backslash is left for paramValue to remove.
        if (c == '\\' && quoted && i + 1 < value.size()) {
            current += c;
            current += value[++i];
            continue;
        }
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
    // Piece 0 is the media type or disposition itself, such as form-data, so the search starts at
    // 1. The name must be passed in lower case, since only the parameter's side is lowered.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const qsizetype eq = params[i].indexOf('=');
        if (eq < 0 || params[i].left(eq).trimmed().toLower() != name)
            continue;
        QByteArray v = params[i].mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
            QByteArray unquoted;
            for (qsizetype k = 1; k + 1 < v.size(); ++k) {
                // A backslash yields the character after it: "a\"b" becomes a"b. The bound keeps
                // the skip off the closing quote, so a backslash just before that quote stays as
                // it is.
                if (v[k] == '\\' && k + 2 < v.size())
                    ++k;
                unquoted += v[k];
            }
            v = unquoted;
        }
        // Browsers (and our client) escape these three inside quoted names.
        v.replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n");
        // Present but empty must differ from absent: parseMultipart tells a file part from a plain
        // field by whether filename is null.
        return v.isNull() ? QByteArray("") : v;
    }
    return {};
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray &name) const
{
    return findIn(headers, name);
}

QString HttpRequest::queryItem(const QString &name) const
{
    for (const auto &q : query) {
        if (q.first == name)
            return q.second;
    }
    return {};
}

QString HttpRequest::formField(const QString &name) const
{
    for (const auto &f : form) {
        if (f.first == name)
            return f.second;
    }
    return {};
}

// The pointer leads into this request's own list, so it dies with the request or when parts
// changes; null when no part has the name.
const MultipartPart *HttpRequest::part(const QString &name) const
{
    for (const auto &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// Appends without replacing, so a name added twice is sent twice. Replies from text() and json()
// already carry a Content-Type.
HttpReply &HttpReply::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

// The server asks this before it adds its own Content-Length, so a handler's value is not doubled.
bool HttpReply::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

HttpReply HttpReply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    r.header("Content-Type", contentType);
    return r;
}

HttpReply HttpReply::json(const QByteArray &jsonText, int status)
{
    return text(jsonText, status, "application/json; charset=utf-8");
}

HttpReply HttpReply::dropped()
{
    HttpReply r;
    r.drop = true;
    return r;
}

QByteArray httpReasonPhrase(int status)
{
    static const std::pair<int, const char *> phrases[] = {
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {408, "Request Timeout"},
        {413, "Payload Too Large"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {503, "Service Unavailable"},
    };
    for (const auto &[code, phrase] : phrases) {
        if (code == status)
            return phrase;
    }
    return "Status";
}

// Splitting comes before decoding, so an encoded %26 or %3D stays part of its name or value.
// "a=1&&b=x+y%2B" gives (a, 1) and (b, "x y+"): the empty item is skipped, and '+' is replaced
// first so that %2B still decodes to a plus.
QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &text)
{
    QList<QPair<QString, QString>> out;
    for (QByteArray item : text.split('&')) {
        if (item.isEmpty())
            continue;
        item.replace('+', ' ');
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
    // The CR LF before a delimiter belongs to the delimiter, so it is searched for together with
    // it and stays out of the part's data.
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes after the delimiter mark the end of the body; whatever follows is ignored.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype end = body.indexOf(nextDelimiter, pos);
        // A last part with no delimiter after it is dropped, while the parts before it are kept.
        if (end < 0)
            break;
        if (parts.size() == kMaxMultipartParts)
            return {};
        const QByteArray raw = body.mid(pos, end - pos);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        MultipartPart part;
        const QByteArray head = split < 0 ? raw : raw.left(split);
        part.data = split < 0 ? QByteArray() : raw.mid(split + 4);
        // Splitting at LF leaves a CR on each line, which trimmed() removes. Lines without a
        // colon, or with nothing before it, are skipped.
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
        // Steps over the CR LF to the delimiter itself, which the loop then skips. In "--b\r\nA:
        // 1\r\n\r\nhi\r\n--b--" the part spans 5 to 14, end is 15, pos becomes 17 and then 20,
        // where "--" stops the loop.
        pos = end + 2;
    }
    return parts;
}

}  // namespace platformserver
