/*
 * Keeps the application's life-cycle state and passes its changes on. launch() starts it, after
 * which setState() walks between states through step(), which tells the delegate first, then the
 * notification centre, and last emits stateChanged. followPlatformState() lets Qt's application
 * state drive the same path, and only between launch and termination. Links, notifications and
 * token results are forwarded to the delegate when one is set, while badge, key window and status
 * bar setters ignore a value that is already current.
 */
#include "ui/Application.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include "sys/NotificationCenter.h"

#include <QGuiApplication>

namespace ui {

Application &Application::shared()
{
    static auto *app = new Application;
    return *app;
}

// The delegate's answer is only returned: the application becomes active even when it is false.
// The terminated flag is cleared, so a launch after terminate() works like a first one.
bool Application::launch(const sys::Value &options)
{
    _launched = true;
    _terminated = false;
    bool ok = true;
    if (_delegate)
        ok = _delegate->didFinishLaunching(this, options);
    post(kDidFinishLaunchingNotification);
    setState(State::Active);
    return ok;
}

Window *Application::keyWindow() const
{
    return _key;
}

// Active and Background are never neighbours, so each route between them passes through Inactive.
// From Active to Background the first turn steps to Inactive and the second to Background; asking
// for the current state does nothing.
void Application::setState(State state)
{
    while (_state != state) {
        if (_state == State::Active)
            step(State::Inactive);
        else if (_state == State::Background)
            step(State::Inactive);
        else
            step(state);
    }
}

void Application::step(State to)
{
    const State from = _state;
    if (from == State::Active && to == State::Inactive) {
        if (_delegate)
            _delegate->willResignActive(this);
        post(kWillResignActiveNotification);
    }
    if (from == State::Background && to == State::Inactive) {
        if (_delegate)
            _delegate->willEnterForeground(this);
        post(kWillEnterForegroundNotification);
    }
    // The order matters to listeners: during the "will" calls above state() still gives the old
    // state, during the "did" calls below the new one.
    _state = to;
    if (to == State::Background) {
        if (_delegate)
            _delegate->didEnterBackground(this);
        post(kDidEnterBackgroundNotification);
    }
    if (to == State::Active) {
        if (_delegate)
            _delegate->didBecomeActive(this);
        post(kDidBecomeActiveNotification);
    }
    emit stateChanged(to);
}

void Application::post(const char *name)
{
    sys::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), this);
}

// Further calls do nothing until launch() or resetForTests() clears the flag.
void Application::terminate()
{
    if (_terminated)
        return;
    if (_delegate)
        _delegate->willTerminate(this);
    post(kWillTerminateNotification);
    _terminated = true;
}

Application::State Application::stateForPlatformState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return State::Active;
    case Qt::ApplicationInactive:
        return State::Inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    return State::Background;
}

void Application::followPlatformState()
{
    // The QGuiApplication must exist before this call; without one nothing is connected.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui)
        return;
    connect(
        gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (_launched && !_terminated)
                setState(stateForPlatformState(state));
        });
    connect(gui, &QCoreApplication::aboutToQuit, this, [this] {
        if (_launched)
            terminate();
    });
}

bool Application::openUrl(const QUrl &url, const sys::Value &options)
{
    return _delegate && _delegate->openUrl(this, url, options);
}

// Only an application that was active is made active again, so a delivery to one in the background
// leaves its state alone. If the delivery terminates the application, it is not reactivated.
void Application::deliverWhileOpening(const std::function<void()> &delivery)
{
    const bool wasActive = _state == State::Active;
    if (wasActive)
        setState(State::Inactive);
    if (delivery)
        delivery();
    if (wasActive && !_terminated)
        setState(State::Active);
}

void Application::receiveRemoteNotification(const sys::Value &userInfo)
{
    if (_delegate)
        _delegate->didReceiveRemoteNotification(this, userInfo);
}

void Application::receiveLocalNotification(const sys::Value &notification)
{
    if (_delegate)
        _delegate->didReceiveLocalNotification(this, notification);
}

void Application::registerDeviceToken(const QByteArray &token)
{
    if (_delegate)
        _delegate->didRegisterForRemoteNotifications(this, token);
}

void Application::failToRegister(const QString &error)
{
    if (_delegate)
        _delegate->didFailToRegisterForRemoteNotifications(this, error);
}

void Application::setBadgeNumber(int n)
{
    // Negative numbers count as 0, so setting -3 on an empty badge changes nothing and emits no
    // signal.
    n = std::max(0, n);
    if (n == _badge)
        return;
    _badge = n;
    emit badgeNumberChanged(n);
}

QList<Window *> Application::windows() const
{
    // Back to front, as they lie on the screen.
    return Screen::shared().windowsByLevel();
}

void Application::setKeyWindow(Window *w)
{
    if (_key == w)
        return;
    QPointer<Window> old = _key;
    // The new key window is stored before either signal, so a slot that asks keyWindow() gets the
    // new one. The old window hears first, and the weak pointer covers one that has already been
    // destroyed.
    _key = w;
    if (old)
        emit old->resignedKey();
    if (w)
        emit w->becameKey();
}

void Application::windowCreated(Window *w)
{
    _windows << w;
}

void Application::windowDestroyed(Window *w)
{
    _windows.removeAll(w);
    // Also sweeps out entries whose window died and left a null pointer.
    _windows.removeAll(nullptr);
    if (_key == w)
        _key = nullptr;
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation animation)
{
    if (hidden == _statusBarHidden)
        return;
    _statusBarHidden = hidden;
    _statusBarAnimation = animation;
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    if (visible == _networkActivity)
        return;
    _networkActivity = visible;
    Q_EMIT networkActivityIndicatorVisibleChanged(visible);
}

qint64 Application::interfaceOrientationCode(Orientation o)
{
    // The codes do not follow the enum's order, so a cast won't do: LandscapeLeft is 2 in the
    // enum, and adding one would give 3 where 4 is needed.
    switch (o) {
    case Orientation::Portrait:
        return 1;
    case Orientation::PortraitUpsideDown:
        return 2;
    case Orientation::LandscapeRight:
        return 3;
    case Orientation::LandscapeLeft:
        return 4;
    }
    return 1;
}

// Fields are set directly, so no delegate call, notification or signal goes out. Windows, the key
// window and connections to the platform's state stay, but platform changes are ignored until the
// next launch().
void Application::resetForTests()
{
    _delegate = nullptr;
    _state = State::Inactive;
    _terminated = false;
    _launched = false;
    _badge = 0;
    _statusBarHidden = false;
    _statusBarAnimation = StatusBarAnimation::None;
    _idleTimerDisabled = false;
    _networkActivity = false;
    _orientation = Orientation::Portrait;
}

}  // namespace ui
