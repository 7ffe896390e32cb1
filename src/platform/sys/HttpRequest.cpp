/*
 * Fills in request values, encodes their query and form fields, and reads headers, JSON and error
 * kinds back from responses. The setters return the request so that calls can be chained, and each
 * body setter records a kind that tells HttpTask which of the body members to send. Queries and
 * form bodies go through the same formEncode, so both are escaped alike.
 */
#include "sys/HttpRequest.h"

#include "sys/Json.h"
#include "sys/UrlError.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace sys {

QByteArray httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Delete:
        return "DELETE";
    case HttpMethod::Patch:
        return "PATCH";
    case HttpMethod::Head:
        return "HEAD";
    }
    return "GET";
}

namespace {

QByteArray findHeader(const HttpHeaders &headers, const QByteArray &name)
{
    // The first match wins, and a missing header reads the same as one with an empty value.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

}  // namespace

HttpRequest &HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf(
        [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
    return *this;
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

HttpRequest &HttpRequest::addQuery(const QString &name, const QString &value)
{
    query.append({name, value});
    return *this;
}

HttpRequest &HttpRequest::setRawBody(const QByteArray &body, const QByteArray &contentType)
{
    bodyKind = BodyKind::Raw;
    rawBody = body;
    rawContentType = contentType;
    return *this;
}

HttpRequest &HttpRequest::setFormBody(const HttpFields &formFields)
{
    bodyKind = BodyKind::Form;
    fields = formFields;
    return *this;
}

HttpRequest &HttpRequest::setJsonBody(const Value &value)
{
    bodyKind = BodyKind::Json;
    json = value;
    return *this;
}

HttpRequest &HttpRequest::setMultipartBody(
    const HttpFields &textParts, const QList<HttpFilePart> &fileParts)
{
    bodyKind = BodyKind::Multipart;
    // Shared with the form body: calling setFormBody and this on one request leaves only the later
    // call's fields.
    fields = textParts;
    files = fileParts;
    return *this;
}

QUrl HttpRequest::fullUrl() const
{
    if (query.isEmpty())
        return url;
    QUrl result = url;
    // Both halves are joined already encoded, so an "&" inside a value stays "%26" and cannot
    // split it. With "?a=1" in the URL and a field b of "x y", the result is "a=1&b=x%20y".
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray extra = formEncode(query);
    encoded = encoded.isEmpty() ? extra : encoded + '&' + extra;
    result.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return result;
}

QByteArray percentEncode(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray formEncode(const HttpFields &fields)
{
    QByteArray out;
    for (const auto &f : fields) {
        // Each field adds at least its "=", so the output is empty only before the first one, even
        // when a name and value are both empty.
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(f.first) + '=' + percentEncode(f.second);
    }
    return out;
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

Value HttpResponse::json(bool mutableContainers, QString *error) const
{
    Json::ReadOptions options;
    options.mutableContainers = mutableContainers;
    options.allowFragments = true;
    return Json::parse(body, options, error);
}

bool HttpResponse::isTimedOut() const
{
    // The domain is compared as well as the code, because an HTTP status error carries the status
    // as its code in a domain of its own.
    return error.is(UrlError::kDomain, UrlError::kTimedOut);
}

bool HttpResponse::isCancelled() const
{
    return error.is(UrlError::kDomain, UrlError::kCancelled);
}

}  // namespace sys
