// The account as the request queue and the sign-out see it, and the build and device facts that
// travel with every request; the app's signed-in account and shared configuration provide them.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <functional>
#include <memory>

class APIAccount {
public:
    virtual ~APIAccount();
    // Null when the account has no token (signed out); an empty token is still sent.
    virtual QString authToken() const = 0;
    // The base URL relative paths are appended to.
    virtual QString hostUrl() const = 0;
    // The request-signing key.
    virtual QString appKey() const = 0;
    virtual bool isLogin() const = 0;
    virtual bool isMasterLogin() const = 0;
    // Signs out and tells the account's observers the operation (12 user, 900006 server).
    virtual void logoutWithOperation(qint64 ope) = 0;
};

// Values of the common parameters "version", "api", "platform", "os", "uuid", "channel".
struct APICommonValues {
    QString app_version;
    QString api_version;
    QString system_name;
    QString system_version;
    QString device_uuid;
    QString app_channel;

    // The common parameters of a signed request: these values, "timestamp", "signature" and,
    // when there is one (an empty token too), "auth_token".
    sys::DictionaryPtr signedParameters(
        const QString &timestamp, const QString &signature, const QString &authToken) const;
};

namespace APIAccountSource {

// The account requests run for (the same object for the same account, so the queue can tell
// accounts apart), and the common values. Installed once by the account layer; without them
// requests carry no token, no host and empty common values.
using AccountProvider = std::function<std::shared_ptr<APIAccount>()>;
using CommonValuesProvider = std::function<APICommonValues()>;

void setAccountProvider(AccountProvider provider);
void setCommonValuesProvider(CommonValuesProvider provider);
std::shared_ptr<APIAccount> curAccount();
APICommonValues commonValues();

}  // namespace APIAccountSource
