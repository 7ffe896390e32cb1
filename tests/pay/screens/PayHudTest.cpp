// The module's spinner and toasts on the progress overlay: where they go, how a spinner turns
// into a toast, the offsets, and the size of a wrapped message.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/ProgressHUDzqp.h"

#include "ui/Application.h"
#include "ui/ProgressHud.h"

#include <QPointer>

namespace {

using namespace ProgressHUDzqp;

// Each test gets a fresh 375 by 667 view in the base fixture's window. The tests put spinners and
// toasts on that view, find them again through hudForView and move time on with advance, so
// durations are checked without real waiting.
class PayHudTest : public PayScreensTest {
protected:
    void TearDown() override
    {
        // The view goes before the base fixture is torn down. If a test has already destroyed it,
        // the QPointer gives null, which delete ignores.
        delete screen.data();
        PayScreensTest::TearDown();
    }
    QPointer<ui::View> screen = new ui::View(ui::Rect(0, 0, 375, 667), &window);
};

}  // namespace

TEST_F(PayHudTest, MessageOnASpinnerBecomesTheToastThatLetsTouchesThrough)
{
    int hidden = 0;
    ui::ProgressHud *spinner = zqp_showLoading(QStringLiteral("加载中"), screen);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->mode(), ui::ProgressHud::Mode::Indeterminate);
    EXPECT_TRUE(spinner->isUserInteractionEnabled()) << "the screen waits under the spinner";
    // The hud may be destroyed once it has hidden, so it is tracked through a QPointer; the raw
    // pointer could dangle by the last checks.
    QPointer<ui::ProgressHud> hud = spinner;

    // The message takes over the hud already on the view instead of adding a second one, so the
    // lookup must return the same object with its mode changed.
    zqp_showMessageThenHide(QStringLiteral("支付成功"), screen, [&hidden] { ++hidden; });
    EXPECT_EQ(ui::ProgressHud::hudForView(screen), hud.data());
    EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::Text);
    EXPECT_EQ(hud->detailsLabelText(), QStringLiteral("支付成功"));
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    EXPECT_FALSE(hud->dimBackground());
    // The two steps bracket the toast's duration: the block has not run at 1.9 seconds and has run
    // once at 2.1.
    ui::test::advance(1.9);
    EXPECT_EQ(hidden, 0);
    ui::test::advance(0.2);
    EXPECT_EQ(hidden, 1);
    ui::test::advance(1);
    settle();
    // Both endings count as gone: the hud destroyed, or alive but taken off its view.
    EXPECT_TRUE(hud.isNull() || hud->superview() == nullptr);
    EXPECT_EQ(ui::ProgressHud::hudForView(screen), nullptr);
}

TEST_F(PayHudTest, TargetsOffsetsAndEmptyMessages)
{
    using Show = std::function<void(ui::View *, const HideBlock &)>;
    // Each lambda wraps one overload in a common signature, so one loop checks them all. The
    // offset written inside a lambda has to match the yOffset of its row.
    const struct {
        const char *name;
        Show show;
        bool onScreen;  // else on the last window
        double yOffset;
    } cases[] = {
        {"message centred",
            [](ui::View *v, auto b) { zqp_showMessageThenHide(QStringLiteral("m"), v, b); }, true,
            0},
        {"message offset",
            [](ui::View *v, auto b) { zqp_showMessageThenHide(QStringLiteral("m"), v, 40, b); },
            true, 40},
        {"error offset",
            [](ui::View *v, auto b) { zqp_showErrorThenHide(QStringLiteral("m"), v, -30, b); },
            true, -30},
        {"success offset",
            [](ui::View *v, auto b) { zqp_showSuccessThenHide(QStringLiteral("m"), v, 25, b); },
            true, 25},
        {"error centred",
            [](ui::View *v, auto b) { zqp_showErrorThenHide(QStringLiteral("m"), v, b); }, true, 0},
        {"no view: last window",
            [](ui::View *, auto b) { zqp_showMessageThenHide(QStringLiteral("m"), nullptr, b); },
            false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int hidden = 0;
        c.show(screen, [&hidden] { ++hidden; });
        // For the row that passes no view, the toast is looked up on the last window in the
        // application's list.
        ui::View *target = c.onScreen ? screen.data() : ui::Application::shared().windows().last();
        ui::ProgressHud *hud = ui::ProgressHud::hudForView(target);
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::Text);
        EXPECT_DOUBLE_EQ(hud->yOffset(), c.yOffset);
        // 2.5 seconds outlasts each toast in the table. The rows share one view, so a hud left
        // behind would be found by the next row's lookup.
        ui::test::advance(2.5);
        settle();
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(ui::ProgressHud::hudForView(target), nullptr);
    }

    // The spinner does not fall back to a window.
    EXPECT_EQ(zqp_showLoading(QStringLiteral("加载中"), nullptr), nullptr);
    // A null return alone would not show that no spinner was put up, so each window is searched as
    // well.
    for (ui::Window *w : ui::Application::shared().windows())
        EXPECT_EQ(ui::ProgressHud::hudForView(w), nullptr);

    // An instance toast without a message hides at once and runs its block at once.
    int hidden = 0;
    QPointer<ui::ProgressHud> hud = zqp_showLoading(QStringLiteral("加载中"), screen);
    // No time is advanced between this call and the checks, so the block must have run before the
    // call returned.
    zqp_showMessageWithIcon(hud, ui::Image(), QString(), 5, [&hidden] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(PayHudTest, ALongToastWrapsAt220PointsAndTheContainerIsTenWider)
{
    const struct {
        const char *name;
        QString message;
        bool wraps;
    } cases[] = {
        {"short", QStringLiteral("已保存"), false},
        {"long", QStringLiteral("您的银行卡余额不足，请更换其他银行卡或使用其他方式完成支付"),
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This overload takes the hud itself, not a view, so each row first makes a spinner for
        // the toast to take over.
        ui::ProgressHud *hud = zqp_showLoading(QString(), screen);
        zqp_showErrorThenHide(hud, c.message);
        ASSERT_EQ(hud->mode(), ui::ProgressHud::Mode::CustomView);
        EXPECT_DOUBLE_EQ(hud->opacity(), 0.7);
        ui::View *container = hud->customView();
        ASSERT_NE(container, nullptr);
        ASSERT_EQ(container->subviews().size(), 1);
        // The frame is in the container's coordinates: 5 points on the left and a container 10
        // wider leave 5 on the right. A label at the full 220 gives a container of 230.
        const ui::Rect label = container->subviews().first()->frame();
        EXPECT_DOUBLE_EQ(label.x(), 5);
        EXPECT_DOUBLE_EQ(container->width(), label.width() + 10);
        EXPECT_LE(label.width(), 220);
        // A height of 30 separates one line from several: the short message must stay at or below
        // it and the long one must exceed it.
        EXPECT_EQ(label.height() > 30, c.wraps);
        // Time for this toast to finish before the next row puts a spinner on the same view.
        ui::test::advance(3.5);
        settle();
    }
}
