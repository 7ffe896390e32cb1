// The push and link routing: push payloads, local notifications and links in the app's scheme
// "nuvoorg" become an action dictionary ("a" names the action) that opens a screen, a web
// page or a sign-in, but only while the app is being opened (not active). Vendor apps' return
// links go to the share kit.
#pragma once

#include "shell/ShellInterfaces.h"
#include "sys/Value.h"

#include <QObject>
#include <QString>
#include <QUrl>

class URLActionRouter final : public QObject, public URLActionRoutingInterface {
    Q_OBJECT
public:
    static inline const QString kScheme = QStringLiteral("nuvoorg");
    static inline const QString kOriginKey = QStringLiteral("f");
    static inline const QString kOriginBaidu = QStringLiteral("b");
    static inline const QString kActionUrlKey = QStringLiteral("s");
    static inline const QString kCampaignKey = QStringLiteral("cc");
    static inline const QString kActionKey = QStringLiteral("a");
    static inline const QString kGrabStudentMarker = QStringLiteral("org_grab_student");
    static inline const QString kServiceShortName = QStringLiteral("客服助手");
    static inline const QString kOpenReportType = QStringLiteral("open");
    // The local notification's user info inside the notification the platform hands over.
    static inline const QString kUserInfoKey = QStringLiteral("userInfo");

    // Where an action came from: a notification the user opened may sign in; a link never.
    enum class Source { Notification, Link };

    static URLActionRouter *shareInstance();
    URLActionRouter();
    ~URLActionRouter() override;

    // "k=v&k2=v2": split at "&" then "="; key and value percent-decoded once as UTF-8; no "="
    // or an empty value gives null; more than one "=" skips the pair; a later key wins.
    static sys::DictionaryPtr parseQuery(const QString &query);
    // The action dictionary of an action URL (text before the first "?" containing "nuvoorg";
    // text after a second "?" dropped), or null.
    static sys::DictionaryPtr parseSchema(const QString &text);

    void handleBaiduPushNotification(const sys::Value &payload) override;
    void didReceiveRemoteNotification(
        const sys::Value &payload, const sys::Value &launchOptions, bool analysis) override;
    void didReceiveLocalNotification(const sys::Value &notification) override;
    bool openUrl(const QUrl &url, const sys::Value &options) override;

    // A payload's action URL routed; `source` says whether it was a notification.
    void handleBaiduPushNotification(const sys::Value &payload, Source source);
    void handleCorvaInNotificationWith(const QString &query, Source source = Source::Link);
    void actionHandler(const sys::DictionaryPtr &action, Source source);

private:
    void openChat(const sys::DictionaryPtr &action);
    void openWebPage(const sys::DictionaryPtr &action);
    void kfLogin(const sys::DictionaryPtr &action);
};
