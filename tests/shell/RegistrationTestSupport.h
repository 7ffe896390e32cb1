// Test helpers of the account screens (registration, password recovery, the institution prompt,
// the desktop sign-in): a fresh install whose hosts point at a scripted local HTTP server, a
// key window, and readers of the toasts and requests.
#pragma once

#include "shell/ShellTestSupport.h"
#include "support/HttpTestServer.h"
#include "ui/Window.h"

#include <QStringList>

#include <memory>

class CusAlertView;
class ImageCodePopView;
namespace ui {
class NavigationController;
class TextField;
class ViewController;
}  // namespace ui

namespace regtest {

// {"code": 0, "data": data} and {"code": code, "msg": msg}.
testsupport::Reply okReply(const QByteArray &dataJson = "{}");
testsupport::Reply errorReply(qint64 code, const QString &msg);

class AccountScreensFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr double kSettleSeconds = 0.35;
    // Transitions over and queued work run.
    static void settle();
    // Moves the virtual clock on and settles.
    static void advance(double seconds);
    // Waits (real time) until the server has answered `count` requests to `path`.
    bool waitForRequests(const QString &path, int count = 1);
    // The texts of every visible toast or spinner label on any window.
    static QStringList toasts();
    // Types into the field through the focus, as a user does.
    static void typeInto(ui::TextField *field, const QString &text);
    // Types the captcha (none when empty) and taps "确定"; false when there is no alert.
    static bool confirmCaptcha(CusAlertView *alert, ImageCodePopView *captcha, const QString &text);
    // A navigation stack with `root` installed in the window.
    ui::NavigationController *showInNavigation(ui::ViewController *root);

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
};

}  // namespace regtest
