// Services the shell drives that other work builds: the data-sync manager, the launch
// advertisement and the push and link routing. Each installs itself; until then the shell
// logs that the step was not done (and says so in a warning), never pretends it was.
#pragma once

#include "sys/Value.h"

#include <QUrl>

#include <functional>

// The data sync of the main screens (server reminders while the tabs show).
class SyncDataManagerInterface {
public:
    virtual ~SyncDataManagerInterface();
    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual void applicationDidEnterBackgroud() = 0;
    virtual void applicationDidBecomeActive() = 0;

    static SyncDataManagerInterface *shared();
    static void setShared(SyncDataManagerInterface *manager);
};

// The launch advertisement: shown over the window when one is cached; `handler` runs once it
// is dismissed. The launch uses the shell's own HomeAdManager unless another is installed.
class HomeAdManagerInterface {
public:
    virtual ~HomeAdManagerInterface();
    virtual void showHomeADViewHandleNotification(std::function<void()> handler) = 0;

    static HomeAdManagerInterface *shared();
    static void setShared(HomeAdManagerInterface *manager);
};

// The push and link routing: push payloads, local notifications and links in the app's scheme
// turned into screens.
class URLActionRoutingInterface {
public:
    virtual ~URLActionRoutingInterface();
    // A payload routed by its action URL when "f" is "b".
    virtual void handleBaiduPushNotification(const sys::Value &payload) = 0;
    // The push handling: open report when `analysis`, hand-over to the push client, routing.
    virtual void didReceiveRemoteNotification(
        const sys::Value &payload, const sys::Value &launchOptions, bool analysis)
        = 0;
    virtual void didReceiveLocalNotification(const sys::Value &notification) = 0;
    // A link opened in the app; true when it was taken.
    virtual bool openUrl(const QUrl &url, const sys::Value &options) = 0;

    static URLActionRoutingInterface *shared();
    static void setShared(URLActionRoutingInterface *routing);
};

// The IM facade's life-cycle half: background and foreground modes, and the quit.
class ZQIMManagerLifeCycleInterface {
public:
    virtual ~ZQIMManagerLifeCycleInterface();
    virtual void applicationDidEnterBackgroud() = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationWillTerminate() = 0;

    static ZQIMManagerLifeCycleInterface *shared();
    static void setShared(ZQIMManagerLifeCycleInterface *facade);
};

// The new-message sound the shell plays for a message that arrives while no chat is shown;
// the chat layer installs its player.
class NewMessageSoundInterface {
public:
    virtual ~NewMessageSoundInterface();
    virtual void playNewMessageSound() = 0;

    static NewMessageSoundInterface *shared();
    static void setShared(NewMessageSoundInterface *sound);
};
