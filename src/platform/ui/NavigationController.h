// A stack of screens under a navigation bar: push, pop and stack edits with sliding
// transitions, a delegate, and the swipe from the left edge that goes back.
#pragma once

#include "ui/ContainerViewController.h"
#include "ui/Gesture.h"

#include <QHash>

namespace ui {

class AnimatedTransitioning;
class NavigationBar;
class NavigationController;

// Told as screens come on top; may supply its own animator. Every operation is optional.
class NavigationControllerDelegate {
public:
    enum class Operation { None, Push, Pop };
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController *, ViewController *, bool animated)
    {
        Q_UNUSED(animated);
    }
    virtual void didShowViewController(NavigationController *, ViewController *, bool animated)
    {
        Q_UNUSED(animated);
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForOperation(
        NavigationController *, Operation op, ViewController *from, ViewController *to)
    {
        Q_UNUSED(op);
        Q_UNUSED(from);
        Q_UNUSED(to);
        return nullptr;
    }
};

// A pan that starts only at the left edge of its view and moves right.
class ScreenEdgePanGesture : public PanGesture {
    Q_OBJECT
public:
    explicit ScreenEdgePanGesture(QObject *parent = nullptr) : PanGesture(parent) { }
    void touchBegan(const Touch &t) override;
    void touchMoved(const Touch &t) override;
    static constexpr double kEdgeWidth = 24;

private:
    Point _origin;
};

class NavigationController : public ContainerViewController {
    Q_OBJECT
public:
    using Operation = NavigationControllerDelegate::Operation;

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    // The stack takes the screen (as a child); pushing one already in it does nothing.
    void pushViewController(ViewController *vc, bool animated);
    // Popped screens are deleted once their transition ends unless given a new parent by then.
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *vc, bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    void setViewControllers(const QList<ViewController *> &vcs, bool animated = false);
    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The top screen, or what it (or the stack) presents over it.
    ViewController *visibleViewController() const;

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return _barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    GestureRecognizer *interactivePopGestureRecognizer();

    NavigationControllerDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(NavigationControllerDelegate *d) { _delegate = d; }

    // Whether a screen in the stack above the root hides the tab bar: each as its
    // hidesBottomBarWhenPushed was when it came on top, whatever it set since.
    bool wantsBottomBarHidden() const;
    // The tab bar's height under this stack (0 when hidden) and whether content shows through.
    void setBottomBar(double height, bool translucent);

    ViewController *childViewControllerForStatusBarStyle() const override;

protected:
    void loadView() override;
    // A top screen that came without a transition (the stack's first showing, or a stack
    // changed while off screen) is announced to the delegate as the stack appears.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The bar the stack shows, made once as the view loads; a subclass may give its own kind.
    virtual NavigationBar *createNavigationBar(View *superview);

private:
    void layoutContent() override;
    void layoutChild(ViewController *vc);
    void sync(Operation op, bool animated);
    void transition(
        ViewController *from, ViewController *to, Operation op, bool animated, bool interactive);
    void finishTransition(ViewController *from, ViewController *to, bool completed, bool animated);
    void dropLeftScreens();
    void noteBottomBar(ViewController *vc);
    void updateBar();
    void updateTabBar(bool animated);
    void interactivePan();

    QList<QPointer<ViewController>> _stack;
    NavigationBar *_bar = nullptr;
    bool _barHidden = false;
    double _bottomBar = 0;
    bool _bottomTranslucent = true;
    WeakDelegate<NavigationControllerDelegate> _delegate;
    ScreenEdgePanGesture *_popGesture = nullptr;
    struct Interactive;
    std::unique_ptr<Interactive> _interactive;
    // The top screen the delegate last heard of, and one whose did-show is still owed.
    QPointer<ViewController> _announced;
    QPointer<ViewController> _announcing;
    QHash<const ViewController *, bool> _bottomBarWhenPushed;
};

}  // namespace ui
