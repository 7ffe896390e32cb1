/*
 * Looks up the app's deployment settings and writes a new set of them for one server. Both getters
 * go through one helper that fetches the configuration again on each call, so no copy is kept
 * here. The writer builds its entries from a single base URL, lays the caller's extras over them
 * and then saves the file.
 */
#include "server/core/DeployFile.h"

#include "sys/Bundle.h"
#include "sys/PropertyList.h"

#include <QUrl>

namespace platformserver {

namespace {

QString deploymentString(const QString &key)
{
    const QString external = qEnvironmentVariable("ORBILO_DEPLOY_CONFIG");
    // An empty variable counts as unset. A named file that yields no dictionary gives empty
    // strings; the bundle's list is not tried after it.
    const sys::DictionaryPtr config = external.isEmpty()
        ? sys::Bundle::propertyList(QStringLiteral("DeployConfig"))
        : sys::PropertyList::readFile(external).dictionary();
    return config ? config->value(key).toString("") : QString("");
}

}  // namespace

QString appKeyOfDeployment()
{
    return deploymentString(QStringLiteral("appKey"));
}

QString payAppKeyOfDeployment()
{
    return deploymentString(QStringLiteral("payAppKey"));
}

bool writeDeployConfig(const QString &path, const QString &baseUrl, const QString &appKey,
    const QString &caFile, QString *error, const sys::DictionaryPtr &extra)
{
    // "/app" is appended as is, so a base URL ending in a slash would give a double one. With a
    // base on localhost port 8080, authority() keeps the port ("localhost:8080") while host()
    // gives "localhost".
    const sys::DictionaryPtr config = sys::Dictionary::create({
        {"hostIApi", baseUrl + QStringLiteral("/app")},
        {"hostTApi", baseUrl},
        {"hostOrgApi", baseUrl},
        {"hostMainStation", baseUrl},
        {"hostMobileStation", baseUrl},
        {"hostCouponApi",
            baseUrl + QStringLiteral("/coupon-m/couponList.html?userRole=6&platform=app")},
        {"appKey", appKey},
        {"trustedCAFile", caFile},
        {"customerServiceNumber", QStringLiteral("4008263677")},
        {"feedbackQQGroup", QStringLiteral("512630778")},
        {"hostAccountManagerSite", QUrl(baseUrl).authority()},
        // The server's pages may use the app's page bridge and get the auth cookie.
        {"webBridgeHosts", sys::Array::create({QUrl(baseUrl).host()})},
        {"webCookieDomain", QUrl(baseUrl).host()},
        // Store links stay the real store's: the discover page opens them outside the app.
        {"appStoreHost", QStringLiteral("apps.apple.com")},
    });
    if (extra) {
        // Extras are set last, so one named "appKey" replaces the key built above.
        for (const auto &[key, value] : extra->items())
            config->set(key, value);
    }
    return sys::PropertyList::writeFile(path, config, error);
}

}  // namespace platformserver
