/*
 * Builds the module's error values and folds foreign codes into its own ten-digit range. A
 * converted error keeps its source domain, so a module code can stand under a domain other than
 * kZQPErrorDomain.
 */
#include "pay/core/ZQPError.h"

#include "pay/core/NSStringzqpUtils.h"
#include "sys/UrlError.h"

ZQPError ZQPError::errorWithDomain(const QString &domain, qint64 code, const QString &reason)
{
    ZQPError error;
    error._domain = domain;
    error._code = code;
    error._reason = reason;
    return error;
}

ZQPError ZQPError::errorWithCode(qint64 code, const QString &reason)
{
    return errorWithDomain(kZQPErrorDomain, code, reason);
}

qint64 ZQPError::errorCodeWithCode(qint64 code)
{
    QString digits = NSStringzqpUtils::zqp_removeNonNumberStr(QString::number(code));
    // Only the last four digits survive, so different codes can meet: 123456 and 3456 both give
    // 1003013456.
    if (digits.size() >= 5)
        digits = digits.right(4);
    digits = digits.rightJustified(4, u'0');
    return NSStringzqpUtils::zqp_errorIntegerValue(QString::number(kModuleCodePrefix) + digits);
}

ZQPError ZQPError::errorWithError(const sys::Error &error)
{
    QString reason = error.failureReason;
    if (reason.isEmpty())
        reason = error.domain == sys::UrlError::kDomain ? kNetworkReason : kUnknownReason;
    ZQPError converted = errorWithDomain(error.domain, errorCodeWithCode(error.code), reason);
    converted._originalCode = error.code;
    // The original reason falls back to the platform message, which the user's reason above does
    // not use.
    converted._originalReason = error.failureReason.isEmpty() ? error.message : error.failureReason;
    return converted;
}
