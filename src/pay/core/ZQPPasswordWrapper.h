// The payment API's calls about the pay password: the SMS code to the account's phone, its
// check, and setting the password with it.
#pragma once

#include "pay/core/ZQPError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ZQPPasswordWrapper {
public:
    static inline const QString kCodeEmptyReason = QStringLiteral("验证码不能为空");
    static inline const QString kPasswordEmptyReason = QStringLiteral("密码不能为空");

    using ErrorBlock = std::function<void(const std::optional<ZQPError> &)>;

    // "auth/sendMobileVerify": none when the server has sent the code.
    static void sendMobileVerify(ErrorBlock result, QObject *context = nullptr);
    // "auth/mobileVerify".
    static void verifyMobileCode(
        const QString &smsCode, ErrorBlock result, QObject *context = nullptr);
    // "pay/setPayPassword"; on success the pay account has a pay password before the block runs.
    static void setPayPwd(const QString &pwd, const QString &verifyCode, ErrorBlock result,
        QObject *context = nullptr);
};
