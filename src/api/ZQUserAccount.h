// The signed-in account: user number, auth token, account type, permission codes, institution
// short name and audit status, the API host and signing key; cached in "user_account_main".
#pragma once

#include "api/ZQData.h"

#include <QString>

#include <memory>

class APIAccount;
class ZQPerson;

class ZQUserAccount : public ZQData {
    Q_OBJECT
public:
    static constexpr const char *kMainCacheKey = "user_account_main";
    static constexpr const char *kPersonIdKey = "person_id";
    static constexpr const char *kAuthTokenKey = "auth_token";
    static constexpr const char *kShortNameKey = "short_name";
    static constexpr const char *kAuditStatusKey = "audit_status";
    static constexpr const char *kHostUrlKey = "host_url";
    static constexpr const char *kAppKeyKey = "app_key";
    static constexpr const char *kAccountTypeKey = "account_type";
    static constexpr const char *kAuthKey = "auth";
    // The token is kept in the keychain under this service and the cache key.
    static constexpr const char *kKeychainService = "com.orbilo.institution.account";

    static constexpr int kAccountTypeNone = 0;
    static constexpr int kAccountTypeMaster = 1;
    static constexpr int kAccountTypeEmployee = 2;
    static constexpr qint64 kDefaultAuditStatus = 4;

    // The deployment's request-signing key (eight letters and digits).
    static QString builtInAppKey();

    // An account without a domain (never cached).
    explicit ZQUserAccount(QObject *parent = nullptr);
    // initWithDomain: keeps the domain, creates its person and loads the cached login.
    explicit ZQUserAccount(const QString &domain, QObject *parent = nullptr);
    ~ZQUserAccount() override;

    void loginWithPerson(qint64 personId, const QString &token, int accountType,
        const sys::ArrayPtr &auth, const QString &shortName, qint64 auditStatus);
    void logout();
    // Signs out and sends the given data event (12 by the user, 900006 by the server).
    void logoutWithOperation(qint64 ope);

    bool isLogin() const;
    // Whether the main account's cache is on disk, without reading it: a start with one restores
    // its sign-in, the token read from the keychain while the first screen is built.
    static bool hasMainAccountCache();
    bool isMasterLogin() const { return _accountType == kAccountTypeMaster; }
    bool isAuthorized(qint64 code) const;

    void setShortName(const QString &shortName);

    void loadCache() override;
    void saveCache() override;
    QString getCacheKey() const override;
    QString getType() const override;

    const QString &domain() const { return _domain; }
    int accountType() const { return _accountType; }
    qint64 personId() const { return _personId; }
    const QString &authToken() const { return _authToken; }
    const QString &hostUrl() const { return _hostUrl; }
    const QString &appKey() const { return _appKey; }
    const sys::ArrayPtr &authTable() const { return _authTable; }
    const QString &shortName() const { return _shortName; }
    qint64 auditStatus() const { return _auditStatus; }
    ZQPerson *person() const { return _person; }
    // This account as the request queue sees it: one object for the account's whole life, so
    // the queue can tell its requests from another account's.
    std::shared_ptr<APIAccount> apiAccount();

private:
    QString cacheFilePath() const;

    QString _domain;
    int _accountType = kAccountTypeNone;
    qint64 _personId = 0;
    QString _authToken;
    QString _hostUrl;
    QString _appKey;
    sys::ArrayPtr _authTable;
    QString _shortName;
    qint64 _auditStatus = 0;
    ZQPerson *_person = nullptr;  // child object
    std::shared_ptr<APIAccount> _apiAccount;
};
