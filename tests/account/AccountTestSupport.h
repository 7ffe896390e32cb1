// Test helpers of the account layer: a fresh install with its hosts on a local test server, and
// recording stand-ins of the IM facade, the root navigation and the payment module.
#pragma once

#include "account/ViewControllerManagerInterface.h"
#include "account/ZQPayToolInterface.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "support/HttpTestServer.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

namespace accounttest {

// Every call, in order, into one shared list ("im:login", "pay", "screens:login", ...).
struct Steps {
    QStringList list;
};

class RecordingIM final : public ZQIMManagerAccountInterface {
public:
    explicit RecordingIM(Steps &steps) : _steps(steps) { }

    void setDebugMode(qint64 mode) override
    {
        _steps.list << QStringLiteral("im:mode %1").arg(mode);
    }
    void loginWithOauthToken(const QString &imToken, qint64 userId, const QString &userName,
        const QString &, qint64 userRole) override
    {
        _steps.list << QStringLiteral("im:login %1 %2 %3 %4")
                           .arg(imToken)
                           .arg(userId)
                           .arg(userName)
                           .arg(userRole);
    }
    void logout() override { _steps.list << QStringLiteral("im:logout"); }
    qint64 getAllConversationUnreadNum() override { return 0; }
    void addDisconnectionDelegate(QObject *, IMDisconnectionDelegate *delegate) override
    {
        disconnection = delegate;
    }
    void addUnReadNumChangedDelegate(QObject *, IMUnReadNumChangedDelegate *delegate) override
    {
        unread = delegate;
    }
    void addConversationChangedDelegate(QObject *, IMConversationChangedDelegate *) override { }
    void addReceiveNewMessageDelegate(QObject *, IMReceiveNewMessageDelegate *) override { }
    void addCmdMessageDelegate(QObject *, IMCmdMessageDelegate *delegate) override
    {
        command = delegate;
    }

    IMDisconnectionDelegate *disconnection = nullptr;
    IMUnReadNumChangedDelegate *unread = nullptr;
    IMCmdMessageDelegate *command = nullptr;

private:
    Steps &_steps;
};

class RecordingScreens final : public ViewControllerManagerInterface {
public:
    explicit RecordingScreens(Steps &steps) : _steps(steps) { }
    void showLogin(bool) override { _steps.list << QStringLiteral("screens:login"); }
    void updateMainUnreadMessageNum() override { ++unreadUpdates; }
    void handleBaiduPushNotification(const sys::Value &) override
    {
        _steps.list << QStringLiteral("screens:push");
    }
    int unreadUpdates = 0;

private:
    Steps &_steps;
};

class RecordingPay final : public ZQPayToolInterface {
public:
    explicit RecordingPay(Steps &steps) : _steps(steps) { }
    void configEnvironment() override { _steps.list << QStringLiteral("pay"); }

private:
    Steps &_steps;
};

// Forgets every singleton, the defaults, the keychain and the app's files, as a fresh install.
void resetAppState();

// A fresh install with every host on `server`, the request layer wired, the push and
// permission fakes installed (notifications allowed) and the recording stand-ins in place.
class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Waits until the request queue is idle.
    static bool waitForRequests();

    testsupport::HttpTestServer _server;
    Steps _steps;
    RecordingIM _im{_steps};
    RecordingScreens _screens{_steps};
    RecordingPay _pay{_steps};
};

}  // namespace accounttest
