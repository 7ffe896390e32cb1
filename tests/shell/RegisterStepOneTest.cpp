// Registration step 1: its button states, the country rule of the call button, the call code
// behind its captcha, the code check and the agreement pages.
#include "framework/CusAlertView.h"
#include "shell/ImageCodePopView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/RegisterTwoStepViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/RegistrationTestSupport.h"
#include "shell/WebPageViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

const QString kStepOneCodePath = QStringLiteral("/app/registry/codeWithCaptcha.do");
const QString kStepOneCheckPath = QStringLiteral("/app/registry/valCode.do");

// Starts each test on the registration screen, pushed above a login placeholder. Tests fill in the
// number and code, route a reply on the test server, trigger the button and then look at the
// recorded request, the toasts and the top of the stack. The country is changed through the same
// method that takes a picked country array.
class RegisterStepOne : public regtest::AccountScreensFixture {
protected:
    void SetUp() override
    {
        AccountScreensFixture::SetUp();
        nav = showInNavigation(
            new PlaceholderViewController(QStringLiteral("LoginViewController")));
        screen = new RegisterViewController();
        nav->pushViewController(screen, true);
        settle();
    }
    // Both fields are emptied first because typing adds to what is there. An empty argument types
    // nothing, so the closing updateButtonStatus() brings the buttons in line with fields that
    // were only cleared.
    void fill(const QString &number, const QString &code)
    {
        screen->phone()->accountTxt()->setText(QString());
        screen->codeTxt()->setText(QString());
        if (!number.isEmpty())
            typeInto(screen->phone()->accountTxt(), number);
        if (!code.isEmpty())
            typeInto(screen->codeTxt(), code);
        screen->updateButtonStatus();
    }
    // Builds a picked country in the order the screen reads it: dialling code, index, symbol. For
    // {"+852", 3, "HK"} the next step later reports +852 as the country code and HK as the symbol.
    static sys::ArrayPtr country(const char *code, qint64 index, const char *symbol)
    {
        return sys::Array::create({code, index, symbol});
    }
    // The call button's captcha confirmed with a picture text; the request goes 1 s later.
    void requestCall()
    {
        // Calls the handler directly instead of tapping, which also works while the button is
        // hidden for a foreign country. The number must be filled in beforehand, since a blank one
        // opens no captcha, and the reply must already be routed.
        screen->voiceCodePressed();
        settle();
        ASSERT_TRUE(waitForRequests(QStringLiteral("/app/captcha.do")));
        ASSERT_TRUE(confirmCaptcha(screen->zqAlertVC(), screen->imageCodeView(), "k9m2"));
        // Shows that confirming alone sends nothing yet. The count covers every recorded code
        // request, so a test that calls this helper twice has to clear the requests in between.
        EXPECT_EQ(server.requestCount(kStepOneCodePath), 0);
        advance(1.0);
        ASSERT_TRUE(waitForRequests(kStepOneCodePath));
    }

    ui::NavigationController *nav = nullptr;
    // Becomes null by itself if the screen is deleted, so a test never holds a dangling pointer
    // after navigation.
    QPointer<RegisterViewController> screen;
};

TEST_F(RegisterStepOne, ButtonsFollowTheNumberAndTheCode)
{
    EXPECT_FALSE(screen->sureButton()->isEnabled());
    EXPECT_FALSE(screen->voiceCode()->isEnabled());
    EXPECT_TRUE(screen->phone()->isShowResetCodeBtn());
    EXPECT_EQ(screen->codeTxt()->tag(), 555);
    // The number has to reach seven digits: 1391234 enables the call button, and 139123 disables
    // both buttons even with a complete code. The sure button needs the code as well.
    const struct {
        const char *number;
        const char *code;
        bool sure;
        bool voice;
    } cases[] = {
        {"1391234", "", false, true},
        {"1391234", "1234", true, true},
        {"139123", "1234", false, false},
    };
    for (const auto &c : cases) {
        fill(QString::fromLatin1(c.number), QString::fromLatin1(c.code));
        EXPECT_EQ(screen->sureButton()->isEnabled(), c.sure) << c.number << "/" << c.code;
        EXPECT_EQ(screen->voiceCode()->isEnabled(), c.voice) << c.number << "/" << c.code;
    }
    EXPECT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("register_step_one.png"))));
}

TEST_F(RegisterStepOne, TheCallButtonIsForChineseNumbersAndAlwaysAsksWithPlus86)
{
    // Picking a country other than China hides the call button, and going back to +86 shows it
    // again.
    screen->changeTheCountryNumberLabel(country("+852", 3, "HK"));
    EXPECT_TRUE(screen->voiceCode()->isHidden());
    EXPECT_EQ(screen->phone()->countryText(), QStringLiteral("+852"));
    screen->changeTheCountryNumberLabel(country("+86", 0, "CN"));
    EXPECT_FALSE(screen->voiceCode()->isHidden());
    // Whatever the row shows, the call goes to a Chinese number.
    screen->changeTheCountryNumberLabel(country("+852", 3, "HK"));
    fill(QStringLiteral("13912345678"), QString());
    server.routeReply("POST", kStepOneCodePath, regtest::okReply());
    requestCall();
    // Nothing is sent after the code request, so the last request is the one to inspect.
    const testsupport::RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(sent.formField(QStringLiteral("type")), QStringLiteral("10"));
    EXPECT_EQ(sent.formField(QStringLiteral("countryCode")), QStringLiteral("+86"));
    EXPECT_EQ(sent.formField(QStringLiteral("captcha")), QStringLiteral("k9m2"));
    EXPECT_TRUE(toasts().contains(RegisterViewController::kCallComing));
    EXPECT_FALSE(screen->zqAlertVC());
}

TEST_F(RegisterStepOne, ACallCodeErrorClosesTheCaptchaUnlessItWasTheCaptcha)
{
    fill(QStringLiteral("13912345678"), QString());
    // Both replies carry the same message, so only the code can make the difference: 100003 keeps
    // the captcha open and 500 closes it.
    for (const qint64 code : {qint64(100003), qint64(500)}) {
        SCOPED_TRACE(code);
        // Needed for the second round, because requestCall() expects no code request before the
        // delay has passed.
        server.clearRequests();
        server.routeReply("POST", kStepOneCodePath, regtest::errorReply(code, "不行"));
        requestCall();
        EXPECT_TRUE(toasts().contains(QStringLiteral("不行")));
        advance(2.0);
        EXPECT_EQ(screen->zqAlertVC() != nullptr, code == 100003);
        // The captcha left open by 100003 is closed here, so the next round opens its own.
        if (screen->zqAlertVC())
            screen->zqAlertVC()->dismissWithAnimation(false);
    }
}

TEST_F(RegisterStepOne, ABlankNumberOrEmptyCaptchaSendsNothing)
{
    // The number field is still empty after SetUp, so the press ends in a message and no captcha
    // opens.
    screen->voiceCodePressed();
    settle();
    EXPECT_FALSE(screen->zqAlertVC());
    EXPECT_TRUE(toasts().contains(QStringLiteral("请输入正确手机号")));
    fill(QStringLiteral("13912345678"), QString());
    screen->voiceCodePressed();
    settle();
    ASSERT_TRUE(confirmCaptcha(screen->zqAlertVC(), screen->imageCodeView(), QString()));
    // A call request would go out one second after confirmation, so the zero count below proves
    // something only once that second has passed.
    advance(1.0);
    EXPECT_TRUE(screen->zqAlertVC());
    EXPECT_TRUE(toasts().contains(QStringLiteral("请输入正确图形验证码")));
    EXPECT_EQ(server.requestCount(kStepOneCodePath), 0);
}

TEST_F(RegisterStepOne, TheAcceptedCodeLeadsToThePasswordWithTheCountry)
{
    fill(QStringLiteral("13912345678"), QStringLiteral("2468"));
    // The first try is refused and the screen stays on top with its input, so the second tap can
    // send the same number and code again.
    server.routeReply("POST", kStepOneCheckPath, regtest::errorReply(900011, "验证码错误或已过期"));
    ASSERT_TRUE(ui::test::tap(screen->sureButton()));
    ASSERT_TRUE(waitForRequests(kStepOneCheckPath));
    EXPECT_TRUE(toasts().contains(QStringLiteral("验证码错误或已过期")));
    EXPECT_EQ(nav->topViewController(), screen.data());
    advance(2.0);

    // Only the country changes between the two tries, which shows that the request reads it at the
    // moment of the tap.
    screen->changeTheCountryNumberLabel(country("+852", 3, "HK"));
    server.routeReply("POST", kStepOneCheckPath, regtest::okReply());
    ASSERT_TRUE(ui::test::tap(screen->sureButton()));
    // Counts both tries, since the requests were not cleared after the first.
    ASSERT_TRUE(waitForRequests(kStepOneCheckPath, 2));
    const testsupport::RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(sent.formField(QStringLiteral("mobile")), QStringLiteral("13912345678"));
    // The check sends the country with its plus sign, and the password step receives it in the
    // same form.
    EXPECT_EQ(sent.formField(QStringLiteral("countryCode")), QStringLiteral("+852"));
    EXPECT_EQ(sent.formField(QStringLiteral("code")), QStringLiteral("2468"));
    auto *step2 = qobject_cast<RegisterTwoStepViewController *>(nav->topViewController());
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->mobile(), QStringLiteral("13912345678"));
    EXPECT_EQ(step2->countryCode(), QStringLiteral("+852"));
    // Compared as an optional, so a symbol that was never set fails instead of passing for an
    // empty string.
    EXPECT_EQ(step2->symbol(), std::optional<QString>(QStringLiteral("HK")));
}

TEST_F(RegisterStepOne, TheAgreementLinksOpenTheirPages)
{
    // The server address ends in a slash and the expected paths begin with one, so the last
    // character is cut to avoid a double slash.
    const QString base = server.url().toString().chopped(1);
    const struct {
        ui::Button *link;
        QString path;
    } cases[] = {{screen->serviceLinkButton(), QStringLiteral("/static/clause")},
        {screen->enterLinkButton(), QStringLiteral("/org/orgEnterAgreement")}};
    for (const auto &c : cases) {
        ASSERT_TRUE(ui::test::tap(c.link));
        settle();
        auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
        // The query is removed before comparing, because the page adds its own values there and
        // only the address up to the path is fixed.
        ASSERT_TRUE(page);
        // Once the page has started loading, its address carries the screen and network values.
        EXPECT_EQ(QUrl(page->urlPath()).adjusted(QUrl::RemoveQuery).toString(), base + c.path);
        // Popped without animation, so the registration screen is back on top before the next link
        // is tapped.
        nav->popViewController(false);
        settle();
    }
    // On a 375-point screen the second link has no room on the first line.
    EXPECT_EQ(screen->enterLinkButton()->frame().left(), 15);
    // The notice grows with the wrapped link: its height is the link's bottom edge plus 20, so a
    // link that moves down a line makes the notice taller.
    EXPECT_EQ(screen->noticeView()->height(), screen->enterLinkButton()->frame().bottom() + 20);
}

}  // namespace
