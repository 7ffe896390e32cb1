// Password recovery: the number screen, the code requests behind the captcha with the picked
// country, the input limits and submit state, and the change itself.
#include "framework/CusAlertView.h"
#include "kit/ZQBGButton.h"
#include "shell/ForgetpasswordViewController.h"
#include "shell/ImageCodePopView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/RegistrationTestSupport.h"
#include "shell/RetrievePasswordViewController.h"
#include "shell/ZQCountdownButton.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

// Used both to route the prepared reply and to find or count the requests, so the two cannot drift
// apart.
const QString kRecoveryCodePath = QStringLiteral("/app/forgotpwd/codeWithCaptcha.do");
const QString kRecoveryModifyPath = QStringLiteral("/app/forgotpwd/modify.do");

// Puts a login placeholder at the root of the navigation stack and lets each test push the
// recovery screen it needs, so a stack size of 1 means the user is back at login. Replies are
// routed per path on the test server before the action that sends the request, and the recorded
// form fields are read afterwards through lastTo().
class PasswordRecovery : public regtest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        nav = showInNavigation(
            new PlaceholderViewController(QStringLiteral("LoginViewController")));
    }
    // Goes straight to the second screen without the number screen. The captcha alert is already
    // up when this returns, so a test that wants the fields or the call button has to dismiss it
    // first. The returned pointer should not be used after the screen has been popped.
    RetrievePasswordViewController *openSecond(const QString &country = QStringLiteral("+86"))
    {
        auto *second = new RetrievePasswordViewController(QStringLiteral("13800000001"));
        second->setCountryCode(country);
        nav->pushViewController(second, true);
        settle();
        return second;
    }

    // Searches from the newest request back, so a later request to another path does not hide the
    // wanted one. Without a match it falls back to the last request of any path, so callers first
    // wait for their path. The reference points into the server's own record and must be read
    // before clearRequests().
    const testsupport::RecordedRequest &lastTo(const QString &path) const
    {
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
            if (it->path == path)
                return *it;
        return server.lastRequest();
    }

    ui::NavigationController *nav = nullptr;
};

TEST_F(PasswordRecovery, TheNumberScreenWaitsForANumberAndPassesItOnWithItsCountry)
{
    auto *first = new ForgetpasswordViewController(QString());
    nav->pushViewController(first, true);
    settle();
    EXPECT_EQ(first->title(), QStringLiteral("找回密码"));
    EXPECT_FALSE(first->inputView()->isShowResetCodeBtn());
    // With no number typed the button stays off; the eight digits typed next are enough to turn it
    // on.
    EXPECT_FALSE(first->verifyButton()->isEnabled());
    typeInto(first->inputView()->accountTxt(), QStringLiteral("61234567"));
    EXPECT_TRUE(first->verifyButton()->isEnabled());
    // The array holds the dialling code, an index and the country symbol in that order; the
    // dialling code is what the second screen receives.
    first->changeTheCountryNumberLabel(sys::Array::create({"+852", 3, "HK"}));
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("recovery_number.png"))));
    ASSERT_TRUE(ui::test::tap(first->verifyButton()));
    settle();
    // The cast gives null when another screen is on top, and the assertion then stops the test
    // before the pointer is used.
    auto *second = qobject_cast<RetrievePasswordViewController *>(nav->topViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->phone(), QStringLiteral("61234567"));
    EXPECT_EQ(second->countryCode(), QStringLiteral("+852"));
    EXPECT_EQ(server.requestCount(kRecoveryCodePath), 0) << "the first screen requests nothing";
    // The captcha for a text-message code is up at once.
    EXPECT_TRUE(second->zqAlertVC());
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("recovery_captcha.png"))));
}

TEST_F(PasswordRecovery, CodeRequestsCarryThePickedCountryAndEndAsTheirKindSays)
{
    struct Case {
        const char *name;
        bool call;
        qint64 error;  // 0: success
        const char *toast;
        bool counting;
        bool alertStays;
    };
    // The last two rows carry the same message but different codes: 100003 keeps the alert open
    // and 500 closes it, so the code decides and not the text. The countdown starts only for a
    // text message that succeeded.
    const Case cases[] = {
        {"text message", false, 0, "获取验证码成功", true, false},
        {"telephone call", true, 0, "验证码将以电话形式通知您，请注意接听哦", false, false},
        {"wrong captcha", false, 100003, "图形验证码错误", false, true},
        {"other error", true, 500, "图形验证码错误", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the previous row, which would otherwise satisfy waitForRequests()
        // at once.
        server.clearRequests();
        RetrievePasswordViewController *second = openSecond(QStringLiteral("+852"));
        if (c.call) {
            // The alert that opens with the screen belongs to the text message, so it has to go
            // before the call button can bring up its own captcha.
            second->zqAlertVC()->dismissWithAnimation(false);
            settle();  // the alert's window leaves on the next turn of the loop
            ASSERT_TRUE(ui::test::tap(second->voiceButton()));
            settle();
        }
        // Routed before the captcha is confirmed, because confirming is what sets the request off.
        server.routeReply("POST", kRecoveryCodePath,
            c.error ? regtest::errorReply(c.error, "图形验证码错误") : regtest::okReply());
        ASSERT_TRUE(confirmCaptcha(second->zqAlertVC(), second->imageCodeView(), "ab12"));
        // A call code is requested one second after the captcha is confirmed, so the clock has to
        // move before the wait; a text message needs no such step.
        if (c.call)
            advance(1.0);
        ASSERT_TRUE(waitForRequests(kRecoveryCodePath));
        const testsupport::RecordedRequest &sent = lastTo(kRecoveryCodePath);
        // Type 10 asks for a telephone call and type 1 for a text message.
        EXPECT_EQ(sent.formField("type"), c.call ? QStringLiteral("10") : QStringLiteral("1"));
        EXPECT_EQ(sent.formField("countryCode"), QStringLiteral("+852"));
        EXPECT_EQ(sent.formField("captcha"), QStringLiteral("ab12"));
        EXPECT_EQ(sent.formField("mobile"), QStringLiteral("13800000001"));
        EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast)))
            << toasts().join('|').toStdString();
        // The button has a timer only while it counts down, so a non-null timer stands for a
        // running countdown.
        EXPECT_EQ(second->CountdownButton()->timer() != nullptr, c.counting);
        // The whole countdown text fits the button (it was cut to "58秒…获取"), and the button
        // stays inside the card beside the code field.
        ZQCountdownButton *button = second->CountdownButton();
        const QString title = button->titleLabel()->text();
        // Compares the width the title needs in the label's own font with the width the button
        // has.
        EXPECT_GE(button->width(), ui::singleLineSize(title, button->titleLabel()->font()).width())
            << title.toStdString();
        EXPECT_LE(button->frame().right(), button->superview()->width());
        if (c.counting) {
            EXPECT_TRUE(ui::test::savePng(
                window.get(), testsupport::screenshotPath("password_recovery_countdown.png")));
        }
        advance(2.0);
        EXPECT_EQ(second->zqAlertVC() != nullptr, c.alertStays);
        // After a wrong captcha the alert is still open and is closed by hand, so the next row
        // starts without it.
        if (second->zqAlertVC())
            second->zqAlertVC()->dismissWithAnimation(false);
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(PasswordRecovery, LimitsAndSubmitStateFollowTheEditedFieldAndTheOther)
{
    RetrievePasswordViewController *second = openSecond();
    second->zqAlertVC()->dismissWithAnimation(false);
    settle();
    ui::TextField *code = second->verifyCodefield();
    ui::TextField *password = second->NewPasswordfield();
    EXPECT_EQ(code->tag(), 998);
    EXPECT_EQ(password->tag(), 999);
    EXPECT_TRUE(password->isSecureTextEntry());
    // Key by key, the ninth code digit and the 21st password character are refused.
    for (const QChar key : QStringLiteral("123456789"))
        typeInto(code, QString(key));
    // The limit works on each edit: the eighth key gives 12345678 and the ninth leaves the text as
    // it was.
    EXPECT_EQ(code->text(), QStringLiteral("12345678"));
    for (const QChar key : QStringLiteral("abcdefghij0123456789x"))
        typeInto(password, QString(key));
    // Of the 21 keys typed, the last one, x, is dropped.
    EXPECT_EQ(password->text().size(), 20);
    code->setText(QString());
    password->setText(QString());

    // The rule depends on which field was edited last. A password edit needs at least six
    // characters next to a code, so abc12 leaves the button off and abc123 turns it on. A code
    // edit only asks that both fields hold text, so 1234 typed after abc12 turns it on. The order
    // of the edits in a row therefore matters.
    const struct {
        const char *name;
        QList<QPair<bool, const char *>> edits;  // (code field?, text typed)
        bool enabled;
    } cases[] = {
        {"code only", {{true, "1234"}}, false},
        // A code edit while both fields hold text enables the button, short password or not.
        {"short password, then more code", {{false, "abc12"}, {true, "1234"}}, true},
        {"code, then short password", {{true, "1234"}, {false, "abc12"}}, false},
        {"code, then long password", {{true, "1234"}, {false, "abc123"}}, true},
        // "" is one backspace: a field left empty disables the button.
        {"both complete, then the code emptied", {{false, "abc123"}, {true, "1"}, {true, ""}},
            false},
    };
    for (const auto &c : cases) {
        // Cleared as the fields' clear buttons do, which disables the button.
        for (ui::TextField *field : {code, password}) {
            EXPECT_TRUE(second->textFieldShouldClear(field));
            field->setText(QString());
        }
        // Each row starts from a disabled button, so an enabled state left by the row before
        // cannot pass for a result.
        EXPECT_FALSE(second->submitButton()->isEnabled());
        for (const auto &[isCode, text] : c.edits) {
            if (*text) {
                typeInto(isCode ? code : password, QString::fromLatin1(text));
            } else {
                (isCode ? code : password)->becomeFirstResponder();
                // The key goes to the focused field, hence becomeFirstResponder() first. In the
                // last row the field holds the single character 1, so one backspace empties it.
                ui::test::pressKey(Qt::Key_Backspace);
                testsupport::processEvents();
            }
        }
        EXPECT_EQ(second->submitButton()->isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(PasswordRecovery, TheChangeReturnsToTheLoginScreenOrKeepsTheInput)
{
    RetrievePasswordViewController *second = openSecond(QStringLiteral("+852"));
    second->zqAlertVC()->dismissWithAnimation(false);
    settle();
    typeInto(second->verifyCodefield(), QStringLiteral("654321"));
    typeInto(second->NewPasswordfield(), QStringLiteral("newpass1"));
    server.routeReply(
        "POST", kRecoveryModifyPath, regtest::errorReply(900011, "验证码错误或已过期"));
    ASSERT_TRUE(ui::test::tap(second->submitButton()));
    ASSERT_TRUE(waitForRequests(kRecoveryModifyPath));
    const testsupport::RecordedRequest &sent = lastTo(kRecoveryModifyPath);
    EXPECT_EQ(sent.formField("code"), QStringLiteral("654321"));
    EXPECT_EQ(sent.formField("password"), QStringLiteral("newpass1"));
    // The change sends the country without its plus sign, 852 for +852, whereas the code request
    // sends +852 unchanged.
    EXPECT_EQ(sent.formField("countryCode"), QStringLiteral("852"));
    EXPECT_TRUE(toasts().contains(QStringLiteral("验证码错误或已过期")));
    // A refused change leaves the screen on top with its input, which the second tap below sends
    // again without retyping.
    EXPECT_EQ(nav->topViewController(), second);
    EXPECT_EQ(second->NewPasswordfield()->text(), QStringLiteral("newpass1"));
    advance(3.0);

    server.routeReply("POST", kRecoveryModifyPath, regtest::okReply());
    ASSERT_TRUE(ui::test::tap(second->submitButton()));
    // The requests were not cleared after the refusal, so the count includes the first one and 2
    // stands for the second try.
    ASSERT_TRUE(waitForRequests(kRecoveryModifyPath, 2));
    EXPECT_TRUE(toasts().contains(QStringLiteral("修改密码成功,请重新登录")));
    // The screen stays for a moment after the success message and then returns to login. It has
    // left the stack by now, so second must not be used below.
    advance(0.8);
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

}  // namespace
