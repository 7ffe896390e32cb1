// Loading indicators on the virtual clock and the small view and button helpers.
#include "framework/ActivityIndicatorView.h"
#include "framework/FlowButton.h"
#include "framework/UIButtonIncreaseHitArea.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewAllAutoresizingMask.h"
#include "framework/UIViewzqpObject.h"
#include "framework/WNCircleLoadingView.h"

#include "ui/Animator.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Shared ground for the tests here: a visible window to hold the views and a virtual clock, so
// that time moves when a test calls advance rather than while the machine is busy.
class LoadingAndHelperViews : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    void TearDown() override
    {
        // Two virtual seconds let fades and slides that a test left behind run out. After that the
        // deferred deletes are sent by hand, because Qt holds them back until an event loop gets
        // to them, and the window is still alive at this point.
        ui::test::advance(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Declared before the window, so it is built first and destroyed last: the window is set up
    // and torn down under the virtual clock.
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(LoadingAndHelperViews, ArcGrowsInThirtyFourTicksThenSpinsWithOneTimer)
{
    auto *arc = new WNCircleLoadingView(ui::Rect(20, 20, 24, 24), &window);
    arc->startAnimation();
    // The test holds its own reference, so it can still ask the timer whether it is valid after
    // the view has let go of it.
    std::shared_ptr<ZQCFTimer> timer = arc->timer();
    ASSERT_TRUE(timer && timer->isValid());
    arc->startAnimation();
    EXPECT_EQ(arc->timer(), timer) << "a second start makes no second timer";

    // The checks fit a tick of 0.02 s that adds 0.03 to the arc: 32 ticks end at 0.64 s and give
    // 0.96. Each wait stops about 0.01 s past a tick, which keeps rounding from adding or losing
    // one.
    ui::test::advance(0.65);  // 32 ticks
    EXPECT_NEAR(arc->anglePer(), 0.96, 1e-9);
    ui::test::advance(0.02);  // 33
    EXPECT_LT(arc->anglePer(), 1);
    EXPECT_TRUE(timer->isValid());
    ui::test::advance(0.02);  // 34
    // 34 steps of 0.03 would make 1.02, so exactly 1 shows that the last step is capped.
    EXPECT_DOUBLE_EQ(arc->anglePer(), 1);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(arc->timer(), nullptr);
    EXPECT_TRUE(arc->animationKeys().contains(WNCircleLoadingView::kRotationKey));
    EXPECT_TRUE(arc->isAnimating()) << "spinning counts as animating";

    ui::test::advance(5);
    EXPECT_TRUE(arc->animationKeys().contains(WNCircleLoadingView::kRotationKey));
    arc->stopAnimation();
    EXPECT_FALSE(arc->isAnimating());
    // The stop takes effect at once for isAnimating, but the arc is emptied when the 0.3 s fade is
    // over, so the test waits 0.35 s. Alpha must be back at 1 by then, or the next start would
    // draw an invisible arc.
    ui::test::advance(0.35);
    EXPECT_DOUBLE_EQ(arc->anglePer(), 0);
    EXPECT_TRUE(arc->animationKeys().isEmpty());
    EXPECT_DOUBLE_EQ(arc->alpha(), 1);
}

TEST_F(LoadingAndHelperViews, ArcStoppedWhileGrowingEndsEmptyAndARestartInsideTheFadeBeginsAgain)
{
    auto *arc = new WNCircleLoadingView(ui::Rect(20, 20, 24, 24), &window);
    arc->startAnimation();
    ui::test::advance(0.21);  // 10 ticks
    std::shared_ptr<ZQCFTimer> timer = arc->timer();
    arc->stopAnimation();
    EXPECT_FALSE(timer->isValid()) << "a stop during growth ends it there";
    // The arc keeps its length while it fades. It is read 0.1 s into the fade and again at 0.35 s,
    // past the end, where it has dropped to 0.
    const double stoppedAt = arc->anglePer();
    ui::test::advance(0.1);
    EXPECT_DOUBLE_EQ(arc->anglePer(), stoppedAt);
    ui::test::advance(0.25);
    EXPECT_DOUBLE_EQ(arc->anglePer(), 0) << "empty when it shows again";

    // Spinning, stopped, and started again before the fade ends.
    arc->startAnimation();
    // Full growth takes 34 × 0.02 = 0.68 s, so 0.7 s is just enough to reach the spinning state.
    ui::test::advance(0.7);
    ASSERT_DOUBLE_EQ(arc->anglePer(), 1);
    arc->stopAnimation();
    ui::test::advance(0.1);
    arc->startAnimation();
    ui::test::advance(0.1);
    // This is 0.2 s after the stop and the fade is still running, so the emptying that comes with
    // its end has not taken place.
    EXPECT_GT(arc->anglePer(), 0.1);
    ui::test::advance(0.11);  // the fade ends at 0.3 s after the stop
    // 0.1 + 0.1 + 0.11 puts this 0.01 s past the end of the fade, which leaves room for one tick
    // at most, hence the bound of 0.03.
    EXPECT_LE(arc->anglePer(), 0.03 + 1e-9) << "growth restarts from an empty arc";
    EXPECT_TRUE(arc->animationKeys().isEmpty());
    EXPECT_TRUE(arc->isAnimating());
    EXPECT_DOUBLE_EQ(arc->alpha(), 1);
    ui::test::advance(1);
    EXPECT_DOUBLE_EQ(arc->anglePer(), 1);
}

TEST_F(LoadingAndHelperViews, ArcThrownAwayWhileGrowingIsDestroyed)
{
    // QPointer turns null when the view is destroyed, and the shared timer reference outlives the
    // view, so both can be examined after the delete.
    QPointer<WNCircleLoadingView> arc = new WNCircleLoadingView(ui::Rect(0, 0, 24, 24), &window);
    arc->startAnimation();
    std::shared_ptr<ZQCFTimer> timer = arc->timer();
    delete arc.data();
    EXPECT_TRUE(arc.isNull());
    EXPECT_FALSE(timer->isValid());
    // Nothing is expected here: a tick still aimed at the deleted view would fire within this
    // second and show up as a crash.
    ui::test::advance(1);
}

TEST_F(LoadingAndHelperViews, ActivityIndicatorShowsTheTwoPicturesWhateverTheStyle)
{
    for (int style : {0, 1, 2, 7}) {
        // No parent is passed, so the unique_ptr is what destroys the indicator at the end of each
        // round.
        std::unique_ptr<::ActivityIndicatorView> indicator(
            ::ActivityIndicatorView::activityIndicatorViewWithStyle(style));
        ASSERT_EQ(indicator->animationImages().size(), 2) << style;
        EXPECT_FALSE(indicator->animationImages().at(0).isNull());
        EXPECT_FALSE(indicator->animationImages().at(1).isNull());
        // Two equal pictures would make the animation look frozen, so being non-null is not
        // enough.
        EXPECT_FALSE(indicator->animationImages().at(0) == indicator->animationImages().at(1));
        EXPECT_DOUBLE_EQ(indicator->animationDuration(), 0.5);
        EXPECT_EQ(indicator->animationRepeatCount(), 0);
        EXPECT_TRUE(indicator->isAnimating());
        EXPECT_EQ(indicator->frame().size(), ui::Size(0, 0));
    }
    ::ActivityIndicatorView framed(ui::Rect(30, 20, 80, 80));
    EXPECT_TRUE(framed.isAnimating());
}

TEST_F(LoadingAndHelperViews, HitAreaGrowsByTheInsetsOnlyWhileEnabledAndShown)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, &window);
    button->setFrame(ui::Rect(100, 100, 40, 40));
    int taps = 0;
    button->addTarget(
        &window, [&taps](ui::Control *) { ++taps; }, ui::Control::kTouchUpInside);
    // In the button's own coordinates. With the frame at (100, 100) it is window point (92, 120),
    // the one tapped further down.
    const ui::Point outside(-8, 20);
    EXPECT_FALSE(UIButtonIncreaseHitArea::pointInside(button, outside));
    EXPECT_EQ(UIButtonIncreaseHitArea::hitTestEdgeInsets(button), ui::EdgeInsets());

    // Negative insets move the edges outward: the area grows from 0..40 to -10..50 on both axes,
    // so x = -8 falls inside.
    UIButtonIncreaseHitArea::setHitTestEdgeInsets(button, ui::EdgeInsets{-10, -10, -10, -10});
    EXPECT_TRUE(UIButtonIncreaseHitArea::pointInside(button, outside));
    ui::test::tapAt(ui::Point(92, 120));
    EXPECT_EQ(taps, 1) << "a tap 8 points left of the frame reaches the button";

    button->setEnabled(false);
    EXPECT_FALSE(UIButtonIncreaseHitArea::pointInside(button, outside));
    // Enabled again before hiding, so that the hidden state alone has to account for the next
    // refusal.
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(UIButtonIncreaseHitArea::pointInside(button, outside));
    button->setHidden(false);

    // Positive insets shrink the area.
    UIButtonIncreaseHitArea::setHitTestEdgeInsets(button, ui::EdgeInsets{10, 10, 10, 10});
    // Insets of 10 leave 10..30 on both axes: (5, 5) is within the frame but outside the area,
    // (20, 20) is inside both.
    EXPECT_FALSE(UIButtonIncreaseHitArea::pointInside(button, ui::Point(5, 5)));
    EXPECT_TRUE(UIButtonIncreaseHitArea::pointInside(button, ui::Point(20, 20)));
}

TEST_F(LoadingAndHelperViews, FlowButtonSlidesOnceAndHidesOnlyWhenShown)
{
    auto *button = new FlowButton(ui::Rect(0, 600, 375, 59), &window);
    EXPECT_FALSE(button->isShow());
    // The default offset is minus the button's height of 59, so a show carries it from y 600 to
    // 541.
    EXPECT_DOUBLE_EQ(button->transformY(), -59);
    button->hideFlowButton();
    EXPECT_EQ(ui::Animator::shared().runningCount(), 0) << "hiding before any show does nothing";

    button->showFlowButton();
    // How many animations one show starts is left open. The count is taken after the first show
    // and must be unchanged by the second.
    const int running = ui::Animator::shared().runningCount();
    EXPECT_GT(running, 0);
    button->showFlowButton();
    EXPECT_EQ(ui::Animator::shared().runningCount(), running) << "a second show animates nothing";
    ui::test::advance(1);
    EXPECT_EQ(button->transform(), ui::makeTranslation(0, -59));

    button->setTransformY(-80);
    // The setter stores the offset without touching a button already on show. The -80 is picked up
    // after a hide has returned the transform to identity and a new show begins.
    EXPECT_EQ(button->transform(), ui::makeTranslation(0, -59)) << "applies from the next show";
    button->hideFlowButton();
    ui::test::advance(0.4);
    EXPECT_EQ(button->transform(), ui::Transform());
    button->showFlowButton();
    ui::test::advance(1);
    EXPECT_EQ(button->transform(), ui::makeTranslation(0, -80));
}

TEST_F(LoadingAndHelperViews, AttachedObjectAndAllAutoresizingFlags)
{
    ui::View view;
    EXPECT_FALSE(UIViewzqpObject::zqp_object(&view).has_value());
    UIViewzqpObject::setZqp_object(&view, 7);
    EXPECT_EQ(std::any_cast<int>(UIViewzqpObject::zqp_object(&view)), 7);
    // There is one slot per view: the string replaces the number, and the type may change with it.
    // The any_cast must name the exact stored type, or it throws.
    UIViewzqpObject::setZqp_object(&view, QStringLiteral("row"));
    EXPECT_EQ(std::any_cast<QString>(UIViewzqpObject::zqp_object(&view)), QStringLiteral("row"));
    UIViewAllAutoresizingMask::setAllAutoresizingMask(&view);
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, six flags set together.
    EXPECT_EQ(view.autoresizingMask(), 63);
}

TEST_F(LoadingAndHelperViews, ArcScreenshot)
{
    ui::View holder(ui::Rect(0, 0, 120, 60));
    holder.setBackgroundColor(ui::Color::whiteColor());
    auto *growing = new WNCircleLoadingView(ui::Rect(10, 10, 40, 40), &holder);
    // Setting the angle directly gives a still arc without starting a timer, so the picture does
    // not depend on the clock.
    growing->setAnglePer(0.5);
    auto *full = new WNCircleLoadingView(ui::Rect(70, 10, 40, 40), &holder);
    full->setLineWidth(3);
    full->setAnglePer(1);
    const ui::Image shot = ui::test::grab(&holder);
    ASSERT_TRUE(shot.savePng(testsupport::screenshotPath("circle-loading@2x.png")));
    // The default stroke is the palette's orange.
    bool orange = false;
    // The left half of the picture holds just the half-grown arc, whose line width and colour were
    // left at their defaults. The comparison is exact, so at least one pixel must be pure stroke
    // colour, not blended at an edge. Both loops stop at the first match.
    const QImage pixels = shot.pixels();
    for (int y = 0; y < pixels.height() && !orange; ++y)
        for (int x = 0; x < pixels.width() / 2 && !orange; ++x)
            orange
                = ui::Color::fromQColor(pixels.pixelColor(x, y)) == UIColorQMConstant::zq_orange();
    EXPECT_TRUE(orange);
}
