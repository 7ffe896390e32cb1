/*
 * Runs a screen's life on top of Qt objects. The view is made on first use, and appearance moves
 * through four states in begin/end pairs that are passed on to the children whose views lie inside
 * it. Modal presentation works on the outermost container of a chain: one transition runs at a
 * time and later requests queue until it finishes. Presenting and dismissing both drive the same
 * begin/end pairs, then refresh the status bar from the screen on top. Links between screens are
 * QPointers, so a destroyed screen reads as null.
 */
#include "ui/ViewController.h"

// Application.h's inline window accessors need the complete type.
#include "ui/Window.h"

#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/Transition.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Used as the top layout guide of root and presented screens while the status bar shows; with a
// hidden bar the guide is 0.
constexpr double kStatusBarHeight = 20;
// One value for the whole process, written by setNeedsStatusBarAppearanceUpdate() and read through
// currentStatusBarStyle().
ViewController::StatusBarStyle g_statusBarStyle = ViewController::StatusBarStyle::Default;

// The view a screen makes for itself, telling the screen around its layout passes.
class ControllerView : public View {
public:
    // The pointer is weak because the view can outlive its controller: setView() leaves a replaced
    // view alive while it still has a superview.
    explicit ControllerView(ViewController *vc) : _vc(vc) { }
    void layoutSubviews() override
    {
        if (_vc)
            _vc->viewWillLayoutSubviews();
        // The controller is tested again afterwards, since laying out the subviews may run code
        // that destroys it.
        View::layoutSubviews();
        if (_vc)
            _vc->viewDidLayoutSubviews();
    }

private:
    QPointer<ViewController> _vc;
};

// Tells whether the presenter gets disappearance callbacks and is hidden. The test works by
// exclusion, so PageSheet, FormSheet and CurrentContext count as covering just like FullScreen.
bool coversPresenter(ViewController::ModalPresentationStyle s)
{
    using S = ViewController::ModalPresentationStyle;
    return s != S::OverFullScreen && s != S::OverCurrentContext && s != S::Custom;
}

}  // namespace

ViewController::ViewController(QObject *parent) : QObject(parent)
{
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(kMemoryWarningNotification), nullptr,
        [this](const sys::Notification &) { didReceiveMemoryWarning(); });
}

ViewController::~ViewController()
{
    // The name was stored when the view loaded, because metaObject() in this destructor would no
    // longer give the derived class. It is empty for a screen whose view was never asked for.
    emit deallocating(_className);
    // The presenter's link is cleared only if it still points here, so a newer presented screen is
    // not lost.
    if (_presenting && _presenting->_presented == this)
        _presenting->_presented = nullptr;
    if (_parent)
        _parent->_children.removeAll(this);
    // The view goes with its controller even while it sits in a superview. If it was destroyed
    // earlier, the QPointer is null and the delete does nothing.
    delete _view.data();
}

// Loads at most once per view: _view is set before viewDidLoad() runs, so that hook can call
// view() freely. A loadView() override must call setView() before it calls view(), or loading
// would start over inside itself.
View *ViewController::view()
{
    if (!_view) {
        if (_className.isEmpty())
            _className = QString::fromLatin1(metaObject()->className());
        loadView();
        // An override that sets no view gets the default one, so viewDidLoad() still finds a view.
        if (!_view)
            ViewController::loadView();
        viewDidLoad();
    }
    return _view;
}

void ViewController::loadView()
{
    auto *v = new ControllerView(this);
    v->setFrame(Screen::bounds());
    v->setBackgroundColor(Color::whiteColor());
    v->setAutoresizingMask(View::kFlexibleWidth | View::kFlexibleHeight);
    setView(v);
}

// Replaces the view without calling viewDidLoad(). A view set before the first use of view()
// therefore skips both loadView() and viewDidLoad().
void ViewController::setView(View *view)
{
    if (_view == view)
        return;
    // The old view may have been handed to another controller already; its owner is cleared only
    // if that is still this one.
    if (_view && _view->owningController() == this)
        _view->setOwningController(nullptr);
    // A view inside a superview is left to that superview. A loose one is deleted later, so code
    // still running in it can finish.
    if (_view && !_view->superview())
        _view->deleteLater();
    _view = view;
    if (_view)
        _view->setOwningController(this);
}

void ViewController::setTitle(const QString &title)
{
    _title = title;
    navigationItem()->setTitle(title);
    if (tabBarItem()->title().isEmpty() || tabBarItem()->title() == _title)
        tabBarItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!_navigationItem)
        _navigationItem = new NavigationItem(this);
    return _navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    // The QPointer turns null if an item given from outside is destroyed, and the next call then
    // makes a fresh one.
    if (!_tabBarItem)
        _tabBarItem = new TabBarItem(this);
    return _tabBarItem;
}

void ViewController::setTabBarItem(TabBarItem *item)
{
    // An item without a parent is adopted; one that has a parent keeps that owner.
    if (item && !item->parent())
        item->setParent(this);
    _tabBarItem = item;
    if (auto *tab = qobject_cast<TabBarController *>(_parent.data()))
        tab->tabItemsChanged();
}

void ViewController::setEdgesForExtendedLayout(int edges)
{
    _edges = edges;
    // Testing isViewLoaded() first keeps this setter from loading the parent's view.
    if (_parent && _parent->isViewLoaded())
        _parent->view()->setNeedsLayout();
}

void ViewController::setLayoutGuides(double top, double bottom)
{
    _topGuide = top;
    _bottomGuide = bottom;
    adjustScrollViewInsets();
}

// Adds only the change since the last call, so insets set by others survive. With 20 applied
// before, a new guide of 64 and an inset of 30, the top becomes 30 + (64 - 20) = 74.
void ViewController::adjustScrollViewInsets()
{
    if (!_adjustsInsets || !_view)
        return;
    // The view itself is tried first, then its first subview; scroll views placed deeper are not
    // found.
    auto *scroll = qobject_cast<ScrollView *>(_view.data());
    if (!scroll && !_view->subviews().isEmpty())
        scroll = qobject_cast<ScrollView *>(_view->subviews().first());
    if (!scroll || (_appliedTopInset == _topGuide && _appliedBottomInset == _bottomGuide))
        return;
    // Must be read before the insets change, since a new inset moves the resting position.
    const bool atTop = scroll->contentOffset().y() == scroll->minimumContentOffset().y();
    EdgeInsets in = scroll->contentInset();
    in.top += _topGuide - _appliedTopInset;
    in.bottom += _bottomGuide - _appliedBottomInset;
    EdgeInsets ind = scroll->scrollIndicatorInsets();
    ind.top += _topGuide - _appliedTopInset;
    ind.bottom += _bottomGuide - _appliedBottomInset;
    _appliedTopInset = _topGuide;
    _appliedBottomInset = _bottomGuide;
    scroll->setContentInset(in);
    scroll->setScrollIndicatorInsets(ind);
    // Content resting at the top stays at the (new) top.
    if (atTop)
        scroll->setContentOffset(Point(scroll->contentOffset().x(), -in.top));
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    // Climb to the bottom of the presentation chain first, so the result is the same whichever
    // screen asks.
    ViewController *vc = presentationRoot();
    while (vc->_presenting)
        vc = vc->_presenting->presentationRoot();
    // Then go up again: a covering presented screen wins, otherwise the child the container names.
    // A screen over a presenter that stays visible, such as OverFullScreen, is passed over and the
    // presenter's wishes stand.
    for (;;) {
        if (vc->_presented && coversPresenter(vc->_presented->_presentationStyle))
            vc = vc->_presented;
        else if (ViewController *c = vc->childViewControllerForStatusBarStyle())
            vc = c;
        else
            break;
    }
    g_statusBarStyle = vc->preferredStatusBarStyle();
    Application::shared().setStatusBarHidden(vc->prefersStatusBarHidden());
}

void ViewController::viewWillTransitionToSize(const Size &size, TransitionCoordinator *coordinator)
{
    for (ViewController *child : childViewControllers())
        child->viewWillTransitionToSize(size, coordinator);
    if (_presented)
        _presented->viewWillTransitionToSize(size, coordinator);
}

ViewController::StatusBarStyle ViewController::currentStatusBarStyle()
{
    return g_statusBarStyle;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> out;
    for (const auto &c : _children)
        if (c)
            out << c;
    return out;
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->_parent == this)
        return;
    if (child->_parent)
        child->removeFromParentViewController();
    // The child hears of the move while its parent link is still unset.
    // didMoveToParentViewController() is left to the caller, which should place the child's view
    // first because that method decides whether the child appears.
    child->willMoveToParentViewController(this);
    child->_parent = this;
    _children << child;
    if (child->parent() != this)
        child->setParent(this);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = _parent;
    if (!parent)
        return;
    // A screen leaving while on show disappears with it.
    if (_appearance == Appearance::Appeared || _appearance == Appearance::Appearing) {
        // Done before the links are cut, so the disappearance callbacks can still reach
        // navigationController() and the parent.
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    // Only containment ends here. The QObject parent stays, so the old container still deletes
    // this screen unless it is given another owner.
    parent->_children.removeAll(this);
    _parent = nullptr;
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController *parent)
{
    Q_UNUSED(parent);
}

void ViewController::didMoveToParentViewController(ViewController *parent)
{
    // A child placed into a screen already on show appears at once.
    if (parent && parent->_appearance == Appearance::Appeared
        && _appearance == Appearance::Disappeared
        && parent->childrenForAppearance().contains(this)) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    }
}

NavigationController *ViewController::navigationController() const
{
    // The search starts at the parent and takes the nearest match, so a navigation controller does
    // not find itself.
    for (ViewController *p = _parent; p; p = p->_parent)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = _parent; p; p = p->_parent)
        if (auto *tab = qobject_cast<TabBarController *>(p))
            return tab;
    return nullptr;
}

QList<ViewController *> ViewController::childrenForAppearance() const
{
    QList<ViewController *> out;
    // An unloaded screen has no children on show, and asking must not load its view.
    if (!_view)
        return out;
    for (const auto &c : _children)
        if (c && c->_view && c->_view->isDescendantOf(_view))
            out << c;
    return out;
}

// Repeating a direction does nothing, but the opposite one may interrupt: an Appearing screen can
// go straight to Disappearing. The screen's own callback runs before its children's.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (_appearance == Appearance::Appeared || _appearance == Appearance::Appearing)
            return;
        // Loads the view first, so viewDidLoad() comes before viewWillAppear().
        view();
        _appearance = Appearance::Appearing;
        _animatedAppearance = animated;
        viewWillAppear(animated);
    } else {
        if (_appearance == Appearance::Disappeared || _appearance == Appearance::Disappearing)
            return;
        _appearance = Appearance::Disappearing;
        _animatedAppearance = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *c : childrenForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

// Closes whichever direction was begun, reusing its animated flag. Without an open begin it
// returns early and leaves the moving and presenting flags alone.
void ViewController::endAppearanceTransition()
{
    if (_appearance == Appearance::Appearing) {
        _appearance = Appearance::Appeared;
        viewDidAppear(_animatedAppearance);
    } else if (_appearance == Appearance::Disappearing) {
        _appearance = Appearance::Disappeared;
        viewDidDisappear(_animatedAppearance);
    } else {
        return;
    }
    for (ViewController *c : childrenForAppearance())
        c->endAppearanceTransition();
    // Cleared last, so isBeingPresented() and its like still hold inside the did callbacks.
    _movingToParent = _movingFromParent = _beingPresented = _beingDismissed = false;
}

void ViewController::installAsRootOf(Window *window)
{
    if (!window)
        return;
    auto *old = qobject_cast<ViewController *>(window->rootViewController());
    if (old == this)
        return;
    const bool visible = !window->isHidden();
    // The old root is told before the views are swapped and finishes once its view is out of the
    // window, ahead of the new root's appearance.
    if (old && visible)
        old->beginAppearanceTransition(false, false);
    // The window becomes owner only of a screen that has none.
    if (!parent())
        setParent(window);
    View *v = view();
    window->setRootViewController(this, v);
    v->setFrame(window->bounds());
    setLayoutGuides(Application::shared().isStatusBarHidden() ? 0 : kStatusBarHeight, 0);
    if (old && visible) {
        if (old->_view && old->_view != v)
            old->_view->removeFromSuperview();
        old->endAppearanceTransition();
    }
    if (visible) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    } else {
        // Appears when the window is first shown.
        QPointer<ViewController> self = this;
        // Another root may have been installed by the time the signal comes, so the root is
        // checked again. Destroying this screen drops the connection.
        connect(window, &Window::becameKey, this, [this, window] {
            if (window->rootViewController() == this && _appearance == Appearance::Disappeared) {
                beginAppearanceTransition(true, false);
                endAppearanceTransition();
            }
        });
    }
    setNeedsStatusBarAppearanceUpdate();
}

ViewController *ViewController::presentedViewController() const
{
    // A child without a presentation of its own reports its container's, since presentations are
    // made on the outermost container.
    if (_presented)
        return _presented;
    return _parent ? _parent->presentedViewController() : nullptr;
}

ViewController *ViewController::presentingViewController() const
{
    if (_presenting)
        return _presenting;
    return _parent ? _parent->presentingViewController() : nullptr;
}

ViewController *ViewController::presentationRoot()
{
    ViewController *vc = this;
    while (vc->_parent)
        vc = vc->_parent;
    return vc;
}

void ViewController::transitionFinished()
{
    _transitioning = false;
    // One waiting call at a time: a call that starts a transition makes the rest wait again.
    while (!_queued.isEmpty() && !_transitioning) {
        // Taken off the queue before it runs, because the call may queue more work or finish a
        // transition itself.
        auto fn = _queued.takeFirst();
        fn();
    }
}

// A call from a nested child is moved to its outermost container, which becomes the presenter.
void ViewController::presentViewController(
    ViewController *vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    ViewController *root = presentationRoot();
    if (root->_transitioning) {
        // The screen may be destroyed while it waits; the request is then dropped and its
        // completion does not run. The root needs no guard because the queue is its own member.
        QPointer<ViewController> guard = vc;
        root->afterTransition([root, guard, animated, completion] {
            if (guard)
                root->doPresent(guard, animated, completion);
        });
        return;
    }
    root->doPresent(vc, animated, std::move(completion));
}

// A refused request, with a screen already presented or the view in no window, is logged and its
// completion is not called.
void ViewController::doPresent(ViewController *vc, bool animated, std::function<void()> completion)
{
    if (_presented) {
        sys::logWarning("ui", "Attempt to present %@ on %@ which is already presenting %@",
            vc->metaObject()->className(), metaObject()->className(),
            _presented->metaObject()->className());
        return;
    }
    Window *window = _view ? _view->window() : nullptr;
    if (!window) {
        sys::logWarning("ui", "Attempt to present %@ on %@ whose view is not in the window",
            vc->metaObject()->className(), metaObject()->className());
        return;
    }
    if (vc->_parent)
        vc->removeFromParentViewController();
    // The presenter owns the presented screen from here until the dismissal.
    if (vc->parent() != this)
        vc->setParent(this);
    _presented = vc;
    vc->_presenting = this;
    const bool covers = coversPresenter(vc->_presentationStyle);
    View *to = vc->view();
    to->setFrame(window->bounds());
    window->addSubview(to);
    vc->setLayoutGuides(Application::shared().isStatusBarHidden() ? 0 : kStatusBarHeight, 0);

    // Both flags go up before any callback, so a present on this screen from viewWillDisappear()
    // is queued, and runsOwnTransition() stays false for containers.
    _transitioning = true;
    _presentationRunning = true;
    vc->_beingPresented = true;
    // The presenter's will-disappear comes before the new screen's will-appear; at the end the new
    // screen's did-appear comes first.
    if (covers)
        beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);

    // Either screen can be destroyed during the animation. Without the presenter nothing more
    // runs, not even the completion.
    QPointer<ViewController> self = this;
    QPointer<ViewController> guard = vc;
    auto ctx = std::make_shared<TransitionContext>(
        window, this, vc, animated, [self, guard, covers, completion](bool) {
            if (!self)
                return;
            if (guard) {
                if (covers && self->_view)
                    self->_view->setHidden(true);
                guard->endAppearanceTransition();
            }
            if (covers)
                self->endAppearanceTransition();
            self->_presentationRunning = false;
            self->setNeedsStatusBarAppearanceUpdate();
            // _transitioning is still set here, so a present or dismiss that the completion asks
            // of this presenter is queued and starts in transitionFinished().
            if (completion)
                completion();
            self->transitionFinished();
        });
    std::shared_ptr<AnimatedTransitioning> animator;
    if (auto *d = vc->transitioningDelegate())
        animator = d->animationControllerForPresentedController(vc, this, this);
    // With no animator from the delegate, FlipHorizontal is shown as a cross-dissolve and the
    // remaining styles, PartialCurl included, slide as a cover.
    if (!animator)
        animator = vc->_transitionStyle == ModalTransitionStyle::CrossDissolve
                || vc->_transitionStyle == ModalTransitionStyle::FlipHorizontal
            ? transitions::crossDissolve(false)
            : transitions::cover(false);
    runTransition(ctx, animator);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *root = presentationRoot();
    // What this chain presented goes first, otherwise the chain itself. If A presents B and B
    // presents C, a call on A closes B and C, while a call on B or on C closes C. With neither
    // link nothing happens and the completion is not called.
    ViewController *presenter = root->_presented ? root : root->_presenting.data();
    if (!presenter)
        return;
    if (presenter->_transitioning) {
        QPointer<ViewController> guard = presenter;
        presenter->afterTransition([guard, animated, completion] {
            // Checked again because the transition it waited for may have been a dismissal that
            // left nothing to close.
            if (guard && guard->_presented)
                guard->doDismiss(animated, completion);
        });
        return;
    }
    presenter->doDismiss(animated, std::move(completion));
}

void ViewController::doDismiss(bool animated, std::function<void()> completion)
{
    ViewController *vc = _presented;
    if (!vc)
        return;
    // What the presented screen presented in turn goes first, at once.
    if (vc->_presented)
        vc->doDismiss(false, {});
    // Closing the nested screen first also brings a covered vc back from Disappeared; otherwise
    // its own disappearance below would be ignored.
    const bool covers = coversPresenter(vc->_presentationStyle);
    Window *window = vc->_view ? vc->_view->window() : nullptr;
    _transitioning = true;
    _presentationRunning = true;
    vc->_beingDismissed = true;
    // The presenter's view was hidden when the presentation ended, so it must show again before
    // the animation uncovers it.
    if (covers && _view)
        _view->setHidden(false);
    vc->beginAppearanceTransition(false, animated);
    if (covers)
        beginAppearanceTransition(true, animated);

    QPointer<ViewController> self = this;
    QPointer<ViewController> guard = vc;
    auto ctx = std::make_shared<TransitionContext>(
        window, vc, this, animated, [self, guard, covers, completion](bool) {
            if (!self)
                return;
            if (guard && guard->_view)
                guard->_view->removeFromSuperview();
            if (covers)
                self->endAppearanceTransition();
            // The link is cut after viewDidDisappear(), which can still ask
            // presentingViewController().
            if (guard) {
                guard->endAppearanceTransition();
                guard->_presenting = nullptr;
            }
            // Cleared before the status bar update, so the search settles on the presenter and not
            // on the screen that left.
            self->_presented = nullptr;
            self->_presentationRunning = false;
            self->setNeedsStatusBarAppearanceUpdate();
            if (completion)
                completion();
            // Tested after the completion, which can keep the screen alive by giving it another
            // parent. Otherwise it is deleted once control returns to the event loop.
            if (guard && guard->parent() == self)
                guard->deleteLater();
            self->transitionFinished();
        });
    if (_view)
        ctx->setFinalFrame(this, _view->frame());
    std::shared_ptr<AnimatedTransitioning> animator;
    if (auto *d = vc->transitioningDelegate())
        animator = d->animationControllerForDismissedController(vc);
    // Same choice as in doPresent(), with true selecting the dismissing direction.
    if (!animator)
        animator = vc->_transitionStyle == ModalTransitionStyle::CrossDissolve
                || vc->_transitionStyle == ModalTransitionStyle::FlipHorizontal
            ? transitions::crossDissolve(true)
            : transitions::cover(true);
    runTransition(ctx, animator);
}

}  // namespace ui
