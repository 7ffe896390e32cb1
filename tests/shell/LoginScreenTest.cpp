// The login screen as the login root against a local server: the input checks and their
// toasts, where each kind of sign-in lands, the registration switch, the modes and the hint,
// and the country list.
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "framework/NoRecordView.h"
#include "framework/TextPopTipView.h"
#include "shell/CountryMobileViewController.h"
#include "shell/ForgetpasswordViewController.h"
#include "shell/LoginTestSupport.h"
#include "shell/LoginViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQLumenTipView.h"
#include "shell/ZQTabBarController.h"
#include "support/TestSupport.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/CrashReporter.h"
#include "vendor/testing/Fakes.h"

namespace {

using logintest::LoginFixture;

// These are full paths as the server sees them. The routes and waitForRequests() both go by them,
// so a path that differs in one character leaves the prepared answer unused and the count at zero.
const QString kMasterPath = QStringLiteral("/app/orgInfo/login.do");
const QString kEmployeePath = QStringLiteral("/app/orgInfo/cascadeLogin.do");
const QString kSwitchPath = QStringLiteral("/app/offLineSwitch.do");
const QString kCountryPath = QStringLiteral("/api/getGlobalMobile.do");

// Builds a successful master answer in which only the two values that decide the landing screen
// vary. The name goes into the JSON unescaped, so it must hold no quote or backslash. It must hold
// no "%2" either, since the second arg() call would fill that in with the status.
QByteArray loginScreenAnswer(const QString &shortName, int auditStatus)
{
    return logintest::okAnswer(QStringLiteral(R"({"user_number": 5000000001,
        "auth_token": "token-1", "im_token": "im-1", "short_name": "%1", "audit_status": %2})")
                                   .arg(shortName)
                                   .arg(auditStatus)
                                   .toUtf8());
}

// Drives the login screen through ViewControllerManager, as the app does, and reads the result
// back from the window. Tests open the screen with open(), act on `login`, and ask front() where
// the user has ended up. The pointers hold for one app state: a test that resets that state has to
// fetch `push` and `manager` again.
class LoginScreen : public LoginFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because it creates the window that is handed to the manager below.
        LoginFixture::SetUp();
        // The cast gives null unless the shared push client is the fake one, so a test that reads
        // bindCount() depends on the fake being installed.
        push = dynamic_cast<vendor::testing::FakePushClient *>(&vendor::PushClient::shared());
        manager = ViewControllerManager::defaultManager();
        manager->setMainWindow(window.get());
    }
    void TearDown() override
    {
        // The manager holds the window by a plain pointer, so it has to let go before the base
        // class destroys the window.
        manager->setMainWindow(nullptr);
        LoginFixture::TearDown();
    }
    // Shows the login screen and returns the root of its stack, or null when there is no stack or
    // its root is another class, which is why callers wrap it in ASSERT_TRUE. It may be called
    // again within a test; `login` then points to the newly shown screen, and widgets taken from
    // the earlier one should not be used any more.
    LoginViewController *open()
    {
        manager->showLogin(false);
        // Over an earlier root the login screen fades in first.
        ui::test::advance(ViewControllerManager::kLoginTransitionSeconds + 0.1);
        // The advance above covers the transition with 0.1 seconds to spare. This runs the calls
        // queued by its end and gives the screen's own animations another half second.
        settle();
        // Frames are compared and tapped by position right after open(), so the layout has to be
        // final before it returns.
        ui::test::layoutAll();
        ui::NavigationController *nav = manager->currentNavgation();
        // value(0) gives null on an empty stack where at(0) would assert, and qobject_cast passes
        // that null on.
        login
            = nav ? qobject_cast<LoginViewController *>(nav->viewControllers().value(0)) : nullptr;
        return login;
    }
    // The class of the screen in front of the login stack, or "tabs".
    QString front() const
    {
        // Asked before the stack is looked at, so a window whose root is the tab bar reads as
        // "tabs" whatever screen currentNavgation() would give.
        if (window->rootViewController() == manager->tabBarController())
            return QStringLiteral("tabs");
        ui::NavigationController *nav = manager->currentNavgation();
        ui::ViewController *top = nav ? nav->topViewController() : nullptr;
        // A placeholder answers with the class it stands in for, so expectations can name the
        // intended screen. It also means that a matching name alone doesn't prove the real screen
        // was pushed.
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(top))
            return placeholder->screenClassName();
        // Without a stack or a top screen the answer is an empty string, which matches none of the
        // expected names and so shows up as a failure.
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    // Moves the clock by 3.5 seconds plus the half second of settle(), four in all. Without it a
    // toast of one case would still be found by toastTexts() in the next.
    void waitForToastsToGo()
    {
        ui::test::advance(3.5);
        settle();
    }

    vendor::testing::FakePushClient *push = nullptr;
    ViewControllerManager *manager = nullptr;
    // A QPointer turns null when the screen is destroyed, for example after a later showLogin()
    // has replaced the stack, so a stale screen is noticed instead of being read.
    QPointer<LoginViewController> login;
};

TEST_F(LoginScreen, IsTheLoginRootAndFillsTheRememberedNumbers)
{
    // Stored before open(), because the form takes the remembered values when it is shown. The
    // empty country code is deliberate input: the field is expected to fall back to "+86".
    NSUserDefaultsnuvo::setLoginSuccessRemeberPhone(sys::Dictionary::create({
        {"mobile", "13800000001"},
        {"countryCode", ""},
    }));
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("123456789#01"));
    ASSERT_TRUE(open());
    EXPECT_TRUE(manager->currentNavgation()->isNavigationBarHidden());
    EXPECT_EQ(login->phoneTextField()->text(), QStringLiteral("13800000001"));
    EXPECT_EQ(login->phoneTextField()->countryText(), QStringLiteral("+86"));
    EXPECT_TRUE(login->phoneTextField()->resetCodeBtn()->isHidden());
    EXPECT_EQ(login->employeePhoneTextField()->text(), QStringLiteral("123456789#01"));
    EXPECT_TRUE(login->passwordTextField()->isSecureTextEntry());
    EXPECT_TRUE(login->employeePasswordTextField()->isSecureTextEntry());
    // The title names the mode a tap leads to, not the current one. In master mode it offers the
    // employee sign-in, and in employee mode it offers the way back.
    EXPECT_EQ(login->accountTypeSwitchBtn()->title(), QStringLiteral("员工账号登录"));
    EXPECT_TRUE(login->helpBtn()->isHidden());
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("login_master.png")));

    // The introduction hides the status bar while it runs.
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    // No events are run between the post and the check, so the screen has to react within post()
    // itself.
    center.post(QStringLiteral("IntroduceStartNoti"));
    EXPECT_TRUE(login->prefersStatusBarHidden());
    center.post(QStringLiteral("IntroduceFinishNoti"));
    EXPECT_FALSE(login->prefersStatusBarHidden());
}

TEST_F(LoginScreen, TheNumberKeepsItsPlaceAfterASignOutAndPasswordsTakeWhatIsTyped)
{
    // First show: nothing remembered. After a sign-out the last number and code are written in.
    ASSERT_TRUE(open());
    // Taken while the number field is empty. The second open() has to give exactly the same
    // rectangle although a number and a code are now filled in.
    const ui::Rect first = login->phoneTextField()->accountTxt()->frame();
    NSUserDefaultsnuvo::setLoginSuccessRemeberPhone(sys::Dictionary::create({
        {"mobile", "13800000001"},
        {"countryCode", "+86"},
    }));
    // Opens the form a second time so that it picks up the values stored just above; from here on
    // `login` is the new screen.
    ASSERT_TRUE(open());
    EXPECT_EQ(login->phoneTextField()->text(), QStringLiteral("13800000001"));
    EXPECT_EQ(login->phoneTextField()->accountTxt()->frame(), first);
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("login_after_sign_out.png")));

    // The master password comes first because the form opens in master mode. The employee field is
    // hidden at that point and needs one switch before it can be tapped.
    for (ui::TextField *field : {login->passwordTextField(), login->employeePasswordTextField()}) {
        if (field->isHidden())
            login->switchAccountTypeAction();
        // The tap gives the field the focus, which decides where typeText() goes. Typing is used
        // instead of setText() so that the field's own input handling takes part: 25 characters
        // must all arrive, with no toast about the length.
        ASSERT_TRUE(ui::test::tap(field));
        ui::test::typeText(QString(25, QLatin1Char('p')));
        EXPECT_EQ(field->text(), QString(25, QLatin1Char('p')));
        EXPECT_TRUE(logintest::toastTexts().isEmpty());
    }
}

// One attempt to sign in. `employee` picks the form, and so which pair of fields receives `name`
// and `password`.
struct LoginInputCase {
    bool employee;
    QString name;
    QString password;
    QString toast;  // empty: the form is sent
};

TEST_F(LoginScreen, ChecksTheInputBeforeAnythingIsSent)
{
    // Both routes refuse the sign-in, so a form that passes the checks still ends on the login
    // screen. A success would put another screen in front and leave the remaining cases without a
    // form.
    server.routeReply("POST", kMasterPath,
        testsupport::Reply::json(logintest::errorAnswer(20001, QStringLiteral("账号或密码错误"))));
    server.routeReply("POST", kEmployeePath,
        testsupport::Reply::json(logintest::errorAnswer(20001, QStringLiteral("账号或密码错误"))));
    const QString badMobile = QStringLiteral("请输入正确手机号");
    const QString badName = QStringLiteral("请输入正确用户名");
    // The cases sit on both sides of each limit. A mobile number is sent with 7 and with 20 digits
    // and refused with 6 and with 21, and a leading "+" is refused too. An employee name needs
    // nine digits, "#" and two digits: "123456789#01" is sent, while one digit after the "#",
    // eight before it, or "-" in its place is refused. An empty name gets the toast for missing
    // input, not the one for a wrong format.
    const QList<LoginInputCase> cases = {
        {false, "", "pw", "请输入手机号和密码"},
        {false, "13800000001", "", "请输入手机号和密码"},
        {false, "123456", "pw", badMobile},
        {false, "1234567", "pw", ""},
        {false, "12345678901234567890", "pw", ""},
        {false, "123456789012345678901", "pw", badMobile},
        {false, "+8613800000001", "pw", badMobile},
        {true, "", "pw", "请输入用户名和密码"},
        {true, "123456789#01", "", "请输入用户名和密码"},
        {true, "123456789#01", "pw", ""},
        {true, "123456789#1", "pw", badName},
        {true, "12345678#01", "pw", badName},
        {true, "123456789-01", "pw", badName},
    };
    // All cases share this one screen, so the mode and the field texts carry over from one case to
    // the next and have to be set again each time.
    ASSERT_TRUE(open());
    for (const LoginInputCase &c : cases) {
        SCOPED_TRACE((c.name + " / " + c.password).toStdString());
        // switchAccountTypeAction() toggles, so it may run only when the mode differs from the one
        // the case wants. The first employee case switches once and the ones after it not at all;
        // a needless call would fill in the hidden form.
        if (login->accountType() == LoginViewController::kAccountTypeEmployee) {
            if (!c.employee)
                login->switchAccountTypeAction();
        } else if (c.employee) {
            login->switchAccountTypeAction();
        }
        // Cleared so that the counts below, at least one for a sent form and zero for a refused
        // one, speak of this tap alone.
        server.clearRequests();
        if (c.employee) {
            login->employeePhoneTextField()->setText(c.name);
            login->employeePasswordTextField()->setText(c.password);
        } else {
            login->phoneTextField()->setText(c.name);
            login->passwordTextField()->setText(c.password);
        }
        ASSERT_TRUE(ui::test::tap(login->loginButton()));
        // Runs the queued calls without moving the animation clock, so a toast raised by the tap
        // is still up when its text is read.
        testsupport::processEvents();
        if (c.toast.isEmpty()) {
            // The progress text is looked for before any waiting starts; the error text can come
            // only after the server has answered.
            EXPECT_TRUE(logintest::toastTexts().contains(QStringLiteral("正在登录中...")));
            EXPECT_TRUE(waitForRequests(c.employee ? kEmployeePath : kMasterPath, 1));
            EXPECT_TRUE(testsupport::waitUntil([] {
                return logintest::toastTexts().contains(QStringLiteral("账号或密码错误"));
            })) << logintest::toastTexts().join(QLatin1Char('|')).toStdString();
            // A failed sign-in keeps both fields and the screen.
            EXPECT_EQ(c.employee ? login->employeePhoneTextField()->text()
                                 : login->phoneTextField()->text(),
                c.name);
            EXPECT_EQ(front(), QStringLiteral("LoginViewController"));
        } else {
            // The events are run once more after the toast is found, giving a request sent by
            // mistake time to reach the server. The count then covers all paths, not just the two
            // sign-in ones.
            EXPECT_TRUE(logintest::toastTexts().contains(c.toast));
            testsupport::processEvents();
            EXPECT_EQ(server.requestCount(), 0);
        }
        // Both branches leave a toast behind, and the next case may expect the very same text, so
        // it has to be gone first.
        waitForToastsToGo();
    }
}

// `front` is compared with what front() returns, so it holds a class name or "tabs". `bound` tells
// whether the account should have been handed to the push client and the crash reporter by then.
struct LoginRouteCase {
    const char *name;
    bool employee;
    QByteArray answer;
    QString front;
    bool bound;
};

TEST_F(LoginScreen, ASignInLandsWhereTheAccountBelongs)
{
    // Status 4 leads to one of two success screens, depending on whether the answer carries an
    // institution name, and status 2 with a name leads to the tabs. Only the cases that reach the
    // tabs expect the account to be bound; the two in between must leave push and crash reports
    // without a user.
    const QList<LoginRouteCase> cases = {
        {"no institution yet", false, loginScreenAnswer("", 4), "RegisterSuccessViewController",
            false},
        {"institution created", false, loginScreenAnswer("橙果教育", 4),
            "CreatInstitutionSuccessViewController", false},
        {"institution running", false, loginScreenAnswer("橙果教育", 2), "tabs", true},
        {"employee", true,
            logintest::okAnswer(R"({"user_number": 5000000002, "auth_token": "token-2",
                "short_name": "橙果教育", "audit_status": 2, "auth": [1, 23]})"),
            "tabs", true},
    };
    for (const LoginRouteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh app state. The push client and the manager are therefore
        // fetched again right after it, and the pointers from SetUp() or from the case before are
        // dropped.
        shelltest::resetAppState();
        push = vendor::testing::installFakePushClient();
        // An identifier left by an earlier case would make an unbound account look bound.
        vendor::CrashReporter::shared().reset();
        manager = ViewControllerManager::defaultManager();
        manager->setMainWindow(window.get());
        // Three cases share the master path, so each puts its own answer there before the form is
        // opened.
        server.routeReply(
            "POST", c.employee ? kEmployeePath : kMasterPath, testsupport::Reply::json(c.answer));
        ASSERT_TRUE(open());
        if (c.employee) {
            // A freshly opened form is in master mode, so a single switch is enough here.
            login->switchAccountTypeAction();
            login->employeePhoneTextField()->setText(QStringLiteral("123456789#01"));
            login->employeePasswordTextField()->setText(QStringLiteral("orbilo2026"));
        } else {
            login->phoneTextField()->setText(QStringLiteral("13800000001"));
            login->passwordTextField()->setText(QStringLiteral("orbilo2026"));
        }
        // Calls the action directly; the way from the button to the action is covered by the input
        // test.
        login->loginAction();
        // The landing screen appears only after the server has answered, so it is polled for. If
        // it never comes, the message shows the screen that was in front instead.
        ASSERT_TRUE(testsupport::waitUntil([&] { return front() == c.front; }))
            << front().toStdString();
        settle();
        // Compared as yes or no: the check asks whether the account was bound at all, not how many
        // times.
        EXPECT_EQ(push->bindCount() > 0, c.bound);
        EXPECT_EQ(!vendor::CrashReporter::shared().userIdentifier().isEmpty(), c.bound);
        if (!c.employee) {
            // No country was picked, so the default "+86" has to be sent along. Requests of
            // earlier cases are still in the list and get checked again, which does no harm
            // because they expect the same value.
            for (const testsupport::RecordedRequest &request : server.requests()) {
                if (request.path == kMasterPath) {
                    EXPECT_EQ(request.formField("countryCode"), QStringLiteral("+86"));
                }
            }
        }
        // The window outlives the loop while the app state doesn't, so the manager lets go of it
        // before the next reset.
        manager->setMainWindow(nullptr);
    }
}

TEST_F(LoginScreen, TheRegistrationSwitchChoosesTheNoticeOrRegistration)
{
    struct Case {
        const char *name;
        testsupport::Reply reply;
        bool notice;
    };
    // Only an explicit true brings up the notice. False, a missing flag and an HTTP 500 all have
    // to lead to registration, so a switch that can't be read doesn't keep new users out.
    const QList<Case> cases = {
        {"on", testsupport::Reply::json(logintest::okAnswer(R"({"flag": true})")), true},
        {"off", testsupport::Reply::json(logintest::okAnswer(R"({"flag": false})")), false},
        {"absent", testsupport::Reply::json(logintest::okAnswer()), false},
        {"failed", testsupport::Reply::withStatus(500), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.routeReply("POST", kSwitchPath, c.reply);
        // Each case opens a login screen of its own, so a registration screen pushed by the one
        // before isn't in the way.
        ASSERT_TRUE(open());
        ASSERT_TRUE(ui::test::tap(login->registeBtn()));
        // Waits for either outcome. A wrong one then fails at once in the comparison below, with
        // the case name, instead of running into the timeout.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return ui::test::findByClass<ZQLumenTipView>(login->view())
                || front() == QStringLiteral("RegisterViewController");
        }));
        settle();
        // Looked up again after settle(), since the wait may have ended while the screens were
        // still moving.
        auto *notice = ui::test::findByClass<ZQLumenTipView>(login->view());
        EXPECT_EQ(notice != nullptr, c.notice);
        // Cases that lead to registration are done here; what follows needs the notice.
        if (!notice)
            continue;
        EXPECT_FALSE(notice->codeImageView()->image().isNull());
        EXPECT_TRUE(
            ui::test::savePng(window.get(), testsupport::screenshotPath("lumen_notice.png")));
        // After the dismissal the view must be gone from the tree, not merely hidden, as the class
        // search below doesn't ask whether it is visible.
        ASSERT_TRUE(ui::test::tap(notice->dismissBtn()));
        settle();
        EXPECT_FALSE(ui::test::findByClass<ZQLumenTipView>(login->view()));
        EXPECT_EQ(front(), QStringLiteral("LoginViewController"));
    }
}

TEST_F(LoginScreen, EmployeeModeHidesRegistrationAndForgottenPasswordShowsAHint)
{
    ASSERT_TRUE(open());
    // Typed before the switch. The number has to survive the trip to employee mode and back, and
    // is handed to the recovery screen at the end.
    login->phoneTextField()->setText(QStringLiteral("13800000001"));
    ASSERT_TRUE(ui::test::tap(login->accountTypeSwitchBtn()));
    EXPECT_EQ(login->accountType(), LoginViewController::kAccountTypeEmployee);
    EXPECT_EQ(login->accountTypeSwitchBtn()->title(), QStringLiteral("切换至主账号"));
    EXPECT_TRUE(login->registeBtn()->isHidden());
    EXPECT_TRUE(login->phoneTextField()->isHidden());
    EXPECT_TRUE(login->passwordTextField()->isHidden());
    EXPECT_FALSE(login->employeePhoneTextField()->isHidden());
    EXPECT_FALSE(login->employeePasswordTextField()->isHidden());

    // In employee mode this button only shows a hint over the form. The same button in master
    // mode, tapped further down, pushes the recovery screen.
    ASSERT_TRUE(ui::test::tap(login->forgetPasswordBtn()));
    settle();
    EXPECT_TRUE(login->isForgetPasswordTipShown());
    EXPECT_EQ(front(), QStringLiteral("LoginViewController"));
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("login_employee_hint.png")));

    // Switching back takes the hint away, keeps the typed number and offers recovery.
    ASSERT_TRUE(ui::test::tap(login->accountTypeSwitchBtn()));
    EXPECT_FALSE(login->isForgetPasswordTipShown());
    EXPECT_FALSE(login->registeBtn()->isHidden());
    EXPECT_EQ(login->phoneTextField()->text(), QStringLiteral("13800000001"));
    ASSERT_TRUE(ui::test::tap(login->forgetPasswordBtn()));
    settle();
    ASSERT_EQ(front(), QStringLiteral("ForgetpasswordViewController"));
    // front() would give this name for a placeholder as well. The cast makes sure that the real
    // screen is there, and it gives access to the number that was passed on.
    auto *recovery = qobject_cast<ForgetpasswordViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->phone(), QStringLiteral("13800000001"));
}

// The form opens in master mode, whoever signed out last; the employee's stored user name
// waits in its hidden field.
TEST_F(LoginScreen, TheFormOpensInMasterModeWhoeverSignedOut)
{
    // Both names are stored once, before the loop, so the two rounds differ only in the type of
    // account that signs out.
    NSUserDefaultsnuvo::setLoginSuccessRemeberPhone(
        sys::Dictionary::create({{"mobile", "13800000001"}, {"countryCode", "+86"}}));
    NSUserDefaultsnuvo::setEmployeeLoginUserName(QStringLiteral("100000002#01"));
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    for (const int type :
        {ZQUserAccount::kAccountTypeEmployee, ZQUserAccount::kAccountTypeMaster}) {
        // Signs in on the account object itself, without the form or the server, and out again
        // straight away. That leaves behind just what a sign-out of this type leaves, which is the
        // state the form then opens on.
        account->loginWithPerson(100002, QStringLiteral("token-e"), type,
            sys::Array::create({sys::Value(1)}), QStringLiteral("晓林"), 1);
        account->logout();
        ASSERT_TRUE(open());
        EXPECT_EQ(login->accountType(), LoginViewController::kAccountTypeMaster) << type;
        EXPECT_EQ(login->accountTypeSwitchBtn()->title(), QStringLiteral("员工账号登录")) << type;
        EXPECT_FALSE(login->phoneTextField()->isHidden()) << type;
        EXPECT_TRUE(login->employeePhoneTextField()->isHidden()) << type;
        EXPECT_FALSE(login->registeBtn()->isHidden()) << type;
        EXPECT_EQ(login->phoneTextField()->text(), QStringLiteral("13800000001")) << type;
        EXPECT_EQ(login->employeePhoneTextField()->text(), QStringLiteral("100000002#01"));
    }
    EXPECT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath("login_after_owner_sign_out.png")));
}

TEST_F(LoginScreen, TheCountryListIsSortedIndexedAndHandsTheChoiceBack)
{
    // The answer is awkward on purpose: the groups come as X, A, M, an "index" is sometimes a
    // string and sometimes a number, and one entry has a null "firstChar". The list has to sort
    // the groups and read every entry all the same.
    server.routeReply("POST", kCountryPath, testsupport::Reply::json(logintest::okAnswer(R"({
            "X": [{"name": "香港", "callCode": "+852", "index": "10", "countryCode": "HK"}],
            "A": [{"name": "澳门", "callCode": "+853", "index": "1", "countryCode": "MO"},
                  {"name": "澳大利亚", "callCode": "+61", "index": "0", "countryCode": "AU",
                   "firstChar": null}],
            "M": [{"name": "美国", "callCode": "+1", "index": 6, "countryCode": "US"}]})")));
    ASSERT_TRUE(open());
    ASSERT_TRUE(ui::test::tap(login->phoneTextField()->countryPhoneBtn()));
    settle();
    auto *list = qobject_cast<CountryMobileViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(list);
    // The section list stays empty until the answer has been read, so it serves as the sign that
    // loading is over.
    ASSERT_TRUE(testsupport::waitUntil([list] { return !list->sectionArray().isEmpty(); }));
    settle();
    EXPECT_EQ(list->sectionArray(), (QStringList{"A", "M", "X"}));
    ui::TableView *table = list->countryTableView();
    EXPECT_EQ(list->sectionIndexTitlesForTableView(table), list->sectionArray());
    // Each title has to lead to the section at its own position: "A" to 0, "M" to 1 and "X" to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->sectionForSectionIndexTitle(table, list->sectionArray().at(i), i), i);
    // The server sent this index as the number 6; it has to be kept as text, like the others.
    EXPECT_EQ(list->section(QStringLiteral("M")).value(0)->index, QStringLiteral("6"));
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("country_list.png")));

    // Back hands nothing over.
    manager->currentNavgation()->popViewController(false);
    settle();
    EXPECT_EQ(login->phoneTextField()->countryText(), QStringLiteral("+86"));
    // An empty array means that no country was chosen, so looking at the list and going back must
    // not fill it.
    EXPECT_TRUE(login->courtryPhoneArray().isEmpty());

    ASSERT_TRUE(ui::test::tap(login->phoneTextField()->countryPhoneBtn()));
    settle();
    // Taken from the stack again, because the earlier pointer belongs to the screen that was
    // popped.
    list = qobject_cast<CountryMobileViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::waitUntil([list] { return !list->sectionArray().isEmpty(); }));
    settle();
    // Section 2 is "X" after sorting, and its row 0 is 香港. Both the code and the array below
    // therefore have to come from that entry: "+852", then "10", then "HK".
    list->didSelectRowAtIndexPath(list->countryTableView(), ui::IndexPath::forRow(0, 2));
    settle();
    EXPECT_EQ(front(), QStringLiteral("LoginViewController"));
    EXPECT_EQ(login->phoneTextField()->countryText(), QStringLiteral("+852"));
    EXPECT_EQ(login->courtryPhoneArray(), (QStringList{"+852", "10", "HK"}));
}

TEST_F(LoginScreen, AnEmptyCountryListSaysSo)
{
    server.routeReply("POST", kCountryPath, testsupport::Reply::json(logintest::okAnswer()));
    // The screen is used without a navigation stack. Its view gets the window's size by hand, and
    // the two transition calls stand in for the container that would announce the appearance,
    // which is what makes it load.
    auto list = std::make_unique<CountryMobileViewController>();
    list->view()->setFrame(window->bounds());
    list->beginAppearanceTransition(true, false);
    list->endAppearanceTransition();
    ASSERT_TRUE(waitForRequests(kCountryPath, 1));
    // The notice can come up only once the empty answer has been read, and that is later than the
    // moment the server sees the request.
    ASSERT_TRUE(testsupport::waitUntil(
        [&list] { return !NoRecordView::allHUDsForView(list->view()).isEmpty(); }));
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("暂无国家电话号"), list->view()));
}

}  // namespace
