// The root navigation as the account manager and the start-up reach it: the login screen, the
// customer tab's unread badge and the push payload of the launch. The shell's view-controller
// manager implements it and installs it; until then those steps are skipped with a warning.
#pragma once

#include "sys/Value.h"

#include <functional>

class ViewControllerManagerInterface {
public:
    virtual ~ViewControllerManagerInterface();

    // Replaces the main screens by the login screen.
    virtual void showLogin(bool animated) = 0;
    // Reads the IM unread total into the customer-management tab's badge.
    virtual void updateMainUnreadMessageNum() = 0;
    // A push payload (a dictionary) for the push and link routing.
    virtual void handleBaiduPushNotification(const sys::Value &payload) = 0;

    // The installed one, else the provider's answer, or null. Not owned.
    static ViewControllerManagerInterface *defaultManager();
    static void setDefaultManager(ViewControllerManagerInterface *manager);
    // Makes the root navigation on first use (the shell installs it at start-up).
    using Provider = std::function<ViewControllerManagerInterface *()>;
    static void setProvider(Provider provider);
};
