// Incremental parser of HTTP/1.1 requests for the test server: request line, headers, a body
// by length or chunked, then the form and multipart views of the body.
#pragma once

#include "support/HttpTestServer.h"

class QIODevice;

namespace testsupport {

class HttpMessageParser {
public:
    enum class Result { Done, NeedMore, Bad };

    void append(const QByteArray &data) { _buffer.append(data); }
    // Takes the next complete request off the buffer. Answers "100 Continue" on `socket` once
    // when a request asks for it.
    Result next(RecordedRequest *out, bool *sentContinue, QIODevice *socket);

private:
    QByteArray _buffer;
};

// Splits "a=1&b=x+y" into decoded pairs ('+' is a space, as forms send it).
QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &text);
// Parts of a multipart/form-data body; empty when the content type carries no boundary.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

}  // namespace testsupport
