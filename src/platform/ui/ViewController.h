// A screen: a lazily loaded view, appearance callbacks in the platform's order, child screens,
// bar items, layout guides, status-bar wishes and modal presentation.
#pragma once

#include "ui/Application.h"
#include "ui/Geometry.h"
#include "ui/Transition.h"
#include "ui/WeakDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;
class Window;

class ViewController : public QObject {
    Q_OBJECT
public:
    enum RectEdge {
        kEdgeNone = 0,
        kEdgeTop = 1,
        kEdgeLeft = 2,
        kEdgeBottom = 4,
        kEdgeRight = 8,
        kEdgeAll = 15
    };
    // BlackOpaque is the old systems' (before 7) dark bar with light text.
    enum class StatusBarStyle { Default, LightContent, BlackOpaque };
    // Orientation masks, as the platform numbers them.
    enum InterfaceOrientationMask {
        kOrientationMaskPortrait = 2,
        kOrientationMaskPortraitUpsideDown = 4,
        kOrientationMaskLandscapeRight = 8,
        kOrientationMaskLandscapeLeft = 16,
        kOrientationMaskLandscape = 24,
        kOrientationMaskAll = 30,
        kOrientationMaskAllButUpsideDown = 26
    };
    enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
    enum class ModalPresentationStyle {
        FullScreen,
        PageSheet,
        FormSheet,
        CurrentContext,
        Custom,
        OverFullScreen,
        OverCurrentContext
    };
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    static constexpr const char *kMemoryWarningNotification
        = "UIApplicationDidReceiveMemoryWarningNotification";

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first use (loadView, then viewDidLoad).
    View *view();
    bool isViewLoaded() const { return _view; }
    void setView(View *view);
    void loadViewIfNeeded() { view(); }

    QString title() const { return _title; }
    // Also the navigation item's title, and the tab item's when it has none.
    virtual void setTitle(const QString &title);
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();
    void setTabBarItem(TabBarItem *item);

    bool hidesBottomBarWhenPushed() const { return _hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool on) { _hidesBottomBar = on; }
    int edgesForExtendedLayout() const { return _edges; }
    void setEdgesForExtendedLayout(int edges);
    bool extendedLayoutIncludesOpaqueBars() const { return _includesOpaque; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { _includesOpaque = on; }
    // The first scroll view of the view gets insets that keep its content clear of the bars.
    bool automaticallyAdjustsScrollViewInsets() const { return _adjustsInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { _adjustsInsets = on; }
    // How far the bars above and below reach into the view.
    double topLayoutGuide() const { return _topGuide; }
    double bottomLayoutGuide() const { return _bottomGuide; }

    // Status bar wishes; containers ask their visible child.
    virtual StatusBarStyle preferredStatusBarStyle() const { return _statusBarStyle; }
    virtual bool prefersStatusBarHidden() const { return _statusBarHidden; }
    void setPreferredStatusBarStyle(StatusBarStyle s) { _statusBarStyle = s; }
    // How the status bar should animate when this screen's wishes change it.
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const
    {
        return StatusBarAnimation::Fade;
    }
    void setPrefersStatusBarHidden(bool h) { _statusBarHidden = h; }
    virtual ViewController *childViewControllerForStatusBarStyle() const { return nullptr; }
    // What the screen would allow if the device turned; the app itself stays in portrait.
    virtual bool shouldAutorotate() const { return true; }
    virtual int supportedInterfaceOrientations() const { return kOrientationMaskAllButUpsideDown; }
    // Records the wishes of the screen on top as the status bar's look.
    void setNeedsStatusBarAppearanceUpdate();
    static StatusBarStyle currentStatusBarStyle();

    // The window is about to take `size` (the desktop's stand-in for a rotation): the base
    // passes the news on to the child screens and to the presented one. Overrides call it.
    virtual void viewWillTransitionToSize(const Size &size, TransitionCoordinator *coordinator);

    // Containment.
    ViewController *parentViewController() const { return _parent; }
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController *parent);
    virtual void didMoveToParentViewController(ViewController *parent);
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // Modal presentation: a full-screen style hides the presenter's view once the presented
    // view covers it. The completion runs after the last callback.
    void presentViewController(
        ViewController *vc, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presented, or this screen when it was presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;
    ModalTransitionStyle modalTransitionStyle() const { return _transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle s) { _transitionStyle = s; }
    ModalPresentationStyle modalPresentationStyle() const { return _presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle s) { _presentationStyle = s; }
    TransitioningDelegate *transitioningDelegate() const { return _transitioningDelegate.get(); }
    void setTransitioningDelegate(TransitioningDelegate *d) { _transitioningDelegate = d; }

    // Facts valid inside the appearance callbacks.
    bool isMovingToParentViewController() const { return _movingToParent; }
    bool isMovingFromParentViewController() const { return _movingFromParent; }
    bool isBeingPresented() const { return _beingPresented; }
    bool isBeingDismissed() const { return _beingDismissed; }
    Appearance appearance() const { return _appearance; }

    // Containers drive their children's appearance with these; each begin is ended once.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    void setMovingToParent(bool on) { _movingToParent = on; }
    void setMovingFromParent(bool on) { _movingFromParent = on; }

    // Set by containers as they lay out their children.
    void setLayoutGuides(double top, double bottom);

    // Makes this screen the window's root: its view fills the window and appears.
    void installAsRootOf(Window *window);

    // Whatever the object's class name is at load time, for logs of destruction.
    QString className() const { return _className; }

signals:
    // Emitted from the destructor with the class name the screen had.
    void deallocating(const QString &className);

protected:
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void didReceiveMemoryWarning() { }
    // The children that share this screen's appearance: by default those whose views lie in
    // this view; containers name their visible child.
    virtual QList<ViewController *> childrenForAppearance() const;
    // The controller's own transitions must not overlap; work waits for the one running.
    bool isTransitioning() const { return _transitioning; }
    // A transition of the container's own children (a push, a tab change), not a modal
    // presentation it makes or closes: only then does it time its children's appearance itself.
    bool runsOwnTransition() const { return _transitioning && !_presentationRunning; }
    void setTransitioning() { _transitioning = true; }
    void afterTransition(std::function<void()> fn) { _queued << std::move(fn); }
    // Ends the running transition and starts what waited for it.
    void transitionFinished();

public:
    // The layout hooks of a loaded default view.
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

private:
    friend class ViewControllerPresentation;
    void adjustScrollViewInsets();
    ViewController *presentationRoot();
    void doPresent(ViewController *vc, bool animated, std::function<void()> completion);
    void doDismiss(bool animated, std::function<void()> completion);

    QPointer<View> _view;
    QString _title;
    QString _className;
    NavigationItem *_navigationItem = nullptr;
    QPointer<TabBarItem> _tabBarItem;
    bool _hidesBottomBar = false;
    int _edges = kEdgeAll;
    bool _includesOpaque = false;
    bool _adjustsInsets = true;
    double _topGuide = 0;
    double _bottomGuide = 0;
    double _appliedTopInset = 0;
    double _appliedBottomInset = 0;
    StatusBarStyle _statusBarStyle = StatusBarStyle::Default;
    bool _statusBarHidden = false;

    QPointer<ViewController> _parent;
    QList<QPointer<ViewController>> _children;

    QPointer<ViewController> _presented;
    QPointer<ViewController> _presenting;
    ModalTransitionStyle _transitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle _presentationStyle = ModalPresentationStyle::FullScreen;
    WeakDelegate<TransitioningDelegate> _transitioningDelegate;
    bool _transitioning = false;
    bool _presentationRunning = false;
    QList<std::function<void()>> _queued;

    bool _movingToParent = false;
    bool _movingFromParent = false;
    bool _beingPresented = false;
    bool _beingDismissed = false;
    Appearance _appearance = Appearance::Disappeared;
    bool _animatedAppearance = false;
};

}  // namespace ui
