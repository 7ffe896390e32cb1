// The app as a person meets it: a fresh install, the platform server with its IM service and its
// payment API started by the test (as scripts/run.sh starts the platform's program), the
// application delegate launched on a 375 x 667 window in real time, and the helpers a flow uses
// to act as that person: sign in through the login screen, choose a tab, tap what shows a text,
// wait for what the app shows.
#pragma once

#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayHost.h"
#include "shell/AppDelegate.h"
#include "ui/View.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace flows {

// The demo institution's master and its employee 张伟, as the README prints them.
struct FlowAccount {
    QString login;  // the phone number, or the employee number "100000002#01"
    QString password;
    bool employee = false;
};
FlowAccount demoOwner();
FlowAccount demoEmployee();

class FlowApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the account into the login screen and taps "登录"; true once the four tabs show.
    bool signIn(const FlowAccount &account);
    // 我 → 设置 → 退出 → the alert's confirmation; true once the login screen is back.
    bool signOut();

    // The app's window and what it shows.
    ui::Window *window() const;
    // The navigation stack of the selected tab (or the login stack before sign-in).
    ui::NavigationController *navigation() const;
    // The screen on top of that stack.
    ui::ViewController *topScreen() const;
    template <typename T> T *topScreenAs() const { return qobject_cast<T *>(topScreen()); }
    // The class name of the top screen ("" when none).
    QString topScreenName() const;

    // Taps the tab with this title (首页, 客户管理, 发现, 我); true when it is selected.
    bool selectTab(const QString &title);
    // Taps the first visible view showing exactly `text` on any window, front first; with a
    // root, only inside it. False when none shows or another view covers it.
    bool tapText(const QString &text, ui::View *root = nullptr);
    // Waits until a visible view shows exactly `text` (inside `root` when given).
    bool waitForText(const QString &text, ui::View *root = nullptr, int timeoutMs = 30000);
    // Waits until the top screen is of class `className`.
    bool waitForScreen(const QString &className, int timeoutMs = 30000);
    // Runs the app (events, layout, animations) until `ready` holds or the time is out.
    static bool waitFor(const std::function<bool()> &ready, int timeoutMs = 30000);
    // Waits until no request of the app is queued or running for a moment.
    static bool waitForRequestsIdle(int timeoutMs = 30000);
    // The texts of the toasts and spinners shown, joined with "|".
    static QString hudText();
    // Focuses `field` by a tap and types `text` into it as a person would.
    static bool typeInto(ui::View *field, const QString &text);
    // Types a key at a time into what holds the keyboard (the digit boxes of the pay password
    // take one digit per key).
    static void typeKeys(const QString &keys);
    // Taps the top screen's back arrow (the first view on the left of its navigation bar, else
    // the bar's back button); true once that screen has gone.
    bool tapBack();
    // The first sign-in of an account brings the platform's reminder "平台规则更新", which covers
    // the screen: a person opens its page with "查看详情" and comes back. True once the screen
    // under it is on top again.
    bool readPlatformReminder();
    // The last verification code the platform or its payment API "sent" to the mobile number by
    // SMS (people read it in the server's log); empty when none.
    QString lastCode(const QString &mobile) const;
    // Closes every alert, sheet and pop-up on show, as a person's cancel would.
    static void closeAlerts();
    // Saves a picture of the whole screen as flow_<name>.png in the screenshot folder.
    static bool screenshot(const QString &name);

    QTemporaryDir dir;
    platformserver::PlatformServer platform;
    std::unique_ptr<platformserver::IMBridge> im;
    std::unique_ptr<platformserver::PayHost> pay;
    AppDelegate delegate;

private:
    // Filled on the servers' threads.
    struct SentCodes {
        std::mutex mutex;
        std::map<QString, QString> last;
    };
    std::shared_ptr<SentCodes> _sentCodes = std::make_shared<SentCodes>();
};

}  // namespace flows
