/*
 * Puts the process back to an empty install around a payment core test and gathers what the
 * payment module logs. SetUp clears the stored state, installs the fakes and then adds the log
 * sink; TearDown removes the sink, clears the state again and uninstalls the fakes. payLog flushes
 * the logger and returns the lines the sink has gathered.
 */
#include "pay/core/PayCoreTestSupport.h"

#include "api/DeployConfig.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/AppHome.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UrlOpener.h"
#include "sys/UserDefaults.h"
#include "vendor/testing/Fakes.h"

#include <QDir>

namespace paytest {

namespace {

void resetInstall()
{
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    DeployConfig::setOverridesForTesting(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::preferences()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
    sys::UrlOpener::shared().reset();
}

}  // namespace

void PayLogCapture::write(const sys::LogMessage &message)
{
    if (message.logger != QLatin1String(ZQPLog::kLoggerName))
        return;
    // The lock lets lines() copy the list while another thread is still logging.
    std::lock_guard lock(_mutex);
    _lines << message.text;
}

QStringList PayLogCapture::lines() const
{
    std::lock_guard lock(_mutex);
    return _lines;
}

void PayCoreTest::SetUp()
{
    resetInstall();
    _permissions = vendor::testing::installFakePermissions();
    _location = vendor::testing::installFakeLocationService();
    _log = std::make_shared<PayLogCapture>();
    sys::Logger::shared().addSink(_log);
}

void PayCoreTest::TearDown()
{
    // The sink goes before the reset, so what the cleanup logs is not added to this test's lines.
    sys::Logger::shared().removeSink(_log);
    resetInstall();
    vendor::testing::uninstallFakes();
}

QStringList PayCoreTest::payLog() const
{
    sys::Logger::shared().flush();
    return _log->lines();
}

void PayCoreTest::registerComplete(const QString &authToken, const QString &appKey)
{
    ZQPCustomData *data = ZQPCustomData::shareInstance();
    // A failed ASSERT ends only this helper, not the test that called it.
    ASSERT_TRUE(data->registerAppType(4, appKey));
    ASSERT_TRUE(data->registerUserId(QStringLiteral("10086"), 6, authToken));
}

}  // namespace paytest
