// The mobile-number row: its digit filter, the get-code button's states, the image captcha
// alert and the code request against a local server, the resend countdown on the virtual
// clock, and the two countdown buttons.
#include "api/Common.h"
#include "api/NSStringutils.h"
#include "framework/CusAlertView.h"
#include "shell/ImageCodePopView.h"
#include "shell/LoginPhoneInputView.h"
#include "shell/LoginTestSupport.h"
#include "shell/TimeDownButton.h"
#include "shell/ZQCountdownButton.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QColor>

namespace {

using logintest::LoginFixture;

const QString kCaptchaPath = QStringLiteral("/app/captcha.do");
const QString kCodePath = QStringLiteral("/app/registry/codeWithCaptcha.do");

// The n-th captcha served takes the n-th colour and the n-th delay, so the picture on show tells
// which download it came from: red is the first, blue the second, green the third.
class LoginPhoneInput : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // The lists are read when a request arrives, so a test can still set delays after SetUp.
        // Past the end of a list the picture is gray and the reply is not delayed.
        server.route("GET", kCaptchaPath, [this](const testsupport::RecordedRequest &) {
            const QColor color = captchaColors.value(captchaServed, Qt::gray);
            testsupport::Reply reply;
            reply.body = logintest::captchaPng(color);
            reply.header("Content-Type", "image/png");
            reply.delayMs = captchaDelays.value(captchaServed, 0);
            // Raised only after both lookups, so that the colour and the delay belong to the same
            // request.
            ++captchaServed;
            return reply;
        });
        row = new LoginPhoneInputView(ui::Rect(0, 100, 375, 44), window.get());
        row->setIsShowResetCodeBtn(true);
        ui::test::layoutAll();
    }
    // Types at the caret and does not replace the text, so several calls in a test add up.
    void type(const QString &text)
    {
        row->accountTxt()->becomeFirstResponder();
        ui::test::typeText(text);
        testsupport::processEvents();
    }
    // Opens the captcha alert for a valid number and waits for its first picture.
    ImageCodePopView *openCaptcha()
    {
        type(QStringLiteral("13800000001"));
        EXPECT_TRUE(ui::test::tap(row->resetCodeBtn()));
        settle();
        EXPECT_TRUE(waitForRequests(kCaptchaPath, 1));
        // This waits for the real server, whereas the alert's show delay below runs on the virtual
        // clock and has to be advanced. The view is tested first, as it may not exist yet.
        EXPECT_TRUE(testsupport::waitUntil(
            [this] { return row->imageCodeView() && row->imageCodeView()->operation() == 0; }));
        ui::test::advance(ImageCodePopView::kShowDelay + 0.001);
        return row->imageCodeView();
    }
    void confirm()
    {
        ASSERT_TRUE(row->zqAlertVC());
        ASSERT_TRUE(ui::test::tap(row->zqAlertVC()->otherButton()));
        testsupport::processEvents();
    }
    // Returns 0 when there is no picture. That cannot pass for a captcha colour, since
    // `QColor::rgb()` always has full alpha.
    static QRgb centrePixel(const ui::ImageView *view)
    {
        const QImage pixels = view->image().pixels();
        return pixels.isNull() ? 0 : pixels.pixel(pixels.width() / 2, pixels.height() / 2);
    }

    LoginPhoneInputView *row = nullptr;
    QList<QColor> captchaColors{Qt::red, Qt::blue, Qt::green, Qt::yellow};
    QList<int> captchaDelays;
    int captchaServed = 0;
};

TEST_F(LoginPhoneInput, AcceptsOnlyDigitsAndEnablesTheCodeButtonFromSevenOfThem)
{
    EXPECT_EQ(row->countryText(), QStringLiteral("+86"));
    EXPECT_EQ(row->accountTxt()->tag(), LoginPhoneInputView::kAccountFieldTag);
    EXPECT_FALSE(row->resetCodeBtn()->isEnabled());
    EXPECT_EQ(row->resetCodeBtn()->title(), QStringLiteral("获取验证码"));
    // Six digits are one short of the limit. The "3" typed further down is the seventh and enables
    // the button, and the backspace after it disables it again.
    type(QStringLiteral("138001"));
    EXPECT_FALSE(row->resetCodeBtn()->isEnabled());
    // A pasted text with a space or a dash is refused whole.
    for (const QString &paste : {QStringLiteral("1 2"), QStringLiteral("1-2")}) {
        ui::test::typeText(paste);
        testsupport::processEvents();
        EXPECT_EQ(row->text(), QStringLiteral("138001")) << paste.toStdString();
    }
    ui::test::typeText(QStringLiteral("3"));
    testsupport::processEvents();
    EXPECT_TRUE(row->resetCodeBtn()->isEnabled());
    ui::test::pressKey(Qt::Key_Backspace);
    testsupport::processEvents();
    EXPECT_EQ(row->text(), QStringLiteral("138001"));
    EXPECT_FALSE(row->resetCodeBtn()->isEnabled());
    // Past twenty digits the text is cut back and the limit is told.
    ui::test::typeText(QStringLiteral("12345678901234567"));
    testsupport::processEvents();
    EXPECT_EQ(row->text().size(), 20);
    EXPECT_TRUE(logintest::toastTexts().contains(QStringLiteral("最多输入20个字符")));
}

TEST_F(LoginPhoneInput, TheNumberFieldTakesTheButtonsPlaceWhileTheButtonIsHidden)
{
    const double shownRight = row->accountTxt()->frame().right();
    // The row is 375 wide and the button takes 90, so the field ends at 285. With the button
    // hidden it ends at 365, leaving a margin of 10.
    EXPECT_DOUBLE_EQ(shownRight, 375 - 90);
    row->setIsShowResetCodeBtn(false);
    EXPECT_TRUE(row->resetCodeBtn()->isHidden());
    EXPECT_DOUBLE_EQ(row->accountTxt()->frame().right(), 375 - 10);
    EXPECT_EQ(row->accountTxt()->clearButtonMode(), ui::TextField::ViewMode::WhileEditing);
    // The row is laid out again for the width of a new calling code; a short code keeps the
    // label's width at creation, so the number does not move left of where it first was.
    for (const QString &code : {QStringLiteral("+1"), QStringLiteral("+12645")}) {
        row->setCountryText(code);
        EXPECT_EQ(row->countryText(), code);
        const double label = row->countryPhoneLabel()->frame().width();
        // The label is as wide as the code's text but never narrower than its first width. The
        // arrow and the number field are placed from it, so both move right when a long code
        // widens it.
        EXPECT_DOUBLE_EQ(label,
            std::max(LoginPhoneInputView::kInitialCountryLabelWidth,
                NSStringutils::stringLengthWithFont(code, ui::Font::system(14))));
        EXPECT_DOUBLE_EQ(row->downImageView()->frame().x(), 15 + label + 2);
        EXPECT_DOUBLE_EQ(row->accountTxt()->frame().x(), 15 + label + 2 + 7 + 10);
        EXPECT_DOUBLE_EQ(row->countryPhoneBtn()->frame().width(), label + 10);
    }
}

TEST_F(LoginPhoneInput, AShortNumberAtTheTapIsRefusedWithoutAnAlert)
{
    type(QStringLiteral("1380000"));
    // Seven typed digits have enabled the button. Setting the text from code then leaves it
    // enabled with only six, so the tap gets through and the check made at the tap has to refuse
    // the number.
    row->accountTxt()->setText(QStringLiteral("138000"));
    ASSERT_TRUE(ui::test::tap(row->resetCodeBtn()));
    settle();
    EXPECT_FALSE(row->zqAlertVC());
    EXPECT_TRUE(logintest::toastTexts().contains(QStringLiteral("手机号不符合规范")));
    EXPECT_FALSE(row->resetCodeBtn()->isEnabled());
    // The refusal comes before any captcha picture is requested.
    EXPECT_EQ(server.requestCount(kCaptchaPath), 0);
}

TEST_F(LoginPhoneInput, AnEmptyCaptchaFetchesANewPictureAndKeepsTheAlertOpen)
{
    ImageCodePopView *captcha = openCaptcha();
    ASSERT_TRUE(captcha);
    EXPECT_EQ(centrePixel(captcha->codeImageView()), QColor(Qt::red).rgb());
    const testsupport::RecordedRequest &first = server.lastRequest();
    EXPECT_EQ(first.queryItem(QStringLiteral("uuid")), Common::shareInstance()->device_uuid());
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("captcha_alert.png")));

    // Nothing was typed into the captcha field. The alert has to stay and a second picture has to
    // be fetched, while the code request is not sent.
    confirm();
    EXPECT_TRUE(row->zqAlertVC());
    EXPECT_TRUE(logintest::toastTexts().contains(QStringLiteral("请输入正确图形验证码")));
    EXPECT_TRUE(waitForRequests(kCaptchaPath, 2));
    EXPECT_EQ(server.requestCount(kCodePath), 0);

    // "取消" closes it and leaves the button usable.
    ui::test::advance(ImageCodePopView::kEmptyCaptchaSeconds + 0.5);
    ASSERT_TRUE(ui::test::tap(row->zqAlertVC()->cancelButton()));
    settle();
    EXPECT_FALSE(row->zqAlertVC());
    EXPECT_TRUE(row->resetCodeBtn()->isEnabled());
    EXPECT_EQ(row->imageCodeStr(), QString());
}

TEST_F(LoginPhoneInput, AReplacedCaptchaDownloadNeverCoversTheNewerPicture)
{
    // The first picture comes at once for `openCaptcha()`, the second is held back for 400 ms and
    // the third comes at once again.
    captchaDelays = {0, 400, 0};
    ImageCodePopView *captcha = openCaptcha();
    ASSERT_TRUE(captcha);
    // The slow second picture is replaced by a third before it arrives.
    ASSERT_TRUE(ui::test::tap(captcha->changeButton()));
    EXPECT_FALSE(captcha->changeButton()->isEnabled());
    // Called directly because the change button is disabled while a picture loads. It starts the
    // third download with the second still open.
    captcha->changeImageTap();
    ASSERT_TRUE(waitForRequests(kCaptchaPath, 3));
    ASSERT_TRUE(testsupport::waitUntil([captcha] { return captcha->operation() == 0; }));
    // Waits until all three requests are either answered or given up. Only then has the late blue
    // picture had its chance to cover the green one.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return server.repliesSent() + server.abandonedCount() >= 3; }));
    testsupport::processEvents();
    ui::test::advance(ImageCodePopView::kShowDelay + 0.001);
    EXPECT_EQ(centrePixel(captcha->codeImageView()), QColor(Qt::green).rgb());
    EXPECT_TRUE(captcha->imageTap()->isEnabled());
}

TEST_F(LoginPhoneInput, AFailedCaptchaDownloadShowsTheFailurePicture)
{
    // Replaces the fixture's route, so every captcha request in this test gets status 500.
    server.route("GET", kCaptchaPath,
        [](const testsupport::RecordedRequest &) { return testsupport::Reply::withStatus(500); });
    type(QStringLiteral("13800000001"));
    ASSERT_TRUE(ui::test::tap(row->resetCodeBtn()));
    settle();
    ASSERT_TRUE(row->imageCodeView());
    ASSERT_TRUE(testsupport::waitUntil([this] { return row->imageCodeView()->operation() == 0; }));
    EXPECT_EQ(row->imageCodeView()->codeImageView()->image().pixels(),
        ui::Image::named(ImageCodePopView::kFailureImage).pixels());
}

// One answer of the code request and what follows from it: whether the alert stays, whether the
// countdown starts and which message is shown. Of the three cases only the wrong captcha keeps the
// alert open, so that the user can try again there.
struct CodeRequestCase {
    const char *name;
    QByteArray answer;
    bool alertStaysOpen;
    bool counting;
    QString toast;
};

TEST_F(LoginPhoneInput, TheCodeRequestEndsInCountdownOrAnotherTry)
{
    const QList<CodeRequestCase> cases = {
        {"success", logintest::okAnswer(), false, true, QString()},
        {"wrong captcha", logintest::errorAnswer(100003, QStringLiteral("图形验证码错误")), true,
            false, QStringLiteral("图形验证码错误")},
        {"other error", logintest::errorAnswer(20002, QStringLiteral("该手机号已注册")), false,
            false, QStringLiteral("该手机号已注册")},
    };
    for (const CodeRequestCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the waits for one captcha and one code request would be met by those of the
        // round before.
        server.clearRequests();
        server.routeReply("POST", kCodePath, testsupport::Reply::json(c.answer));
        if (row)
            delete row;
        // A new row for each case, so that a countdown or an alert from the last one cannot carry
        // over.
        row = new LoginPhoneInputView(ui::Rect(0, 100, 375, 44), window.get());
        row->setIsShowResetCodeBtn(true);
        ui::test::layoutAll();
        ImageCodePopView *captcha = openCaptcha();
        ASSERT_TRUE(captcha);
        captcha->popCodeTextField()->becomeFirstResponder();
        ui::test::typeText(QStringLiteral("x7y8"));
        confirm();
        ASSERT_TRUE(waitForRequests(kCodePath, 1));
        testsupport::RecordedRequest request;
        // The request is searched for by path, because a failure fetches a new captcha that may
        // arrive after it and would then be the last one recorded.
        for (const testsupport::RecordedRequest &r : server.requests())
            if (r.path == kCodePath)
                request = r;
        EXPECT_EQ(request.formField("mobile"), QStringLiteral("13800000001"));
        EXPECT_EQ(request.formField("countryCode"), QStringLiteral("+86"));
        EXPECT_EQ(request.formField("captcha"), QStringLiteral("x7y8"));
        EXPECT_EQ(request.formField("type"), QStringLiteral("1"));
        // The two outcomes show in different ways: success starts the countdown, which keeps the
        // button disabled, while a failure enables the button again.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return c.counting ? row->isCounting() : row->resetCodeBtn()->isEnabled(); }));
        settle();
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(logintest::toastTexts().contains(c.toast));
        }
        if (!c.counting) {
            EXPECT_TRUE(waitForRequests(kCaptchaPath, 2)) << "a new captcha after a failure";
        }
        ui::test::advance(2.001);
        settle();
        EXPECT_EQ(bool(row->zqAlertVC()), c.alertStaysOpen);
        if (row->zqAlertVC())
            row->zqAlertVC()->dismissWithAnimation(false);
        settle();
    }
}

TEST_F(LoginPhoneInput, TheResendCountdownRunsSixtyToZeroThenIdles)
{
    type(QStringLiteral("13800000001"));
    // Starts the countdown directly, without the captcha and the server.
    row->initTimer();
    ui::Button *button = row->resetCodeBtn();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->title(ui::Control::kDisabled), QStringLiteral("重新发送(60)"));
    // The extra millisecond stays in the clock, so each later whole-second step also lands just
    // after a tick.
    ui::test::advance(1.001);
    EXPECT_EQ(button->title(ui::Control::kDisabled), QStringLiteral("重新发送(59)"));
    // Edits never enable the button while it counts.
    ui::test::typeText(QStringLiteral("2"));
    testsupport::processEvents();
    EXPECT_FALSE(button->isEnabled());
    // After 60.001 s the title shows 0 but the button is still disabled. One more tick, at 61 s,
    // ends the countdown and restores the title.
    ui::test::advance(59);
    EXPECT_EQ(button->title(ui::Control::kDisabled), QStringLiteral("重新发送(0)"));
    EXPECT_FALSE(button->isEnabled());
    ui::test::advance(1);
    EXPECT_FALSE(row->isCounting());
    EXPECT_EQ(button->title(ui::Control::kNormal), QStringLiteral("获取验证码"));
    EXPECT_EQ(button->title(ui::Control::kDisabled), QStringLiteral("获取验证码"));
    EXPECT_TRUE(button->isEnabled());
}

// Keeps both kinds of report in one list, so that their order can be checked as well as their
// number.
class RecordingTimeDown final : public QObject, public TimeDownButtonDelegate {
public:
    void timeDownFinished() override { events << QStringLiteral("finished"); }
    void timeChanged(qint32 elapsed) override { events << QString::number(elapsed); }
    QStringList events;
};

TEST_F(LoginPhoneInput, TimeDownButtonCountsInItsDisabledTitleAndReportsTheEnd)
{
    TimeDownButton button(ui::Rect(0, 0, 120, 40), window.get());
    RecordingTimeDown delegate;
    button.setDelegate(&delegate);
    button.setTitle(QStringLiteral("获取验证码"));
    // A title given for the disabled state is not taken over, since the countdown writes its own
    // text there. The source title stays the one set before.
    button.setTitle(QStringLiteral("ignored"), ui::Control::kDisabled);
    EXPECT_EQ(button.sourceTitle(), QStringLiteral("获取验证码"));
    button.setEnabled(false);
    button.startTimeDown(60);
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("60s后重新获取"));
    ui::test::advance(1.001);
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("59s后 重新获取"));
    // 59.001 s have passed, so one second is left and the end has not been reported yet.
    ui::test::advance(58);
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("1s后 重新获取"));
    EXPECT_FALSE(delegate.events.contains(QStringLiteral("finished")));
    ui::test::advance(1);
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("0s后 重新获取"));
    // Sixty reports of the elapsed seconds, 1 to 60, and then the end. Index 58 therefore holds
    // "59", the first of the last three.
    EXPECT_EQ(delegate.events.size(), 61);
    EXPECT_EQ(delegate.events.mid(58), (QStringList{"59", "60", "finished"}));
    EXPECT_EQ(button.time(), 0);
    EXPECT_EQ(button.title(ui::Control::kNormal), QStringLiteral("获取验证码"));
    EXPECT_FALSE(button.timer());
    EXPECT_FALSE(button.isEnabled()) << "its users enable it again";
}

TEST_F(LoginPhoneInput, CountdownButtonRunsItsBlockAndCountsSixtySeconds)
{
    ZQCountdownButton button(ui::Rect(0, 0, 120, 40), window.get());
    EXPECT_EQ(button.title(), QStringLiteral("获取验证码"));
    int clicks = 0;
    // Setting the block also runs it once, which is why the count is 1 before any tap and 2 after
    // the first.
    button.countdownClick([&clicks] { ++clicks; });
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(ui::test::tap(&button));
    EXPECT_EQ(clicks, 2);
    button.began();
    EXPECT_FALSE(button.isEnabled());
    // Still at 60, so the tap above ran the block but did not start the countdown; only `began()`
    // does that.
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("60秒后重新获取"));
    // Beginning again while it runs only takes one step.
    button.began();
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("59秒后重新获取"));
    // The second `began()` has already used up one second, so 58 more bring the title from 59 to
    // 1, and the next tick ends the run.
    ui::test::advance(58.001);
    EXPECT_EQ(button.title(ui::Control::kDisabled), QStringLiteral("1秒后重新获取"));
    ui::test::advance(1);
    EXPECT_EQ(button.title(), QStringLiteral("重新获取"));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.timer());
    // `end` stops a running countdown at once.
    button.began();
    button.end();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.timer());
}

}  // namespace
