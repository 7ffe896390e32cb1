/*
 * Runs the launch sequence: application logs the name of each step and then carries it out, from
 * the log sinks through cache, store and outside services to the launch options. The sinks come
 * first so that messages of later steps reach them; the launch options come last, when the
 * services are already set up. The share connector, the payment module and the root navigation are
 * optional, and a missing one costs a warning, not the launch. The crash reporter's user values
 * are written at launch and again after a sign-out, so that code has to work with and without a
 * signed-in account.
 */
#include "account/ThirdLibLoadManager.h"

#include "account/PushHelper.h"
#include "account/ViewControllerManagerInterface.h"
#include "account/ZQPayToolInterface.h"
#include "api/Common.h"
#include "api/CustomURLCache.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "api/ZQUtil.h"
#include "framework/ZQAnalyticsHelper.h"
#include "sys/Bundle.h"
#include "sys/ConsoleLogSink.h"
#include "sys/Logger.h"
#include "sys/Reachability.h"
#include "sys/RollingFileLogSink.h"
#include "sys/SystemLogSink.h"
#include "vendor/Analytics.h"
#include "vendor/CrashReporter.h"
#include "vendor/MapSearch.h"
#include "vendor/PushClient.h"

#include <QObject>

namespace {

ThirdLibLoadManager::ShareServiceConnector g_thirdLibShareConnector;

void thirdLibStep(const char *step)
{
    sys::logDebug(ThirdLibLoadManager::kLaunchLogName, "launch: %s", step);
}

bool thirdLibSignedIn()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    return account && account->isLogin();
}

QString thirdLibSetting(const char *key)
{
    return sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

}  // namespace

// Has to be called before application reaches S5, the one place that runs the connector; one
// installed later is stored but not run until application is called again.
void ThirdLibLoadManager::setShareServiceConnector(ShareServiceConnector connector)
{
    g_thirdLibShareConnector = std::move(connector);
}

void ThirdLibLoadManager::application(const sys::Value &launchOptions)
{
    thirdLibStep("S1 log");
    loadLog();

    thirdLibStep("S2 reachability");
    sys::Reachability *reachability = sys::Reachability::shared();
    static QObject reachabilityContext;
    // Dropping the earlier connection first keeps a repeated call from logging every status change
    // twice. The static context object outlives the call and marks which connections belong to
    // this method.
    QObject::disconnect(reachability, nullptr, &reachabilityContext, nullptr);
    QObject::connect(reachability, &sys::Reachability::statusChanged, &reachabilityContext,
        [](sys::Reachability::Status status) {
            sys::logInfo("app", "Reachability: %@", sys::Reachability::statusName(status));
        });

    thirdLibStep("S3 url cache");
    CustomURLCache::setSharedURLCache(CustomURLCache::standardURLCache());

    thirdLibStep("S4 object-graph store");
    ObjectGraphStore::setupCoreDataStackWithStoreNamed(kStoreName);
    ObjectGraphStore::setupCoreDataStackWithAutoMigratingSqliteStoreNamed(kStoreName);

    thirdLibStep("S5 share service");
    if (g_thirdLibShareConnector)
        g_thirdLibShareConnector();
    else
        sys::logWarning("app", "no share service installed: share platforms not registered");

    thirdLibStep("S6 analytics");
    loadAnalytics();

    thirdLibStep("S7 crash reporter");
    loadCrashReporter();

    thirdLibStep("S8 payment module");
    if (ZQPayToolInterface *pay = ZQPayToolInterface::shared())
        pay->configEnvironment();
    else
        sys::logWarning("app", "no payment module installed: configEnvironment not done");

    thirdLibStep("S9 analytics switch");
    ZQAnalyticsHelper::startWithEnableAnalyze(true);

    thirdLibStep("S10 map service");
    if (!vendor::MapService::start(ZQUtil::baiduAppKey()))
        sys::logError("app", "mapManager start failed!");

    thirdLibStep("S11 push client");
    vendor::PushClient::shared().registerWithKey(
        ZQUtil::baiduAppKey(), vendor::PushClient::Mode::Production);

    thirdLibStep("S12 launch options");
    processLaunchOptions(launchOptions);
}

void ThirdLibLoadManager::loadLog()
{
    sys::Logger &logger = sys::Logger::shared();
    bool hasSystem = false;
    bool hasConsole = false;
    bool hasFile = false;
    // Looks at what is installed before adding, so a second call adds no duplicate that would
    // write each line twice. The system and console sinks are shared objects and are compared by
    // identity; the file sink is created here, so any sink of its type counts as present.
    for (const std::shared_ptr<sys::LogSink> &sink : logger.sinks()) {
        hasSystem = hasSystem || sink == sys::SystemLogSink::shared();
        hasConsole = hasConsole || sink == sys::ConsoleLogSink::shared();
        hasFile = hasFile || std::dynamic_pointer_cast<sys::RollingFileLogSink>(sink) != nullptr;
    }
    if (!hasSystem)
        logger.addSink(sys::SystemLogSink::shared());
    if (!hasConsole)
        logger.addSink(sys::ConsoleLogSink::shared());
    if (!hasFile)
        logger.addSink(std::make_shared<sys::RollingFileLogSink>());
    sys::ConsoleLogSink::shared()->setColorsEnabled(true);
}

QString ThirdLibLoadManager::channel()
{
    const sys::DictionaryPtr ex = sys::Bundle::propertyList(QStringLiteral("ex"));
    const QString channel = ex ? ex->value(QStringLiteral("channel")).toString() : QString();
    // A missing property list, a missing entry and an empty entry all end in the default. The text
    // is otherwise returned as written; loadAnalytics puts it in lower case itself, so "AppStore"
    // is reported as "appstore".
    return channel.isEmpty() ? kDefaultChannel : channel;
}

void ThirdLibLoadManager::loadAnalytics()
{
    vendor::Analytics &analytics = vendor::Analytics::shared();
    // Crashes are left to the separate crash reporter, which application starts in the step after
    // this one.
    analytics.setCrashReportEnabled(false);
    analytics.startWithAppKey(
        thirdLibSetting(kAnalyticsAppKeyInfoKey), kAnalyticsReportPolicy, channel().toLower());
    analytics.setAppVersion(sys::Bundle::shortVersion());
}

void ThirdLibLoadManager::loadCrashReporter()
{
    vendor::CrashReporter::Config config;
    config.reportLogLevel = kCrashReportLogLevel;
    config.blockMonitorEnabled = false;
    vendor::CrashReporter::shared().startWithAppId(
        thirdLibSetting(kCrashReportAppIdInfoKey), config);
    setCrashReporterUserInfo();
}

QString ThirdLibLoadManager::crashReporterAuthToken()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // The result must be null here, not merely empty: setCrashReporterUserInfo picks the
    // signed-out text with isNull(), so returning "" would send an empty value instead of "000".
    if (!account || account->authToken().isEmpty())
        return QString();
    return kSignedInAuthToken;
}

void ThirdLibLoadManager::setCrashReporterUserInfo()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    const QString userNumber = QString::number(account ? account->personId() : 0);
    vendor::CrashReporter &reporter = vendor::CrashReporter::shared();
    reporter.setUserIdentifier(userNumber);
    reporter.setUserValue(userNumber, QStringLiteral("userNumber"));
    const QString token = crashReporterAuthToken();
    reporter.setUserValue(
        token.isNull() ? kSignedOutAuthToken : token, QStringLiteral("auth_token"));
}

void ThirdLibLoadManager::processLaunchOptions(const sys::Value &launchOptions)
{
    const sys::DictionaryPtr options = launchOptions.dictionary();
    if (!options)
        return;
    // Launch options can carry a sign-in link or a push payload: verbose only.
    sys::logVerbose("app", "launchOptions:%@", launchOptions);
    // A push that launched the app while nobody is signed in is dropped here, not kept for a later
    // sign-in.
    if (!thirdLibSignedIn())
        return;
    const sys::Value payload = options->value(kLaunchOptionsRemoteNotificationKey);
    sys::logVerbose("app", "remoteNotif:%@", payload);
    const sys::DictionaryPtr push = payload.dictionary();
    // Covers a launch without a push as well, where the payload is no dictionary. What is handed
    // on below is the whole payload, not just the field tested here.
    if (!push || push->value(QStringLiteral("f")).toString() != QLatin1String("b"))
        return;
    if (ViewControllerManagerInterface *screens = ViewControllerManagerInterface::defaultManager())
        screens->handleBaiduPushNotification(payload);
    else
        sys::logWarning("app", "no root navigation installed: launch push not handed over");
}

void ThirdLibLoadManager::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &)
{
    // The token argument is ignored: registerAndBind fetches it through PushHelper::deviceToken(),
    // so the installed token source must already return the new token when this is called. While
    // signed out the call does nothing.
    PushHelper::defalutHelper()->registerAndBind();
}

bool ThirdLibLoadManager::shouldLoadHistory()
{
    const QString value = vendor::Analytics::shared().onlineConfigValue(kChatLoadHistoryMessageKey);
    // No online value means yes, and the comparison is case-sensitive: "" and "No" both load the
    // history, only "no" turns it off.
    return value.isEmpty() || value != QLatin1String("no");
}
