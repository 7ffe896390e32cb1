// Sign-out of a signed-in master and employee, the forced sign-outs (IM 510005, the request
// queue's 900006) and the icon badge that follows the IM unread total.
#include "account/AccountTestSupport.h"
#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "account/UserAccountManager.h"
#include "api/Common.h"
#include "api/LoginUserData.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "common/AlertView.h"
#include "support/TestSupport.h"
#include "sys/HttpClient.h"
#include "ui/Application.h"
#include "vendor/Analytics.h"
#include "vendor/CrashReporter.h"
#include "vendor/PushClient.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Signs an account in, ends the session along each possible path and checks what is left in
// storage, IM, push, crash reporter and icon badge. A recording alert stands in for the real
// dialog, so tests can read its message and dismiss it themselves. The signIn helper brings the
// app to the state after the login screen and then empties the step list, which therefore shows
// only what the sign-out or launch did. Local effects are checked directly after the call; the
// sign-out report and the push unbind that depends on it are waited for.
class ShownAlert : public AlertView {
public:
    QString message;
    Style alertViewStyle() const override { return Style::Default; }
    QString textFieldTextAtIndex(qint64) const override { return QString(); }
    void show() override { }
    // Reports button index 0 to the delegate, as a tap would. The delegate has to be set by then.
    void tap() { delegate()->alertView(*this, 0); }
};

class SignOutTest : public accounttest::AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        _server.routeReply("POST", "/app/user/loginOut.do",
            testsupport::Reply::json(R"({"code": 0, "data": {}})"));
        _server.routeReply("POST", "/app/user/setPushInfo.do",
            testsupport::Reply::json(R"({"code": 0, "data": {}})"));
        // Every alert is also kept in _alerts, whose shared pointers keep it alive for a later
        // tap().
        UserAccountManager::defaultManager()->setAlertFactory(
            [this](const QString &, const QString &message, const QString &) {
                auto alert = std::make_shared<ShownAlert>();
                alert->message = message;
                _alerts.push_back(alert);
                return alert;
            });
    }

    // Signs in through the real sign-in calls, then performs the push bind and crash reporter
    // steps. It returns void because the ASSERT macros require it. Callers that sign in more than
    // once must clear the recorded requests first, as the wait below expects a single push-info
    // request.
    void signIn(bool employee)
    {
        // The employee has code 23, so both roles are signed in to IM and their sign-outs can be
        // expected to give the same steps. Different numbers and tokens show which session a later
        // value belongs to.
        const QByteArray answer = employee
            ? R"({"code": 0, "data": {"user_number": 5000000002, "auth_token": "tok-e",
                 "im_token": "im-e", "short_name": "阳光琴行", "name": "张伟",
                 "auth": [23]}})"
            : R"({"code": 0, "data": {"user_number": 5000000001, "auth_token": "tok-m",
                 "im_token": "im-m", "short_name": "阳光琴行", "name": "孙老师"}})";
        _server.routeReply("POST",
            employee ? QStringLiteral("/app/orgInfo/cascadeLogin.do")
                     : QStringLiteral("/app/orgInfo/login.do"),
            testsupport::Reply::json(answer));
        bool done = false;
        LoginUserData form(employee ? QStringLiteral("zhangwei") : QStringLiteral("13800000001"),
            QStringLiteral("orbilo2026"));
        if (employee) {
            UserAccountManager::defaultManager()->loginEmployeeWithAccount(
                form, [&done](const sys::Error &) { done = true; });
        } else {
            UserAccountManager::defaultManager()->loginWithAccount(
                form, [&done](const sys::DictionaryPtr &, const sys::Error &) { done = true; });
        }
        ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }));
        ASSERT_TRUE(account()->isLogin());
        // What the login screen does next: bind for push and tell the crash reporter.
        PushHelper::defalutHelper()->registerAndBind();
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return _server.requestCount("/app/user/setPushInfo.do") == 1; }));
        ThirdLibLoadManager::setCrashReporterUserInfo();
        // Any non-zero badge will do: it makes the later check for 0 show a real reset.
        ui::Application::shared().setBadgeNumber(7);
        _steps.list.clear();
    }

    static ZQUserAccount *account() { return Common::shareInstance()->mainAccount(); }
    static vendor::testing::FakePushClient &push()
    {
        // The cast holds only while the fake is the shared push client.
        return static_cast<vendor::testing::FakePushClient &>(vendor::PushClient::shared());
    }

    std::vector<std::shared_ptr<ShownAlert>> _alerts;
};

TEST_F(SignOutTest, MasterAndEmployeeLeavePushAndIMAndKeepTheirNames)
{
    // The employee comes second, so the checks after the loop also show that an employee's sign-in
    // and sign-out leave the master's stored name alone.
    for (bool employee : {false, true}) {
        SCOPED_TRACE(employee ? "employee" : "master");
        _server.clearRequests();
        signIn(employee);
        EXPECT_TRUE(push().isBound());
        EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(),
            employee ? QStringLiteral("5000000002") : QStringLiteral("5000000001"));

        UserAccountManager::defaultManager()->logOutCallback(
            [](const sys::Error &) { ADD_FAILURE() << "the completion is never called"; });
        // IM is left before the login screen is shown. Nothing has been waited for here, so these
        // effects must not depend on the server's answer.
        EXPECT_EQ(_steps.list, (QStringList{"im:logout", "screens:login"}));
        EXPECT_FALSE(account()->isLogin());
        EXPECT_FALSE(NSUserDefaultsnuvo::loginUserInfo());
        EXPECT_EQ(ui::Application::shared().badgeNumber(), 0);
        EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), QStringLiteral("0"));

        // The unbind follows the answer to the sign-out report, so it has to be waited for.
        ASSERT_TRUE(testsupport::waitUntil([] { return !push().isBound(); }));
        const testsupport::RecordedRequest &loginOut = _server.lastRequest();
        EXPECT_EQ(loginOut.path, QStringLiteral("/app/user/loginOut.do"));
        // The stored user info is already cleared, but the report must carry the ended session's
        // tokens, so they have to be taken before that clearing.
        EXPECT_EQ(loginOut.formField("auth_token"), employee ? "tok-e" : "tok-m");
        EXPECT_EQ(loginOut.formField("im_token"), employee ? "im-e" : "im-m");
    }
    // Account names and the remembered master sign-in outlive both sign-outs; only the session's
    // user info is removed.
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserName(), QStringLiteral("13800000001"));
    EXPECT_EQ(NSUserDefaultsnuvo::employeeLoginUserName(), QStringLiteral("zhangwei"));
    EXPECT_TRUE(NSUserDefaultsnuvo::loginSuccessRemeberPhone());
}

TEST_F(SignOutTest, ARefusedSignOutReportLeavesThePushChannelBound)
{
    signIn(false);
    // Replaces the fixture's success reply. Code 1 refuses the report, and a refused report must
    // not lead to an unbind.
    _server.routeReply(
        "POST", "/app/user/loginOut.do", testsupport::Reply::json(R"({"code": 1, "msg": "busy"})"));
    UserAccountManager::defaultManager()->logOutCallback();
    EXPECT_FALSE(account()->isLogin()) << "the sign-out does not wait for the server";
    // The answer has to be in before the unbind count is read, otherwise 0 would hold trivially.
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(push().unbindCount(), 0);
    EXPECT_TRUE(push().isBound());
}

TEST_F(SignOutTest, OnlyIMCode510005SignsOutWithAnAlertAndTheConflictEvent)
{
    signIn(false);
    // The manager must have registered itself as IM's disconnection listener; the test calls that
    // listener directly.
    ASSERT_NE(_im.disconnection, nullptr);
    // 900006 ends the session when it comes from the request queue, but as an IM disconnection
    // code it is ignored like the others.
    for (qint64 code : {0, 510004, 900006, 11})
        _im.disconnection->didDisconnectionServer(code, QStringLiteral("x"));
    EXPECT_TRUE(account()->isLogin());
    EXPECT_TRUE(_alerts.empty());

    _im.disconnection->didDisconnectionServer(510005, QStringLiteral("您的账号已在其他设备登录"));
    EXPECT_FALSE(account()->isLogin());
    ASSERT_EQ(_alerts.size(), 1u);
    // The server's text reaches the alert unchanged.
    EXPECT_EQ(_alerts[0]->message, QStringLiteral("您的账号已在其他设备登录"));
    EXPECT_EQ(_steps.list.count("screens:login"), 1);
    const QList<sys::DictionaryPtr> records = vendor::Analytics::shared().records();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last()->value("event").toString(), QStringLiteral("login_conflict"));
    // The login screen came with the sign-out itself, so tapping the alert must not bring it a
    // second time.
    _alerts[0]->tap();
    testsupport::processEvents();
    EXPECT_EQ(_steps.list.count("screens:login"), 1) << "dismissing it does nothing more";
}

TEST_F(SignOutTest, SignedInElsewhereLeavesIMAndBringsTheLoginScreen)
{
    signIn(false);
    // Goes through the account, not the manager, and must still run the manager's steps.
    account()->logoutWithOperation(900006);
    EXPECT_EQ(_steps.list, (QStringList{"im:logout", "screens:login"}));
    EXPECT_FALSE(NSUserDefaultsnuvo::loginUserInfo());
    EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), QStringLiteral("0"));
    EXPECT_EQ(ui::Application::shared().badgeNumber(), 0);
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(_server.requestCount("/app/user/loginOut.do"), 0)
        << "the replaced session has no binding left to end";
}

TEST_F(SignOutTest, EverySignOutPathRunsEachStepOnceInItsOrder)
{
    UserAccountManager *manager = UserAccountManager::defaultManager();
    // The first two paths make the same call and differ in who is signed in: the name "employee"
    // is compared below to choose the account.
    const std::vector<std::pair<const char *, std::function<void()>>> paths{
        {"master", [manager] { manager->logOutCallback(); }},
        {"employee", [manager] { manager->logOutCallback(); }},
        {"signed in elsewhere (900006)", [] { account()->logoutWithOperation(900006); }},
        {"IM signed in elsewhere (510005)",
            [this] { _im.disconnection->didDisconnectionServer(510005, QStringLiteral("x")); }},
    };
    for (const auto &[path, signOut] : paths) {
        SCOPED_TRACE(path);
        _server.clearRequests();
        signIn(QByteArray(path) == "employee");
        // Declared before the two owners, so it is destroyed after them; the steps hold a
        // reference to it.
        QStringList ran;
        auto owner = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        // A step lasts as long as the object passed with it. This one is destroyed before the
        // sign-out, so "gone" must neither run nor be listed.
        manager->addSignOutStep(QStringLiteral("test:gone"), gone.get(), [&ran] { ran << "gone"; });
        for (const char *name : {"test:first", "test:second"}) {
            // Notes the account's state at the moment the step runs. The expected " out" shows
            // that the account is signed out before the steps begin.
            manager->addSignOutStep(QString::fromLatin1(name), owner.get(), [&ran, name] {
                ran << QString::fromLatin1(name) + (account()->isLogin() ? " in" : " out");
            });
        }
        gone.reset();
        // Built-in steps come first, then added ones in the order of adding. The exact list holds
        // on each pass because the previous pass's steps went with their owners.
        EXPECT_EQ(manager->signOutStepNames(),
            (QStringList{"unbindPush", "logoutIM", "clearLoginUserInfo", "crashReporter",
                "test:first", "test:second"}));

        signOut();
        EXPECT_EQ(ran, (QStringList{"test:first out", "test:second out"}));
        EXPECT_EQ(_steps.list.count("im:logout"), 1);
        EXPECT_EQ(_steps.list.count("screens:login"), 1);
        EXPECT_FALSE(NSUserDefaultsnuvo::loginUserInfo());
        EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), QStringLiteral("0"));
        // Requests of this pass must be finished before the next one clears the record, or a late
        // one would be counted there.
        ASSERT_TRUE(waitForRequests());
    }
}

TEST_F(SignOutTest, IconBadgeFollowsTheUnreadTotalUpTo99)
{
    signIn(false);
    ASSERT_NE(_im.unread, nullptr);
    // Pairs of unread total and expected badge: 99 is shown as it is, 100 and 150 are both capped
    // to 99.
    const std::vector<std::pair<qint64, int>> cases
        = {{0, 0}, {1, 1}, {99, 99}, {100, 99}, {150, 99}};
    for (const auto &[total, badge] : cases) {
        _im.unread->didUnReadNumChanged(total, 0);
        EXPECT_EQ(ui::Application::shared().badgeNumber(), badge) << total;
    }
    // One screen update for each of the five totals, including 100 and 150, which leave the badge
    // unchanged.
    EXPECT_EQ(_screens.unreadUpdates, 5);

    // Badges the user refused leave the icon as it is.
    vendor::testing::installFakePermissions()->setStatus(
        vendor::PermissionKind::Notifications, vendor::PermissionStatus::Denied);
    // A total of 3 would give badge 3 if it were applied; the 99 left by the last case has to
    // stay.
    _im.unread->didUnReadNumChanged(3, 0);
    EXPECT_EQ(ui::Application::shared().badgeNumber(), 99);
}

TEST_F(SignOutTest, CrashReporterNeverSeesTheToken)
{
    signIn(false);
    const QMap<QString, QString> values = vendor::CrashReporter::shared().userValues();
    EXPECT_EQ(values.value("userNumber"), QStringLiteral("5000000001"));
    EXPECT_FALSE(values.value("auth_token").contains("tok-m"));
    // The reporter gets a fixed marker for a signed-in session in place of the token.
    EXPECT_EQ(
        ThirdLibLoadManager::crashReporterAuthToken(), ThirdLibLoadManager::kSignedInAuthToken);
    UserAccountManager::defaultManager()->logOutCallback();
    // After the sign-out the marker is a null string, not merely an empty one, and the user number
    // falls back to "0".
    EXPECT_TRUE(ThirdLibLoadManager::crashReporterAuthToken().isNull());
    EXPECT_EQ(vendor::CrashReporter::shared().userValues().value("userNumber"), "0");
}

TEST_F(SignOutTest, LaunchSignsARestoredChatAccountInToIM)
{
    UserAccountManager::defaultManager()->application(nullptr);
    EXPECT_TRUE(_steps.list.isEmpty()) << "signed out: nothing";
    signIn(false);
    // signIn emptied the step list, so what is recorded now comes from the launch alone. It uses
    // the stored token, number and name, and no sign-in request is needed.
    UserAccountManager::defaultManager()->application(nullptr);
    EXPECT_EQ(_steps.list, (QStringList{"im:mode 2", "im:login im-m 5000000001 孙老师 6"}));
}

// While the launch holds its connections (until its first frame), a plain launch signs in to IM
// only once they are let go, and reads the unread badge then; a launch that opens a link or a
// notification signs in at once, as it may go straight to a chat.
TEST_F(SignOutTest, LaunchSignsInToIMOnceTheFirstFrameLetsConnectionsGo)
{
    const QStringList login{"im:mode 2", "im:login im-m 5000000001 孙老师 6"};
    const struct {
        const char *name;
        QString key;
    } launches[] = {
        {"plain", QString()},
        {"link", ThirdLibLoadManager::kLaunchOptionsURLKey},
        {"notification", ThirdLibLoadManager::kLaunchOptionsRemoteNotificationKey},
    };
    // One sign-in serves all three launches, as none of them ends the session.
    signIn(false);
    for (const auto &launch : launches) {
        SCOPED_TRACE(launch.name);
        _steps.list.clear();
        _screens.unreadUpdates = 0;
        // The key's presence decides the kind of launch; the plain one passes an empty dictionary.
        sys::DictionaryPtr options = sys::Dictionary::create();
        if (!launch.key.isNull())
            options->set(launch.key, QStringLiteral("orbilo://x"));
        sys::HttpClient::holdConnectionPreparation();
        UserAccountManager::defaultManager()->application(options);
        // Connections are still held: the plain launch has recorded nothing, while the other two
        // have already signed in.
        EXPECT_EQ(_steps.list, launch.key.isNull() ? QStringList() : login);
        sys::HttpClient::releaseConnectionPreparation();
        // The plain launch catches up here. For the other two the unchanged list shows that
        // releasing does not sign in a second time.
        EXPECT_EQ(_steps.list, login);
        // Only the sign-in that was put off reads the unread badge on release, hence 1 for the
        // plain launch and 0 otherwise.
        EXPECT_EQ(_screens.unreadUpdates, launch.key.isNull() ? 1 : 0);
    }

    // A start that ends before its frame lets the connections go as it tears down: nothing is
    // signed in then.
    _steps.list.clear();
    // The plain launch leaves a sign-in waiting; terminating the application before the release
    // must cancel it.
    sys::HttpClient::holdConnectionPreparation();
    UserAccountManager::defaultManager()->application(nullptr);
    ASSERT_TRUE(ui::Application::shared().launch());
    ui::Application::shared().terminate();
    sys::HttpClient::releaseConnectionPreparation();
    EXPECT_TRUE(_steps.list.isEmpty());
    // Starts the application again, so the last part does not run in the terminated state, where
    // nothing would be signed in anyway.
    ASSERT_TRUE(ui::Application::shared().launch());

    // Signed out before the frame: nothing is signed in when the connections go.
    _steps.list.clear();
    sys::HttpClient::holdConnectionPreparation();
    UserAccountManager::defaultManager()->application(nullptr);
    UserAccountManager::defaultManager()->logOutCallback();
    // Drops the steps of the sign-out itself, so anything recorded afterwards could come only from
    // the release.
    _steps.list.clear();
    sys::HttpClient::releaseConnectionPreparation();
    EXPECT_TRUE(_steps.list.isEmpty());
}

}  // namespace
