#include "NSErrorcommon.h"

namespace NSErrorcommon {

CommonError zq_commonErrorWithCode(qint64 code, const QString &reason)
{
    const QString text = reason.isNull() ? QStringLiteral("") : reason;
    return CommonError(kCommonErrorDomain, code, text, text);
}

QString zq_commonErrorReason(const CommonError &error)
{
    switch (error.code) {
    case kNetworkConnectionLost:
    case kNotConnectedToInternet:
    case kTimedOut:
        return error.localizedDescription;
    default:
        return error.failureReason;
    }
}

}  // namespace NSErrorcommon
