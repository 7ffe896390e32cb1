// The shared configuration: facts about the build and the device that travel with every
// request, and the owner of the one signed-in account (domain "main").
#pragma once

#include "sys/Singleton.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

class ZQUserAccount;

class Common {
public:
    static constexpr const char *kMainDomain = "main";
    static constexpr const char *kExResourceName = "ex";
    static constexpr const char *kExApiVersionKey = "api_ver";
    static constexpr const char *kExChannelKey = "channel";
    static constexpr const char *kExCompanyKey = "company";

    static Common *shareInstance();
    [[nodiscard]] static bool exists();

    // Created on first use; null when asked again while it is being created.
    ZQUserAccount *mainAccount();
    // The account requests run for: always the main account.
    ZQUserAccount *curAccount() { return mainAccount(); }

    const QString &app_version() const { return _appVersion; }
    const QString &app_build_version() const { return _appBuildVersion; }
    const QString &app_channel() const { return _appChannel; }
    bool is_company() const { return _isCompany; }
    const QString &api_version() const { return _apiVersion; }
    const QString &system_name() const { return _systemName; }
    const QString &system_version() const { return _systemVersion; }
    // Read from the keychain on first use: a start that shows the sign-in screen asks nothing.
    const QString &device_uuid() const;

    ~Common();

private:
    Common();
    template <class> friend class sys::Singleton;

    QString _appVersion;
    QString _appBuildVersion;
    QString _appChannel;
    bool _isCompany = false;
    QString _apiVersion;
    QString _systemName;
    QString _systemVersion;
    mutable std::once_flag _deviceUuidRead;
    mutable QString _deviceUuid;
    std::map<QString, std::unique_ptr<ZQUserAccount>> _accounts;
    // Domains whose account is being created (its creation reads the cached login).
    std::map<QString, bool> _creating;
};
