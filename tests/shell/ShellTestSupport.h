// Test helpers of the shell: a fresh install with the device fakes, recording stand-ins of the
// IM facade, the data sync, the launch advertisement and the push and link routing, and
// sign-ins of the kinds the root choice depends on.
#pragma once

#include "im/core/ZQIMManagerAccountInterface.h"
#include "shell/ShellInterfaces.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

// Every call of the stand-ins, in order, into one list ("im:background", "sync:start", ...).
struct Calls {
    QStringList list;
};

class RecordingIM final : public ZQIMManagerAccountInterface, public ZQIMManagerLifeCycleInterface {
public:
    explicit RecordingIM(Calls &calls) : _calls(calls) { }
    void setDebugMode(qint64) override { }
    void loginWithOauthToken(
        const QString &, qint64, const QString &, const QString &, qint64 role) override
    {
        _calls.list << QStringLiteral("im:login %1").arg(role);
    }
    void logout() override { _calls.list << QStringLiteral("im:logout"); }
    qint64 getAllConversationUnreadNum() override { return unread; }
    void addDisconnectionDelegate(QObject *, IMDisconnectionDelegate *) override { }
    void addUnReadNumChangedDelegate(QObject *, IMUnReadNumChangedDelegate *) override { }
    void addConversationChangedDelegate(QObject *, IMConversationChangedDelegate *) override { }
    void addReceiveNewMessageDelegate(QObject *, IMReceiveNewMessageDelegate *d) override
    {
        newMessages = d;
    }
    void addCmdMessageDelegate(QObject *, IMCmdMessageDelegate *) override { }
    void applicationDidEnterBackgroud() override { _calls.list << QStringLiteral("im:background"); }
    void applicationDidBecomeActive() override { _calls.list << QStringLiteral("im:active"); }
    void applicationWillTerminate() override { _calls.list << QStringLiteral("im:terminate"); }

    qint64 unread = 0;
    IMReceiveNewMessageDelegate *newMessages = nullptr;

private:
    Calls &_calls;
};

class RecordingSync final : public SyncDataManagerInterface {
public:
    explicit RecordingSync(Calls &calls) : _calls(calls) { }
    void start() override { _calls.list << QStringLiteral("sync:start"); }
    void cancel() override { _calls.list << QStringLiteral("sync:cancel"); }
    void applicationDidEnterBackgroud() override
    {
        _calls.list << QStringLiteral("sync:background");
    }
    void applicationDidBecomeActive() override { _calls.list << QStringLiteral("sync:active"); }

private:
    Calls &_calls;
};

// Keeps the dismissal handler until the test dismisses the advertisement.
class RecordingAds final : public HomeAdManagerInterface {
public:
    explicit RecordingAds(Calls &calls) : _calls(calls) { }
    void showHomeADViewHandleNotification(std::function<void()> handler) override
    {
        _calls.list << QStringLiteral("ad:show");
        dismissed = std::move(handler);
    }
    std::function<void()> dismissed;

private:
    Calls &_calls;
};

class RecordingRouting final : public URLActionRoutingInterface {
public:
    explicit RecordingRouting(Calls &calls) : _calls(calls) { }
    void handleBaiduPushNotification(const sys::Value &) override
    {
        _calls.list << QStringLiteral("route:push");
    }
    void didReceiveRemoteNotification(
        const sys::Value &payload, const sys::Value &, bool analysis) override
    {
        _calls.list << QStringLiteral("route:remote %1 %2")
                           .arg(payload.dictionary() ? QStringLiteral("payload")
                                                     : QStringLiteral("nil"))
                           .arg(analysis ? QStringLiteral("analysis") : QStringLiteral("-"));
    }
    void didReceiveLocalNotification(const sys::Value &) override
    {
        _calls.list << QStringLiteral("route:local");
    }
    bool openUrl(const QUrl &url, const sys::Value &) override
    {
        _calls.list << QStringLiteral("route:url ") + url.toString();
        return true;
    }

private:
    Calls &_calls;
};

// Forgets every singleton, the defaults, the keychain and the app's files, as a fresh install.
void resetAppState();

// A fresh install: device fakes (notifications allowed), the stand-ins installed, virtual time.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main account signed in: a master (every code) or an employee with `codes`.
    static void signInMaster(const QString &shortName);
    static void signInEmployee(const QString &shortName, const QList<int> &codes);

    std::unique_ptr<testsupport::VirtualClockScope> _clock;
    Calls _calls;
    RecordingIM _im{_calls};
    RecordingSync _sync{_calls};
    RecordingAds _ads{_calls};
    RecordingRouting _routing{_calls};
};

}  // namespace shelltest
