// Screen transitions: the context an animator works in, the animator and the delegate that
// supplies custom animators for presenting and dismissing.
#pragma once

#include "ui/Geometry.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ui {

class AnimatedTransitioning;
class View;
class ViewController;

// The stage of one transition: a container view holding both screens' views, where each view
// starts and ends, and the call that ends the transition.
class TransitionContext {
public:
    enum Key { From, To };

    TransitionContext(View *container, ViewController *from, ViewController *to, bool animated,
        std::function<void(bool completed)> done);

    View *containerView() const { return _container; }
    ViewController *viewControllerForKey(Key key) const;
    View *viewForKey(Key key) const;
    Rect initialFrameForViewController(ViewController *vc) const;
    Rect finalFrameForViewController(ViewController *vc) const;
    void setInitialFrame(ViewController *vc, const Rect &r);
    void setFinalFrame(ViewController *vc, const Rect &r);
    bool isAnimated() const { return _animated; }
    bool isInteractive() const { return _interactive; }
    void setInteractive(bool on) { _interactive = on; }
    bool transitionWasCancelled() const { return _cancelled; }
    // Interactive transitions say whether the user finished or cancelled before completing.
    void cancelInteractiveTransition() { _cancelled = true; }
    void finishInteractiveTransition() { _cancelled = false; }
    // Ends the transition; only the first call counts.
    void completeTransition(bool didComplete);
    bool isCompleted() const { return _completed; }

private:
    QPointer<View> _container;
    QPointer<ViewController> _from;
    QPointer<ViewController> _to;
    Rect _fromStart, _fromEnd, _toStart, _toEnd;
    bool _animated;
    bool _interactive = false;
    bool _cancelled = false;
    bool _completed = false;
    std::function<void(bool)> _done;
    // Held from the start of an animated transition until it completes or its container view
    // is destroyed (then nothing can complete it any more).
    std::shared_ptr<TransitionContext> _self;
    std::shared_ptr<AnimatedTransitioning> _animator;
    QMetaObject::Connection _containerGone;
    friend void runTransition(
        const std::shared_ptr<TransitionContext> &, const std::shared_ptr<AnimatedTransitioning> &);
};

// Animates one transition and calls the context's completeTransition when done.
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(TransitionContext *context) = 0;
    virtual void animateTransition(TransitionContext *context) = 0;
    virtual void animationEnded(bool completed) { Q_UNUSED(completed); }
};

// Supplies animators for a presented screen; no animator means the standard one.
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresentedController(
        ViewController *presented, ViewController *presenting, ViewController *source)
    {
        Q_UNUSED(presented);
        Q_UNUSED(presenting);
        Q_UNUSED(source);
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissedController(
        ViewController *dismissed)
    {
        Q_UNUSED(dismissed);
        return nullptr;
    }
};

// The standard animators.
namespace transitions {
// The incoming view slides in from the right over the outgoing one, which moves a third of
// the way left (reversed for a pop).
std::shared_ptr<AnimatedTransitioning> slide(bool reverse);
// The presented view rises from the bottom edge (falls back down when dismissed).
std::shared_ptr<AnimatedTransitioning> cover(bool dismiss);
// The incoming view fades in over the outgoing one (out, when dismissed).
std::shared_ptr<AnimatedTransitioning> crossDissolve(bool dismiss);
}  // namespace transitions

// Handed to screens when their window changes size: work to run inside the animation of the
// change and after it ends. Each piece runs only while its context object lives.
class TransitionCoordinator {
public:
    explicit TransitionCoordinator(double duration) : _duration(duration) { }

    double transitionDuration() const { return _duration; }
    void animateAlongsideTransition(
        QObject *context, std::function<void()> animation, std::function<void()> completion);

    // For the window driving the change.
    void runAnimations();
    void runCompletions();

private:
    struct Piece {
        QPointer<QObject> context;
        std::function<void()> animation;
        std::function<void()> completion;
    };
    double _duration;
    QList<Piece> _pieces;
};

// Runs one transition: an instant one completes before returning; an animated one asks the
// animator and completes when it says so.
void runTransition(const std::shared_ptr<TransitionContext> &context,
    const std::shared_ptr<AnimatedTransitioning> &animator);

}  // namespace ui
