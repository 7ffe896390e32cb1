// The root navigation as the account manager reaches it: the login screen and the customer
// tab's unread badge. The shell's view-controller manager implements it and installs it; until
// then those steps are skipped with a warning.
#pragma once

class ViewControllerManagerInterface {
public:
    virtual ~ViewControllerManagerInterface();

    // Replaces the main screens by the login screen.
    virtual void showLogin(bool animated) = 0;
    // Reads the IM unread total into the customer-management tab's badge.
    virtual void updateMainUnreadMessageNum() = 0;

    // The installed one, or null. Not owned.
    static ViewControllerManagerInterface *defaultManager();
    static void setDefaultManager(ViewControllerManagerInterface *manager);
};
