// The wallet's screens against the real local platform: the platform server (institution API)
// and its payment host over one seeded store, the app signed in as the seed's master, and a
// window with a navigation stack to open screens in, read their toasts and take pictures of.
#pragma once

#include "server/core/PlatformServer.h"
#include "server/pay/PayHost.h"

#include <QPointer>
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

namespace wallettest {

class WalletScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes `screen` above the root and settles.
    void open(ui::ViewController *screen);
    ui::ViewController *top() const;
    static void settle();
    // Runs the loop until `ready` holds (15 s at most).
    static bool until(const std::function<bool()> &ready);
    // The text of the overlays on the view (every window when null), empty when none shows.
    static QString toastOn(ui::View *view);
    // Waits until no overlay shows on the view, so that the next tap reaches the screen.
    static bool noToastOn(ui::View *view);
    void screenshot(const QString &name) const;
    // The last code the server sent to the mobile number.
    QString codeFor(const QString &mobile);
    platformserver::Store &store() { return _server->store(); }
    platformserver::InstitutionData seedInstitution();

    QTemporaryDir _folder;
    std::unique_ptr<platformserver::PlatformServer> _server;
    std::unique_ptr<platformserver::PayHost> _payHost;
    platformserver::Account _master;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::NavigationController> nav;

private:
    std::mutex _codesMutex;
    std::map<QString, QString> _codes;
};

}  // namespace wallettest
