// The zoom transition: a presentation that flies the picture from a thumbnail onto the page, a
// dismissal whose end view is gone, the start rotation table and a cancelled transition.
#include "kit/ZQPictureZoomAnimator.h"
#include "support/TestSupport.h"
#include "ui/ImageView.h"
#include "ui/Transition.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using ui::Rect;

namespace {

// Runs the zoom animator through real transitions on virtual time, with this struct answering its
// questions about the start and end views. The presentation test goes through
// presentViewController and a transitioning delegate, while the dismissal test builds a
// TransitionContext by hand to control the end view and cancelling. Both find the moving picture
// as the container's last subview and follow it with a QPointer until it is gone. The start and
// end views have to be hidden during the flight and shown again after it. The rotation table needs
// no views and calls the animator's static function.
struct ZoomAnimatorViews : ZQPictureZoomAnimatorDelegate {
    // QPointers turn null when a view dies, so the delegate cannot hand out a dangling one.
    QPointer<ui::View> start;
    QPointer<ui::View> end;
    qint64 startOrientation = 1;
    qint64 endOrientation = 1;
    // Records the questions in the order they come; the presentation test compares the whole list,
    // so an extra or repeated question fails it too.
    QStringList asked;
    ui::View *fromViewForAnimator(ZQPictureZoomAnimator *) override
    {
        asked << "from view";
        return start;
    }
    qint64 fromOrientationForAnimator(ZQPictureZoomAnimator *) override
    {
        asked << "from orientation";
        return startOrientation;
    }
    ui::View *toViewForAnimator(ZQPictureZoomAnimator *) override
    {
        asked << "to view";
        return end;
    }
    qint64 toOrientationForAnimator(ZQPictureZoomAnimator *) override
    {
        asked << "to orientation";
        return endOrientation;
    }
};

struct ZoomAnimatorPresenting : ui::TransitioningDelegate {
    std::shared_ptr<ZQPictureZoomAnimator> animator;
    // Ignores the controllers and returns the animator the test has prepared, with its delegate
    // and image already set.
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresentedController(
        ui::ViewController *, ui::ViewController *, ui::ViewController *) override
    {
        return animator;
    }
};

ui::Image zoomAnimatorPicture(int w, int h)
{
    QImage px(w, h, QImage::Format_ARGB32);
    px.fill(QColor(120, 180, 235));
    QPainter p(&px);
    p.setBrush(QColor(70, 150, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.4, h), w * 0.6, h * 0.5);
    return ui::Image(px, 2.0);
}

// The tolerance absorbs rounded thirds: a 320 wide picture of 3:2 is 213.333 high.
void expectZoomRect(const Rect &actual, const Rect &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

// The picture in flight: the topmost image view of the container that is not one of ours.
ui::ImageView *zoomAnimatorFlying(ui::View *container)
{
    if (!container || container->subviews().isEmpty())
        return nullptr;
    // Gives null when the topmost subview is no image view, so the ASSERT_TRUE(flying) in the
    // tests also catches a flight that never started.
    return qobject_cast<ui::ImageView *>(container->subviews().last());
}

}  // namespace

TEST(ZoomAnimator, StartRotationByOrientations)
{
    const double pi = std::numbers::pi;
    // Equal orientations give no turn, and neither does a pair with a value outside 1 to 4, such
    // as 0, 7 or 9. For 4 to 1 the angle is -pi/2, so m11 is 0 and m12 is -1.
    const struct {
        qint64 from, to;
        double angle;
    } cases[] = {
        {4, 1, -pi / 2},
        {3, 4, pi},
        {2, 1, pi},
        {1, 3, -pi / 2},
        {2, 4, -pi / 2},
        {3, 1, pi / 2},
        {1, 1, 0},
        {4, 4, 0},
        {0, 1, 0},
        {7, 3, 0},
        {1, 9, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        const ui::Transform t = ZQPictureZoomAnimator::transformForFromOrientation(c.from, c.to);
        // Comparing cosine and sine checks the rotation itself, so pi and -pi would count as the
        // same turn.
        EXPECT_NEAR(t.m11(), std::cos(c.angle), 1e-9);
        EXPECT_NEAR(t.m12(), std::sin(c.angle), 1e-9);
        EXPECT_NEAR(t.dx(), 0, 1e-9);
    }
    ZQPictureZoomAnimator animator;
    // Asked with a null context, so the duration must not depend on one. The clock steps in the
    // tests below are chosen around this 0.35 s.
    EXPECT_DOUBLE_EQ(animator.transitionDuration(nullptr), 0.35);
}

TEST(ZoomAnimator, PresentationFliesFromTheThumbnailOntoThePage)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    auto *caller = new ui::ViewController;
    caller->installAsRootOf(&window);
    window.makeKeyAndVisible();
    auto *thumb = new ui::ImageView(zoomAnimatorPicture(100, 80), caller->view());
    thumb->setFrame(Rect(20, 100, 100, 80));

    auto *browser = new ui::ViewController;
    browser->view()->setBackgroundColor(ui::Color::black());
    auto *pageImage = new ui::ImageView(ui::Image(), browser->view());
    pageImage->setFrame(Rect(0, 133, 320, 213.333));

    // The delegate lives on the test's stack and outlasts the flight, as the clock is moved past
    // its end before the test returns.
    ZoomAnimatorViews views;
    views.start = thumb;
    views.end = pageImage;
    ZoomAnimatorPresenting presenting;
    presenting.animator = std::make_shared<ZQPictureZoomAnimator>();
    presenting.animator->setDelegate(&views);
    const ui::Image picture = zoomAnimatorPicture(600, 400);
    // With a start image set the flight shows exactly this picture; the dismissal test leaves it
    // out and gets a picture of the start view.
    presenting.animator->setFromImage(picture);
    browser->setTransitioningDelegate(&presenting);

    caller->presentViewController(browser, true);
    EXPECT_EQ(
        views.asked, QStringList({"from view", "to view", "from orientation", "to orientation"}));
    QPointer<ui::ImageView> flying = zoomAnimatorFlying(&window);
    ASSERT_TRUE(flying);
    EXPECT_TRUE(flying->image() == picture);
    // The presentation frame is what is on screen now. The plain frame already holds the target
    // once an animation has begun, as the dismissal test relies on.
    expectZoomRect(flying->presentationFrame(), Rect(20, 100, 100, 80));
    // Both ends are hidden, or the picture would be seen twice while it flies.
    EXPECT_TRUE(thumb->isHidden());
    EXPECT_TRUE(pageImage->isHidden());
    EXPECT_DOUBLE_EQ(browser->view()->presentationAlpha(), 0);

    // Half of 0.35 s. The width is only bounded between the 100 of the thumbnail and the 320 of
    // the page, so the test does not depend on the timing curve.
    ui::test::advance(0.175);
    const Rect mid = flying->presentationFrame();
    EXPECT_GT(mid.width(), 100);
    EXPECT_LT(mid.width(), 320);
    EXPECT_TRUE(thumb->isHidden());
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("zoom-flight.png")));

    // Brings the total to 0.425 s, past the end at 0.35 s; the queued events then run before the
    // flying view is expected to be gone.
    ui::test::advance(0.25);
    testsupport::processEvents();
    EXPECT_FALSE(thumb->isHidden());
    EXPECT_FALSE(pageImage->isHidden());
    EXPECT_FALSE(flying);
    EXPECT_EQ(caller->presentedViewController(), browser);
    EXPECT_DOUBLE_EQ(browser->view()->alpha(), 1);
}

TEST(ZoomAnimator, WithoutALandingThePictureShrinksAwayAndCancellingIsReported)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.makeKeyAndVisible();
    auto *container = new ui::View(Rect(0, 0, 375, 667), &window);
    auto *browserView = new ui::View(Rect(0, 0, 375, 667), container);
    auto *pageImage = new ui::ImageView(zoomAnimatorPicture(600, 400), browserView);
    pageImage->setFrame(Rect(0, 133, 320, 213.333));
    // Belongs to no window, so it exists as an end view but offers no place to land.
    ui::View detached(Rect(10, 10, 50, 50));

    const struct {
        const char *name;
        ui::View *end;
        bool cancel;
    } cases[] = {
        {"no end view", nullptr, false},
        {"end view out of any window", &detached, false},
        {"cancelled", &detached, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZoomAnimatorViews views;
        views.start = pageImage;
        views.end = c.end;
        auto animator = std::make_shared<ZQPictureZoomAnimator>();
        animator->setDelegate(&views);
        ui::ViewController caller;
        // Stays empty until the completion runs, which tells "never reported" from "reported as
        // cancelled".
        std::optional<bool> completed;
        auto context = std::make_shared<ui::TransitionContext>(
            container, nullptr, &caller, true, [&completed](bool done) { completed = done; });
        // Cancelled before the start: the animation still runs its course and only the reported
        // result changes.
        if (c.cancel)
            context->cancelInteractiveTransition();
        ui::runTransition(context, animator);

        QPointer<ui::ImageView> flying = zoomAnimatorFlying(container);
        ASSERT_TRUE(flying);
        // A picture of the start view flies, as no start image was given.
        EXPECT_EQ(flying->image().size().width(), 320);
        EXPECT_NEAR(flying->image().size().height(), 213.333, 0.5);
        // The target is 150 wide and 100 high, the 3:2 shape of the page image, centred in the
        // container: (375 - 150) / 2 = 112.5 and (667 - 100) / 2 = 283.5.
        expectZoomRect(flying->frame(), Rect(112.5, 283.5, 150, 100));
        EXPECT_EQ(flying->alpha(), 0);
        EXPECT_TRUE(pageImage->isHidden());
        if (c.end) {
            // The end view is hidden even where it cannot be landed on, so it must be shown again
            // below.
            EXPECT_TRUE(c.end->isHidden());
        }

        ui::test::advance(0.4);
        testsupport::processEvents();
        ASSERT_TRUE(completed.has_value());
        EXPECT_EQ(*completed, !c.cancel);
        EXPECT_FALSE(pageImage->isHidden());
        EXPECT_FALSE(detached.isHidden());
        EXPECT_FALSE(flying);
        // The rows share one container and look at its last subview, so this row's caller view
        // must not stay in it.
        caller.view()->removeFromSuperview();
    }
}
