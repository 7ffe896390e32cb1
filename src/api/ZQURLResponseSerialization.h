// Reply decoder of the API transport and the upload client: raw bytes, or JSON in editable
// containers with null values and empty arrays dropped; empty and unparsable bodies are errors.
#pragma once

#include "sys/Error.h"
#include "sys/HttpRequest.h"
#include "sys/Value.h"

#include <QString>

class ZQURLResponseSerialization {
public:
    static inline const QString kErrorDomain = QStringLiteral("ZQURLResponseSerialization");
    static constexpr qint64 kEmptyBodyCode = -2001;
    static constexpr qint64 kUnparsableBodyCode = -2002;
    static inline const QString kEmptyBodyText
        = QStringLiteral("服务器异常，返回数据为空，请稍后重试！");
    static inline const QString kUnparsableBodyText
        = QStringLiteral("服务器异常，数据解析失败，请稍后重试！");

    bool isData() const { return _isData; }
    void setIsData(bool isData) { _isData = isData; }

    // The reply for the body; nil and `error` set for an empty or unparsable body, or for a
    // "code" that is neither a number nor a numeric text. The HTTP status and content type are
    // not examined: any decodable body is a reply.
    sys::Value responseObjectForResponse(
        const sys::HttpResponse &response, const QByteArray &data, sys::Error *error) const;

    // Removes, recursively and in place, dictionary entries holding null or an empty array;
    // array elements all stay. Containers must be mutable.
    static void cleanJsonObject(const sys::Value &value);

private:
    bool _isData = false;
};
