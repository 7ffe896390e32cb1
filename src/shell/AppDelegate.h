// The application delegate: the process's way into the app. It runs the launch sequence (main
// window, services, root navigation, account, first screen, notifications, version check,
// advertisement), passes the life-cycle moments to the IM facade and the data sync, answers the
// common module's proxy and sets the icon badge.
#pragma once

#include "common/ZQCommonProxy.h"
#include "ui/Application.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace sys {
class SingleInstance;
}
namespace ui {
class Window;
}

class AppDelegate final : public QObject, public ui::ApplicationDelegate, public ZQCommonProxying {
    Q_OBJECT
public:
    static inline const QString kAppType = QStringLiteral("institution");
    static constexpr qint64 kInstitutionRole = 6;
    static constexpr double kVersionCheckDelay = 0.5;
    static inline const QString kIsPlaySoundKey = QStringLiteral("isplaySound");
    // The debug lines of the launch, one per step as it begins.
    static constexpr const char *kLaunchLogName = "launch";

    AppDelegate();
    ~AppDelegate() override;

    // The launch options of a start with these arguments: the link (the first argument in one
    // of the app's URL schemes) and the push payload of `--push`; nil when neither is given.
    static sys::Value launchOptionsFromArguments(const QStringList &arguments);
    // The first argument that is a link in one of the app's schemes; empty when none.
    static QUrl launchUrlFromArguments(const QStringList &arguments);
    // Wiring that must exist before the launch: the request layer, the alerts of the account
    // manager and of the version check (the app's own alert), statistics on the life cycle.
    static void installStartupServices();
    // Links handed over by later instances of the app reach the open-URL entry point.
    static void openUrlsFromOtherInstances(sys::SingleInstance *instance);

    bool didFinishLaunching(ui::Application *app, const sys::Value &options) override;
    // Once the main window has painted its first frame: the connections the launch held go
    // and the tabs not shown load (in the loop's next round).
    void didShowFirstFrame();
    // Lets the connections (and the launch picture's reading) held by the launch go (once).
    void releaseConnections();
    // What the launch left for after its first frame: the connections, the other tabs, the
    // system's notification question.
    void afterFirstFrame();
    void willResignActive(ui::Application *) override { }
    void didEnterBackground(ui::Application *app) override;
    void willEnterForeground(ui::Application *app) override;
    void didBecomeActive(ui::Application *app) override;
    void willTerminate(ui::Application *app) override;
    bool openUrl(ui::Application *app, const QUrl &url, const sys::Value &options) override;
    void didReceiveRemoteNotification(ui::Application *app, const sys::Value &userInfo) override;
    void didReceiveLocalNotification(ui::Application *app, const sys::Value &notification) override;
    void didRegisterForRemoteNotifications(ui::Application *app, const QByteArray &token) override;
    void didFailToRegisterForRemoteNotifications(
        ui::Application *app, const QString &error) override;
    ui::Window *window() const override { return _window.get(); }

    // The push handling after a launch or an opened notification.
    void ZQApplication(const sys::Value &payload, const sys::Value &launchOptions, bool analysis);
    // Portrait only for alert-level windows, everything else for the others.
    int supportedInterfaceOrientationsForWindow(ui::Window *window) const;
    // Registers for pushes; the system's question whether to allow notifications (put at every
    // start until it is answered) comes after the first frame, over the first screen.
    void registerRemoteNotification();
    // True when the allowed types share one with `types` (vendor::Notifications::Type bits).
    bool checkNotificationType(int types) const;
    void setApplicationBadgeNumber(int number);

    QByteArray deviceToken() const { return _deviceToken; }

    QString userId() override;
    qint64 userRole() override;
    QString appType() override { return kAppType; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<ui::Window> _window;
    QByteArray _deviceToken;
    bool _firstFrameShown = false;
    bool _holdingConnections = false;
    bool _notificationsAsked = false;
    // How long the launch holds its connections when no first frame comes (milliseconds).
    static constexpr int kConnectionsHeldAtMost = 2000;
};
