/*
 * Runs a view-controller transition by flying one image view over the container while the incoming
 * view fades in beneath it. The delegate is asked once, at the start, for both end points and
 * their orientations; everything later works from those answers. The real start and end views stay
 * hidden during the flight, and a helper object owned by the container makes them visible again.
 * The animation's completion removes the flying view and then reports the result to the transition
 * context.
 */
#include "kit/ZQPictureZoomAnimator.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Shows the start and end views again when the flight ends, and also when the container goes
// away first (it owns this object), since the animation's completion then never runs.
class ZQPictureZoomRestorer : public QObject {
public:
    ZQPictureZoomRestorer(ui::View *container, ui::View *start, ui::View *end)
        : QObject(container), _start(start), _end(end)
    { }
    ~ZQPictureZoomRestorer() override
    {
        // Both pointers are guarded because either view may be destroyed during the flight, before
        // this object is.
        if (_end)
            _end->setHidden(false);
        if (_start)
            _start->setHidden(false);
    }

private:
    QPointer<ui::View> _start;
    QPointer<ui::View> _end;
};

}  // namespace

ZQPictureZoomAnimator::ZQPictureZoomAnimator() = default;

double ZQPictureZoomAnimator::transitionDuration(ui::TransitionContext *)
{
    return _duration;
}

void ZQPictureZoomAnimator::animateTransition(ui::TransitionContext *context)
{
    animationFromViewController(context->viewControllerForKey(ui::TransitionContext::From),
        context->viewControllerForKey(ui::TransitionContext::To), context->containerView(),
        transitionDuration(context), context);
}

// Gives the rotation that makes a picture laid out under `from` look unchanged under `to`. For
// example, from 3 to 1 reads angles[0][2], a turn of pi / 2, and from 1 to 3 reads the opposite
// turn. Equal orientations hit the NaN diagonal and, like values outside 1 to 4, give no turn.
ui::Transform ZQPictureZoomAnimator::transformForFromOrientation(qint64 from, qint64 to)
{
    constexpr double pi = std::numbers::pi;
    // Rows: the end orientation 1...4; columns: the start orientation 1...4; NaN: none.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    static const double angles[4][4] = {
        {none, pi, pi / 2, -pi / 2},
        {pi, none, -pi / 2, pi / 2},
        {-pi / 2, pi / 2, none, pi},
        {pi / 2, -pi / 2, pi, none},
    };
    if (to < 1 || to > 4)
        return ui::makeRotation(0);
    if (from < 1 || from > 4)
        return ui::Transform();
    const double angle = angles[to - 1][from - 1];
    return std::isnan(angle) ? ui::Transform() : ui::makeRotation(angle);
}

ui::Image ZQPictureZoomAnimator::captureView(ui::View *view)
{
    return view ? view->snapshot() : ui::Image();
}

void ZQPictureZoomAnimator::animationFromViewController(ui::ViewController *,
    ui::ViewController *to, ui::View *containerView, double duration,
    ui::TransitionContext *transitionContext)
{
    auto *flying = new ui::ImageView();
    flying->setClipsToBounds(true);
    flying->setBackgroundColor(ui::Color::clear());
    flying->setContentMode(ui::View::ContentMode::AspectFill);

    // Without a delegate there are no end points and both orientations are 0, so the flight takes
    // the shrinking path with no turn.
    ZQPictureZoomAnimatorDelegate *d = _delegate.get();
    ui::View *start = d ? d->fromViewForAnimator(this) : nullptr;
    ui::View *end = d ? d->toViewForAnimator(this) : nullptr;
    const qint64 fromOrientation = d ? d->fromOrientationForAnimator(this) : 0;
    const qint64 toOrientation = d ? d->toOrientationForAnimator(this) : 0;

    // The snapshot has to be taken before the start view is hidden a few lines below.
    flying->setImage(_fromImage.isNull() ? captureView(start) : _fromImage);
    flying->setFrame(
        start ? containerView->convertRectFrom(start->frame(), start->superview()) : ui::Rect());
    if (start)
        start->setHidden(true);

    ui::View *toView = to ? to->view() : nullptr;
    if (toView) {
        toView->setFrame(transitionContext->finalFrameForViewController(to));
        toView->setAlpha(0);
    }
    if (end)
        end->setHidden(true);
    if (toView)
        containerView->addSubview(toView);
    // Added after toView so that it flies above the incoming screen.
    containerView->addSubview(flying);
    flying->setTransform(transformForFromOrientation(fromOrientation, toOrientation));

    auto *restorer = new ZQPictureZoomRestorer(containerView, start, end);
    // An end view inside toView has a window only once toView is in the container, so this test
    // must follow addSubview. The same goes for converting its frame.
    const bool lands = end && end->window();
    const ui::Rect landing
        = lands ? containerView->convertRectFrom(end->frame(), end->superview()) : ui::Rect();
    const ui::Size startSize = start ? start->bounds().size() : ui::Size();
    // Caps the width and keeps the proportions: a 300 x 200 start view shrinks to 150 x 100, while
    // one 100 wide keeps its size. In a 320 x 480 container the 150 x 100 rectangle is centred at
    // (85, 190).
    const double shrunkWidth = std::min(startSize.width(), kShrinkWidth);
    const double shrunkHeight
        = startSize.width() > 0 ? startSize.height() * shrunkWidth / startSize.width() : 0;
    const ui::Size area = containerView->frame().size();
    const ui::Rect shrunk((area.width() - shrunkWidth) / 2, (area.height() - shrunkHeight) / 2,
        shrunkWidth, shrunkHeight);

    QPointer<ui::View> flyingGuard = flying;
    QPointer<ZQPictureZoomRestorer> restorerGuard = restorer;
    // The changes block captures locals by reference and so must run before this function returns.
    // The completion runs later and therefore holds copies and guarded pointers.
    ui::animate(
        containerView, duration,
        [&] {
            if (toView)
                toView->setAlpha(1);
            flying->setTransform(ui::Transform());
            if (lands) {
                flying->setFrame(landing);
            } else {
                flying->setAlpha(0);
                flying->setFrame(shrunk);
            }
        },
        [transitionContext, flyingGuard, restorerGuard](bool) {
            // Deleting the restorer first shows the real views before the flying copy goes, so no
            // gap appears. The guard is null if the container already deleted it.
            delete restorerGuard.data();
            if (flyingGuard) {
                flyingGuard->removeFromSuperview();
                flyingGuard->deleteLater();
            }
            transitionContext->completeTransition(!transitionContext->transitionWasCancelled());
        });
}
