// The deployment's built-in values (server hosts, the request-signing key, ...) read from the
// property list "DeployConfig" among the app's resources, which a deployment may replace, or
// from the property list that $ORBILO_DEPLOY_CONFIG names (the local platform server's).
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
    // The IM service's base URLs (https and a host only), chosen by the IM debug mode 0, 1, 2.
    static constexpr const char *kHostIMDevelopmentKey = "hostIMDevelopment";
    static constexpr const char *kHostIMBetaKey = "hostIMBeta";
    static constexpr const char *kHostIMProductionKey = "hostIMProduction";
    // The payment API's base URLs (https, no trailing slash) of its four environments.
    static constexpr const char *kPayHostProductionKey = "payHostProduction";
    static constexpr const char *kPayHostTestKey = "payHostTest";
    static constexpr const char *kPayHostDevKey = "payHostDev";
    static constexpr const char *kPayHostBetaKey = "payHostBeta";
    // The application key the payment module signs its requests with.
    static constexpr const char *kPayAppKeyKey = "payAppKey";
    // A PEM file of certificate authorities to trust besides the system's (a local server's
    // own CA); absent in a normal deployment. A relative path is read from the file's folder.
    static constexpr const char *kTrustedCAFileKey = "trustedCAFile";
    // Names a property list that replaces the bundle's file.
    static constexpr const char *kExternalConfigEnvironment = "ORBILO_DEPLOY_CONFIG";

    // The file's entry, overlaid by the test overrides; nil when neither has it.
    static sys::Value value(const QString &key);
    // A string entry (numbers as text); the empty text when absent.
    static QString string(const QString &key);

    // The request-signing key: eight letters and digits. A configured value of another shape
    // is refused (logged, without the value) and reads as the empty text.
    static QString appKey();
    static bool isValidAppKey(const QString &key);
    // The payment module's application key: sixteen letters and digits, refused (and logged
    // without the value) otherwise like appKey. Registered with the log masker.
    static QString payAppKey();
    static bool isValidPayAppKey(const QString &key);

    // Adds the certificate authorities of "trustedCAFile" to those every TLS connection of the
    // process verifies against (once per file; sys::HttpClient::noteAddedAuthorities), besides
    // the system's roots. Verification itself stays on. Without the setting nothing changes; an
    // unreadable file is logged and trusts nothing.
    static void installTrustedCertificates();

    // Test hook: entries that replace the file's (an empty or null dictionary removes them).
    // ZQDeployEnv::updateURLs must run afterwards for the hosts to change.
    static void setOverridesForTesting(const sys::DictionaryPtr &overrides);
};
