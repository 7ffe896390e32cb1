// The start-up class: sets up logging and every outside service at launch, in a fixed order,
// and tells the crash reporter who is signed in. The reporter's "auth_token" value never carries
// the token; it says only whether there is one.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ThirdLibLoadManager {
public:
    // "auth_token" of a signed-out account, and of a signed-in one (the user number is already
    // the identifier, so the token itself would add nothing but a leak).
    static inline const QString kSignedOutAuthToken = QStringLiteral("000");
    static inline const QString kSignedInAuthToken = QStringLiteral("signed-in");
    // Launch-option keys: the link that started the app and the push payload it was opened by.
    static inline const QString kLaunchOptionsURLKey
        = QStringLiteral("UIApplicationLaunchOptionsURLKey");
    static inline const QString kLaunchOptionsRemoteNotificationKey
        = QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey");
    static inline const QString kStoreName = QStringLiteral("model.sqlite");
    static inline const QString kDefaultChannel = QStringLiteral("appstore");
    static constexpr int kAnalyticsReportPolicy = 1;
    static constexpr int kCrashReportLogLevel = 3;
    // Settings of the outside services (info dictionary keys; their values are configuration,
    // never written into code or logs).
    static constexpr const char *kAnalyticsAppKeyInfoKey = "OrbiloAnalyticsAppKey";
    static constexpr const char *kCrashReportAppIdInfoKey = "OrbiloCrashReportAppId";
    static inline const QString kChatLoadHistoryMessageKey
        = QStringLiteral("ChatLoadHistoryMessage");
    // The debug lines of the start-up, one per step as it begins ("launch: S1 log", ...).
    static constexpr const char *kLaunchLogName = "launch";

    // Registers the share kit and its platforms; installed by the sharing service.
    using ShareServiceConnector = std::function<void()>;

    // S1 to S12 in order; nothing here stops the launch.
    static void application(const sys::Value &launchOptions);
    static void loadLog();
    static void loadAnalytics();
    static void loadCrashReporter();
    // The main account's user number ("0" signed out) as identifier and "userNumber", and
    // crashReporterAuthToken (or "000") as "auth_token".
    static void setCrashReporterUserInfo();
    // kSignedInAuthToken while the main account holds a token; a null text otherwise.
    static QString crashReporterAuthToken();
    // While signed in, a payload whose "f" is "b" goes to the root navigation's push handling.
    static void processLaunchOptions(const sys::Value &launchOptions);
    static void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    // False only when the online value "ChatLoadHistoryMessage" is "no".
    static bool shouldLoadHistory();
    // "appstore" when ex.plist names no channel.
    static QString channel();

    static void setShareServiceConnector(ShareServiceConnector connector);
};
