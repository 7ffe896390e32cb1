// The result of one request of the request queue: task id, URL and body sent, the decoded reply
// (or raw bytes) and the transport error, with the readings of the servers' envelopes.
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"

#include <QString>

#include <memory>

class HTTPRequest;

class HTTPResult {
public:
    // Code of a transport failure, time-out, empty or unparsable body.
    static constexpr qint64 kTransportFailureCode = -1;
    // Code of a reply that carries no code.
    static constexpr qint64 kNoCode = -100;
    // What the reason and the envelope readings answer when the reply has no message.
    static const QString kNoNetworkText;

    // A received reply (nil when none arrived: data becomes {"code": -1}) and the transport
    // error, if any. Bytes are decoded as JSON unless the request asked for raw data.
    HTTPResult(const HTTPRequest &request, const sys::Value &response, const sys::Error &error);
    // A result made by the request queue to fail a request: data {"code": code} and an API
    // error with that code.
    HTTPResult(const HTTPRequest &request, qint64 code);

    quint64 taskID() const { return _taskID; }
    const QString &url() const { return _url; }
    const sys::Value &data() const { return _data; }
    const sys::Value &parameters() const { return _parameters; }
    const sys::Error &originalError() const { return _originalError; }

    // The code the request queue and the callers act on: "code", or "status" with 200 as 0;
    // -100 without either; for an empty reply the transport error's code (or -100). Raw bytes
    // read as 0, so a download is never mistaken for a server code.
    qint64 code() const;
    // The message: the reply's non-empty "msg", else the no-network text; kept once computed.
    QString reason() const;

    qint64 institution_code() const;
    QString institution_reason() const;
    sys::Value institution_data() const;
    qint64 teacher_code() const;
    QString teacher_reason() const;
    sys::Value teacher_data() const;

private:
    bool dataIsEmpty() const;
    qint64 envelopeCode() const;

    mutable QString _reason;
    quint64 _taskID = 0;
    QString _url;
    sys::Value _data;
    sys::Value _parameters;
    sys::Error _originalError;
};

using HTTPResultPtr = std::shared_ptr<HTTPResult>;
