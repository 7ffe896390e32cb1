/*
 * Keeps a stack of screens and shows the top one under a navigation bar. Pushes, pops and
 * replacements change _stack first and then call sync(), which compares the new top with _shown
 * and either swaps the views directly or starts transition(). The swipe back enters transition()
 * from interactivePan(), which moves the frames itself. Both kinds end in finishTransition(),
 * which settles _shown, the appearance callbacks, the bar and the children that left. Changes made
 * while a transition runs wait for it to end.
 */
#include "ui/NavigationController.h"

// Application.h's inline window accessors need the complete type.
#include "ui/Window.h"

#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/Transition.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFinishVelocity = 500;  // points per second to the right that complete a pop

// Refuses the swipe back at the root or while a transition runs.
class PopGate : public GestureDelegate {
public:
    explicit PopGate(NavigationController *nav) : _nav(nav) { }
    bool shouldBegin(GestureRecognizer *) override
    {
        // Only the stack's size is checked here; interactivePan() ignores a swipe that begins
        // during a transition.
        return _nav && _nav->viewControllers().size() > 1;
    }

private:
    QPointer<NavigationController> _nav;
};

}  // namespace

// The navigation controller's own view, which lays out the bar and the shown screen.
struct NavigationController::Interactive {
    QPointer<ViewController> from;
    QPointer<ViewController> to;
    std::shared_ptr<TransitionContext> context;
    // The resting frames of both screens, taken at the start. Each finger move is computed from
    // these and not from the previous frame, so errors do not add up.
    Rect fromStart;
    Rect toEnd;
    // The pop gesture gets this object's address as its delegate, so it is made once in the
    // constructor and not replaced.
    PopGate gate;
    // True from the start of a swipe until the finger lifts or the gesture is cancelled; the
    // closing animation runs with it already false.
    bool running = false;
    explicit Interactive(NavigationController *nav) : gate(nav) { }
};

void ScreenEdgePanGesture::touchBegan(const Touch &t)
{
    PanGesture::touchBegan(t);
    _origin = t.locationIn(view());
    // Only touches that start within kEdgeWidth of the left edge can become a swipe back.
    if (_origin.x() > kEdgeWidth)
        setState(State::Failed);
}

void ScreenEdgePanGesture::touchMoved(const Touch &t)
{
    if (state() == State::Possible && !isWaiting()) {
        const Point d = t.locationIn(view()) - _origin;
        // The direction is judged once, past the threshold and before the base class sees the
        // move. A drag of 30 right and 10 down goes on; 30 right and 40 down fails, as does any
        // move to the left, which leaves the touch to the screen's own scrolling.
        if (std::hypot(d.x(), d.y()) > kThreshold && (d.x() <= 0 || std::abs(d.y()) > d.x())) {
            setState(State::Failed);
            return;
        }
    }
    PanGesture::touchMoved(t);
}

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ContainerViewController(parent), _interactive(std::make_unique<Interactive>(this))
{
    // No view exists yet, so this push only records the root as shown; loadView() inserts its view
    // later.
    if (root)
        pushViewController(root, false);
}

// Defined here because the unique pointer can delete Interactive only where that type is complete.
NavigationController::~NavigationController() = default;

// Builds the bar before the first screen, whose view is then inserted below it. Screens pushed
// before the view was loaded are picked up here through the top of the stack.
void NavigationController::loadView()
{
    View *v = loadContainerView();
    _bar = createNavigationBar(v);
    _bar->setBackAction(this, [this] { popViewController(true); });
    _bar->setFrame(Rect(0, 0, v->width(), _bar->height()));
    // A bar hidden before the view existed stays hidden.
    _bar->setHidden(_barHidden);
    _popGesture = new ScreenEdgePanGesture(v);
    _popGesture->setDelegate(&_interactive->gate);
    _popGesture->addTarget(this, [this](GestureRecognizer *) { interactivePan(); });
    v->addGestureRecognizer(_popGesture);
    updateBar();
    if (ViewController *top = topViewController()) {
        // Set before the layout requested below, which places whatever _shown names.
        _shown = top;
        v->insertSubviewBelow(top->view(), _bar);
        noteBottomBar(top);
    }
    v->setNeedsLayout();
}

void NavigationController::viewWillAppear(bool animated)
{
    // Tells the delegate about a screen that came up with this controller and not through a
    // transition. _announced, which transition() sets as well, prevents telling it twice of the
    // same screen.
    if (_shown && _shown != _announced && !runsOwnTransition()) {
        _announced = _shown;
        _announcing = _shown;
        if (auto *d = delegate())
            d->willShowViewController(this, _shown, animated);
    }
    ContainerViewController::viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    ContainerViewController::viewDidAppear(animated);
    // Taken and cleared before the delegate is called, so each announcement is closed at most
    // once. If another screen was shown in the meantime, its own transition reports it.
    QPointer<ViewController> shown = _announcing;
    _announcing = nullptr;
    if (shown && shown == _shown)
        if (auto *d = delegate())
            d->didShowViewController(this, shown, animated);
}

NavigationBar *NavigationController::createNavigationBar(View *superview)
{
    return new NavigationBar(superview);
}

// Loads the view if needed, because loadView() is what creates the bar.
NavigationBar *NavigationController::navigationBar()
{
    if (!_bar)
        view();
    return _bar;
}

GestureRecognizer *NavigationController::interactivePopGestureRecognizer()
{
    view();
    return _popGesture;
}

// Skips screens that were destroyed elsewhere, so the positions used by the other methods count
// living screens and can differ from those in _stack.
QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : _stack)
        if (vc)
            out << vc;
    return out;
}

ViewController *NavigationController::topViewController() const
{
    for (auto it = _stack.crbegin(); it != _stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

// Follows the chain of presented screens to its end, and into a navigation controller found there.
// The comparison with itself stops the loop on a screen that reports itself as presented.
ViewController *NavigationController::visibleViewController() const
{
    ViewController *vc = presentedViewController();
    if (!vc)
        return topViewController();
    while (vc->presentedViewController() && vc->presentedViewController() != vc)
        vc = vc->presentedViewController();
    if (auto *nav = qobject_cast<NavigationController *>(vc))
        return nav->visibleViewController();
    return vc;
}

// A refused push logs a warning and leaves the stack as it was. An accepted one is in
// viewControllers() at once, even if its transition has to wait.
void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    if (!vc) {
        sys::logWarning("ui", "Pushing no screen: nothing pushed");
        return;
    }
    if (viewControllers().contains(vc)) {
        sys::logWarning("ui", "Pushing a screen that is already in the stack is not supported");
        return;
    }
    if (qobject_cast<NavigationController *>(vc)) {
        sys::logWarning("ui", "Pushing a navigation controller is not supported");
        return;
    }
    addChildViewController(vc);
    _stack << vc;
    sync(Operation::Push, animated);
}

// The root is never popped. The returned screen may already be marked for deletion by
// dropLeftScreens(), so it is good for immediate use but not for keeping.
ViewController *NavigationController::popViewController(bool animated)
{
    if (viewControllers().size() <= 1)
        return nullptr;
    ViewController *vc = topViewController();
    _stack.removeAll(vc);
    sync(Operation::Pop, animated);
    return vc;
}

// Popping A, B, C, D to B removes C and D and runs one transition, from D to B. A target that is
// already on top or not in the stack changes nothing and gives an empty list.
QList<ViewController *> NavigationController::popToViewController(ViewController *vc, bool animated)
{
    const QList<ViewController *> all = viewControllers();
    const int index = all.indexOf(vc);
    if (index < 0 || index == all.size() - 1)
        return {};
    const QList<ViewController *> removed = all.mid(index + 1);
    for (ViewController *r : removed)
        _stack.removeAll(r);
    sync(Operation::Pop, animated);
    return removed;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> all = viewControllers();
    return all.isEmpty() ? QList<ViewController *>{} : popToViewController(all.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &vcs, bool animated)
{
    const QList<ViewController *> old = viewControllers();
    ViewController *oldTop = old.isEmpty() ? nullptr : old.last();
    _stack.clear();
    for (ViewController *vc : vcs) {
        // Nulls and repeated screens are skipped, so each screen is in the stack once.
        if (!vc || _stack.contains(vc))
            continue;
        addChildViewController(vc);
        _stack << vc;
    }
    ViewController *top = topViewController();
    // Moving to a screen that lay below the old top reads as going back.
    const bool back = top && old.contains(top) && old.indexOf(top) < old.indexOf(oldTop);
    sync(back ? Operation::Pop : Operation::Push, animated);
}

// Brings what is shown in line with the stack. It takes its target from the stack when it runs,
// not when it was requested, so a delayed call whose top is already shown only tidies up.
void NavigationController::sync(Operation op, bool animated)
{
    if (isTransitioning()) {
        // The controller may be destroyed before the running transition ends.
        QPointer<NavigationController> self = this;
        afterTransition([self, op, animated] {
            if (self)
                self->sync(op, animated);
        });
        return;
    }
    ViewController *to = topViewController();
    ViewController *from = _shown;
    // Only screens below the top changed: no view moves, but the back title may differ and removed
    // screens have to go.
    if (to == from) {
        dropLeftScreens();
        updateBar();
        return;
    }
    const bool onShow
        = isViewLoaded() && (appearance() == Appearance::Appeared) && view()->window();
    if (!onShow) {
        // Off screen: the views swap without callbacks; the new top appears with this stack.
        if (from && from->isViewLoaded())
            from->view()->removeFromSuperview();
        // Must precede dropLeftScreens(), which spares the screen that _shown names.
        _shown = to;
        if (isViewLoaded() && to) {
            view()->insertSubviewBelow(to->view(), _bar);
            noteBottomBar(to);
            updateTabBar(false);
            layoutChild(to);
        }
        updateBar();
        dropLeftScreens();
        return;
    }
    transition(from, to, op, animated, false);
}

// The order matters: the transition is marked as running before the delegate or a screen is
// called, so that a push from such a callback is queued by sync(). An interactive call needs both
// screens, with the leaving one's view loaded.
void NavigationController::transition(
    ViewController *from, ViewController *to, Operation op, bool animated, bool interactive)
{
    setTransitioning();
    if (to)
        to->view();  // loaded before anyone hears of the move, as on the device
    noteBottomBar(to);
    _announced = to;
    if (auto *d = delegate())
        d->willShowViewController(this, to, animated);
    if (to)
        to->setMovingToParent(op == Operation::Push);
    // True for a screen that was popped, false for one merely covered by a push, which is still in
    // the stack.
    if (from)
        from->setMovingFromParent(!viewControllers().contains(from));
    // Each begin here is matched by an end in finishTransition().
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    if (to) {
        // In a pop the returning screen lies under the leaving one, which uncovers it as it slides
        // away. In a push the new screen goes directly below the bar and so above the old one.
        if (op == Operation::Pop && from && from->isViewLoaded())
            view()->insertSubviewBelow(to->view(), from->view());
        else
            view()->insertSubviewBelow(to->view(), _bar);
    }
    updateBar();
    updateTabBar(animated);
    if (to)
        layoutChild(to);

    // The completion can run after the controller or either screen is gone, so it holds only
    // guarded pointers.
    QPointer<NavigationController> self = this;
    QPointer<ViewController> fromGuard = from;
    QPointer<ViewController> toGuard = to;
    auto ctx = std::make_shared<TransitionContext>(
        view(), from, to, animated, [self, fromGuard, toGuard, animated](bool completed) {
            if (self)
                self->finishTransition(fromGuard, toGuard, completed, animated);
        });
    ctx->setInteractive(interactive);
    // Read after layoutChild(), so this is the frame in which the screen comes to rest.
    if (to)
        ctx->setFinalFrame(to, to->view()->frame());
    if (from && from->isViewLoaded())
        ctx->setInitialFrame(from, from->view()->frame());
    if (interactive) {
        _interactive->context = ctx;
        _interactive->from = from;
        _interactive->to = to;
        _interactive->fromStart = from->view()->frame();
        _interactive->toEnd = to->view()->frame();
        _interactive->running = true;
        // The returning screen starts a third of the width to the left, at about -107 for a width
        // of 320, and interactivePan() brings it in with the finger.
        to->view()->setFrame(_interactive->toEnd.translated(-view()->width() / 3, 0));
        return;
    }
    std::shared_ptr<AnimatedTransitioning> animator;
    // The delegate may supply its own animation; without one the standard slide runs, reversed for
    // a pop.
    if (auto *d = delegate())
        animator = d->animationControllerForOperation(this, op, from, to);
    if (!animator)
        animator = transitions::slide(op == Operation::Pop);
    runTransition(ctx, animator);
}

// Runs at the end of animated, unanimated and swiped transitions. If completed, the new screen
// becomes _shown; if cancelled, _shown still names the old one and only the callbacks have to be
// turned back.
void NavigationController::finishTransition(
    ViewController *from, ViewController *to, bool completed, bool animated)
{
    if (completed) {
        if (from && from->isViewLoaded() && from != to)
            from->view()->removeFromSuperview();
        _shown = to;
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
        if (auto *d = delegate())
            d->didShowViewController(this, to, animated);
    } else {
        // A cancelled swipe: the screen that was leaving stays, the other goes back off.
        if (to && to->isViewLoaded())
            to->view()->removeFromSuperview();
        if (from)
            from->setMovingFromParent(false);
        // Both screens were already told of the opposite move, so each gets a full reversed pair
        // of begin and end.
        if (from)
            from->beginAppearanceTransition(true, animated);
        if (to)
            to->beginAppearanceTransition(false, animated);
        if (to)
            to->endAppearanceTransition();
        if (from)
            from->endAppearanceTransition();
    }
    updateBar();
    updateTabBar(false);
    if (_shown)
        layoutChild(_shown);
    // Runs after _shown is settled, because a screen is kept if it is in the stack or shown.
    dropLeftScreens();
    setNeedsStatusBarAppearanceUpdate();
    // Comes last, when the views, the bar and the children already match the stack.
    transitionFinished();
}

// Keeps the value a screen had when it was first noted. Changing the flag later has no effect
// until the screen has left and is pushed again.
void NavigationController::noteBottomBar(ViewController *vc)
{
    if (vc && !_bottomBarWhenPushed.contains(vc))
        _bottomBarWhenPushed.insert(vc, vc->hidesBottomBarWhenPushed());
}

void NavigationController::dropLeftScreens()
{
    const QList<ViewController *> stack = viewControllers();
    // Forgotten with the screens that left, so a new screen at a freed address starts afresh.
    for (auto it = _bottomBarWhenPushed.begin(); it != _bottomBarWhenPushed.end();) {
        // The key may belong to a destroyed screen, so it is compared as an address and never
        // followed.
        const auto *vc = it.key();
        const bool kept = vc == _shown.data()
            || std::any_of(
                stack.cbegin(), stack.cend(), [vc](const ViewController *s) { return s == vc; });
        it = kept ? std::next(it) : _bottomBarWhenPushed.erase(it);
    }
    for (ViewController *vc : childViewControllers()) {
        if (stack.contains(vc) || vc == _shown)
            continue;
        vc->removeFromParentViewController();
        // A screen that got another parent is left to that owner. The others are deleted later and
        // not at once, since a pop is often called from the leaving screen's own code.
        if (vc->parent() == this)
            vc->deleteLater();
    }
}

void NavigationController::updateBar()
{
    if (!_bar)
        return;
    const QList<ViewController *> stack = viewControllers();
    ViewController *top = stack.isEmpty() ? nullptr : stack.last();
    // With a single screen there is no item below, and the bar shows no back button.
    ViewController *below = stack.size() > 1 ? stack.at(stack.size() - 2) : nullptr;
    _bar->setItems(
        top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr);
}

void NavigationController::updateTabBar(bool animated)
{
    if (auto *tab = qobject_cast<TabBarController *>(parentViewController()))
        tab->updateTabBarVisibility(animated);
}

// The root's flag is not asked. With A, B, C where only B hides the bottom bar, it stays hidden on
// C too and returns when B is popped.
bool NavigationController::wantsBottomBarHidden() const
{
    const QList<ViewController *> stack = viewControllers();
    for (int i = 1; i < stack.size(); ++i)
        if (_bottomBarWhenPushed.value(stack.at(i), stack.at(i)->hidesBottomBarWhenPushed()))
            return true;
    return false;
}

void NavigationController::setBottomBar(double height, bool translucent)
{
    if (_bottomBar == height && _bottomTranslucent == translucent)
        return;
    _bottomBar = height;
    _bottomTranslucent = translucent;
    // During a transition the values are only stored; finishTransition() lays the shown screen out
    // with them.
    if (_shown && !isTransitioning())
        layoutChild(_shown);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == _barHidden)
        return;
    _barHidden = hidden;
    // Before the view exists only the flag is kept, and loadView() applies it.
    if (!isViewLoaded())
        return;
    NavigationBar *bar = navigationBar();
    const Rect shown(0, 0, view()->width(), bar->height());
    // A bar sliding in has to be visible before it moves; one sliding out is hidden only after the
    // animation.
    if (!hidden)
        bar->setHidden(false);
    if (animated) {
        bar->setFrame(hidden ? shown : shown.translated(0, -shown.height()));
        QPointer<NavigationBar> guard = bar;
        // The first block captures locals by reference, so it depends on animate() running it
        // before returning. The second reads _barHidden and not the argument, so the latest call
        // decides if the bar was toggled meanwhile.
        animate(
            this, 0.25,
            [&] { bar->setFrame(hidden ? shown.translated(0, -shown.height()) : shown); },
            [this, guard](bool) {
                if (guard)
                    guard->setHidden(_barHidden);
            });
    } else {
        bar->setHidden(hidden);
    }
    if (_shown)
        layoutChild(_shown);
}

void NavigationController::layoutContent()
{
    NavigationBar *bar = _bar;
    if (!bar)  // a layout pass while the view is still being built
        return;
    const double statusInset = Application::shared().isStatusBarHidden() ? 0 : 20;
    bar->setStatusBarInset(statusInset);
    bar->setFrame(Rect(0, 0, view()->width(), statusInset + NavigationBar::kBarHeight));
    // Screens are inserted and moved during transitions; the bar has to end up above them.
    view()->bringSubviewToFront(bar);
    // While a transition runs, the frames of the screens belong to its animation.
    if (_shown && !isTransitioning())
        layoutChild(_shown);
}

// Places a screen below or under the bars and sets guides for the part they cover. In a view 568
// high with bars of 64 and 49, a screen extending under both gets the full height and guides of 64
// and 49. One extending under neither starts at 64, is 568 - 49 - 64 = 455 high and gets guides of
// 0.
void NavigationController::layoutChild(ViewController *vc)
{
    if (!isViewLoaded() || !vc)
        return;
    const Rect b = view()->bounds();
    const double statusInset = Application::shared().isStatusBarHidden() ? 0 : 20;
    const double barBottom = _barHidden ? statusInset : statusInset + NavigationBar::kBarHeight;
    // With the bar hidden the screen starts at the very top, and its guide is just the status
    // bar's height.
    const bool underTop = _barHidden
        || ((vc->edgesForExtendedLayout() & kEdgeTop)
            && (navigationBar()->isTranslucent() || vc->extendedLayoutIncludesOpaqueBars()));
    const bool underBottom = (vc->edgesForExtendedLayout() & kEdgeBottom)
        && (_bottomTranslucent || vc->extendedLayoutIncludesOpaqueBars());
    const double top = underTop ? 0 : barBottom;
    const double bottom = underBottom ? b.height() : b.height() - _bottomBar;
    vc->view()->setFrame(Rect(0, top, b.width(), bottom - top));
    vc->setLayoutGuides(underTop ? barBottom : 0, underBottom ? _bottomBar : 0);
}

ViewController *NavigationController::childViewControllerForStatusBarStyle() const
{
    // The stack changes before the views do, so during a transition this is already the incoming
    // screen.
    return topViewController();
}

// Called on the pop gesture's state changes. The start takes the top screen off the stack and
// opens an interactive transition, moves place both screens by the finger, and the end decides
// whether to finish the pop or put the screen back.
void NavigationController::interactivePan()
{
    using State = GestureRecognizer::State;
    Interactive &in = *_interactive;
    const State state = _popGesture->state();
    if (state == State::Began) {
        if (isTransitioning() || viewControllers().size() < 2
            || appearance() != Appearance::Appeared)
            return;
        ViewController *from = topViewController();
        _stack.removeAll(from);
        transition(from, topViewController(), Operation::Pop, true, true);
        return;
    }
    // Covers a start that was refused above and a screen destroyed during the swipe.
    if (!in.running || !in.from || !in.to) {
        if (state == State::Ended || state == State::Cancelled)
            in.running = false;
        return;
    }
    const double w = view()->width();
    // Dragging left of the starting point counts as no movement.
    const double dx = std::clamp(_popGesture->translationIn(view()).x(), 0.0, w);
    const double progress = w > 0 ? dx / w : 1;
    if (state == State::Changed) {
        in.from->view()->setFrame(in.fromStart.translated(dx, 0));
        // The lower screen moves at a third of the finger's speed. With a width of 300 and a drag
        // of 120, progress is 0.4, the upper screen is at 120 and the lower at -100 * 0.6 = -60.
        in.to->view()->setFrame(in.toEnd.translated(-w / 3 * (1 - progress), 0));
        return;
    }
    if (state != State::Ended && state != State::Cancelled)
        return;
    in.running = false;
    const double v = _popGesture->velocityIn(view()).x();
    // A fast flick to the right finishes at any progress: 0.2 at 700 points per second pops. Past
    // the middle the pop finishes unless flicked back, so 0.6 at -600 is cancelled. A gesture
    // cancelled from outside never pops.
    const bool finish = state == State::Ended
        && (v > kFinishVelocity || (progress > 0.5 && v > -kFinishVelocity));
    // Taken out of the shared state, so the next swipe starts with a fresh context while the
    // closing animation holds this one.
    auto ctx = in.context;
    in.context.reset();
    QPointer<ViewController> from = in.from;
    QPointer<ViewController> to = in.to;
    const Rect fromStart = in.fromStart;
    const Rect toEnd = in.toEnd;
    if (finish)
        ctx->finishInteractiveTransition();
    else
        ctx->cancelInteractiveTransition();
    // The time follows the distance left: finishing at 0.6 takes 0.2 * 0.4 + 0.05 = 0.13 seconds,
    // and the constant keeps a nearly complete move from jumping.
    animate(
        this, 0.2 * (finish ? 1 - progress : progress) + 0.05,
        [&] {
            from->view()->setFrame(finish ? fromStart.translated(w, 0) : fromStart);
            to->view()->setFrame(finish ? toEnd : toEnd.translated(-w / 3, 0));
        },
        [this, ctx, finish, from, fromStart](bool) {
            // The leaving view gets its resting frame back in both cases, so a screen that is
            // shown again is not left beyond the right edge.
            if (from && from->isViewLoaded())
                from->view()->setFrame(fromStart);
            // A cancelled pop puts the screen back on top before the callbacks run.
            if (!finish && from)
                _stack << from;
            // Leads to finishTransition(), whose updateBar() reads the stack as restored above.
            ctx->completeTransition(finish);
        });
}

}  // namespace ui
