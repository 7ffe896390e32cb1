// The group screens' toasts and spinner on the virtual clock: overlay reuse, the second overlay
// of an error over a spinner, the last window as the default place and the timed callback.
#include "framework/ProgressHUDIM.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class IMToast : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        view = new ui::View(ui::Rect(0, 0, 375, 667), &window);
    }
    void TearDown() override { after(10); }
    void after(double seconds)
    {
        ui::test::advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::View *view = nullptr;
};

}  // namespace

TEST_F(IMToast, TextToastsReuseOneOverlayAndLetTouchesThrough)
{
    ProgressHUD::imShowMessageThenHide(QStringLiteral("群公告已发布"), view);
    after(1);
    ProgressHUD::imShowMessageThenHide(QStringLiteral("已复制"), view);
    const QList<ui::ProgressHud *> huds = ui::ProgressHud::allHudsForView(view);
    ASSERT_EQ(huds.size(), 1);
    ui::ProgressHud *hud = huds.first();
    EXPECT_EQ(hud->detailsLabelText(), QStringLiteral("已复制"));
    EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::Text);
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    EXPECT_FALSE(hud->dimBackground());
    after(1.5);
    EXPECT_TRUE(hud->isShowing()) << "the second toast's own 2 s count";
    after(1);
    EXPECT_TRUE(ui::ProgressHud::allHudsForView(view).isEmpty());
}

TEST_F(IMToast, ErrorOverASpinnerAddsASecondOverlay)
{
    ui::ProgressHud *spinner = ProgressHUD::imShowLoading(QStringLiteral("正在上传"), view);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    ProgressHUD::imShowError(QStringLiteral("上传失败"), view);
    const QList<ui::ProgressHud *> huds = ui::ProgressHud::allHudsForView(view);
    ASSERT_EQ(huds.size(), 2);
    EXPECT_EQ(huds.first(), spinner);
    ui::ProgressHud *error = huds.last();
    EXPECT_EQ(error->mode(), ui::ProgressHud::Mode::CustomView);
    EXPECT_EQ(error->detailsLabelText(), QStringLiteral("上传失败"));
    auto *icon = qobject_cast<ui::ImageView *>(error->customView());
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->image().isNull());
    after(2.5);
    EXPECT_EQ(ui::ProgressHud::allHudsForView(view), QList<ui::ProgressHud *>{spinner})
        << "the error goes after 2 s, the spinner stays";
    spinner->hide(false);
}

TEST_F(IMToast, SpinnerWithoutAViewGoesOnTheLastWindow)
{
    ui::ProgressHud *onWindow = ProgressHUD::imShowLoading(QStringLiteral("加载中"), nullptr);
    ASSERT_NE(onWindow, nullptr);
    EXPECT_EQ(onWindow->superview(), ui::Application::shared().windows().last());
    onWindow->hide(false);

    ui::Window alert;
    alert.setWindowLevel(ui::Window::kLevelAlert);
    alert.makeKeyAndVisible();
    ui::ProgressHud *onAlert = ProgressHUD::imShowLoading(QStringLiteral("加载中"), nullptr);
    ASSERT_NE(onAlert, nullptr);
    EXPECT_EQ(onAlert->superview(), &alert);
    onAlert->hide(false);
    window.makeKeyAndVisible();
}

TEST_F(IMToast, CallbackRunsTwoSecondsAfterTheCall)
{
    int calls = 0;
    QObject context;
    ProgressHUD::imShowMessageThenHide(
        QStringLiteral("已退出群"), view, &context, [&] { ++calls; });
    after(1.9);
    EXPECT_EQ(calls, 0);
    after(0.2);
    EXPECT_EQ(calls, 1);
    // The same without a view and with the toast taken away early.
    ProgressHUD::imShowMessageThenHide(
        QStringLiteral("已解散"), nullptr, &context, [&] { ++calls; });
    ui::ProgressHud::hideHudForView(ui::Application::shared().windows().last(), false);
    after(2.1);
    EXPECT_EQ(calls, 2);
}

TEST_F(IMToast, Screenshots)
{
    view->setBackgroundColor(ui::Color::whiteColor());
    ProgressHUD::imShowError(QStringLiteral("发送失败"), view);
    ui::test::finishAnimations();
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(view, testsupport::screenshotPath("im-toast-error@2x.png")));
    after(3);
    ProgressHUD::imShowMessageThenHide(QStringLiteral("群名称已修改"), view);
    ui::test::finishAnimations();
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(view, testsupport::screenshotPath("im-toast-text@2x.png")));
    after(3);
    ui::ProgressHud *spinner = ProgressHUD::imShowLoading(QStringLiteral("正在加载群成员"), view);
    ui::test::finishAnimations();
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(view, testsupport::screenshotPath("im-toast-loading@2x.png")));
    spinner->hide(false);
}
