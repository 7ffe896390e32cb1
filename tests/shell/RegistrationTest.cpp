// Registration: the password step against a scripted server, the sign-in that must succeed
// before the success screen, and the success screen's stack clean-up and sign-out.
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "shell/PlaceholderViewController.h"
#include "shell/RegisterSuccessViewController.h"
#include "shell/RegisterTwoStepViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/RegistrationTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

// Both paths begin with /app because AccountScreensFixture sets the kHostIApiKey host to the
// server's base address plus /app, and a scripted route has to match the path as the server sees
// it.
const QString kRegistrationRegist = QStringLiteral("/app/registry/regist.do");
const QString kRegistrationLogin = QStringLiteral("/app/orgInfo/login.do");
// Goes into okReply() as the "data" object. The line break inside the raw string falls between two
// members, where JSON ignores white space.
const QByteArray kRegistrationLoginAnswer = R"({"user_number":5001,"auth_token":"tok-5001",
    "im_token":"im-5001","short_name":"","audit_status":4})";

// Asks the shared account rather than a screen, so a test can tell a real sign-in from a success
// screen that was merely pushed.
bool registrationSignedIn()
{
    return Common::shareInstance()->mainAccount()->isLogin();
}

// Names the stack from the root upwards. A placeholder gives the name of the screen it stands for
// and a real controller its own class name, so the expected lists read alike for both kinds.
QStringList registrationStack(ui::NavigationController *nav)
{
    QStringList names;
    for (ui::ViewController *vc : nav->viewControllers()) {
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(vc))
            names << placeholder->screenClassName();
        else
            names << QString::fromLatin1(vc->metaObject()->className());
    }
    return names;
}

class Registration : public regtest::AccountScreensFixture {
protected:
    // Builds login, register and password step by hand. RegisterViewController is only put on the
    // stack and never operated, so the mobile number and country code are set on the password step
    // directly. The manager gets the window too, because the sign-out test expects it to replace
    // that window's root.
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        login = new PlaceholderViewController(QStringLiteral("LoginViewController"));
        nav = showInNavigation(login);
        nav->pushViewController(new RegisterViewController(), false);
        step2 = new RegisterTwoStepViewController();
        step2->setMobile(QStringLiteral("13912345678"));
        step2->setCountryCode(QStringLiteral("+86"));
        // This push is animated, so settle() has to end the transition before a test taps or
        // types.
        nav->pushViewController(step2, true);
        settle();
        ui::test::activate();
    }
    // Empties the field first, because one test may call this several times: without it, typing
    // "abc123" after "abc12" would leave "abc12abc123" and the length cases would mean nothing.
    void typePassword(const QString &text)
    {
        step2->pwdTextField()->setText(QString());
        step2->pwdTextField()->becomeFirstResponder();
        ui::test::typeText(text);
        settle();
    }
    // The password step done with a created account and the sign-in's answer.
    void register_(const testsupport::Reply &signIn)
    {
        // Both routes are set before the tap, since the sign-in follows the registration with no
        // further step from the test. A failed ASSERT here leaves only this helper; the calling
        // test goes on with its own checks.
        server.routeReply("POST", kRegistrationRegist, regtest::okReply());
        server.routeReply("POST", kRegistrationLogin, signIn);
        typePassword(QStringLiteral("abc123"));
        ASSERT_TRUE(ui::test::tap(step2->doneBtn()));
        ASSERT_TRUE(waitForRequests(kRegistrationLogin));
    }

    // QPointers, because these screens can be destroyed while a test runs, for example when the
    // stack is cut back to the login screen; the pointer then reads null instead of dangling.
    QPointer<PlaceholderViewController> login;
    ui::NavigationController *nav = nullptr;
    QPointer<RegisterTwoStepViewController> step2;
};

TEST_F(Registration, ConfirmFollowsThePasswordLengthAndSendsItUnchanged)
{
    EXPECT_TRUE(step2->pwdTextField()->isSecureTextEntry());
    EXPECT_TRUE(step2->eyeButton()->isSelected());
    EXPECT_FALSE(step2->doneBtn()->isEnabled());
    // 5 characters keep the button off and 6 turn it on. The last case has 21 (10 letters, 10
    // digits and "!"), one more than the refusal text below allows, and must neither disable the
    // button nor be cut. It stays in the field and is the password sent by the tap.
    const struct {
        const char *password;
        bool enabled;
    } cases[] = {{"abc12", false}, {"abc123", true}, {"abcdefghij0123456789!", true}};
    for (const auto &c : cases) {
        typePassword(QString::fromLatin1(c.password));
        EXPECT_EQ(step2->doneBtn()->isEnabled(), c.enabled) << c.password;
    }
    server.routeReply("POST", kRegistrationRegist,
        regtest::errorReply(
            400, QStringLiteral("请输入6-20位字符，包含字母、数字、符号中的至少两种")));
    ASSERT_TRUE(ui::test::tap(step2->doneBtn()));
    ASSERT_TRUE(waitForRequests(kRegistrationRegist));
    // The refusal ends the flow, so the last request is still the registration and not a sign-in.
    const testsupport::RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(sent.formField(QStringLiteral("password")), QStringLiteral("abcdefghij0123456789!"));
    EXPECT_EQ(sent.formField(QStringLiteral("mobile")), QStringLiteral("13912345678"));
    EXPECT_EQ(sent.formField(QStringLiteral("countryCode")), QStringLiteral("+86"));
    // No country picked, no inviter: neither is sent.
    EXPECT_TRUE(sent.formField(QStringLiteral("symbol")).isNull());
    // isNull() and not isEmpty(), since an empty string that is not null would pass the weaker
    // check.
    EXPECT_TRUE(sent.formField(QStringLiteral("smMobile")).isNull());
    // The server's refusal is shown; nothing is signed in and the step stays.
    EXPECT_TRUE(
        toasts().contains(QStringLiteral("请输入6-20位字符，包含字母、数字、符号中的至少两种")));
    EXPECT_EQ(server.requestCount(kRegistrationLogin), 0);
    EXPECT_EQ(nav->topViewController(), step2.data());
    EXPECT_FALSE(registrationSignedIn());
}

TEST_F(Registration, APickedCountrySendsItsSymbol)
{
    step2->setCountryCode(QStringLiteral("+852"));
    step2->setSymbol(QStringLiteral("HK"));
    // Refused on purpose: with no sign-in to follow, lastRequest() stays on the registration whose
    // fields are checked.
    server.routeReply("POST", kRegistrationRegist, regtest::errorReply(400, QStringLiteral("x")));
    typePassword(QStringLiteral("abc123"));
    ASSERT_TRUE(ui::test::tap(step2->doneBtn()));
    ASSERT_TRUE(waitForRequests(kRegistrationRegist));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("symbol")), QStringLiteral("HK"));
    EXPECT_EQ(
        server.lastRequest().formField(QStringLiteral("countryCode")), QStringLiteral("+852"));
}

TEST_F(Registration, TheEyeButtonShowsAndHidesTheCharacters)
{
    step2->eyeButton()->sendActions(ui::Control::kTouchUpInside);
    EXPECT_FALSE(step2->pwdTextField()->isSecureTextEntry());
    // The button's selected state goes with hidden characters: selected at the start, cleared by
    // the first press and set again by the second.
    EXPECT_FALSE(step2->eyeButton()->isSelected());
    step2->eyeButton()->sendActions(ui::Control::kTouchUpInside);
    EXPECT_TRUE(step2->pwdTextField()->isSecureTextEntry());
    // No step of this test gives the field the focus, so it has to come from the screen itself.
    EXPECT_TRUE(step2->pwdTextField()->isFirstResponder());
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("register_password.png"))));
}

TEST_F(Registration, TheSuccessScreenComesOnlyAfterTheSignIn)
{
    register_(regtest::okReply(kRegistrationLoginAnswer));
    // register_() returned after the sign-in was answered, so this is the login request. It must
    // repeat the number and password just registered.
    const testsupport::RecordedRequest &signIn = server.lastRequest();
    EXPECT_EQ(signIn.formField(QStringLiteral("mobile")), QStringLiteral("13912345678"));
    EXPECT_EQ(signIn.formField(QStringLiteral("password")), QStringLiteral("abc123"));
    EXPECT_TRUE(registrationSignedIn());
    // The two registration steps are still under the success screen at this point; they go only
    // when the institution form is opened.
    EXPECT_EQ(registrationStack(nav),
        QStringList({"LoginViewController", "RegisterViewController",
            "RegisterTwoStepViewController", "RegisterSuccessViewController"}));
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("register_success.png"))));
}

TEST_F(Registration, AFailedSignInReturnsToTheLoginScreenSignedOut)
{
    // The registration itself is accepted here and only the sign-in that follows is refused, which
    // tells this test apart from a refused registration, where the password step stays.
    register_(regtest::errorReply(900010, QStringLiteral("账号或密码错误")));
    EXPECT_FALSE(registrationSignedIn());
    EXPECT_TRUE(toasts().contains(QStringLiteral("账号或密码错误")));
    EXPECT_EQ(registrationStack(nav), QStringList({"LoginViewController"}));
    // Read through the pointer taken in SetUp, so it is the same login placeholder that is still
    // alive, not a new one of the same name.
    EXPECT_EQ(login->screenClassName(), QStringLiteral("LoginViewController"));
}

TEST_F(Registration, CreatingTheInstitutionLeavesNoRegistrationStepBehind)
{
    register_(regtest::okReply(kRegistrationLoginAnswer));
    auto *success = qobject_cast<RegisterSuccessViewController *>(nav->topViewController());
    ASSERT_TRUE(success);
    // The registration steps are still below this screen, so a swipe back would lead to a password
    // step for an account that already exists.
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
    ASSERT_TRUE(ui::test::tap(success->doneButton()));
    settle();
    // Both registration steps are taken out from under the success screen, which itself stays as
    // the form's way back.
    EXPECT_EQ(registrationStack(nav),
        QStringList({"LoginViewController", "RegisterSuccessViewController",
            "CreateOrganizationViewController"}));
    // The institution form's way back, placeholder or not: the arrow the bar shows.
    ASSERT_TRUE(nav->topViewController()->navigationItem()->leftBarButtonItem());
    // value(0) gives null when the bar has no left view, so the cast yields null and the ASSERT
    // stops the test instead of a crash.
    auto *back = dynamic_cast<ui::Button *>(nav->navigationBar()->leftViews().value(0));
    ASSERT_TRUE(back);
    ASSERT_TRUE(ui::test::tap(back));
    settle();
    EXPECT_EQ(nav->topViewController(), success);
}

TEST_F(Registration, LeavingTheSuccessScreenAsksThenSignsOut)
{
    register_(regtest::okReply(kRegistrationLoginAnswer));
    auto *success = qobject_cast<RegisterSuccessViewController *>(nav->topViewController());
    ASSERT_TRUE(success);
    ui::BarButtonItem *item = success->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item);
    auto *cancel = dynamic_cast<ui::Button *>(item->customView());
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(ui::test::tap(cancel));
    // advance() also settles, so 0.301 + 0.35 = 0.651 s of virtual time pass before the alert is
    // looked for.
    advance(0.301);
    ASSERT_TRUE(ui::test::findByText(RegisterSuccessViewController::kLeaveMessage));
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("取消"))));
    advance(0.301);
    EXPECT_TRUE(registrationSignedIn());

    // Declining left the screen and the account as they were, so the same button must bring the
    // question up again.
    ASSERT_TRUE(ui::test::tap(cancel));
    advance(0.301);
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("确定"))));
    advance(0.301);
    EXPECT_FALSE(registrationSignedIn());
    // The old stack is not popped by the sign-out; what changes is the window's root, checked
    // next.
    EXPECT_EQ(registrationStack(nav),
        QStringList({"LoginViewController", "RegisterSuccessViewController"}));
    // The sign-out's event puts a new login stack in the window.
    auto *root = qobject_cast<ui::NavigationController *>(window->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_EQ(registrationStack(root), QStringList({"LoginViewController"}));
}

}  // namespace
