// The payment module's own login on the payment API (a pay token with its expiry, got with the
// app's token) and what the API says about the user. The login and the user facts live in the
// per-user suite and are read afresh at every access; the flags and the study-coin balance live
// in memory and are refreshed by every order answer.
#pragma once

#include "sys/Decimal.h"
#include "sys/Singleton.h"
#include "sys/Value.h"

#include <QString>

class ZQPAccountManager {
public:
    // A pay token is used until this many seconds before it expires.
    static constexpr double kExpiryMargin = 300;

    // Entries of "zqp_Account" besides the two tokens (NSUserDefaultszqp).
    static constexpr const char *kMobileKey = "mobile";
    static constexpr const char *kExpireTimeKey = "expireTime";
    // Entries of "zqp_UserInfo".
    static constexpr const char *kNameKey = "name";
    static constexpr const char *kOwnerIdKey = "ownerId";
    static constexpr const char *kAgreementUrlKey = "agreementUrl";
    static constexpr const char *kPayKeyUrlKey = "payKeyUrl";

    static ZQPAccountManager *shareInstance();

    // A stored pay token that expires more than 300 seconds from now and was got with the app
    // token registered now.
    [[nodiscard]] bool isLogin() const;
    // The data of an "auth/login" answer: stores the token ("token"), "mobile" and the expiry
    // (now + "expire_time" seconds) unless the app token changed since the login was asked.
    void loginAndUpdateCache(const sys::Value &data, const QString &appAuthToken);
    // The "additional" object of an order answer: the pay-password flags, the study-coin
    // balance and, replacing the stored ones, the user's name, owner id and page URLs. Nothing
    // changes when the app token changed since the request.
    void updateWithAddtional(const sys::Value &additional, const QString &appAuthToken);

    QString authToken() const;
    QString mobile() const;
    double expireTime() const;
    QString appAuthToken() const;
    QString name() const;
    QString ownerId() const;
    QString agreementWebUrl() const;
    QString payKeyWebUrl() const;

    bool hasPayPwd() const { return _hasPayPwd; }
    void setHasPayPwd(bool has) { _hasPayPwd = has; }
    bool needPayPwd() const { return _needPayPwd; }
    void setNeedPayPwd(bool need) { _needPayPwd = need; }
    sys::Decimal coinBalance() const { return _coinBalance; }
    void setCoinBalance(const sys::Decimal &balance) { _coinBalance = balance; }

private:
    friend class sys::Singleton<ZQPAccountManager>;
    ZQPAccountManager() = default;

    bool _hasPayPwd = false;
    bool _needPayPwd = true;
    sys::Decimal _coinBalance;
};
