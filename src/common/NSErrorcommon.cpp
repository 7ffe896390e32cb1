/*
 * Builds errors in the common module's domain and picks the text to show for any error.
 */
#include "common/NSErrorcommon.h"

namespace NSErrorcommon {

sys::Error zq_commonErrorWithCode(qint64 code, const QString &reason)
{
    const QString text = reason.isNull() ? QStringLiteral("") : reason;
    return sys::Error(kCommonErrorDomain, code, text, text);
}

QString zq_commonErrorReason(const sys::Error &error)
{
    // Only the code is compared, not the domain, so -1001 from another domain gives its message
    // too.
    switch (error.code) {
    case kNetworkConnectionLost:
    case kNotConnectedToInternet:
    case kTimedOut:
        return error.message;
    default:
        return error.failureReason;
    }
}

}  // namespace NSErrorcommon
