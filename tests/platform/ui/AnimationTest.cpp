// View and layer animations on the virtual clock: stepping, completion order, interruption.
#include "ui/Animation.h"
#include "ui/Animator.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {
// Gives each test in this group a virtual clock of its own, since gtest builds a fresh fixture per
// test. The tests start an animation, move the clock by hand with test::advance, and compare the
// model value, which changes at once, with the presentation value, which follows the clock.
class Animations : public ::testing::Test {
protected:
    // Held by the fixture, so the clock is in place before a test body runs and goes away only
    // after the body's local views are destroyed.
    testsupport::VirtualClockScope clock;
};

// With a linear curve the expected screen values are plain fractions: halfway through the
// duration, a change from 0 to 1 stands at 0.5. Times are in seconds, the unit test::advance
// takes.
AnimationOptions linear(double duration, double delay = 0)
{
    AnimationOptions o;
    o.duration = duration;
    o.delay = delay;
    o.curve = Curve::Linear;
    return o;
}
}  // namespace

TEST_F(Animations, ModelChangesAtOnceWhileTheScreenSteps)
{
    View v(Rect(0, 0, 100, 100));
    v.setAlpha(0);
    // An optional tells a completion that has not run from one that ran with false.
    std::optional<bool> done;
    // The change block runs before animate returns, which is why the model values can be checked
    // on the very next lines.
    animate(
        &v, linear(1.0),
        [&] {
            v.setAlpha(1);
            v.setFrame(Rect(100, 0, 100, 100));
        },
        [&](bool finished) { done = finished; });
    EXPECT_EQ(v.alpha(), 1);
    EXPECT_EQ(v.frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(v.presentationAlpha(), 0);
    test::advance(0.5);
    EXPECT_NEAR(v.presentationAlpha(), 0.5, 0.02);
    EXPECT_NEAR(v.presentationFrame().x(), 50, 2);
    // The widget's own geometry follows the moving frame on screen, not the model frame, which is
    // already at x = 100.
    EXPECT_NEAR(v.geometry().x(), 50, 2);
    EXPECT_FALSE(done.has_value());
    // The total is now 1.1 s, a little past the 1 s duration, so the test does not depend on a
    // step landing exactly on the end.
    test::advance(0.6);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_EQ(v.presentationAlpha(), 1);
    EXPECT_EQ(v.geometry(), QRect(100, 0, 100, 100));
}

TEST_F(Animations, CompletionsComeInTheOrderAnimationsEnd)
{
    View a, b, c, d;
    QStringList order;
    // The ends are a at 0.3, b at 0.1 and c at 0.05 + 0.1 = 0.15, so the expected order b, c, a
    // differs from the order they were started in.
    animate(
        &a, linear(0.3), [&] { a.setAlpha(0.5); }, [&](bool) { order << "a"; });
    animate(
        &b, linear(0.1), [&] { b.setAlpha(0.5); }, [&](bool) { order << "b"; });
    animate(
        &c, linear(0.1, 0.05), [&] { c.setAlpha(0.5); }, [&](bool) { order << "c"; });
    // Nothing changes: the completion runs on the next turn of the event loop, never inside.
    animate(
        &d, linear(0.2), [&] { d.setAlpha(1); }, [&](bool f) { order << (f ? "d" : "d!"); });
    EXPECT_TRUE(order.isEmpty());
    // The clock is not advanced here: d does not wait out its 0.2 s, because its alpha is already
    // 1 and there is nothing to animate.
    testsupport::processEvents();
    EXPECT_EQ(order, QStringList({"d"}));
    // One big step covers three ends, so completions must still be sorted by end time within a
    // single advance.
    test::advance(1);
    EXPECT_EQ(order, QStringList({"d", "b", "c", "a"}));
}

TEST_F(Animations, ANewAnimationOfThePropertyInterruptsTheOld)
{
    View v;
    std::optional<bool> first, second;
    animate(
        &v, linear(1), [&] { v.setAlpha(0); }, [&](bool f) { first = f; });
    test::advance(0.5);
    // Starting on the same property ends the first animation before this call returns; its
    // completion has already received false without a turn of the event loop.
    animate(
        &v, linear(1), [&] { v.setAlpha(1); }, [&](bool f) { second = f; });
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
    // The new animation starts where the screen was.
    EXPECT_NEAR(v.presentationAlpha(), 0.5, 0.02);
    // Half of the way from 0.5 to 1 gives 0.5 + 0.5 * 0.5 = 0.75. A restart from the model value 0
    // would show 0.5 instead.
    test::advance(0.5);
    EXPECT_NEAR(v.presentationAlpha(), 0.75, 0.02);
    test::finishAnimations();
    EXPECT_TRUE(second.value_or(false));
    // A change outside any animation block shows at once and ends a running animation.
    std::optional<bool> third;
    animate(
        &v, linear(1), [&] { v.setAlpha(0); }, [&](bool f) { third = f; });
    v.setAlpha(0.3);
    EXPECT_EQ(v.presentationAlpha(), 0.3);
    // The fallback of true makes the check fail both when the completion never ran and when it
    // reported a finished animation.
    EXPECT_FALSE(third.value_or(true));
    // The outer call wins over the animate nested in it: 0.9 is on screen although the clock has
    // not moved.
    performWithoutAnimation([&] { animate(&v, linear(1), [&] { v.setAlpha(0.9); }); });
    EXPECT_EQ(v.presentationAlpha(), 0.9);
}

TEST_F(Animations, CurvesAndSpringsEndOnTheTarget)
{
    for (Curve c : {Curve::EaseIn, Curve::EaseOut, Curve::EaseInOut, Curve::Linear}) {
        EXPECT_NEAR(curveValue(c, 0), 0, 1e-9);
        EXPECT_NEAR(curveValue(c, 1), 1, 1e-9);
    }
    // At a quarter of the time ease-in lags behind the straight line and ease-out runs ahead of
    // it.
    EXPECT_LT(curveValue(Curve::EaseIn, 0.25), 0.25);
    EXPECT_GT(curveValue(Curve::EaseOut, 0.25), 0.25);
    // An underdamped spring overshoots on the way.
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, springValue(0.3, 0, i / 100.0));
    EXPECT_GT(peak, 1.01);
    // Exact equality matters: a spring that only came close to 1 would leave the view slightly off
    // its target.
    EXPECT_EQ(springValue(0.3, 0, 1), 1);

    View v;
    bool done = false;
    animateSpring(
        &v, 0.8, 0, 0.6, 0, [&] { v.setTransform(makeTranslation(0, -59)); },
        [&](bool) { done = true; });
    test::advance(0.9);
    EXPECT_TRUE(done);
    EXPECT_EQ(v.presentationTransform(), makeTranslation(0, -59));
}

TEST_F(Animations, KeyframeLayerAnimationFollowsKeyTimes)
{
    View v(Rect(0, 0, 10, 10));
    // Key times are fractions of the 0.4 s duration, so the scale is 1.2 at the start, 1.05 at 0.2
    // s and 1.0 at 0.4 s.
    auto a = LayerAnimation::keyframe("transform.scale", {1.2, 1.05, 1.0}, {0, 0.5, 1}, 0.4);
    bool started = false;
    std::optional<bool> stopped;
    a.setDelegate(
        &v, [&] { started = true; }, [&](bool f) { stopped = f; });
    v.addAnimation(a, "pop");
    // The start callback has run by the time addAnimation returns, before the clock moves.
    EXPECT_TRUE(started);
    EXPECT_EQ(v.animationKeys(), QStringList({"pop"}));
    EXPECT_NEAR(v.renderedTransform().m11(), 1.2, 1e-9);
    // 0.1 s is a quarter of the duration and the middle of the first segment: (1.2 + 1.05) / 2 =
    // 1.125. The next step reaches 0.3 s, the middle of the second: (1.05 + 1.0) / 2 = 1.025.
    test::advance(0.1);
    EXPECT_NEAR(v.renderedTransform().m11(), 1.125, 0.01);
    test::advance(0.2);
    EXPECT_NEAR(v.renderedTransform().m11(), 1.025, 0.01);
    test::advance(0.2);
    // Past the end the animation removes itself by default, and the rendered transform falls back
    // to the untouched model.
    EXPECT_TRUE(v.animationKeys().isEmpty());
    EXPECT_TRUE(v.renderedTransform().isIdentity());
    EXPECT_TRUE(stopped.value_or(false));
}

TEST_F(Animations, LayerFillModesRepeatsAndRemoval)
{
    View v(Rect(0, 0, 10, 10));
    auto fade = LayerAnimation::basic("opacity", 1.0, 0.0, 0.2);
    fade.removedOnCompletion = false;
    fade.fillMode = LayerAnimation::FillMode::Forwards;
    v.addAnimation(fade, "fade");
    test::advance(0.5);
    // Kept at its end value on screen; the model alpha never changed.
    EXPECT_EQ(v.animationKeys(), QStringList({"fade"}));
    EXPECT_EQ(v.presentationAlpha(), 0);
    EXPECT_EQ(v.alpha(), 1);
    v.removeAnimation("fade");
    EXPECT_EQ(v.presentationAlpha(), 1);

    // Repeated twice with autoreverse: out and back, twice, then gone.
    auto move = LayerAnimation::basic("position.x", 0.0, 100.0, 0.1);
    // One pass out and back takes 0.2 s, so two take 0.4 s. The checks fall at 0.05 s on the way
    // out, at 0.15 s on the way back, and at 0.45 s, after the end.
    move.repeatCount = 2;
    move.autoreverses = true;
    std::optional<bool> stopped;
    move.setDelegate(&v, nullptr, [&](bool f) { stopped = f; });
    v.addAnimation(move, "move");
    test::advance(0.05);
    EXPECT_NEAR(v.presentationFrame().center().x(), 50, 2);
    test::advance(0.1);
    EXPECT_NEAR(v.presentationFrame().center().x(), 50, 2);
    test::advance(0.3);
    EXPECT_TRUE(stopped.value_or(false));
    // The model centre of a 10 wide view at x = 0.
    EXPECT_EQ(v.presentationFrame().center().x(), 5);

    // Removing early tells the delegate it did not finish; a dead delegate is not called.
    auto spin = LayerAnimation::basic("transform.rotation.z", 0.0, 6.28, 1.0);
    spin.repeatCount = LayerAnimation::kForever;
    std::optional<bool> spun;
    spin.setDelegate(&v, nullptr, [&](bool f) { spun = f; });
    v.addAnimation(spin, "spin");
    test::advance(10);
    EXPECT_EQ(v.animationKeys(), QStringList({"spin"}));
    v.removeAllAnimations();
    EXPECT_FALSE(spun.value_or(true));
    {
        // Destroyed at the closing brace, before the clock advances, so the animation outlives its
        // delegate. Its callback would turn spun to true, which the last check would catch.
        QObject gone;
        auto again = LayerAnimation::basic("opacity", 0.0, 1.0, 0.1);
        again.setDelegate(&gone, nullptr, [&](bool) { spun = true; });
        v.addAnimation(again, "again");
    }
    test::advance(1);
    EXPECT_FALSE(*spun);
}

TEST_F(Animations, FinishAllEndsEverythingFinite)
{
    View v;
    int done = 0;
    // The two animations change different properties of one view, so neither interrupts the other.
    // The second also has a delay that finishing must skip.
    animate(
        &v, linear(5), [&] { v.setAlpha(0.2); }, [&](bool) { ++done; });
    animate(
        &v, linear(10, 2), [&] { v.setBackgroundColor(Color::red()); }, [&](bool) { ++done; });
    test::finishAnimations();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Animator::shared().runningCount(), 0);
    EXPECT_EQ(v.presentationBackground(), Color::red());
}

TEST_F(Animations, AnchorPointIsTheFixedPointOfTransformsAndLayerScales)
{
    Window window(Rect(0, 0, 200, 200));
    window.setBackgroundColor(Color::whiteColor());
    auto *box = new View(Rect(40, 60, 100, 80), &window);
    box->setBackgroundColor(Color::black());
    window.makeKeyAndVisible();

    EXPECT_EQ(box->anchorPoint(), Point(0.5, 0.5));
    EXPECT_EQ(box->position(), Point(90, 100));
    // The position is the frame's origin plus the anchor times the size: x = 40 + 0.25 * 100 = 65,
    // y = 60 + 0 * 80 = 60. Moving the anchor changes the position, not the frame.
    box->setAnchorPoint(Point(0.25, 0));
    EXPECT_EQ(box->frame(), Rect(40, 60, 100, 80)) << "the frame stays where it was";
    EXPECT_EQ(box->position(), Point(65, 60));
    box->setPosition(Point(65, 60));
    EXPECT_EQ(box->frame(), Rect(40, 60, 100, 80));

    // A model scale keeps the anchor's point still; hit-testing follows.
    box->setTransform(QTransform::fromScale(0.5, 0.5));
    EXPECT_EQ(box->frame(), Rect(52.5, 60, 50, 40));
    EXPECT_EQ(box->convertPointTo(Point(0, 0), &window), Point(52.5, 60));
    EXPECT_EQ(window.hitTest(Point(55, 62)), box);
    // This point is inside the unscaled frame but left of the scaled one.
    EXPECT_NE(window.hitTest(Point(45, 62)), box);
    // Moving the anchor of a transformed view keeps its frame too.
    box->setAnchorPoint(Point(1, 1));
    EXPECT_EQ(box->frame(), Rect(52.5, 60, 50, 40));
    // The anchor goes back before the transform is cleared. With the anchor still at (1, 1) the
    // position would be (102.5, 100), and the full-size frame would start at (2.5, 20).
    box->setAnchorPoint(Point(0.25, 0));
    box->setTransform(Transform());
    EXPECT_EQ(box->frame(), Rect(40, 60, 100, 80));

    // A layer scale grows out of the anchor: early on only the patch around it is drawn.
    box->addAnimation(LayerAnimation::basic("transform.scale", 0.1, 1.0, 1.0), "grow");
    // No time has passed, so the scale is 0.1 and the box covers only x 62.5 to 72.5 and y 60 to
    // 68. The two light points lie inside the model frame but outside that patch.
    const QImage shot = test::grab(&window).pixels();
    // Maps window coordinates to image pixels, as a grab can be denser than the window: 400 pixels
    // for 200 units gives 2.
    const double s = shot.width() / window.width();
    auto dark = [&shot, s](
                    double x, double y) { return qGray(shot.pixel(int(x * s), int(y * s))) < 128; };
    EXPECT_TRUE(dark(66, 63)) << "beside the anchor at (65, 60)";
    EXPECT_FALSE(dark(90, 100)) << "the box's centre";
    EXPECT_FALSE(dark(42, 62)) << "the box's top-left corner";
}
