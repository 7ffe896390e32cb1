// The running application: its delegate, life-cycle state, icon badge and windows.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace ui {

class Application;
class Window;

// How the status bar shows or hides.
enum class StatusBarAnimation { None, Fade, Slide };

// What the app is told about its life; every operation is optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application *app, const sys::Value &options)
    {
        Q_UNUSED(app);
        Q_UNUSED(options);
        return true;
    }
    virtual void willResignActive(Application *) { }
    virtual void didEnterBackground(Application *) { }
    virtual void willEnterForeground(Application *) { }
    virtual void didBecomeActive(Application *) { }
    virtual void willTerminate(Application *) { }
    virtual bool openUrl(Application *app, const QUrl &url, const sys::Value &options)
    {
        Q_UNUSED(app);
        Q_UNUSED(url);
        Q_UNUSED(options);
        return false;
    }
    virtual void didReceiveRemoteNotification(Application *app, const sys::Value &userInfo)
    {
        Q_UNUSED(app);
        Q_UNUSED(userInfo);
    }
    // A local notification reached its fire date (its stored dictionary).
    virtual void didReceiveLocalNotification(Application *app, const sys::Value &notification)
    {
        Q_UNUSED(app);
        Q_UNUSED(notification);
    }
    // The app's main window, where hints that belong to no screen show; none by default.
    virtual Window *window() const { return nullptr; }
    virtual void didRegisterForRemoteNotifications(Application *app, const QByteArray &token)
    {
        Q_UNUSED(app);
        Q_UNUSED(token);
    }
    virtual void didFailToRegisterForRemoteNotifications(Application *app, const QString &error)
    {
        Q_UNUSED(app);
        Q_UNUSED(error);
    }
};

class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };

    // Posted on the default notification centre (sender: the application) after the delegate
    // heard of the same moment.
    static constexpr const char *kDidFinishLaunchingNotification
        = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char *kWillResignActiveNotification
        = "UIApplicationWillResignActiveNotification";
    static constexpr const char *kDidEnterBackgroundNotification
        = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char *kWillEnterForegroundNotification
        = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char *kDidBecomeActiveNotification
        = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char *kWillTerminateNotification
        = "UIApplicationWillTerminateNotification";
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    static Application &shared();

    ApplicationDelegate *delegate() const { return _delegate; }
    void setDelegate(ApplicationDelegate *delegate) { _delegate = delegate; }

    // Starts the app: the delegate's launch, then active. Returns the delegate's answer.
    bool launch(const sys::Value &options = sys::Value());
    State state() const { return _state; }
    // Moves to `state` through the steps between, telling the delegate each step in order
    // (active -> inactive -> background and back).
    void setState(State state);
    void terminate();
    bool isTerminated() const { return _terminated; }
    // Lets the desktop's application state drive this one: an active Qt application is active,
    // an inactive one inactive, a hidden or suspended one in the background; quitting
    // terminates. Launch first: states before the launch are not passed on.
    void followPlatformState();
    // One Qt application state as this application's state.
    static State stateForPlatformState(Qt::ApplicationState state);

    bool openUrl(const QUrl &url, const sys::Value &options = sys::Value());
    // Runs a delivery (a link, a notification the user opened) the way a phone does: an active
    // app resigns while it is delivered and becomes active again afterwards.
    void deliverWhileOpening(const std::function<void()> &delivery);
    void receiveRemoteNotification(const sys::Value &userInfo);
    void receiveLocalNotification(const sys::Value &notification);
    void registerDeviceToken(const QByteArray &token);
    void failToRegister(const QString &error);

    int badgeNumber() const { return _badge; }
    void setBadgeNumber(int n);

    QList<Window *> windows() const;
    Window *keyWindow() const;
    void setKeyWindow(Window *w);

    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden) { setStatusBarHidden(hidden, StatusBarAnimation::None); }
    // A change of state records how it was animated; asking for the state the bar is already
    // in changes nothing.
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation);
    // How the last change of the bar's state was animated.
    StatusBarAnimation statusBarAnimation() const { return _statusBarAnimation; }
    // The app runs in portrait; tests may turn it.
    Orientation statusBarOrientation() const { return _orientation; }
    // The platform's interface-orientation code of an orientation: 1 portrait, 2 upside down,
    // 3 landscape right, 4 landscape left.
    static qint64 interfaceOrientationCode(Orientation o);
    void setStatusBarOrientation(Orientation o) { _orientation = o; }
    bool isLandscape() const
    {
        return _orientation == Orientation::LandscapeLeft
            || _orientation == Orientation::LandscapeRight;
    }
    bool isIdleTimerDisabled() const { return _idleTimerDisabled; }
    void setIdleTimerDisabled(bool on) { _idleTimerDisabled = on; }
    // The status strip's network-activity spinner; windows follow the change signal.
    bool isNetworkActivityIndicatorVisible() const { return _networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    // For windows only.
    void windowCreated(Window *w);
    void windowDestroyed(Window *w);

    // Test hook: back to a fresh, inactive, unlaunched state with no delegate.
    void resetForTests();

signals:
    void stateChanged(ui::Application::State state);
    void badgeNumberChanged(int n);
    void networkActivityIndicatorVisibleChanged(bool visible);

private:
    Application() = default;
    void step(State to);
    void post(const char *name);

    ApplicationDelegate *_delegate = nullptr;
    State _state = State::Inactive;
    bool _terminated = false;
    bool _launched = false;
    int _badge = 0;
    QList<QPointer<Window>> _windows;
    QPointer<Window> _key;
    bool _statusBarHidden = false;
    StatusBarAnimation _statusBarAnimation = StatusBarAnimation::None;
    bool _idleTimerDisabled = false;
    bool _networkActivity = false;
    Orientation _orientation = Orientation::Portrait;
};

}  // namespace ui
