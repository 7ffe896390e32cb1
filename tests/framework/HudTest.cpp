// Toasts and spinners on the virtual clock: one overlay per view, fixed display times,
// callbacks timed from their calls, and a spinner that no earlier toast's hide takes away.
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"

#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

void hudSettle()
{
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The overlays on a view that still show.
int shownHuds(ui::View *view)
{
    int n = 0;
    for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view))
        n += hud->isShowing() && !hud->isHidden();
    return n;
}

class Hud : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        view = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    }
    void TearDown() override
    {
        ui::test::advance(10);
        hudSettle();
    }
    // Moves the clock and lets deferred deletions happen.
    void after(double seconds)
    {
        ui::test::advance(seconds);
        hudSettle();
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::View *view = nullptr;
};

}  // namespace

TEST_F(Hud, SpinnerTurnsIntoTheErrorToastOnOneOverlayGoneAtThreeSeconds)
{
    using namespace ProgressHUDSimple;
    ui::ProgressHud *spinner = showLoading(QStringLiteral("加载中"), view);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    EXPECT_EQ(spinner->detailsLabelText(), QStringLiteral("加载中"));
    after(60);
    EXPECT_EQ(shownHuds(view), 1) << "a spinner stays until closed";

    int called = 0;
    showErrorThenHide(QStringLiteral("网络错误"), view, view, [&called] { ++called; });
    EXPECT_EQ(ui::ProgressHud::allHudsForView(view).size(), 1);
    EXPECT_EQ(ui::ProgressHud::hudForView(view), spinner) << "the spinner's overlay is reused";
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::CustomView);
    EXPECT_TRUE(spinner->detailsLabelText().isEmpty());
    EXPECT_FALSE(spinner->isUserInteractionEnabled()) << "a toast lets touches through";
    EXPECT_DOUBLE_EQ(spinner->opacity(), 0.7);
    ASSERT_NE(ui::test::findByText(QStringLiteral("网络错误"), view), nullptr);
    after(2.9);
    EXPECT_EQ(shownHuds(view), 1);
    EXPECT_EQ(called, 0);
    after(0.2);
    EXPECT_EQ(called, 1);
    after(1);
    EXPECT_TRUE(ui::ProgressHud::allHudsForView(view).isEmpty()) << "removed when hidden";
}

TEST_F(Hud, DisplayTimesAndCallbacksOfEachToastKind)
{
    using namespace ProgressHUDSimple;
    struct Row {
        const char *name;
        std::function<void(ui::View *, std::function<void()>)> show;
        double seconds;
    };
    const Row rows[] = {
        {"error",
            [](ui::View *v, std::function<void()> cb) {
                showErrorThenHide(QStringLiteral("失败"), v, v, std::move(cb));
            },
            3},
        {"success",
            [](ui::View *v, std::function<void()> cb) {
                showSuccessThenHide(QStringLiteral("成功"), v, v, std::move(cb));
            },
            1},
        {"message",
            [](ui::View *v, std::function<void()> cb) {
                showMessageThenHide(QStringLiteral("提示"), v, v, std::move(cb));
            },
            2},
    };
    for (const Row &row : rows) {
        int called = 0;
        row.show(view, [&called] { ++called; });
        EXPECT_EQ(shownHuds(view), 1) << row.name;
        after(row.seconds - 0.05);
        EXPECT_EQ(called, 0) << row.name;
        EXPECT_EQ(shownHuds(view), 1) << row.name;
        after(0.1);
        EXPECT_EQ(called, 1) << row.name;
        after(1);
        EXPECT_TRUE(ui::ProgressHud::allHudsForView(view).isEmpty()) << row.name;
    }
}

TEST_F(Hud, NilTextHidesAtOnceAndCallsBackAtOnce)
{
    using namespace ProgressHUDSimple;
    showLoading(QStringLiteral("加载中"), view);
    int called = 0;
    showErrorThenHide(QString(), view, view, [&called] { ++called; });
    EXPECT_EQ(called, 1);
    after(1);
    EXPECT_TRUE(ui::ProgressHud::allHudsForView(view).isEmpty());
    after(5);
    EXPECT_EQ(called, 1);
}

TEST_F(Hud, ALaterSpinnerOutlivesTheHidePendingFromAnEarlierToast)
{
    using namespace ProgressHUDSimple;
    int errorCalled = 0;
    showErrorThenHide(QStringLiteral("失败"), view, view, [&errorCalled] { ++errorCalled; });
    after(1);
    ui::ProgressHud *spinner = showLoading(QStringLiteral("重新加载"), view);
    EXPECT_EQ(ui::ProgressHud::allHudsForView(view).size(), 1);
    after(2.5);
    EXPECT_EQ(errorCalled, 1) << "the toast's callback keeps its own time";
    EXPECT_EQ(shownHuds(view), 1) << "the spinner must stay while the request runs";
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    after(30);
    EXPECT_EQ(shownHuds(view), 1);
    closeLoadingView(view);
    after(1);
    EXPECT_TRUE(ui::ProgressHud::allHudsForView(view).isEmpty());
}

TEST_F(Hud, ASuccessAfterAnErrorHidesAtItsOwnTimeWhileTheErrorCallbackWaitsForItsOwn)
{
    using namespace ProgressHUDSimple;
    QStringList order;
    showErrorThenHide(QStringLiteral("失败"), view, view, [&order] { order << "error"; });
    after(0.5);
    showSuccessThenHide(QStringLiteral("成功"), view, view, [&order] { order << "success"; });
    after(1.2);
    EXPECT_EQ(order, QStringList{"success"});
    EXPECT_EQ(shownHuds(view), 0) << "hidden 1 s after the success";
    after(1.5);
    EXPECT_EQ(order, (QStringList{"success", "error"})) << "the error's callback at 3 s";
}

TEST_F(Hud, IconToastWrapsAt220PointsAndFitsOneLine)
{
    using namespace ProgressHUDSimple;
    showErrorThenHide(QStringLiteral("失败"), view);
    ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    ASSERT_NE(hud, nullptr);
    ui::View *content = hud->customView();
    ASSERT_NE(content, nullptr);
    auto *label = ui::test::findByClass<ui::Label>(content);
    auto *icon = ui::test::findByClass<ui::ImageView>(content);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->image().isNull()) << "the error icon is one of our pictures";
    EXPECT_DOUBLE_EQ(label->frame().x(), 18);
    EXPECT_DOUBLE_EQ(label->frame().y(), 1.5);
    EXPECT_LT(label->frame().width(), 60);
    EXPECT_DOUBLE_EQ(content->frame().width(), label->frame().width() + 18);
    EXPECT_DOUBLE_EQ(content->frame().height(), std::max(label->frame().height(), 13.0) + 2);
    EXPECT_NEAR(icon->frame().center().y(), content->frame().height() / 2, 0.01);

    const QString longText(60, QChar(0x9519));
    showErrorThenHide(longText, view);
    content = hud->customView();
    label = ui::test::findByClass<ui::Label>(content);
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->frame().width(), 220);
    EXPECT_GT(label->frame().width(), 200);
    EXPECT_GT(label->frame().height(), 3 * 16) << "sixty characters wrap onto several lines";
    EXPECT_EQ(label->numberOfLines(), 0);
}

TEST_F(Hud, OverlayMessagesPassTouchesOnViewsAndSwallowThemOnWindows)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, view);
    button->setFrame(ui::Rect(100, 100, 100, 44));
    int taps = 0;
    button->addTarget(
        view, [&taps](ui::Control *) { ++taps; }, ui::Control::kTouchUpInside);

    ui::ProgressHud *onView = ProgressHUD::showMessage(QStringLiteral("已复制"), view);
    ASSERT_NE(onView, nullptr);
    EXPECT_EQ(onView->mode(), ui::ProgressHud::Mode::Text);
    EXPECT_FALSE(onView->isUserInteractionEnabled());
    ui::test::tapAt(ui::test::screenPoint(button));
    EXPECT_EQ(taps, 1) << "a toast on a view lets the tap through";
    after(3);

    ui::ProgressHud *onWindow = ProgressHUD::showMessage(QStringLiteral("已复制"), &window);
    ASSERT_NE(onWindow, nullptr);
    EXPECT_TRUE(onWindow->isUserInteractionEnabled());
    ui::test::tapAt(ui::test::screenPoint(button));
    EXPECT_EQ(taps, 1) << "a toast on a window swallows the tap";
    after(3);

    // An empty text gives a spinner, gone after 2 s like the text.
    ui::ProgressHud *spinner = ProgressHUD::showMessage(QString(), view);
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    after(1.9);
    EXPECT_EQ(shownHuds(view), 1);
    after(0.2);
    EXPECT_EQ(shownHuds(view), 0);

    after(1);
    // Each of these makes a new overlay, never reusing one.
    ProgressHUD::showMessag(QStringLiteral("a"), view);
    ProgressHUD::showError(QStringLiteral("b"), view);
    EXPECT_EQ(ui::ProgressHud::allHudsForView(view).size(), 2);
}

TEST_F(Hud, HintSitsLowOnTheDelegateWindowByScreenHeight)
{
    struct HintDelegate : ui::ApplicationDelegate {
        ui::Window *shown = nullptr;
        ui::Window *window() const override { return shown; }
    } delegate;
    delegate.shown = &window;
    ui::Application::shared().setDelegate(&delegate);
    const ui::Size original = ui::Screen::size();
    struct Row {
        double height;
        double offset;
        double expected;
    };
    for (const Row &row : {Row{568, 0, 200}, Row{667, 0, 150}, Row{667, -150, 0}}) {
        ui::Screen::setSize(ui::Size(original.width(), row.height));
        ui::ViewController vc;
        ui::ProgressHud *hint = row.offset == 0
            ? UIViewControllerHUD::showHint(&vc, QStringLiteral("已保存"))
            : UIViewControllerHUD::showHint(&vc, QStringLiteral("已保存"), row.offset);
        ASSERT_NE(hint, nullptr);
        EXPECT_DOUBLE_EQ(hint->yOffset(), row.expected) << row.height;
        EXPECT_DOUBLE_EQ(hint->margin(), 10);
        EXPECT_EQ(hint->labelText(), QStringLiteral("已保存"));
        EXPECT_FALSE(hint->isUserInteractionEnabled());
        after(1.9);
        EXPECT_EQ(hint->superview(), &window);
        after(1);
        EXPECT_TRUE(ui::ProgressHud::allHudsForView(&window).isEmpty());
    }
    ui::Screen::setSize(original);
    ui::Application::shared().setDelegate(nullptr);
}

TEST_F(Hud, ScreenHudIsKeptAndStaysInItsViewWhenHidden)
{
    ui::ViewController vc;
    ui::ProgressHud *first = UIViewControllerHUD::showHudInView(&vc, view, QStringLiteral("稍候"));
    ui::ProgressHud *second = UIViewControllerHUD::showHudInView(&vc, view, QStringLiteral("稍候"));
    EXPECT_EQ(UIViewControllerHUD::HUD(&vc), second);
    EXPECT_TRUE(first->isShowing()) << "an earlier overlay is forgotten, not hidden";
    UIViewControllerHUD::hideHud(&vc);
    after(1);
    EXPECT_FALSE(second->isShowing());
    EXPECT_EQ(second->superview(), view);
}

TEST_F(Hud, BlockingOverlayAndGetWindow)
{
    using namespace ProgressHUDSimple;
    ui::ProgressHud *blocking = showAnimateLoading(QString(), view);
    ASSERT_NE(blocking, nullptr);
    EXPECT_DOUBLE_EQ(blocking->opacity(), 0);
    EXPECT_TRUE(blocking->isUserInteractionEnabled());
    EXPECT_EQ(blocking->customView()->frame().size(), ui::Size(200, 140));
    blocking->hide(false);
    hudSettle();

    ui::ProgressHud *withText = showAnimateLoading(QStringLiteral("正在提交"), view);
    EXPECT_GT(withText->customView()->frame().height(), 150);

    // Only our window on screen, then an alert-level window above it, then only the alert.
    EXPECT_EQ(getWindow(), &window);
    {
        ui::Window alert;
        alert.setWindowLevel(ui::Window::kLevelAlert);
        alert.makeKeyAndVisible();
        EXPECT_EQ(getWindow(), &window);
    }
    window.makeKeyAndVisible();
}

TEST(HudWithoutWindow, WarnsAndStillCallsBack)
{
    testsupport::VirtualClockScope clock;
    ASSERT_TRUE(ui::Application::shared().windows().isEmpty());
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    int called = 0;
    ProgressHUDSimple::showErrorThenHide(
        QStringLiteral("失败"), nullptr, nullptr, [&called] { ++called; });
    EXPECT_EQ(ProgressHUDSimple::showLoading(QStringLiteral("x"), nullptr), nullptr);
    ProgressHUDSimple::showWindowMessageThenHide(QStringLiteral("x"));
    {
        ui::Window alertOnly;
        alertOnly.setWindowLevel(ui::Window::kLevelAlert);
        EXPECT_EQ(ProgressHUDSimple::getWindow(), &alertOnly)
            << "with nothing below, the alert-level window itself";
    }
    ui::test::advance(2.9);
    EXPECT_EQ(called, 0);
    ui::test::advance(0.2);
    EXPECT_EQ(called, 1);
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    const QString all = sink->lines().join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("没找到view showErrorThenHide"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("没找到window showWindowMessageThenHide")));
}
