// The progress and toast overlay on the virtual clock (minimum show time, delayed hide, finding
// it again, touches) and the controls' value-changed events.
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/Stepper.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Drives the progress overlay and the value controls with simulated touches on a virtual clock, so
// minimum show times, delays and repeats become exact steps. The overlay tests put overlays on a
// page that fills the window, and the control tests build their own window and count value-changed
// events. An overlay that removes itself does so through Qt's deferred deletion, which waits for
// an event loop that a test never re-enters. This helper therefore runs what is due now and then
// delivers those deletions; it has to come before a check that an overlay is gone.
void settleOverlay()
{
    test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Supplies the page on which overlays are shown and later looked up.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new View(Rect(0, 0, 375, 667), &window);
        window.makeKeyAndVisible();
    }
    // First among the members, so the window and its overlays are built and torn down while
    // virtual time is in force.
    testsupport::VirtualClockScope clock;
    Window window;
    View *page = nullptr;
};

}  // namespace

// Walks one overlay through three hides: one that waits for the minimum, one dropped by a new
// show, and one that acts at once.
TEST_F(Overlay, HideWaitsForTheMinimumShowTimeAndAShowInBetweenCancelsIt)
{
    QPointer<ProgressHud> hud(new ProgressHud(page));
    hud->setMinShowTime(1.0);
    int done = 0;
    // Counts finished hides, so a dropped hide shows up as a missing count.
    hud->setCompletion(&window, [&done] { ++done; });
    hud->show(false);
    test::advance(0.4);
    // Asked 0.4 s into a minimum of 1.0 s, so it has to wait another 0.6 s.
    hud->hide(false);
    EXPECT_TRUE(hud->isShowing());
    test::advance(0.5);
    EXPECT_TRUE(hud->isShowing()) << "0.9 s shown";
    // Reaches 1.1 s, past the minimum, and the waiting hide takes effect.
    test::advance(0.2);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(done, 1);

    // A show while the hide waits starts a new minimum and the waiting hide is dropped.
    hud->show(false);
    test::advance(0.5);
    hud->hide(false);
    test::advance(0.2);
    // The hide asked at 0.5 s would have landed at 1.0 s. This show comes at 0.7 s, and the check
    // at 1.2 s is past that moment but only 0.5 s into the new minimum.
    hud->show(false);
    test::advance(0.5);
    EXPECT_TRUE(hud->isShowing()) << "the hide asked before the second show must not land";
    // A hide after the minimum is at once; the overlay stays on its view (no removal asked).
    test::advance(0.6);
    // 1.1 s after the second show, so nothing is left to wait for.
    hud->hide(false);
    EXPECT_FALSE(hud->isShowing());
    // Two finished hides for three requests: the dropped one did not run the completion.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ProgressHud::hudForView(page), hud.data());
}

// Replaces a pending delayed hide first by another delay, then by a show, and lets the last one
// run to the overlay's removal.
TEST_F(Overlay, DelayedHideRunsOnTheClockAndALaterShowOrDelayReplacesIt)
{
    // A guarded pointer, because this overlay deletes itself after hiding and the test must be
    // able to see that.
    QPointer<ProgressHud> hud = ProgressHud::showHudAddedTo(page, false);
    ASSERT_TRUE(hud);
    hud->setMode(ProgressHud::Mode::Text);
    hud->setLabelText(QStringLiteral("已复制"));
    hud->hide(true, 2.0);
    test::advance(1.9);
    EXPECT_TRUE(hud->isShowing());
    // A second delay replaces the first.
    hud->hide(true, 1.0);
    // The clock stands at 2.4 s: the first delay would have ended at 2.0 s, while the second,
    // asked at 1.9 s, ends at 2.9 s.
    test::advance(0.5);
    EXPECT_TRUE(hud->isShowing());
    // A show cancels the waiting hide altogether.
    hud->show(false);
    test::advance(3.0);
    EXPECT_TRUE(hud->isShowing());
    hud->hide(true, 1.0);
    test::advance(1.0);
    // The delay is over, but this hide is animated; the animation has to finish before the overlay
    // counts as hidden.
    test::finishAnimations();
    // The overlay may already be deleted here, so the pointer is tested before it is used.
    EXPECT_FALSE(hud && hud->isShowing());
    settleOverlay();
    // Overlays made by the class call remove themselves when hidden.
    EXPECT_TRUE(hud.isNull());
    EXPECT_EQ(ProgressHud::hudForView(page), nullptr);
}

// Two overlays on one view: the lookup finds the newest, the list runs from oldest to newest, and
// each hide by view takes the newest one left.
TEST_F(Overlay, FoundAgainOnItsViewAndHiddenFromThere)
{
    // With no overlay on the view there is nothing to hide, and the call says so.
    EXPECT_FALSE(ProgressHud::hideHudForView(page, false));
    ProgressHud *first = ProgressHud::showHudAddedTo(page, false);
    ProgressHud *second = ProgressHud::showHudAddedTo(page, false);
    EXPECT_EQ(ProgressHud::hudForView(page), second);
    EXPECT_EQ(ProgressHud::allHudsForView(page), (QList<ProgressHud *>{first, second}));
    EXPECT_TRUE(ProgressHud::hideHudForView(page, false));
    // The second overlay has to be deleted before the next lookup, which should then find the
    // first.
    settleOverlay();
    EXPECT_EQ(ProgressHud::hudForView(page), first);
    EXPECT_TRUE(ProgressHud::hideHudForView(page, false));
    settleOverlay();
    EXPECT_EQ(ProgressHud::hudForView(page), nullptr);
}

// Changes the contents and settings of one overlay and reads its panel after each layout pass.
TEST_F(Overlay, PanelFollowsModeOffsetAndMinimumSize)
{
    ProgressHud *hud = ProgressHud::showHudAddedTo(page, false);
    hud->setMode(ProgressHud::Mode::Determinate);
    // Progress is limited to 1.0 at the top.
    hud->setProgress(1.7);
    EXPECT_EQ(hud->progress(), 1.0);
    hud->setLabelText(QStringLiteral("上传中"));
    hud->setDetailsLabelText(QStringLiteral("请稍候"));
    // The settings above change sizes, so the panel is measured after a layout pass.
    test::layoutAll();
    const Rect panel = hud->panelRect();
    EXPECT_NEAR(panel.center().x(), 375 / 2.0, 1e-9);
    EXPECT_NEAR(panel.center().y(), 667 / 2.0, 1e-9);
    // Indicator, label and details from top to bottom inside the panel.
    EXPECT_LT(hud->label()->frame().top(), hud->detailsLabel()->frame().top());
    EXPECT_TRUE(panel.contains(hud->detailsLabel()->frame()));
    hud->setYOffset(-100);
    // Larger than the contents need, so the panel takes exactly this size; the offset of -100
    // lifts its centre from 333.5 to 233.5.
    hud->setMinSize(Size(200, 200));
    test::layoutAll();
    EXPECT_EQ(hud->panelRect().size(), Size(200, 200));
    EXPECT_NEAR(hud->panelRect().center().y(), 667 / 2.0 - 100, 1e-9);
    hud->setMode(ProgressHud::Mode::Text);
    // The minimum is lifted and the details emptied, or they would keep the panel tall in text
    // mode as well.
    hud->setMinSize(Size(0, 0));
    hud->setDetailsLabelText(QString());
    test::layoutAll();
    EXPECT_LT(hud->panelRect().height(), 80) << "text only: no indicator";
}

// Taps the same spot twice, with the overlay first taking touches and then letting them through.
TEST_F(Overlay, TouchesStopAtTheOverlayUnlessItLetsThemThrough)
{
    int taps = 0;
    auto *button = new Button(Button::Type::System, page);
    button->setTitle(QStringLiteral("按钮"));
    button->setFrame(Rect(20, 100, 100, 44));
    button->addTarget(
        &window, [&taps](Control *) { ++taps; }, Control::kTouchUpInside);
    ProgressHud *hud = ProgressHud::showHudAddedTo(page, false);
    test::layoutAll();
    // The button's centre: 20 + 50 across and 100 + 22 down.
    test::tapAt(Point(70, 122));
    EXPECT_EQ(taps, 0);
    hud->setUserInteractionEnabled(false);
    test::tapAt(Point(70, 122));
    EXPECT_EQ(taps, 1);
}

// One list collects the events of four controls. Changes made from code, taps on disabled parts
// and taps that change nothing must leave no entry, which the comparison at the end proves for all
// of them together.
TEST(Controls, EachSendsValueChangedOnlyForAUserChange)
{
    testsupport::VirtualClockScope clock;
    Window window;
    window.makeKeyAndVisible();
    QStringList events;
    // Makes a callback for a given name. The name is copied, since the parameter ends with the
    // call; the list is shared.
    auto record
        = [&events](const QString &name) { return [&events, name](Control *) { events << name; }; };

    // Given no size, the switch takes its own fixed one.
    auto *sw = new Switch(Rect(20, 20, 0, 0), &window);
    sw->addTarget(&window, record(QStringLiteral("switch")), Control::kValueChanged);
    EXPECT_EQ(sw->frame().size(), Size(Switch::kWidth, Switch::kHeight));
    sw->setOn(true);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(test::tap(sw));
    EXPECT_FALSE(sw->isOn());
    sw->setEnabled(false);
    test::tap(sw);
    EXPECT_FALSE(sw->isOn());

    auto *seg = new SegmentedControl(
        {QStringLiteral("全部"), QStringLiteral("未读"), QStringLiteral("已读")}, &window);
    seg->setFrame(Rect(20, 80, 300, 29));
    seg->addTarget(&window, record(QStringLiteral("segment")), Control::kValueChanged);
    seg->setSelectedSegmentIndex(0);
    // Disables the middle segment alone, not the control.
    seg->setEnabled(false, 1);
    test::layoutAll();
    // Three segments in 300 points are 100 wide each: x 250 is in the third, and x 150 below is in
    // the disabled second.
    ASSERT_TRUE(test::tap(seg, Point(250, 14)));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    test::tap(seg, Point(150, 14));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2) << "a disabled segment takes no tap";
    // Already selected, so there is no second "segment" event.
    test::tap(seg, Point(250, 14));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);

    auto *slider = new Slider(Rect(20, 140, 228, 34), &window);
    slider->setMinimumValue(0);
    slider->setMaximumValue(200);
    slider->setValue(50);
    slider->addTarget(&window, record(QStringLiteral("slider")), Control::kValueChanged);
    // The track starts 14 points in and gives 200 points to a range of 200, so x is 14 plus the
    // value: the drag runs from 50 to 200.
    ASSERT_TRUE(test::drag(slider, Point(14 + 50, 17), Point(14 + 200, 17), 4));
    EXPECT_NEAR(slider->value(), 200, 1e-9);
    // The number of reports during a drag is not fixed, so it is kept to build the expected list.
    const int continuous = int(events.count(QStringLiteral("slider")));
    EXPECT_GE(continuous, 2) << "continuous sliders report while dragging";
    slider->setContinuous(false);
    ASSERT_TRUE(test::drag(slider, Point(214, 17), Point(114, 17), 4));
    EXPECT_NEAR(slider->value(), 100, 1e-9);
    // Not continuous, so the whole drag adds a single event.
    EXPECT_EQ(events.count(QStringLiteral("slider")), continuous + 1);
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 200);

    auto *stepper = new Stepper(Rect(20, 200, 0, 0), &window);
    stepper->setMaximumValue(2);
    stepper->setStepValue(1);
    stepper->addTarget(&window, record(QStringLiteral("stepper")), Control::kValueChanged);
    const Point plus(stepper->width() * 0.75, stepper->height() / 2);
    const Point minus(stepper->width() * 0.25, stepper->height() / 2);
    ASSERT_TRUE(test::tap(stepper, plus));
    test::tap(stepper, plus);
    // The value goes 1, 2 and stays at 2, the maximum; this third tap sends no event.
    test::tap(stepper, plus);
    EXPECT_EQ(stepper->value(), 2);
    test::tap(stepper, minus);
    EXPECT_EQ(stepper->value(), 1);
    stepper->setWraps(true);
    test::tap(stepper, plus);
    // From 1 the two taps give 2 and then 0. With two steps up and one down before, that makes
    // five "stepper" events.
    test::tap(stepper, plus);
    EXPECT_EQ(stepper->value(), 0) << "wrapping past the maximum starts over";

    EXPECT_EQ(events,
        (QStringList{QStringLiteral("switch"), QStringLiteral("segment")}
            + QStringList(continuous, QStringLiteral("slider"))
            + QStringList{QStringLiteral("slider")}
            + QStringList{QStringLiteral("stepper"), QStringLiteral("stepper"),
                QStringLiteral("stepper"), QStringLiteral("stepper"), QStringLiteral("stepper")}));
}

// Holds a stepper down for a second of virtual time and then checks that letting go stops it.
TEST(Controls, StepperRepeatsWhileHeldOnTheClock)
{
    testsupport::VirtualClockScope clock;
    Window window;
    window.makeKeyAndVisible();
    auto *stepper = new Stepper(Rect(20, 200, 0, 0), &window);
    stepper->setMaximumValue(100);
    int changes = 0;
    stepper->addTarget(
        &window, [&changes](Control *) { ++changes; }, Control::kValueChanged);
    ASSERT_TRUE(test::longPress(stepper, 1.0));
    // One step at once, then after half a second one every tenth of a second.
    EXPECT_GE(stepper->value(), 5);
    // One step on the press and one each tenth from 0.5 s to 1.0 s come to six or seven, depending
    // on how the ends of the hold are counted; the range leaves room for that.
    EXPECT_LE(stepper->value(), 7);
    // One event for each step, so no step is silent and none is reported twice.
    EXPECT_EQ(changes, int(stepper->value()));
    const double held = stepper->value();
    test::advance(1.0);
    EXPECT_EQ(stepper->value(), held) << "released: no more steps";
}

// Needs neither window nor clock, as it checks the link between animating and being hidden.
TEST(Controls, ActivityIndicatorHidesWhenStopped)
{
    ActivityIndicatorView spinner(ActivityIndicatorView::Style::Gray);
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    // Set while the indicator is stopped, and it shows again at once without a new start.
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
}
