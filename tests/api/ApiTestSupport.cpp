/*
 * Puts the app's shared state into a known condition for tests. resetAppState() builds on
 * restartApp(), which empties the write queue before the singletons go, and then removes the files
 * and overrides. useHosts() installs new overrides and has the environment recompute its hosts.
 * WiredAppTest joins these steps around a local server.
 */
#include "api/ApiTestSupport.h"

#include "api/APISetup.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <QDir>

namespace apitest {

void restartApp()
{
    // Quitting lets the cache writes still queued land first.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
}

void resetAppState()
{
    // Comes first because its drain lets queued writes land before the folders go; a later write
    // could bring a file back.
    restartApp();
    DeployConfig::setOverridesForTesting(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::preferences()).removeRecursively();
    QDir(sys::AppHome::caches()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    // Made again because tests write straight into Documents.
    QDir().mkpath(sys::AppHome::documents());
}

sys::DictionaryPtr hostsAt(const QString &baseUrl)
{
    return sys::Dictionary::create({
        {DeployConfig::kHostIApiKey, baseUrl + QStringLiteral("/app")},
        {DeployConfig::kHostTApiKey, baseUrl},
        {DeployConfig::kHostOrgApiKey, baseUrl},
        {DeployConfig::kHostMainStationKey, baseUrl},
        {DeployConfig::kHostMobileStationKey, baseUrl},
        {DeployConfig::kHostCouponApiKey,
            baseUrl + QStringLiteral("/coupon-m/couponList.html?userRole=6&platform=app")},
    });
}

void useHosts(const QString &baseUrl)
{
    DeployConfig::setOverridesForTesting(hostsAt(baseUrl));
    ZQDeployEnv::sharedInstance()->updateURLs();
}

void WiredAppTest::SetUp()
{
    FreshAppTest::SetUp();
    ASSERT_TRUE(_server.start());
    QString base = _server.url().toString();
    // Drops the trailing slash, since hostsAt() appends paths such as "/app".
    base.chop(1);
    useHosts(base);
    APISetup::install();
}

void WiredAppTest::TearDown()
{
    APISetup::uninstall();
    FreshAppTest::TearDown();
}

}  // namespace apitest
