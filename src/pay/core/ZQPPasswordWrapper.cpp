/*
 * Sends the three pay-password requests and reduces each answer to its error, or none. Empty input
 * is answered at once and without a request, so a block must be ready to run before the method has
 * returned. The context is handed on with the request only; the early answers do not look at it.
 */
#include "pay/core/ZQPPasswordWrapper.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPPayWrapper.h"

void ZQPPasswordWrapper::sendMobileVerify(ErrorBlock result, QObject *context)
{
    ZQPPayWrapper::POSTPath(
        QStringLiteral("auth/sendMobileVerify"), sys::Dictionary::create(),
        [result](const ZQPHTTPResult &answer) { result(answer.error()); }, context);
}

void ZQPPasswordWrapper::verifyMobileCode(
    const QString &smsCode, ErrorBlock result, QObject *context)
{
    if (smsCode.isEmpty()) {
        result(ZQPPayWrapper::parameterError(kCodeEmptyReason));
        return;
    }
    ZQPPayWrapper::POSTPath(
        QStringLiteral("auth/mobileVerify"), sys::Dictionary::create({{"sms_code", smsCode}}),
        [result](const ZQPHTTPResult &answer) { result(answer.error()); }, context);
}

void ZQPPasswordWrapper::setPayPwd(
    const QString &pwd, const QString &verifyCode, ErrorBlock result, QObject *context)
{
    // The code is checked before the password: with both empty, the caller hears only
    // kCodeEmptyReason.
    if (verifyCode.isEmpty()) {
        result(ZQPPayWrapper::parameterError(kCodeEmptyReason));
        return;
    }
    if (pwd.isEmpty()) {
        result(ZQPPayWrapper::parameterError(kPasswordEmptyReason));
        return;
    }
    ZQPPayWrapper::POSTPath(
        QStringLiteral("pay/setPayPassword"),
        sys::Dictionary::create({{"sms_code", verifyCode}, {"pay_password", pwd}}),
        [result](const ZQPHTTPResult &answer) {
            // An answer with an error leaves the account's flag as it was.
            if (!answer.error())
                ZQPAccountManager::shareInstance()->setHasPayPwd(true);
            result(answer.error());
        },
        context);
}
