// The payment module as the account manager reaches it after a sign-in: configEnvironment
// registers the signed-in user with the module. The payment module installs it; until then the
// step is skipped with a warning.
#pragma once

class ZQPayToolInterface {
public:
    virtual ~ZQPayToolInterface();

    virtual void configEnvironment() = 0;

    // The installed one, or null. Not owned.
    static ZQPayToolInterface *shared();
    static void setShared(ZQPayToolInterface *tool);
};
