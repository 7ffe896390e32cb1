// An HTTP/1.1 request as the local platform's servers parse it, with its query, form, multipart
// and JSON views, and the reply a handler gives back.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platformserver {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString fileName;  // null for a plain field
    QByteArray contentType;
    HttpHeaders headers;
    QByteArray data;
};

struct HttpRequest {
    QByteArray method;
    QString path;  // decoded, without the query
    QByteArray rawTarget;  // the request line's target as sent
    QList<QPair<QString, QString>> query;  // decoded, in order
    HttpHeaders headers;
    QByteArray body;  // de-chunked
    bool chunked = false;
    int connectionId = 0;  // same id: same TCP connection (keep-alive)
    QString peerAddress;  // the client's IP address
    QList<QPair<QString, QString>> form;  // application/x-www-form-urlencoded bodies
    QList<MultipartPart> parts;  // multipart/form-data bodies
    sys::Value json;  // JSON bodies (mutable containers); nil otherwise

    QByteArray header(const QByteArray &name) const;  // case-insensitive; empty when absent
    QString queryItem(const QString &name) const;
    QString formField(const QString &name) const;
    const MultipartPart *part(const QString &name) const;
};

struct HttpReply {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    bool drop = false;  // close the connection without answering
    bool chunked = false;  // send the body with chunked transfer coding
    bool close = false;  // close the connection after this reply

    HttpReply &header(const QByteArray &name, const QByteArray &value);
    bool hasHeader(const QByteArray &name) const;

    static HttpReply text(const QByteArray &body, int status = 200,
        const QByteArray &contentType = "text/plain; charset=utf-8");
    static HttpReply json(const QByteArray &jsonText, int status = 200);
    static HttpReply dropped();
};

// The standard phrase of a status code ("Not Found"); "Status" for codes it does not know.
QByteArray httpReasonPhrase(int status);

// Splits "a=1&b=x+y" into decoded pairs ('+' is a space, as forms send it).
QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &text);
// Parts of a multipart/form-data body; empty when the content type carries no boundary.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

}  // namespace platformserver
