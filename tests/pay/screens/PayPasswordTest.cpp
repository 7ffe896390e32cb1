// The pay password's two entry views as they are typed into, the two-entry password screen,
// and setting the password against the local payment host.
#include "pay/screens/PayCheckoutTesting.h"
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPPayPswInputView.h"
#include "pay/screens/ZQPPwdInputCodeViewController.h"
#include "pay/screens/ZQPPwdSettingViewController.h"
#include "pay/screens/ZQPPwdVerifyViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"

namespace {

using paytest::PayCheckoutTest;

class PayPasswordViewTest : public PayScreensTest {
protected:
    static void shot(ui::View *view, const char *file)
    {
        ui::test::finishAnimations();
        ui::test::layoutAll();
        ASSERT_TRUE(ui::test::grab(view).savePng(testsupport::screenshotPath(file)));
    }
};

// Each step: "<digit>" types, "<" deletes, "\n" is Return.
QString typeSteps(ui::TextField *field, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step == u"<")
            field->deleteBackward();
        else
            field->insertText(step);
    }
    return field->text();
}

int filledDots(const ZQPPasswordView &box)
{
    int filled = 0;
    for (ui::View *cell : box.passwordIndicatorArrary())
        filled += cell->viewWithTag(ZQPPasswordView::kDotTag)->backgroundColor().alpha() > 0;
    return filled;
}

}  // namespace

TEST_F(PayPasswordViewTest, SixDotBoxTakesSixDigitsAndReturnHandsOverWhatIsTyped)
{
    const struct {
        const char *name;
        QStringList steps;
        QString text;
        int dots;
        QStringList handedOver;
    } cases[] = {
        {"five digits", {"1", "2", "3", "4", "5"}, "12345", 5, {}},
        {"the sixth completes once", {"1", "2", "3", "4", "5", "6"}, "123456", 6, {"123456"}},
        {"a seventh is refused", {"1", "2", "3", "4", "5", "6", "7"}, "123456", 6, {"123456"}},
        {"deleting clears from the right", {"1", "2", "3", "<", "<"}, "1", 1, {}},
        {"Return hands over two digits", {"1", "2", "\n"}, "12", 2, {"12"}},
        {"Return on nothing", {"\n"}, "", 0, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZQPPasswordView box(ui::Rect(0, 0, 240, 35));
        QStringList handed;
        box.setCompleteHandle([&handed](const QString &password) { handed << password; });
        EXPECT_EQ(typeSteps(box.textField(), c.steps), c.text);
        EXPECT_EQ(filledDots(box), c.dots);
        EXPECT_EQ(handed, c.handedOver);
    }
}

TEST_F(PayPasswordViewTest, DigitBoxesKeepFiveAndReplaceTheLast)
{
    ZQPPayPswInputView boxes;
    boxes.setFrame(ui::Rect(0, 0, 345, 44));
    boxes.setInputNum(6);
    boxes.setInputNum(6);  // built once
    ASSERT_EQ(boxes.textFieldArray().size(), 6);
    QStringList finished;
    QStringList changed;
    boxes.setFinishBlock([&finished](const QString &text) { finished << text; });
    boxes.setChangeBlock([&changed](const QString &text) { changed << text; });
    ui::TextField *hidden = boxes.passcodeTextField();

    EXPECT_EQ(typeSteps(hidden, {"1", "2", "3", "4", "5", "\n"}), "12345") << "Return is ignored";
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(typeSteps(hidden, {"6"}), "12345") << "the field keeps one digit less";
    EXPECT_EQ(finished, QStringList({"123456"}));
    EXPECT_EQ(boxes.textFieldArray().at(5)->text(), "6");
    EXPECT_TRUE(boxes.textFieldArray().at(5)->isSecureTextEntry());
    EXPECT_EQ(typeSteps(hidden, {"9"}), "12345");
    EXPECT_EQ(finished, QStringList({"123456", "123459"}));
    EXPECT_EQ(boxes.textFieldArray().at(5)->text(), "9");
    EXPECT_EQ(typeSteps(hidden, {"<"}), "1234");
    EXPECT_EQ(boxes.textFieldArray().at(4)->text(), "");
    EXPECT_EQ(changed.last(), "1234");

    boxes.resetInput();
    EXPECT_EQ(hidden->text(), "");
    for (ui::TextField *box : boxes.textFieldArray())
        EXPECT_EQ(box->text(), "");
    boxes.setString("4711");
    boxes.setString("1234567");  // longer than the boxes: nothing
    settle();
    EXPECT_EQ(boxes.textFieldArray().at(3)->text(), "1");
    EXPECT_EQ(boxes.textFieldArray().at(4)->text(), "");
    EXPECT_EQ(hidden->text(), "");
}

// Both boxes on a shown window: the keys a person types reach their invisible field (a hidden
// one could not hold the keyboard focus, nor one that asked for it before it was on the window).
TEST_F(PayPasswordViewTest, TheKeyboardReachesTheFieldUnderTheBoxes)
{
    auto *dots = new ZQPPasswordView(ui::Rect(20, 100, 240, 35), &window);
    QStringList handed;
    dots->setCompleteHandle([&handed](const QString &password) { handed << password; });
    settle();
    ASSERT_TRUE(dots->textField()->becomeFirstResponder());
    ui::test::activate();
    ui::test::typeText("135790");
    EXPECT_EQ(handed, QStringList({"135790"}));
    EXPECT_EQ(filledDots(*dots), 6);
    shot(dots, "pay_password_dots_typed.png");
    delete dots;

    // As the password screen makes them: the number pad is asked for before the boxes are on
    // the window.
    auto *boxes = new ZQPPayPswInputView();
    QStringList finished;
    boxes->setFinishBlock([&finished](const QString &text) { finished << text; });
    boxes->setInputNum(6);
    window.addSubview(boxes);
    boxes->setFrame(ui::Rect(15, 200, 345, 44));
    settle();
    ASSERT_TRUE(boxes->passcodeTextField()->isFirstResponder());
    ui::test::activate();
    // A key at a time, as a person types.
    for (const char *digit : {"2", "4", "6", "8", "1"})
        ui::test::typeText(digit);
    EXPECT_EQ(boxes->passcodeTextField()->text(), "24681");
    EXPECT_EQ(boxes->textFieldArray().at(4)->text(), "1");
    ui::test::typeText("0");
    EXPECT_EQ(finished, QStringList({"246810"}));
    // Nothing of the field shows over the boxes.
    EXPECT_DOUBLE_EQ(boxes->passcodeTextField()->alpha(), 0);
    shot(boxes, "pay_password_boxes_typed.png");
    delete boxes;
}

TEST_F(PayPasswordViewTest, SecondEntryMustEqualTheFirst)
{
    QStringList saved;
    auto *screen = new ZQPPwdInputCodeViewController(
        [&saved](ZQPPwdInputCodeViewController *, const QString &password) { saved << password; });
    auto *nav = new ui::NavigationController(screen);
    nav->installAsRootOf(&window);
    settle();
    ui::TextField *hidden = screen->inputView()->passcodeTextField();
    EXPECT_EQ(screen->tipLabel()->text(), "请设置平台支付密码，用于支付验证");

    typeSteps(hidden, {"2", "4", "6", "8", "1", "0"});
    EXPECT_EQ(screen->tipLabel()->text(), "请确认平台支付密码");
    EXPECT_EQ(hidden->text(), "");
    typeSteps(hidden, {"2", "4", "6"});
    shot(screen->view(), "pay_password_confirm.png");
    typeSteps(hidden, {"8", "1", "1"});
    shot(screen->view(), "pay_password_mismatch.png");
    EXPECT_TRUE(saved.isEmpty());
    ASSERT_NE(ui::ProgressHud::hudForView(screen->view()), nullptr);
    EXPECT_EQ(
        ui::ProgressHud::hudForView(screen->view())->detailsLabelText(), "密码不一致，请重新输入");
    EXPECT_EQ(screen->tipLabel()->text(), "请设置平台支付密码，用于支付验证");
    EXPECT_TRUE(screen->firstInputCode().isEmpty()) << "a mismatch starts over";

    typeSteps(hidden, {"1", "3", "5", "7", "9", "2"});
    typeSteps(hidden, {"1", "3", "5", "7", "9", "2"});
    EXPECT_EQ(saved, QStringList({"135792"}));
    EXPECT_TRUE(screen->firstInputCode().isEmpty());
    for (ui::TextField *box : screen->inputView()->textFieldArray())
        EXPECT_EQ(box->text(), "") << "no digit stays on the screen";
    delete nav;
}

namespace {

class PaySettingFlowTest : public PayCheckoutTest {
protected:
    // Types the code and goes on to the password screen.
    ZQPPwdInputCodeViewController *verify(ZQPPwdSettingViewController *setting, const QString &code)
    {
        setting->codeField()->insertText(code);
        ui::test::tap(setting->nextButton());
        EXPECT_TRUE(waitFor([this] {
            return qobject_cast<ZQPPwdInputCodeViewController *>(_nav->topViewController());
        }));
        settle();
        return qobject_cast<ZQPPwdInputCodeViewController *>(_nav->topViewController());
    }
    static void enterTwice(ZQPPwdInputCodeViewController *screen, const QString &password)
    {
        ui::TextField *hidden = screen->inputView()->passcodeTextField();
        for (int round = 0; round < 2; ++round) {
            for (const QChar digit : password)
                hidden->insertText(QString(digit));
        }
    }
};

}  // namespace

// Opened by the app with a back block: the code is asked for and checked, the password is typed
// twice and saved with that code, and the block hears back type 0; the back button gives 1.
TEST_F(PaySettingFlowTest, AppEntrySavesWithTheVerifiedCode)
{
    QList<qint64> backTypes;
    ui::ViewController *made = ZQPaySdk::setPwdViewControllerWithCallback(
        [&backTypes](qint64 backType, const std::optional<ZQPError> &error, const QString &) {
            EXPECT_FALSE(error);
            backTypes << backType;
        });
    auto *setting = qobject_cast<ZQPPwdSettingViewController *>(made);
    ASSERT_NE(setting, nullptr);
    stack()->pushViewController(setting, false);
    settle();
    ASSERT_TRUE(
        waitFor([this] { return !ZQPAccountManager::shareInstance()->mobile().isEmpty(); }));
    settle();
    const QString mobile = mobileA();
    ASSERT_EQ(mobile.size(), 11);
    // The first and last three digits around four stars: ten characters.
    const QString masked = mobile.left(3) + QStringLiteral("****") + mobile.right(3);
    EXPECT_EQ(setting->phoneLabel()->text(), masked);
    EXPECT_EQ(setting->timeButton()->currentTitle(), "获取验证码");
    EXPECT_EQ(setting->codeField()->placeholder(), "请输入短信验证码");
    save(setting->view(), "pay_password_setting.png");

    ui::test::tap(setting->timeButton());
    ASSERT_TRUE(waitFor([setting] { return setting->timeButton()->isCounting(); }));
    // The toast names the number as stored, unmasked.
    EXPECT_EQ(
        hudText(setting->view()), QStringLiteral("验证码已发送至%1， 5分钟内有效").arg(mobile));
    keepPasswordCode("482916");

    // "下一步" is enabled from the fourth character of the code, and off again below it.
    ui::TextField *code = setting->codeField();
    EXPECT_FALSE(setting->nextButton()->isEnabled());
    const int checks = received(QStringLiteral("auth/mobileVerify"));
    for (const auto &[typed, enabled] : {std::pair{"4", false}, std::pair{"8", false},
             std::pair{"2", false}, std::pair{"9", true}, std::pair{"<", false}}) {
        if (typed == std::string_view("<"))
            code->deleteBackward();
        else
            code->insertText(QString::fromLatin1(typed));
        EXPECT_EQ(setting->nextButton()->isEnabled(), enabled) << qPrintable(code->text());
    }
    ui::test::tap(setting->nextButton());
    EXPECT_EQ(received(QStringLiteral("auth/mobileVerify")), checks);
    EXPECT_EQ(_nav->topViewController(), setting);
    ui::test::advance(3);
    save(setting->view(), "pay_password_setting_code.png");
    code->setText(QString());
    ZQPPwdInputCodeViewController *input = verify(setting, "482916");
    ASSERT_NE(input, nullptr);
    save(input->view(), "pay_password_input.png");
    enterTwice(input, "246810");
    ASSERT_TRUE(waitFor([&backTypes] { return !backTypes.isEmpty(); }));
    EXPECT_EQ(backTypes, QList<qint64>({0}));
    EXPECT_TRUE(ZQPAccountManager::shareInstance()->hasPayPwd());

    UIViewControllerzqp::zqp_onBack(setting);
    EXPECT_EQ(backTypes, QList<qint64>({0, 1}));
}

// Pushed without a back block (as the success screen and "忘记密码?" do), a saved password
// pops back past the setting screen; a refused save stays on the password screen.
TEST_F(PaySettingFlowTest, PushedScreenPopsBackAfterSaving)
{
    ui::NavigationController *nav = stack();
    ui::ViewController *first = nav->topViewController();
    ASSERT_TRUE(ZQPViewControllerManager::toPwdSettingViewWithNavi(nav));
    settle();
    auto *setting = qobject_cast<ZQPPwdSettingViewController *>(nav->topViewController());
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(waitFor([setting] { return setting->codeField() != nullptr; }));
    keepPasswordCode("111222");
    ZQPPwdInputCodeViewController *input = verify(setting, "111222");
    ASSERT_NE(input, nullptr);

    // The code was used up by a save elsewhere: the host refuses, the screen stays.
    _store->takeCode(mobileA(), platformserver::kPayPasswordCodePurpose, "111222");
    enterTwice(input, "135790");
    ASSERT_TRUE(waitFor([input] { return hudText(input->view()) == "验证码错误或已失效"; }));
    EXPECT_EQ(nav->topViewController(), input);

    // Verifying again gives a code that saves.
    nav->popViewController(false);
    settle();
    keepPasswordCode("333444");
    setting->codeField()->setText(QString());
    input = verify(setting, "333444");
    ASSERT_NE(input, nullptr);
    enterTwice(input, "135790");
    ASSERT_TRUE(waitFor([nav, first] { return nav->topViewController() == first; }));
    EXPECT_TRUE(ZQPAccountManager::shareInstance()->hasPayPwd());
}

// The password alert opens with the keyboard on its box: the digits typed reach the caller.
TEST_F(PaySettingFlowTest, ThePasswordAlertTakesTheTypedDigits)
{
    QStringList heard;
    ZQPViewControllerManager::toVerifyPwdViewWithNavi(
        stack(), [&heard](const QString &password, ZQPAlertViewController *alert) {
            heard << password;
            EXPECT_NE(alert, nullptr);
        });
    settle();
    ui::test::activate();
    ui::test::typeText("246810");
    settle();
    EXPECT_EQ(heard, QStringList({"246810"}));
    ZQPAlertViewController::dismissAll();
    settle();
}

// "忘记密码?" closes the password alert before it pushes the setting screen.
TEST_F(PaySettingFlowTest, ForgottenPasswordClosesTheAlertFirst)
{
    ui::NavigationController *nav = stack();
    QList<QPair<QString, ZQPAlertViewController *>> heard;
    ZQPViewControllerManager::toVerifyPwdViewWithNavi(
        nav, [&heard](const QString &password, ZQPAlertViewController *alert) {
            heard << qMakePair(password, alert);
        });
    settle();
    ASSERT_EQ(ZQPAlertViewStack::sharedInstance().alertViews().size(), 1);
    ZQPAlertViewController *alert = ZQPAlertViewStack::sharedInstance().alertViews().first();
    EXPECT_EQ(alert->titleLabel()->text(), "请输入支付密码");
    save(alert->alertWindow(), "pay_password_alert.png");

    ui::View *forget = ui::test::findByText("忘记密码?");
    ASSERT_NE(forget, nullptr);
    ui::test::tap(forget);
    settle();
    EXPECT_TRUE(ZQPAlertViewStack::sharedInstance().alertViews().isEmpty());
    EXPECT_NE(qobject_cast<ZQPPwdSettingViewController *>(nav->topViewController()), nullptr);
    EXPECT_TRUE(heard.isEmpty());

    // Without a navigation controller the block hears nothing typed and no alert.
    ZQPViewControllerManager::toVerifyPwdViewWithNavi(
        nullptr, [&heard](const QString &password, ZQPAlertViewController *alert) {
            heard << qMakePair(password, alert);
        });
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.first().first.isNull());
    EXPECT_EQ(heard.first().second, nullptr);
}
