// Pictures of the payment result screens, the module alert, its HUD's spinner and toasts and
// the web page's progress bar, at 375 points and @2x, for the developer to look at.
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPWebPageViewController.h"

#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/ProgressView.h"

#include <QPointer>

namespace {

// Draws the payment result screens, the module's alerts, its HUD and the web page's progress bar
// and saves each as a picture. No picture is compared with another: the tests assert that the
// screens open and that the files are written. Time is moved on by hand, so each picture shows a
// chosen moment of an animation or timer. The stack and the sheet are held by guarded pointers, so
// a test can delete them between pictures and the tear-down can delete them again without harm.
class PayResultShotsTest : public PayScreensTest {
protected:
    void TearDown() override
    {
        // Alerts have windows of their own, so deleting the stack and the sheet would not remove
        // them.
        ZQPAlertViewController::dismissAll();
        delete nav.data();
        delete sheet.data();
        PayScreensTest::TearDown();
    }
    ui::NavigationController *stack()
    {
        // The guarded pointer does not own the stack, so a test that calls this again must delete
        // the earlier one first.
        nav = new ui::NavigationController(new PayBackScreen("first"));
        nav->installAsRootOf(&window);
        settle();
        return nav;
    }
    void save(ui::View *view, const char *file)
    {
        // Layout is forced before the grab, so that changes made just before it are in the
        // picture.
        ui::test::layoutAll();
        ASSERT_TRUE(ui::test::grab(view).savePng(testsupport::screenshotPath(file)));
    }
    static std::shared_ptr<ZQPPayResultModel> paid(bool needPayPwd)
    {
        // The flag, 1 or 0, is the one difference between the two success pictures; the order is
        // the same.
        auto result = ZQPPayResultModel::payResultWithPayFlag(needPayPwd ? 1 : 0);
        result->orderInfo = std::make_shared<ZQPOrderInfoModel>(QStringLiteral("NO20261216001"),
            QStringLiteral("p1"), QStringLiteral("钢琴进阶一对一课程（十二课时）"),
            QStringLiteral("1280.00"));
        result->orderInfo->sellerName = QStringLiteral("李老师");
        return result;
    }
    QPointer<ui::NavigationController> nav;
    QPointer<ui::View> sheet;
};

}  // namespace

TEST_F(PayResultShotsTest, ResultScreens)
{
    for (const bool needPayPwd : {false, true}) {
        ui::NavigationController *n = stack();
        ASSERT_TRUE(ZQPViewControllerManager::toPaySucViewWithResulModel(paid(needPayPwd), n));
        settle();
        save(n->view(),
            needPayPwd ? "pay-result-success-password@2x.png" : "pay-result-success@2x.png");
        delete nav.data();
    }
    auto failure = ZQPPayResultModel::payResultWithZQPError(
        ZQPError::errorWithCode(1003013000, QStringLiteral("银行卡余额不足")));
    // The failure gets the sample order of the success pictures, so its screen has order details
    // to show next to the error.
    failure->orderInfo = paid(false)->orderInfo;
    ui::NavigationController *n = stack();
    ASSERT_TRUE(ZQPViewControllerManager::toPayFailViewWithResulModel(failure, n));
    settle();
    save(n->view(), "pay-result-failure@2x.png");
}

TEST_F(PayResultShotsTest, ModuleAlerts)
{
    stack();
    ZQPAlertViewController::showAlertWithTitle(QStringLiteral("提示"),
        QStringLiteral("您的银行卡暂不支持一键支付，请更换银行卡"), {QStringLiteral("确定")});
    ui::test::advance(0.5);
    ui::Window *alertWindow = ZQPAlertViewController::windowWithLevel(ui::Window::kLevelAlert);
    ASSERT_NE(alertWindow, nullptr);
    save(alertWindow, "pay-alert-one-button@2x.png");
    // The first alert is dismissed so that the next lookup by the same window level finds the new
    // one.
    ZQPAlertViewController::dismissAll();
    settle();

    ZQPAlertViewController *two = ZQPAlertViewController::showAlertWithTitle(
        QStringLiteral("确认支付"), QStringLiteral("本次将支付1280.00元，确认继续吗？"),
        {QStringLiteral("取消"), QStringLiteral("确定")});
    two->setTitleColor(ZQPUIApperance::shareInstance()->darkTextColor());
    ui::test::advance(0.5);
    save(ZQPAlertViewController::windowWithLevel(ui::Window::kLevelAlert),
        "pay-alert-two-buttons@2x.png");

    auto *panel = new ui::View(ui::Rect(0, 0, 260, 150));
    panel->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    // The panel is empty and has nothing to give it a height, so the 150 points are fixed by a
    // constraint as well as by the frame.
    panel->makeConstraints([](ui::layout::ConstraintMaker &m) { m.height().equalTo(150); });
    // The two-button alert has not been dismissed, so this one is stacked on top of it.
    ZQPAlertViewController::showAlertWithTitle(QStringLiteral("选择银行卡"), panel);
    ui::test::advance(0.5);
    save(ZQPAlertViewController::windowWithLevel(ui::Window::kLevelAlert),
        "pay-alert-content-stacked@2x.png");

    // With the keyboard up the box rises; the dimming still covers the whole window.
    ui::Keyboard::shared().show();
    ui::test::advance(0.5);
    save(ZQPAlertViewController::windowWithLevel(ui::Window::kLevelAlert),
        "pay-alert-keyboard-up@2x.png");
    // The keyboard is shared, so it would stay up for later tests if it were not hidden here.
    ui::Keyboard::shared().hide();
    ui::test::advance(0.5);
}

TEST_F(PayResultShotsTest, HudSpinnerAndToasts)
{
    const struct {
        const char *file;
        std::function<void(ui::View *)> show;
    } shots[] = {
        {"pay-hud-spinner@2x.png",
            [](ui::View *v) { ProgressHUDzqp::zqp_showLoading(QStringLiteral("加载中"), v); }},
        {"pay-hud-toast@2x.png",
            [](ui::View *v) {
                ProgressHUDzqp::zqp_showMessageThenHide(QStringLiteral("支付成功"), v, {});
            }},
        {"pay-hud-toast-offset@2x.png",
            [](ui::View *v) {
                ProgressHUDzqp::zqp_showErrorThenHide(QStringLiteral("网络不给力"), v, 120, {});
            }},
        {"pay-hud-toast-wrapped@2x.png",
            [](ui::View *v) {
                // The toast takes over a HUD that is already showing a spinner, instead of making
                // its own, and its text is long enough to wrap.
                ui::ProgressHud *hud = ProgressHUDzqp::zqp_showLoading(QString(), v);
                ProgressHUDzqp::zqp_showErrorThenHide(hud,
                    QStringLiteral("您的银行卡余额不足，请更换其他银行卡或使用其他方式完成支付"));
            }},
    };
    for (const auto &shot : shots) {
        sheet = new ui::View(ui::Rect(0, 0, 375, 667), &window);
        sheet->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
        shot.show(sheet);
        // After 0.4 seconds the HUD has had time to appear, and the toasts are not yet due to
        // hide.
        ui::test::advance(0.4);
        save(sheet, shot.file);
        delete sheet.data();
        // The clock runs on after the sheet is gone, so a hide timer left from this HUD runs out
        // before the next one is shown.
        ui::test::advance(4);
    }
}

TEST_F(PayResultShotsTest, WebPageProgressBar)
{
    ui::NavigationController *n = stack();
    auto *page = new ZQPWebPageViewController(QString());
    page->setTitle(QStringLiteral("服务协议"));
    n->pushViewController(page, false);
    settle();
    // The delegate method is called directly, which starts the progress without a page having to
    // load.
    ASSERT_TRUE(page->shouldStartLoadWithRequest(page->webView(),
        QUrl(QStringLiteral("http://127.0.0.1:1/web/pay-agreement.html")),
        ui::WebViewDelegate::NavigationType::Other));
    // Half a tick past the 40th keeps the picture clear of a tick boundary: 40 ticks have passed
    // and rounding cannot make it 39 or 41.
    ui::test::advance(ZQPWebPageViewController::kProgressTick * 40.5);
    save(n->view(), "pay-web-page-progress@2x.png");
}
