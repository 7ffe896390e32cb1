/*
 * Exercises the payment module's registered user and application data, its choice of server host,
 * the format of the application key and the throttled location reading. The data lives in one
 * shared object reached through customData(), so tests that need an unregistered start reset the
 * singletons before registering. Registration calls report success by their return value and
 * rejections through the log, and both are checked. Hosts and keys come from overridable
 * deployment settings, while the selected environment is stored in user defaults. The location
 * test runs on a virtual clock, so its intervals pass without real waiting.
 */
#include "pay/core/PayCoreTestSupport.h"

#include "api/DeployConfig.h"
#include "common/UIDeviceZQCFIdentifier.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLocationHelper.h"
#include "pay/core/ZQPLog.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/ConsoleLogSink.h"
#include "sys/Device.h"
#include "sys/Singleton.h"
#include "sys/SystemLogSink.h"
#include "sys/UserDefaults.h"
#include "vendor/testing/Fakes.h"

#include <algorithm>
#include <functional>

namespace {

using paytest::PayCoreTest;

// Looks the instance up at each call instead of keeping a pointer, since several tests reset the
// singletons midway and must then register on the new instance.
ZQPCustomData *customData()
{
    return ZQPCustomData::shareInstance();
}

}  // namespace

TEST_F(PayCoreTest, RegistrationKeepsWhatAFailedCallWouldReplace)
{
    ZQPCustomData *data = customData();
    // Before any registration the platform is "iOS" followed by the machine name, and the device
    // identifier is the global one.
    EXPECT_EQ(data->platform(), "iOS" + sys::Device::current().machine());
    EXPECT_EQ(data->deviceId(), UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier());
    EXPECT_EQ(data->version(), "1.0.0");
    EXPECT_EQ(data->UPPayMode(), "00");
    data->setUPPayMode("01");
    EXPECT_EQ(data->UPPayMode(), "01");

    EXPECT_TRUE(data->registerUserId("10086", 6, "token-a"));
    // Each rejected call carries a different user or token and role 1, so even a partial write
    // would show in the three values read afterwards.
    EXPECT_FALSE(data->registerUserId("20000", 1, ""));
    EXPECT_FALSE(data->registerUserId("", 1, "token-b"));
    EXPECT_EQ(data->userId(), "10086");
    EXPECT_EQ(data->userRole(), 6);
    EXPECT_EQ(data->appAuthToken(), "token-a");

    const QString startDevice = data->deviceId();
    // Empty arguments mean "leave as is": here the device identifier stays and the platform
    // changes, and the next registration does the reverse.
    EXPECT_TRUE(data->registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N", "", "iOS9.3"));
    EXPECT_EQ(data->deviceId(), startDevice);
    EXPECT_EQ(data->platform(), "iOS9.3");
    EXPECT_EQ(data->appType(), "4");
    EXPECT_TRUE(data->registerAppType(12, "Another1Key2Here", "device-9", ""));
    EXPECT_EQ(data->deviceId(), "device-9");
    EXPECT_EQ(data->platform(), "iOS9.3");
    // Type 7 arrives with an empty key. The type must stay 12 as well, or the new type would be
    // paired with the key of the old one.
    EXPECT_FALSE(data->registerAppType(7, ""));
    EXPECT_EQ(data->appType(), "12");
    EXPECT_EQ(data->privateKey(), "Another1Key2Here");
    // Every registration asks for the system-log and console sinks; each is there once.
    const auto sinks = sys::Logger::shared().sinks();
    EXPECT_EQ(std::count(sinks.begin(), sinks.end(), sys::ConsoleLogSink::shared()), 1);
    EXPECT_EQ(std::count(sinks.begin(), sinks.end(), sys::SystemLogSink::shared()), 1);

    const QStringList log = payLog();
    // The two rejected user registrations, one without a token and one without a user, log the
    // same message; the empty key logs its own once.
    EXPECT_EQ(log.count("错误注册失败，用户信息不完整，请检查"), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log.count("错误注册失败，appKey不能为空"), 1);
}

TEST_F(PayCoreTest, ADeviceIdentifierRegisteredBeforeAnyReadIsTheOneGiven)
{
    // Nothing read it yet: the keychain's identifier, read on first use, must not replace it.
    sys::Singletons::resetAll();
    // This must be the first use after the reset: reading deviceId() beforehand would load the
    // default and hide the case under test.
    ASSERT_TRUE(customData()->registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N", "device-7", ""));
    EXPECT_EQ(customData()->deviceId(), "device-7");
    // Guards the check above, which would prove nothing if the device's own identifier happened to
    // be the same text.
    ASSERT_NE(UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier(), "device-7");
    // A later registration without an identifier keeps the given one and does not fall back to the
    // device's own.
    ASSERT_TRUE(customData()->registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N", "", ""));
    EXPECT_EQ(customData()->deviceId(), "device-7");
}

TEST_F(PayCoreTest, CompleteOnlyAfterBothRegistrationsInEitherOrder)
{
    using Step = std::function<bool()>;
    // The steps call customData() when they run, not when they are defined, so each loop pass
    // registers on the instance made after its own reset.
    const Step user = [] { return customData()->registerUserId("10086", 6, "token"); };
    const Step app = [] { return customData()->registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N"); };
    for (const auto &[first, second] : {std::pair{user, app}, std::pair{app, user}}) {
        sys::Singletons::resetAll();
        // Checked at three points: with nothing registered, with one half registered, and with
        // both. Only the last may be complete, whichever half came first.
        EXPECT_FALSE(customData()->checkCustomInfoComplete());
        ASSERT_TRUE(first());
        EXPECT_FALSE(customData()->checkCustomInfoComplete());
        ASSERT_TRUE(second());
        EXPECT_TRUE(customData()->checkCustomInfoComplete());
    }
    // A missing key is named; a missing user token is normal before sign-in (the start-up
    // registers the application alone) and is not.
    sys::Singletons::resetAll();
    // Remembers the log length so that mid(before) yields just the lines added from here on,
    // whatever the loop above has logged.
    const qsizetype before = payLog().size();
    EXPECT_FALSE(customData()->checkCustomInfoComplete());
    EXPECT_EQ(payLog().mid(before), QStringList({"错误私钥不允许为空 privateKey"}));
    ASSERT_TRUE(app());
    EXPECT_FALSE(customData()->checkCustomInfoComplete());
    EXPECT_TRUE(customData()->appAuthToken().isEmpty());
    // Still the single line from the first check: the second one also returned false, for want of
    // a token, but added nothing.
    EXPECT_EQ(payLog().mid(before), QStringList({"错误私钥不允许为空 privateKey"}));

    const ZQPError incomplete = ZQPCustomData::customInfoNoCompleteError();
    EXPECT_EQ(incomplete.code(), 1003013013);
    EXPECT_EQ(incomplete.reason(), "客户端注册信息不完整，请检查");
}

TEST_F(PayCoreTest, TheApplicationKeyAndTheAppTokenNeverReachALogLine)
{
    // Both values are distinctive texts, so finding either in the line can only mean that it
    // leaked through the formatting.
    registerComplete("app-token-secret-77", "Zz8Wh3Hq1Yb0Si2U");
    ZQPLog::error(
        "signing with %@ for %@", customData()->privateKey(), customData()->appAuthToken());
    const QString line = payLog().last();
    EXPECT_FALSE(line.contains("Zz8Wh3Hq1Yb0Si2U")) << line.toStdString();
    EXPECT_FALSE(line.contains("app-token-secret-77")) << line.toStdString();
    // The mask stands where the first argument would, right after the error prefix, which shows
    // that the line was written and not merely dropped.
    EXPECT_TRUE(line.startsWith("错误signing with ******"));
}

TEST_F(PayCoreTest, HostOfEachEnvironmentFromTheDeploymentSettings)
{
    // The test host ends in a slash and the development host has a port: the slash must be gone
    // from the result, while the port must stay.
    DeployConfig::setOverridesForTesting(sys::Dictionary::create({
        {DeployConfig::kPayHostProductionKey, "https://pay.example.com"},
        {DeployConfig::kPayHostTestKey, "https://pay-test.example.com/"},
        {DeployConfig::kPayHostDevKey, "https://pay-dev.example.com:8443"},
        {DeployConfig::kPayHostBetaKey, "https://pay-beta.example.com"},
    }));
    // With no environment chosen the value is 0, which selects the production host.
    EXPECT_EQ(ZQPAPIUrlDeploy::deployEnvType(), 0);
    EXPECT_EQ(ZQPAPIUrlDeploy::hostApiStr(), "https://pay.example.com");
    // 5 and -1 are not known environments and fall back to the production host.
    const std::pair<qint64, const char *> cases[] = {
        {1, "https://pay-test.example.com"},
        {2, "https://pay-dev.example.com:8443"},
        {3, "https://pay-beta.example.com"},
        {5, "https://pay.example.com"},
        {-1, "https://pay.example.com"},
    };
    for (const auto &[env, host] : cases) {
        ZQPAPIUrlDeploy::setDeployEnvType(env);
        EXPECT_EQ(ZQPAPIUrlDeploy::hostApiStr(), host) << env;
    }
    // The environment survives a restart.
    ZQPAPIUrlDeploy::setDeployEnvType(3);
    // The choice must be read back from what was stored, not from a value held in memory.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(ZQPAPIUrlDeploy::deployEnvType(), 3);

    // A token never goes to a plain-text or malformed host.
    for (const char *bad : {"http://pay.example.com", "pay.example.com", "https://", ""}) {
        // Environment 3 is still in force from the step above, so the beta host is the one
        // consulted and the only one overridden. Each bad value gives an empty host instead of
        // falling back to production.
        DeployConfig::setOverridesForTesting(
            sys::Dictionary::create({{DeployConfig::kPayHostBetaKey, bad}}));
        EXPECT_EQ(ZQPAPIUrlDeploy::hostApiStr(), "") << bad;
    }
    EXPECT_EQ(payLog().last(), "错误支付服务器地址不合法 payHostBeta");

    // The bundle's own deployment names four https hosts and a sixteen-character key.
    DeployConfig::setOverridesForTesting(nullptr);
    for (qint64 env : {0, 1, 2, 3}) {
        ZQPAPIUrlDeploy::setDeployEnvType(env);
        EXPECT_TRUE(ZQPAPIUrlDeploy::hostApiStr().startsWith("https://")) << env;
    }
    EXPECT_EQ(DeployConfig::payAppKey().size(), 16);
}

// Follows two mappings in a row: the app's environment gives the payment environment, and that
// gives the plug-in mode. For example 0 gives 1 and then "01", while 1 gives 3 and then "00". The
// unknown values 4 and -1 end at production, 0 and "00".
TEST_F(PayCoreTest, EnvironmentAndPlugInModeOfTheAppsEnvironment)
{
    const struct {
        qint64 appEnv;
        qint64 payEnv;
        const char *upPayMode;
    } cases[] = {
        {2, 0, "00"},
        {1, 3, "00"},
        {0, 1, "01"},
        {3, 1, "01"},
        {4, 0, "00"},
        {-1, 0, "00"},
    };
    for (const auto &c : cases) {
        const qint64 env = ZQPAPIUrlDeploy::deployEnvTypeForAppEnvType(c.appEnv);
        EXPECT_EQ(env, c.payEnv) << c.appEnv;
        EXPECT_EQ(ZQPAPIUrlDeploy::upPayModeForDeployEnvType(env), c.upPayMode) << c.appEnv;
    }
}

TEST_F(PayCoreTest, PayAppKeyMustBeSixteenLettersAndDigits)
{
    for (const char *good : {"Pq7Lm2Xv9Rt4Kw8N", "0000000000000000"})
        EXPECT_TRUE(DeployConfig::isValidPayAppKey(good)) << good;
    // In order: empty, fifteen characters, seventeen, and two of exactly sixteen that end in a
    // hyphen and a line break. The last two show that checking the length alone is not enough.
    for (const char *bad :
        {"", "Pq7Lm2Xv9Rt4Kw8", "Pq7Lm2Xv9Rt4Kw8N1", "Pq7Lm2Xv9Rt4Kw8-", "Pq7Lm2Xv9Rt4Kw8\n"})
        EXPECT_FALSE(DeployConfig::isValidPayAppKey(bad)) << bad;
    // A malformed configured key is returned as empty, a value registerAppType refuses, so it
    // cannot be registered by way of the settings.
    DeployConfig::setOverridesForTesting(
        sys::Dictionary::create({{DeployConfig::kPayAppKeyKey, "short"}}));
    EXPECT_EQ(DeployConfig::payAppKey(), "");
}

TEST_F(PayCoreTest, OneLocationReadingEveryFiveMinutesAndOnlyWhenAllowed)
{
    testsupport::VirtualClockScope clock;
    _location->setLocations({vendor::Coordinate{31.23, 121.47}});
    ZQPCustomData *data = customData();

    // A refused check must neither start the service nor begin the five-minute wait: once
    // permission is given below, the next check succeeds without the clock moving.
    for (auto status : {vendor::PermissionStatus::NotDetermined, vendor::PermissionStatus::Denied,
             vendor::PermissionStatus::Restricted}) {
        _permissions->setStatus(vendor::PermissionKind::Location, status);
        EXPECT_FALSE(data->checkReGetLocation());
    }
    EXPECT_EQ(_location->startCount(), 0);

    _permissions->setStatus(
        vendor::PermissionKind::Location, vendor::PermissionStatus::AuthorizedWhenInUse);
    EXPECT_TRUE(data->checkReGetLocation());
    // The reading arrives after the call has returned. Latitude is 0 until then, so any other
    // value marks its arrival.
    ASSERT_TRUE(testsupport::waitUntil([&] { return data->lat() != 0; }));
    EXPECT_DOUBLE_EQ(data->lat(), 31.23);
    EXPECT_DOUBLE_EQ(data->lng(), 121.47);

    // 299 seconds after the first reading is still too early; two more make 301, past the limit of
    // 300. The refused check in between must not restart the interval.
    sys::Clock::advance(299);
    EXPECT_FALSE(data->checkReGetLocation());
    EXPECT_EQ(_location->startCount(), 1);
    sys::Clock::advance(2);
    _location->setLocations({vendor::Coordinate{39.9, 116.4}});
    EXPECT_TRUE(data->checkReGetLocation());
    EXPECT_EQ(_location->startCount(), 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return data->lat() == 39.9; }));

    // A failed reading keeps the coordinates already read.
    sys::Clock::advance(301);
    _location->setLocations({});
    _location->setFailure(sys::Error(
        vendor::LocationService::kErrorDomain, vendor::LocationService::LocationUnknown, "no fix"));
    EXPECT_TRUE(data->checkReGetLocation());
    // A failure changes no coordinate that could be waited for, so the end of the request is
    // recognised by the helper letting go of its callback.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !data->locationHelper()->hasCallback(); }));
    EXPECT_DOUBLE_EQ(data->lng(), 116.4);
}
