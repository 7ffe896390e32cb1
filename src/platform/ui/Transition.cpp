/*
 * Carries out the change from one view controller's view to another's, animated or at once.
 * runTransition either puts the incoming view in its final frame and completes, or ties the
 * context to itself and starts an animator. The animators here take their views from the context,
 * move or fade them inside the container, and call completeTransition when the animation ends;
 * that releases the context and reports the result. TransitionCoordinator is separate: it stores
 * extra animations and completions until they are run.
 */
#include "ui/Transition.h"

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QCoreApplication>

namespace ui {

// The four frames start as the container's bounds, or an empty rectangle without a container, so
// only frames that differ need setting.
TransitionContext::TransitionContext(View *container, ViewController *from, ViewController *to,
    bool animated, std::function<void(bool)> done)
    : _container(container), _from(from), _to(to), _animated(animated), _done(std::move(done))
{
    const Rect full = container ? container->bounds() : Rect();
    _fromStart = _fromEnd = _toStart = _toEnd = full;
}

ViewController *TransitionContext::viewControllerForKey(Key key) const
{
    return key == From ? _from.data() : _to.data();
}

View *TransitionContext::viewForKey(Key key) const
{
    ViewController *vc = viewControllerForKey(key);
    return vc ? vc->view() : nullptr;
}

// A controller that is neither of the two gets an empty rectangle.
Rect TransitionContext::initialFrameForViewController(ViewController *vc) const
{
    return vc == _from ? _fromStart : vc == _to ? _toStart : Rect();
}

Rect TransitionContext::finalFrameForViewController(ViewController *vc) const
{
    return vc == _from ? _fromEnd : vc == _to ? _toEnd : Rect();
}

// Unlike the getter, this takes a controller other than the from one to be the to one.
void TransitionContext::setInitialFrame(ViewController *vc, const Rect &r)
{
    (vc == _from ? _fromStart : _toStart) = r;
}

void TransitionContext::setFinalFrame(ViewController *vc, const Rect &r)
{
    (vc == _from ? _fromEnd : _toEnd) = r;
}

// Only the first call counts. _completed is set before the callbacks run, so a call made from
// inside one of them returns at once.
void TransitionContext::completeTransition(bool didComplete)
{
    if (_completed)
        return;
    _completed = true;
    if (!didComplete)
        _cancelled = true;
    // The container may well be destroyed from here on, and there is no self-reference left for
    // that handler to drop.
    QObject::disconnect(_containerGone);
    // Locals keep this context and its animator alive to the end of the call.
    auto self = std::move(_self);
    auto animator = std::move(_animator);
    auto done = std::move(_done);
    // The done callback runs before the animator's animationEnded, so the animator hears of the
    // end once the owner has acted on it.
    if (done)
        done(didComplete);
    if (animator)
        animator->animationEnded(didComplete);
}

namespace transitions {

namespace {

// Forward, in a container 300 wide with a final frame at x 0, the incoming view travels from 300
// to 0 while the outgoing one shifts to -100. In reverse the incoming view starts at -100 and the
// outgoing one leaves to 300. The outgoing view may be missing; the incoming view and the
// container must exist.
class Slide : public AnimatedTransitioning {
public:
    explicit Slide(bool reverse) : _reverse(reverse) { }
    double transitionDuration(TransitionContext *) override { return 0.35; }
    void animateTransition(TransitionContext *ctx) override
    {
        View *from = ctx->viewForKey(TransitionContext::From);
        View *to = ctx->viewForKey(TransitionContext::To);
        const Rect toEnd
            = ctx->finalFrameForViewController(ctx->viewControllerForKey(TransitionContext::To));
        const double w = ctx->containerView()->width();
        const Rect fromStart = from ? from->frame() : Rect();
        if (_reverse) {
            // The returning view is uncovered from beneath, so the leaving one has to be in front.
            to->setFrame(toEnd.translated(-w / 3, 0));
            if (from)
                ctx->containerView()->bringSubviewToFront(from);
        } else {
            to->setFrame(toEnd.translated(w, 0));
        }
        QPointer<View> fromGuard = from;
        // The animation block captures locals by reference, so it relies on animate running it
        // before returning. The completion runs later and therefore captures copies, with a
        // guarded pointer for a view that may be gone by then.
        animate(
            ctx->containerView(), transitionDuration(ctx),
            [&] {
                to->setFrame(toEnd);
                if (from)
                    from->setFrame(fromStart.translated(_reverse ? w : -w / 3, 0));
            },
            [ctx, fromGuard, fromStart](bool) {
                // Undoes the slide before completing, so the done callback finds the outgoing view
                // back in its old frame.
                if (fromGuard)
                    fromGuard->setFrame(fromStart);
                // The raw context pointer is still valid here because the context holds itself
                // until completeTransition. A transition marked as cancelled meanwhile is reported
                // as not completed.
                ctx->completeTransition(!ctx->transitionWasCancelled());
            });
    }

private:
    bool _reverse;
};

// Presenting raises the incoming view from one container height below its final frame; dismissing
// lowers the outgoing view by the same distance and leaves it there. Only the moving view is
// touched, so only that one has to exist.
class Cover : public AnimatedTransitioning {
public:
    explicit Cover(bool dismiss) : _dismiss(dismiss) { }
    double transitionDuration(TransitionContext *) override { return 0.4; }
    void animateTransition(TransitionContext *ctx) override
    {
        View *from = ctx->viewForKey(TransitionContext::From);
        View *to = ctx->viewForKey(TransitionContext::To);
        const double h = ctx->containerView()->height();
        if (_dismiss) {
            const Rect start = from->frame();
            animate(
                ctx->containerView(), transitionDuration(ctx),
                [&] { from->setFrame(start.translated(0, h)); },
                [ctx](bool) { ctx->completeTransition(true); });
            return;
        }
        const Rect end
            = ctx->finalFrameForViewController(ctx->viewControllerForKey(TransitionContext::To));
        to->setFrame(end.translated(0, h));
        animate(
            ctx->containerView(), transitionDuration(ctx), [&] { to->setFrame(end); },
            [ctx](bool) { ctx->completeTransition(true); });
    }

private:
    bool _dismiss;
};

// Fades a single view, the outgoing one on dismissal and the incoming one otherwise. The view's
// own alpha is kept as the target: one at 0.8 fades in from 0 to 0.8, not to 1.
class Dissolve : public AnimatedTransitioning {
public:
    explicit Dissolve(bool dismiss) : _dismiss(dismiss) { }
    double transitionDuration(TransitionContext *) override { return 0.3; }
    void animateTransition(TransitionContext *ctx) override
    {
        View *moving = ctx->viewForKey(_dismiss ? TransitionContext::From : TransitionContext::To);
        const double alpha = moving->alpha();
        if (!_dismiss)
            moving->setAlpha(0);
        QPointer<View> guard = moving;
        animate(
            ctx->containerView(), transitionDuration(ctx),
            [&] { moving->setAlpha(_dismiss ? 0 : alpha); },
            [ctx, guard, alpha](bool) {
                // After a dismissal the view stands at alpha 0; restoring the old value lets it be
                // seen when shown again.
                if (guard)
                    guard->setAlpha(alpha);
                ctx->completeTransition(true);
            });
    }

private:
    bool _dismiss;
};

}  // namespace

std::shared_ptr<AnimatedTransitioning> slide(bool reverse)
{
    return std::make_shared<Slide>(reverse);
}

std::shared_ptr<AnimatedTransitioning> cover(bool dismiss)
{
    return std::make_shared<Cover>(dismiss);
}

std::shared_ptr<AnimatedTransitioning> crossDissolve(bool dismiss)
{
    return std::make_shared<Dissolve>(dismiss);
}

}  // namespace transitions

// Either function may be empty: the run methods skip it, and they also skip a piece whose context
// is null.
void TransitionCoordinator::animateAlongsideTransition(
    QObject *context, std::function<void()> animation, std::function<void()> completion)
{
    _pieces << Piece{context, std::move(animation), std::move(completion)};
}

// Runs the pieces in the order they were added and keeps them, since runCompletions goes through
// the same list afterwards.
void TransitionCoordinator::runAnimations()
{
    for (const Piece &piece : std::as_const(_pieces))
        if (piece.context && piece.animation)
            piece.animation();
}

void TransitionCoordinator::runCompletions()
{
    for (const Piece &piece : std::as_const(_pieces))
        if (piece.context && piece.completion)
            piece.completion();
}

// Without animation, an animator or a container, the done callback runs before this returns, so
// callers must be ready for that.
void runTransition(const std::shared_ptr<TransitionContext> &context,
    const std::shared_ptr<AnimatedTransitioning> &animator)
{
    if (!context->isAnimated() || !animator || !context->containerView()) {
        View *to = context->viewForKey(TransitionContext::To);
        if (to)
            to->setFrame(context->finalFrameForViewController(
                context->viewControllerForKey(TransitionContext::To)));
        context->completeTransition(true);
        return;
    }
    // This self-reference is a deliberate cycle: the animators hold only a raw pointer, and the
    // caller may drop its own reference as soon as this returns. completeTransition breaks the
    // cycle.
    context->_self = context;
    context->_animator = animator;
    // The animators' completions are bound to the container view; once it is gone they never
    // run, so the context lets go of itself instead of waiting for them forever.
    View *container = context->containerView();
    // The handler holds a weak pointer, so the connection itself does not keep the context alive.
    // On this path the done callback is not called by the handler.
    context->_containerGone = QObject::connect(container, &QObject::destroyed,
        QCoreApplication::instance(), [weak = std::weak_ptr<TransitionContext>(context)] {
            if (auto ctx = weak.lock()) {
                ctx->_self.reset();
                ctx->_animator.reset();
            }
        });
    // Started last, because an animator that completes at once must find the references and the
    // connection in place to release them.
    animator->animateTransition(context.get());
}

}  // namespace ui
