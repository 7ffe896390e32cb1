/*
 * Builds errors of one domain; the shorter forms all end in the overload that takes a code, which
 * uses the reason for both texts.
 */
#include "im/core/NSErrorZQIM.h"

namespace NSErrorZQIM {

sys::Error zqim_errorWithReason(const QString &reason, qint64 code)
{
    // QString("") is empty but not null.
    const QString text = reason.isNull() ? QString("") : reason;
    return sys::Error(kErrorDomain, code, text, text);
}

sys::Error zqim_errorWithReason(const QString &reason)
{
    return zqim_errorWithReason(reason, kLocalErrorCode);
}

sys::Error zqim_loginError()
{
    return zqim_errorWithReason(kLoginErrorReason, kLoginErrorCode);
}

QString zqim_Reason(const sys::Error &error)
{
    return error.failureReason;
}

}  // namespace NSErrorZQIM
