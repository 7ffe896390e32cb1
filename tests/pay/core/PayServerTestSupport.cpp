/*
 * Runs a real payment host for a test and points the payment module at it. SetUp makes
 * certificates, opens a seeded store, signs in two accounts, starts the host, and only then gives
 * its address and certificate to the app's configuration and registers the module. Requests sent
 * with post record into a PayOutcome, which wait watches until the block has run.
 */
#include "pay/core/PayServerTestSupport.h"

#include "api/DeployConfig.h"
#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHuabaiDesk.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"

#include <atomic>
#include <memory>

namespace paytest {

using namespace platformserver;

void PayServerTest::SetUp()
{
    // Runs first because it clears the configuration overrides and singletons that the steps below
    // fill.
    PayCoreTest::SetUp();
    ASSERT_TRUE(_folder.isValid());
    QString error;
    ASSERT_TRUE(ensureCertificates(_folder.filePath(QStringLiteral("tls")), &_tls, &error))
        << qPrintable(error);
    _store = std::make_unique<Store>();
    ASSERT_TRUE(_store->open(_folder.path(), builtInSeedFolder(), &error)) << qPrintable(error);
    for (const Account &account : _store->accounts()) {
        if (!_accountA)
            _accountA = account.id;
        else if (!_accountB)
            _accountB = account.id;
    }
    // Account ids start at 0 here, so this fails if the store holds fewer than two accounts.
    ASSERT_GT(_accountB, 0);
    // The module's flows start where an institution has set no pay password yet (the seed sets
    // the demo institution's).
    ASSERT_TRUE(_store->setInstitutionSetting(
        Store::kSeedInstitution, kPayPasswordSetting, sys::Value::null()));
    _appTokenA = _store->issueToken(_accountA);
    _appTokenB = _store->issueToken(_accountB);
    // Each reading of this clock is the resend wait plus one second after the last, so tests can
    // ask for codes in a row without real waiting.
    _codes.setClockForTesting([seconds = std::make_shared<std::atomic<qint64>>(0)] {
        return seconds->fetch_add(CodeGuard::kResendSeconds + 1);
    });
    startHost();
    ASSERT_TRUE(_host->isRunning());
    const sys::DictionaryPtr config = _host->deployEntries();
    config->set(QString::fromLatin1(DeployConfig::kTrustedCAFileKey), _tls.caCertificate);
    DeployConfig::setOverridesForTesting(config);
    // Comes after the overrides, which name the certificate file to trust.
    DeployConfig::installTrustedCertificates();
    registerComplete(_appTokenA, testsupport::kPayVectorAppKey);
}

void PayServerTest::TearDown()
{
    // The host was built on a reference to the store, so it stops and goes before the store does.
    stopHost();
    _store.reset();
    PayCoreTest::TearDown();
}

void PayServerTest::startHost()
{
    _host = std::make_unique<PayHost>(*_store);
    installPayDesk(*_host, *_store, &_codes);
    installPayHuabaiDesk(*_host, *_store);
    if (_extraRoutes)
        _extraRoutes(*_host);
    _host->route(kEchoPath, [](PayRequest &request) {
        return PayReply::ok(sys::Dictionary::create({
            {"account_id", request.account ? request.account->id : 0},
            {"fields", request.params},
        }));
    });
    PayHost::Options options;
    options.appKey = testsupport::kPayVectorAppKey;
    options.port = _port;
    options.timeWindowSeconds = _timeWindow;
    QString error;
    EXPECT_TRUE(_host->start(_tls, options, &error)) << qPrintable(error);
    // The first start asks for port 0; keeping the port the host got lets a restart serve the same
    // address.
    _port = _host->port();
}

void PayServerTest::stopHost()
{
    if (_host)
        _host->stop();
    _host.reset();
}

QString PayServerTest::url(const QString &path) const
{
    return _host->baseUrl() + u'/' + path;
}

int PayServerTest::received(const QString &path) const
{
    int count = 0;
    for (const QString &p : _host->receivedPaths())
        count += p == path ? 1 : 0;
    return count;
}

void PayServerTest::post(const QString &url, const sys::DictionaryPtr &params, PayOutcome *outcome)
{
    // The block keeps a bare pointer, so the outcome must outlive the request.
    ZQPAPIManager::POSTHttps(url, params, [outcome](const ZQPHTTPResult &result) {
        ++outcome->calls;
        outcome->data = result.data();
        outcome->error = result.error();
    });
}

bool PayServerTest::wait(const PayOutcome &outcome, int timeoutMs)
{
    return testsupport::waitUntil([&outcome] { return outcome.calls > 0; }, timeoutMs);
}

}  // namespace paytest
