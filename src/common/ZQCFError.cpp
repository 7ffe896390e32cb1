/*
 * Builds the module's error values and converts them from and to the platform's. A wrapped error
 * keeps the underlying domain but gets a composed code, made of the prefix parts held in the
 * shared ZQCFErrorConfig and four digits of the original code. The prefix is read at each
 * composition, so a new configuration affects only errors built after it.
 */
#include "common/ZQCFError.h"

#include "common/NSStringZQCF.h"
#include "common/NSStringZQCFError.h"
#include "common/ZQCFErrorConfig.h"
#include "sys/UrlError.h"

void ZQCFError::configDefaultWithDomain(
    const QString &domain, const QString &query, const QString &subsystem, const QString &platform)
{
    ZQCFErrorConfig *config = ZQCFErrorConfig::sharedInstance();
    config->setDomain(domain);
    config->setQuery(query);
    config->setSubsystem(subsystem);
    config->setPlatform(platform);
}

ZQCFError ZQCFError::errorWithDomain(const QString &domain, qint64 code, const QString &reason)
{
    ZQCFError error;
    error._domain = domain;
    error._code = code;
    error._reason = reason;
    return error;
}

ZQCFError ZQCFError::errorWithCode(qint64 code, const QString &reason)
{
    return errorWithDomain(ZQCFErrorConfig::sharedInstance()->domain(), code, reason);
}

qint64 ZQCFError::errorCodeWithCode(qint64 code)
{
    QString digits = NSStringZQCF::zqcf_removeNonNumberStr(QString::number(code));
    if (digits.size() > 4)
        digits = digits.right(4);
    // With the default parts 1, 001 and 01, code 404 is padded to 0404 and composes to 1001010404;
    // 12345 is cut to 2345 first.
    while (digits.size() < 4)
        digits.prepend(u'0');
    const ZQCFErrorConfig *config = ZQCFErrorConfig::sharedInstance();
    return NSStringZQCFError::zqcf_errorIntegerValue(
        config->query() + config->subsystem() + config->platform() + digits);
}

ZQCFError ZQCFError::errorWithError(const sys::Error &error)
{
    QString reason = error.failureReason;
    if (reason.isEmpty())
        reason = error.domain == sys::UrlError::kDomain ? kNetworkReason : kUnknownReason;
    ZQCFError wrapped = errorWithDomain(error.domain, errorCodeWithCode(error.code), reason);
    wrapped._originalCode = error.code;
    // The message is used only here, not for the shown reason. An empty but non-null failure
    // reason is kept as it is.
    wrapped._originalReason = error.failureReason.isNull() ? error.message : error.failureReason;
    return wrapped;
}

sys::Error ZQCFError::toError() const
{
    return sys::Error(_domain, _code, _reason, _reason);
}
