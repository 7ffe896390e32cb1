// Incremental parser of HTTP/1.1 requests: request line, headers, a body by length or chunked,
// then the query, form, multipart and JSON views. Every length a client announces is checked
// against the limits before a byte of the body is kept, so no size can overflow or make the
// parser hold more than the limits allow.
#pragma once

#include "server/http/HttpMessage.h"

#include <functional>

namespace platformserver {

struct HttpLimits {
    qsizetype headerBytes = 64 * 1024;  // request line and headers (trailers too)
    qint64 formBytes = 1024 * 1024;  // every body but a multipart upload
    qint64 uploadBytes = 20 * 1024 * 1024;  // multipart/form-data bodies
};

class HttpMessageParser {
public:
    enum class Result {
        Done,
        NeedMore,
        Bad,  // not HTTP/1.x as the servers take it: answer 400 and close
        TooLarge,  // the head or the body is over its limit (413, 431), or over what the server
                   // can hold now (503): answer and close
    };

    explicit HttpMessageParser(const HttpLimits &limits = {}) : _limits(limits) { }

    // Asked before the body's bytes are kept: the announced length, or each chunk's size. A
    // refusal ends the request as 503 (the server holds too many bodies at once).
    using Reserve = std::function<bool(qint64 bytes)>;
    void setReserve(Reserve reserve) { _reserve = std::move(reserve); }

    void append(const QByteArray &data) { _buffer.append(data); }
    // Takes the next complete request off the buffer.
    Result next(HttpRequest *out);
    // True once for a request whose head asked for "100-continue" and whose body is yet to
    // come, when its announced length is within the limits.
    bool takeContinue();
    // Some bytes of a request have arrived and the request is not complete.
    bool midRequest() const { return _stage != Stage::Head || !_buffer.isEmpty(); }
    // The head of the request in progress is complete (its body may still be coming).
    bool headComplete() const { return _stage != Stage::Head; }
    // Why the last Bad or TooLarge came.
    const QString &failure() const { return _failure; }
    // The status that answers the last Bad or TooLarge: 400, 413, 431, 501 or 503.
    int failureStatus() const { return _failureStatus; }

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };

    Result parseHead();
    Result readBody();
    Result readChunks();
    Result fail(int status, const QString &why);
    void finish(HttpRequest *out);

    HttpLimits _limits;
    Reserve _reserve;
    QByteArray _buffer;
    Stage _stage = Stage::Head;
    qsizetype _scanFrom = 0;  // where the search for the end of the head resumes
    HttpRequest _current;
    qint64 _bodyLimit = 0;
    qint64 _remaining = 0;  // body or chunk bytes still to come
    qsizetype _trailerBytes = 0;
    bool _continuePending = false;
    QString _failure;
    int _failureStatus = 400;
};

}  // namespace platformserver
