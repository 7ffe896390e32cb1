// One answer of the payment API: its data, or the error it carries (none on success), its
// request id and the server's time.
#pragma once

#include "pay/core/ZQPError.h"
#include "sys/Error.h"
#include "sys/Value.h"

#include <QString>

#include <optional>

class ZQPHTTPResult {
public:
    // The parsed answer. Code 0 (a number or a numeric string) is success whatever "msg"
    // says; any other code, or none, is the error with that code (1003013000 when missing) and
    // the message. An answer that is not a JSON object is error 1003013000 "未知错误".
    static ZQPHTTPResult initWithResponse(const sys::Value &response);
    // A transport failure, in the module's codes ("100301" and four digits).
    static ZQPHTTPResult initWithError(const sys::Error &error);
    static ZQPHTTPResult initWithZQPError(const ZQPError &error);

    const std::optional<ZQPError> &error() const { return _error; }
    const QString &rid() const { return _rid; }
    const sys::Value &data() const { return _data; }
    double timestamp() const { return _timestamp; }

private:
    std::optional<ZQPError> _error;
    QString _rid = QString("");
    sys::Value _data;
    double _timestamp = 0;
};
