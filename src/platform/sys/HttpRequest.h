// Plain values of the HTTP client: a request with its body, and the response with its error.
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace sys {

enum class HttpMethod { Get, Post, Put, Delete, Patch, Head };
QByteArray httpMethodName(HttpMethod method);

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using HttpFields = QList<QPair<QString, QString>>;

// One file part of a multipart body: in-memory bytes, or else the file at `filePath`.
struct HttpFilePart {
    QString name;
    QString fileName;  // defaults to the file name of `filePath`
    QString mimeType;  // defaults to application/octet-stream
    QByteArray data;
    QString filePath;
};

// Largest reply body an API request keeps in memory, in decoded bytes.
inline constexpr qint64 kDefaultMaxBodySize = 16 * 1024 * 1024;

// One HTTP request as a value; the client reads it once when it starts.
struct HttpRequest {
    enum class BodyKind { None, Raw, Form, Json, Multipart };

    HttpMethod method = HttpMethod::Get;
    QUrl url;
    HttpFields query;  // appended to the URL's own query, percent-encoded
    HttpHeaders headers;  // override the client's default headers of the same name
    double timeoutSeconds = 60;  // time without any progress; 0 or less: none
    QString downloadPath;  // when set, the body goes to this file (inside the app home)
    // Same origin or https only, at most 10 hops; otherwise the 3xx reply is the answer.
    bool followRedirects = true;
    // Largest body kept in memory, counted after decompression; 0 or less: no limit. A body
    // that streams to `downloadPath` is not counted (an error page kept in memory is). Checked
    // against Content-Length before reading and against the running total while reading.
    qint64 maxBodySize = kDefaultMaxBodySize;
    // Sent at most once, on a connection of its own. Qt otherwise sends a request again when a
    // connection closes before the answer, and a payment must never reach a server twice: a
    // connection lost once the body began to go out is reported as -1005, leaving the caller to
    // learn from the server whether it acted. Raw, form and JSON bodies only (a multipart body
    // is refused).
    bool atMostOnce = false;

    BodyKind bodyKind = BodyKind::None;
    QByteArray rawBody;
    QByteArray rawContentType;
    HttpFields fields;  // form fields, or the text parts of a multipart body
    Value json;
    QList<HttpFilePart> files;

    HttpRequest() = default;
    HttpRequest(HttpMethod m, QUrl u) : method(m), url(std::move(u)) { }

    // Replaces any header of that name (case-insensitive).
    HttpRequest &setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
    HttpRequest &addQuery(const QString &name, const QString &value);
    HttpRequest &setRawBody(const QByteArray &body, const QByteArray &contentType);
    HttpRequest &setFormBody(const HttpFields &formFields);
    HttpRequest &setJsonBody(const Value &value);
    HttpRequest &setMultipartBody(
        const HttpFields &textParts, const QList<HttpFilePart> &fileParts);

    // The URL with `query` appended.
    QUrl fullUrl() const;
};

// Percent-encodes all but the unreserved characters of RFC 3986, from UTF-8.
QByteArray percentEncode(const QString &text);
// "a=1&b=x%20y" in the fields' order.
QByteArray formEncode(const HttpFields &fields);

struct HttpResponse {
    quint64 requestId = 0;
    int status = 0;  // 0 when no response arrived
    HttpHeaders headers;
    QUrl url;  // after redirects
    QByteArray body;  // decoded; empty when written to `filePath`
    QString filePath;  // the downloaded file, when the request asked for one
    Error error;  // null on success; HTTP statuses of 400 and above are errors too

    bool ok() const { return error.isNull(); }
    QByteArray header(const QByteArray &name) const;
    // The body parsed as JSON (containers mutable when asked); nil and `error` set when the
    // body is not JSON.
    Value json(bool mutableContainers = false, QString *error = nullptr) const;
    bool isTimedOut() const;
    bool isCancelled() const;
};

}  // namespace sys
