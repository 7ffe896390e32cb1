// The payment module's own login on the payment API (a pay token with its expiry, got with the
// app's token) and what the API says about the user. The login, the name, the holder's ID
// number and the page URLs live in the per-user suite (the secrets sealed) and are read afresh
// at every access; the flags and the study-coin balance live in memory only, for the app
// sign-in whose order answer brought them (another sign-in, or none, reads the defaults), and
// are refreshed by every order answer.
#pragma once

#include "pay/core/NSUserDefaultszqp.h"
#include "sys/Decimal.h"
#include "sys/Singleton.h"
#include "sys/Value.h"

#include <QString>

#include <optional>

class ZQPAccountManager {
public:
    // A pay token is used until this many seconds before it expires.
    static constexpr double kExpiryMargin = 300;

    // Entries of "zqp_Account" besides the two tokens (NSUserDefaultszqp).
    static constexpr const char *kMobileKey = "mobile";
    static constexpr const char *kExpireTimeKey = "expireTime";
    // Entries of "zqp_UserInfo"; the owner's ID number is sealed in the keychain
    // (NSUserDefaultszqp).
    static constexpr const char *kNameKey = "name";
    static constexpr const char *kOwnerIdKey = NSUserDefaultszqp::kOwnerIdKey;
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

    // The facts of the registered sign-in; the setters change them for it.
    bool hasPayPwd() const;
    void setHasPayPwd(bool has);
    bool needPayPwd() const;
    void setNeedPayPwd(bool need);
    // None when the server's balance could not be read (0 when it sent none).
    std::optional<sys::Decimal> coinBalance() const;
    void setCoinBalance(const sys::Decimal &balance);

private:
    friend class sys::Singleton<ZQPAccountManager>;
    ZQPAccountManager() = default;

    // What an order answer said, for the app token it was asked with.
    struct UserFacts {
        bool hasPayPwd = false;
        bool needPayPwd = true;
        std::optional<sys::Decimal> coinBalance = sys::Decimal();
    };
    // The registered sign-in's facts (defaults when they belong to another one).
    const UserFacts &facts() const;
    UserFacts &currentFacts();

    QString _factsToken;
    UserFacts _facts;
};
