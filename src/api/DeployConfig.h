// The deployment's built-in values (server hosts, the request-signing key, ...) read from the
// property list "DeployConfig" among the app's resources, which a deployment may replace.
#pragma once

#include "sys/Value.h"

#include <QString>

class DeployConfig {
public:
    static constexpr const char *kResourceName = "DeployConfig";

    // Keys of the file.
    static constexpr const char *kHostIApiKey = "hostIApi";
    static constexpr const char *kHostTApiKey = "hostTApi";
    static constexpr const char *kHostOrgApiKey = "hostOrgApi";
    static constexpr const char *kHostMainStationKey = "hostMainStation";
    static constexpr const char *kHostMobileStationKey = "hostMobileStation";
    static constexpr const char *kHostCouponApiKey = "hostCouponApi";
    static constexpr const char *kAppKeyKey = "appKey";

    // The file's entry, overlaid by the test overrides; nil when neither has it.
    static sys::Value value(const QString &key);
    // A string entry (numbers as text); the empty text when absent.
    static QString string(const QString &key);

    // The request-signing key: eight letters and digits. A configured value of another shape
    // is refused (logged, without the value) and reads as the empty text.
    static QString appKey();
    static bool isValidAppKey(const QString &key);

    // Test hook: entries that replace the file's (an empty or null dictionary removes them).
    // ZQDeployEnv::updateURLs must run afterwards for the hosts to change.
    static void setOverridesForTesting(const sys::DictionaryPtr &overrides);
};
