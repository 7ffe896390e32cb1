/*
 * Builds API errors and picks the text to show for one.
 */
#include "api/NSErrorAPIResponse.h"

#include "sys/Format.h"

namespace NSErrorAPIResponse {

sys::Error errorWithCode(qint64 code, const QString &reason)
{
    // The same text fills message and failure reason, so an empty one fails both checks in
    // reason() and the code is shown.
    const QString text = reason.isNull() ? QStringLiteral("") : reason;
    return sys::Error(kErrorDomain, code, text, text);
}

QString reason(const sys::Error &error)
{
    if (!error.failureReason.isEmpty())
        return error.failureReason;
    if (!error.message.isEmpty())
        return error.message;
    return sys::format(QStringLiteral("异常错误，错误code：%ld"), error.code);
}

}  // namespace NSErrorAPIResponse
