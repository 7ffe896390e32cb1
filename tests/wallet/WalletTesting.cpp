/*
 * Starts and ends each wallet test on an empty app install. SetUp clears the app's state, opens a
 * freshly seeded store, starts a payment host over it, points the app's configuration at that host
 * and signs in as the store's first account. The order is binding: the host needs the certificates
 * and the store, the configuration needs the running host, and signing in needs all of them.
 * TearDown goes the other way.
 */
#include "wallet/WalletTesting.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQCache.h"
#include "api/ZQUserAccount.h"
#include "pay/adapter/ZQPayTool.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayWalletDesk.h"
#include "support/PaySignatureVectors.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "vendor/testing/Fakes.h"

#include <QDir>

namespace wallettest {

using namespace platformserver;

namespace {

void resetInstall()
{
    // Writes still queued are finished first, or they could put files back into the folders
    // removed below. The objects in memory go before the files they were loaded from.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    DeployConfig::setOverridesForTesting(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::preferences()).removeRecursively();
    QDir(sys::AppHome::caches()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

}  // namespace

void WalletServerTest::SetUp()
{
    resetInstall();
    vendor::testing::installFakePermissions();
    vendor::testing::installFakeLocationService();
    ASSERT_TRUE(_folder.isValid());
    QString error;
    ASSERT_TRUE(ensureCertificates(_folder.filePath(QStringLiteral("tls")), &_tls, &error))
        << qPrintable(error);
    _store = std::make_unique<Store>();
    ASSERT_TRUE(_store->open(_folder.path(), builtInSeedFolder(), &error)) << qPrintable(error);
    _master = _store->accounts().front();
    _host = std::make_unique<PayHost>(*_store);
    installPayDesk(*_host, *_store);
    installPayWalletDesk(*_host, *_store);
    PayHost::Options options;
    options.appKey = testsupport::kPayVectorAppKey;
    ASSERT_TRUE(_host->start(_tls, options, &error)) << qPrintable(error);
    const sys::DictionaryPtr config = _host->deployEntries();
    // The host's certificate is issued locally, so the app has to be told to trust its authority
    // before the first request.
    config->set(QString::fromLatin1(DeployConfig::kTrustedCAFileKey), _tls.caCertificate);
    DeployConfig::setOverridesForTesting(config);
    DeployConfig::installTrustedCertificates();
    signInAs(_master);
}

void WalletServerTest::TearDown()
{
    ZQCache::cacheOfCurrentProfile()->removeAll();
    if (_host)
        _host->stop();
    // The host was built on a reference to the store, so it goes first.
    _host.reset();
    _store.reset();
    resetInstall();
    vendor::testing::uninstallFakes();
}

void WalletServerTest::signInAs(const Account &account)
{
    Common::shareInstance()->mainAccount()->loginWithPerson(account.userNumber,
        _store->issueToken(account.id), account.type, nullptr, QStringLiteral("S"), 2);
    ZQPayTool::configEnvironment();
}

InstitutionData WalletServerTest::seedInstitution()
{
    return _store->of(Store::kSeedInstitution);
}

}  // namespace wallettest
