// The module's alert and its stack: stacking and returning, closing one, all or none, the
// box's contents and buttons, the keyboard, and will-appear for the content's controller.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/ZQPAlertViewController.h"

#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"

#include <QPointer>

namespace {

// A content controller that counts its will-appear calls, as the saved-card panel rebuilds then.
class CountingContent : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override
    {
        ui::ViewController::viewWillAppear(animated);
        ++willAppear;
    }
    // Counts calls since construction, so tests compare totals: 1 after the first showing, 2 after
    // the first return.
    int willAppear = 0;
};

class PayAlertTest : public PayScreensTest {
protected:
    void TearDown() override
    {
        // The alert stack is shared by the process, so alerts that a failed test left open are
        // closed here. Settling lets their deferred deletion finish before the base fixture is
        // torn down.
        ZQPAlertViewController::dismissAll();
        settle();
        // The keyboard is shared too, and one left visible would lift the box in the next test.
        if (ui::Keyboard::shared().isVisible())
            ui::Keyboard::shared().hide();
        PayScreensTest::TearDown();
    }
    // Returns a QPointer because a closed alert deletes itself; the pointer then turns null, which
    // is how tests see that it is gone.
    static QPointer<ZQPAlertViewController> message(
        const char *title, const QStringList &titles = {})
    {
        return ZQPAlertViewController::showAlertWithTitle(
            QString::fromUtf8(title), QStringLiteral("余额不足，请更换支付方式"), titles);
    }
    static bool onScreen(ZQPAlertViewController *alert)
    {
        // Tells whether the alert's view is attached at all. A covered alert is detached but still
        // counted by `open()`.
        return alert->view()->superview() != nullptr;
    }
    // Counts the covered alerts as well as the one on screen.
    static qsizetype open() { return ZQPAlertViewStack::sharedInstance().alertViews().size(); }
    bool dimmed() const
    {
        // Looks at the app's main window, not the alert's own, so it tells whether the content
        // behind the alert is dimmed.
        return window.tintAdjustmentMode() == ui::View::TintAdjustmentMode::Dimmed;
    }
};

}  // namespace

TEST_F(PayAlertTest, ANewerAlertCoversTheOlderUntilItCloses)
{
    QPointer<ZQPAlertViewController> first = message("第一");
    ui::test::advance(0.5);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->alertWindow()->isKeyWindow());
    EXPECT_TRUE(dimmed());
    EXPECT_DOUBLE_EQ(first->backgroundView()->alpha(), 1);

    QPointer<ZQPAlertViewController> second = message("第二");
    EXPECT_FALSE(onScreen(first)) << "the older alert leaves at once, box and dimming";
    EXPECT_TRUE(onScreen(second));
    EXPECT_EQ(open(), 2);
    // Both alerts live in one window, so covering and returning swaps views inside it and the key
    // window need not change.
    EXPECT_EQ(second->alertWindow(), first->alertWindow());
    ui::test::advance(0.5);
    EXPECT_DOUBLE_EQ(second->backgroundView()->alpha(), 1);

    second->dismiss();
    // Stops in the middle of the fade: `isVisible()` is already false while the box is still
    // fading, and the older alert has not come back yet.
    ui::test::advance(0.1);
    EXPECT_FALSE(second->isVisible());
    EXPECT_LT(second->alertView()->alpha(), 0.95);
    EXPECT_DOUBLE_EQ(second->backgroundView()->alpha(), 1) << "only the box fades";
    EXPECT_FALSE(onScreen(first));
    ui::test::advance(0.2);
    settle();
    // Null means the controller was destroyed, not merely hidden. The older one must have survived
    // being covered.
    EXPECT_TRUE(second.isNull());
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(onScreen(first));
    EXPECT_DOUBLE_EQ(first->backgroundView()->alpha(), 1);
    EXPECT_EQ(open(), 1);
    EXPECT_TRUE(dimmed()) << "the app stays dimmed throughout";

    first->dismiss();
    ui::test::advance(0.3);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(open(), 0);
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(window.isKeyWindow());
}

TEST_F(PayAlertTest, ClosingWithoutAnimationAndClosingAll)
{
    // Zero checks that closing everything is harmless on an empty stack, one takes the single
    // dismissal without animation, and three closes covered alerts along with the top one.
    for (const int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        QList<QPointer<ZQPAlertViewController>> alerts;
        for (int i = 0; i < count; ++i)
            alerts << message("提示");
        ui::test::advance(0.5);
        EXPECT_EQ(open(), count);
        if (count == 1)
            alerts[0]->dismiss(false);
        else
            ZQPAlertViewController::dismissAll();
        // Read without advancing the clock, since both ways of closing must empty the stack at
        // once. The controllers themselves are deleted later, which is why they are checked after
        // settling.
        EXPECT_EQ(open(), 0);
        EXPECT_TRUE(window.isKeyWindow()) << "the main window is key again at once";
        EXPECT_FALSE(dimmed());
        settle();
        for (const auto &alert : alerts)
            EXPECT_TRUE(alert.isNull());
    }
}

TEST_F(PayAlertTest, MessageButtonsShareTheRowAndOnlyClose)
{
    QPointer<ZQPAlertViewController> alert
        = message("确认", {QStringLiteral("取消"), QStringLiteral("确定")});
    ui::test::advance(0.5);
    ui::test::layoutAll();
    ASSERT_EQ(alert->buttons().size(), 2);
    ui::Button *left = alert->buttons()[0];
    ui::Button *right = alert->buttons()[1];
    // The row is inset by 10 on both sides and split in half without a gap: each button is
    // (kAlertWidth - 20) / 2 wide, and the first one's right edge is the second one's left.
    EXPECT_DOUBLE_EQ(left->width(), right->width());
    EXPECT_DOUBLE_EQ(left->frame().right(), right->frame().left());
    EXPECT_DOUBLE_EQ(left->frame().left(), 10);
    EXPECT_DOUBLE_EQ(right->frame().right(), ZQPAlertViewController::kAlertWidth - 10);
    EXPECT_FALSE(left->subviews().isEmpty()) << "the divider line on the first button";
    EXPECT_NE(alert->msgLabel(), nullptr);
    EXPECT_TRUE(ui::test::tap(right));
    ui::test::advance(0.5);
    settle();
    EXPECT_TRUE(alert.isNull());
    EXPECT_EQ(open(), 0);
}

TEST_F(PayAlertTest, ContentViewWinsAndItsControllerHearsWillAppearOnEveryReturn)
{
    auto *panel = new ui::View(ui::Rect(0, 0, 260, 120));
    panel->makeConstraints([](ui::layout::ConstraintMaker &m) { m.height().equalTo(120); });
    // Given both a message and a content view, the alert shows the view, so `msgLabel()` is
    // expected to be null below.
    auto *alert = new ZQPAlertViewController(
        QStringLiteral("选择银行卡"), QStringLiteral("不显示"), panel, {QStringLiteral("确定")});
    auto *content = new CountingContent();
    // The content controller is made a child before the alert is shown, so that the first showing
    // already reaches it.
    alert->addChildViewController(content);
    content->didMoveToParentViewController(alert);
    QPointer<ZQPAlertViewController> guard(alert);
    alert->show();
    ui::test::advance(0.5);
    ui::test::layoutAll();
    EXPECT_EQ(alert->msgLabel(), nullptr);
    EXPECT_EQ(alert->contentView(), panel);
    EXPECT_DOUBLE_EQ(panel->width(), 260);
    // The parts add up to 180: 10 above, 30, a gap of 10, the panel's 120 and 10 below.
    EXPECT_DOUBLE_EQ(alert->alertView()->height(), 10 + 30 + 10 + 120 + 10);
    EXPECT_EQ(content->willAppear, 1);

    QPointer<ZQPAlertViewController> over = message("输入密码");
    ui::test::advance(0.5);
    // Being covered must not count as appearing; the count moves to 2 when the newer alert closes.
    EXPECT_EQ(content->willAppear, 1);
    over->dismiss();
    ui::test::advance(0.5);
    EXPECT_EQ(content->willAppear, 2);
    EXPECT_TRUE(onScreen(alert));
}

// A desktop draws no keyboard: a dimming that stopped at the keyboard's top left the bottom
// third of the window bright. The dimming stays over the whole window; the box moves into the
// middle of the room above the keyboard.
TEST_F(PayAlertTest, TheDimmingCoversTheWholeWindowAndTheBoxRisesAboveTheKeyboard)
{
    QPointer<ZQPAlertViewController> alert = message("输入");
    ui::test::advance(0.5);
    ui::test::layoutAll();
    const double height = alert->view()->height();
    EXPECT_DOUBLE_EQ(alert->boxLift(), 0);
    EXPECT_DOUBLE_EQ(alert->alertView()->frame().center().y(), height / 2);
    ui::Keyboard::shared().show();
    ui::test::advance(0.5);
    ui::test::layoutAll();
    const double keyboard = ui::Keyboard::shared().frame().height();
    ASSERT_GT(keyboard, 0);
    // The dimming keeps the full bounds, and the box alone moves when the keyboard shows.
    EXPECT_EQ(alert->backgroundView()->frame(), alert->view()->bounds());
    // Half the keyboard's height is the lift that centres the box in the remaining room. With a
    // window 800 high and a keyboard of 300, the centre goes from 400 to 250, a lift of 150.
    EXPECT_DOUBLE_EQ(alert->boxLift(), keyboard / 2);
    EXPECT_DOUBLE_EQ(alert->alertView()->frame().center().y(), (height - keyboard) / 2);
    ASSERT_TRUE(ui::test::grab(alert->alertWindow())
                    .savePng(testsupport::screenshotPath("pay-alert-keyboard@2x.png")));
    // The window's bottom row is dimmed like its top one (not left bare).
    const QImage shot = ui::test::grab(alert->alertWindow()).pixels();
    // Alpha above 0 shows that something was drawn there at all; without it, two equally bare
    // pixels would pass the comparison with the top row.
    EXPECT_GT(shot.pixelColor(4, shot.height() - 4).alpha(), 0);
    EXPECT_EQ(shot.pixelColor(4, shot.height() - 4), shot.pixelColor(4, 4));
    // Hiding the keyboard must bring the box back to the exact middle, so no part of the lift may
    // remain.
    ui::Keyboard::shared().hide();
    ui::test::advance(0.5);
    ui::test::layoutAll();
    EXPECT_DOUBLE_EQ(alert->boxLift(), 0);
    EXPECT_EQ(alert->backgroundView()->frame(), alert->view()->bounds());
    EXPECT_DOUBLE_EQ(alert->alertView()->frame().center().y(), height / 2);
}
