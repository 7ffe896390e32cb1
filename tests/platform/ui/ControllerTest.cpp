// Screens and their containers: appearance order for push, pop, present, dismiss and tab
// switches, stack edits, the swipe back, bars and custom transitions.
#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/BadgeView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/Transition.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Logs its life with the facts the platform gives inside each callback.
class LogScreen : public ViewController {
public:
    // The name doubles as the screen's title, which lets the bar and delegate tests read it back
    // through title(). The log is only borrowed and the destructor writes to it, so it has to
    // outlive the screen.
    LogScreen(const QString &name, QStringList *log) : _name(name), _log(log) { setTitle(name); }
    // Logging the end of life into the same list as the callbacks lets a test check when a screen
    // is deleted relative to its last callback, not just that it is.
    ~LogScreen() override { *_log << _name + " dealloc"; }

protected:
    void viewDidLoad() override { *_log << _name + " load"; }
    // The animated flag is ignored here and in the three callbacks below, so a log line tells
    // nothing about animation. The facts are read while the callback runs, because they describe
    // the move in progress.
    void viewWillAppear(bool) override { *_log << _name + " willAppear" + facts(); }
    void viewDidAppear(bool) override { *_log << _name + " didAppear" + facts(); }
    void viewWillDisappear(bool) override { *_log << _name + " willDisappear" + facts(); }
    void viewDidDisappear(bool) override { *_log << _name + " didDisappear" + facts(); }
    void didReceiveMemoryWarning() override { *_log << _name + " memoryWarning"; }

public:
    void viewWillTransitionToSize(const Size &size, TransitionCoordinator *coordinator) override
    {
        // The base step runs first so that children and presented screens log before this one.
        // Moving it below the log line would reverse the order that the window size test expects.
        ViewController::viewWillTransitionToSize(size, coordinator);
        *_log << QStringLiteral("%1 willTransition %2 from %3")
                     .arg(_name)
                     .arg(size.width())
                     .arg(view()->bounds().width());
        // Both closures go to the coordinator, with this screen as their first argument. The width
        // is read when the closure runs, not when it is registered: for a change from 375 to 667
        // the line above logs "from 375", while this one logs "alongside 667".
        coordinator->animateAlongsideTransition(
            this,
            [this] { *_log << _name + " alongside " + QString::number(view()->bounds().width()); },
            [this] { *_log << _name + " completed"; });
    }

private:
    // Builds a suffix from the flags that hold at this moment, each with its own leading space and
    // in a fixed order. With no flag set it is empty, so a root screen logs plain "A willAppear",
    // while a pushed one logs "B willAppear moving-to".
    QString facts() const
    {
        QString f;
        if (isMovingToParentViewController())
            f += " moving-to";
        if (isMovingFromParentViewController())
            f += " moving-from";
        if (isBeingPresented())
            f += " presented";
        if (isBeingDismissed())
            f += " dismissed";
        return f;
    }
    QString _name;
    QStringList *_log;
};

// Members are destroyed in reverse order: the window first, then the log, then the clock. Screens
// that die with the window can therefore still write to the log, and the virtual clock is still in
// place while they do. Keep the declarations in this order.
class Controllers : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    // Hands over the lines logged since the last call and empties the log, so each expectation
    // covers just one step. Tests also call it without using the result, to drop the lines of
    // their setup.
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    testsupport::VirtualClockScope clock;
    QStringList log;  // outlives the window, whose screens log their end
    Window window;
};

}  // namespace

// Follows one screen through push and pop, taking the log before and after each animation so that
// the "will" and "did" halves are checked apart.
TEST_F(Controllers, PushAndPopCallInThePlatformsOrderAndThePoppedScreenGoes)
{
    auto *a = new LogScreen("A", &log);
    auto *nav = new NavigationController(a);
    nav->installAsRootOf(&window);
    EXPECT_EQ(take(), QStringList({"A load", "A willAppear", "A didAppear"}));

    // A QPointer turns null when its object is deleted. The controller deletes the popped screen,
    // so a plain pointer could not show that at the end of the test.
    QPointer<LogScreen> b = new LogScreen("B", &log);
    nav->pushViewController(b, true);
    // Mid-animation only the "will" halves have run.
    EXPECT_EQ(take(), QStringList({"B load", "A willDisappear", "B willAppear moving-to"}));
    // The stack changes as soon as the push is asked for. Only the views and the "did" callbacks
    // wait for the animation.
    EXPECT_EQ(nav->topViewController(), b);
    test::finishAnimations();
    EXPECT_EQ(take(), QStringList({"A didDisappear", "B didAppear moving-to"}));
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>({a, b}));
    EXPECT_EQ(b->navigationController(), nav);
    // A covered screen stays in the stack, but its view is taken out of the view tree once the
    // push has finished.
    EXPECT_FALSE(a->view()->superview());

    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(take(), QStringList({"B willDisappear moving-from", "A willAppear"}));
    test::finishAnimations();
    EXPECT_EQ(take(), QStringList({"B didDisappear moving-from", "A didAppear"}));
    // The popped screen is not deleted inside the transition. It is still alive when the "did"
    // lines are logged and goes once pending events are processed, which is why "B dealloc" comes
    // in a list of its own.
    testsupport::processEvents();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(take(), QStringList({"B dealloc"}));
    // Popping the root does nothing.
    EXPECT_EQ(nav->popViewController(false), nullptr);
}

TEST_F(Controllers, StackEditsKeepTheStackAndShowOnlyTheNewTop)
{
    // The root is created inline, so the test later fetches it back from the stack when it needs
    // it for a new one.
    auto *nav = new NavigationController(new LogScreen("A", &log));
    nav->installAsRootOf(&window);
    auto *b = new LogScreen("B", &log);
    auto *c = new LogScreen("C", &log);
    nav->pushViewController(b, false);
    nav->pushViewController(b, false);  // the same screen twice is refused
    nav->pushViewController(c, false);
    // Four screens were offered, A, B, B and C, and three are held: the repeated B neither adds an
    // entry nor moves the one already there.
    EXPECT_EQ(nav->viewControllers().size(), 3);
    take();

    // Going back two screens: only the leaving top and the new top hear of it.
    const auto removed = nav->popToRootViewController(false);
    // The removed screens come back in stack order, the lowest first, and not in the order they
    // would be popped one by one.
    EXPECT_EQ(removed, QList<ViewController *>({b, c}));
    EXPECT_EQ(take(),
        QStringList({"C willDisappear moving-from", "A willAppear", "C didDisappear moving-from",
            "A didAppear"}));

    // A whole new stack whose top is new reads as a push.
    QPointer<LogScreen> d = new LogScreen("D", &log);
    QPointer<LogScreen> e = new LogScreen("E", &log);
    auto *root = nav->viewControllers().first();
    // The root is kept, while D and E are new. E is on top and was not in the old stack, so it
    // gets the "moving-to" fact of a pushed screen.
    nav->setViewControllers({root, d, e}, true);
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), e);
    EXPECT_TRUE(take().contains("E didAppear moving-to"));
    EXPECT_FALSE(d->isViewLoaded());  // never shown
    // D has been in the stack without a view until now. Popping to it removes E, which is deleted
    // once events are processed.
    nav->popToViewController(d, false);
    EXPECT_EQ(nav->topViewController(), d);
    testsupport::processEvents();
    EXPECT_TRUE(e.isNull());

    // Animated pushes asked for while one runs happen one after the other.
    auto *f = new LogScreen("F", &log);
    auto *g = new LogScreen("G", &log);
    nav->pushViewController(f, true);
    nav->pushViewController(g, true);
    // Both pushes are already in the stack although the first animation has barely begun, so
    // callers can rely on the top screen without waiting.
    EXPECT_EQ(nav->topViewController(), g);
    test::finishAnimations();
    // The second push starts its animation only after the first has ended, so one round of
    // finishing may not cover both.
    test::finishAnimations();
    EXPECT_EQ(nav->viewControllers().last(), g);
    // After both pushes just the last screen's view hangs in the controller's own view. F was on
    // top only in passing, and its view must be gone again.
    EXPECT_TRUE(g->view()->superview() == nav->view());
    EXPECT_FALSE(f->view()->superview());
}

TEST_F(Controllers, NavigationBarShowsTitlesItemsAndBackButton)
{
    auto *a = new LogScreen("首页", &log);
    auto *nav = new NavigationController(a);
    nav->installAsRootOf(&window);
    NavigationBar *bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "首页");
    EXPECT_TRUE(bar->backButton()->isHidden());

    bool tapped = false;
    auto *b = new LogScreen("详情", &log);
    auto *save = new BarButtonItem(QStringLiteral("保存"));
    // The action is tied to the window as its context object, and the lambda sets a local flag, so
    // the tap has to happen before the test returns.
    save->setAction(&window, [&tapped](BarButtonItem *) { tapped = true; });
    b->navigationItem()->setRightBarButtonItem(save);
    nav->pushViewController(b, false);
    EXPECT_EQ(bar->titleLabel()->text(), "详情");
    ASSERT_FALSE(bar->backButton()->isHidden());
    // With no back item set, the back button takes the title of the screen below, not that of the
    // screen on show.
    EXPECT_EQ(bar->backButton()->title(), "首页");
    ASSERT_EQ(bar->rightViews().size(), 1);
    EXPECT_TRUE(test::tap(bar->rightViews().first()));
    EXPECT_TRUE(tapped);

    // The back title lies wholly inside its button (a widget clips what sticks out), for a
    // short title and for one that the bar cuts to a third of its width.
    auto titleInside = [bar] {
        // Changing an item only marks the bar for layout. Without this call the frames read below
        // could still be those of the previous title.
        bar->layoutIfNeeded();
        Button *back = bar->backButton();
        const Rect title = back->titleLabel()->frame();
        // The title's frame is in the button's own coordinates, so the button spans from 0 to its
        // bounds width. The tiny allowance absorbs floating-point rounding at the right edge.
        return title.left() >= 0 && title.right() <= back->bounds().width() + 1e-9;
    };
    EXPECT_TRUE(titleInside());
    a->navigationItem()->setBackBarButtonItem(
        new BarButtonItem(QStringLiteral("返回机构管理的首页和全部课程")));
    EXPECT_TRUE(titleInside());
    // The bar is 375 wide, so the long title may give the button at most 125.
    EXPECT_LE(bar->backButton()->frame().width(), 375.0 / 3);

    // The back item of the screen below names the back button; a hidden back button hides.
    a->navigationItem()->setBackBarButtonItem(new BarButtonItem(QStringLiteral("返回")));
    EXPECT_EQ(bar->backButton()->title(), "返回");
    EXPECT_TRUE(titleInside());
    b->navigationItem()->setHidesBackButton(true);
    EXPECT_TRUE(bar->backButton()->isHidden());
    // The button has to be back on show because the test taps it further down.
    b->navigationItem()->setHidesBackButton(false);

    // A content view under a translucent bar learns how far the bar reaches.
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));
    // The view fills all 667 of the height and lies partly under the bar, so the guide reports the
    // 64 that the bar covers.
    EXPECT_EQ(b->topLayoutGuide(), 64);
    b->setEdgesForExtendedLayout(ViewController::kEdgeNone);
    nav->view()->layoutIfNeeded();
    // Without extended edges the view starts below the bar: it sits at 64 and keeps 667 - 64 = 603
    // of the height. Nothing covers it any more, so its guide drops to 0.
    EXPECT_EQ(b->view()->frame(), Rect(0, 64, 375, 603));
    EXPECT_EQ(b->topLayoutGuide(), 0);
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(bar->isHidden());
    // With the bar gone there is nothing to stay below, so the view gets the full height back even
    // though its extended edges are still switched off.
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));
    nav->setNavigationBarHidden(false);

    EXPECT_TRUE(test::tap(bar->backButton()));
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), a);

    // Hidden before its view loads: the bar never shows.
    auto *early = new NavigationController(new ViewController);
    early->setNavigationBarHidden(true);
    EXPECT_TRUE(early->navigationBar()->isHidden());
    // This controller was never installed in a window, so nothing else deletes it and the test has
    // to.
    delete early;
}

TEST_F(Controllers, AnItemOwnsTheTitleViewNoBarShows)
{
    // Set on a screen that never reaches a bar, replaced, or left behind by a deeper screen:
    // the title view goes with its item. One the bar shows stays the bar's until it leaves.
    QPointer<View> unshown;
    {
        NavigationItem item;
        unshown = new View();
        item.setTitleView(unshown);
    }
    // The item was destroyed at the end of the block and took the view with it, as no bar had
    // taken the view over.
    EXPECT_TRUE(unshown.isNull());

    auto *a = new LogScreen("首页", &log);
    QPointer<View> below = new Label();
    a->navigationItem()->setTitleView(below);
    auto *nav = new NavigationController(a);
    nav->installAsRootOf(&window);
    EXPECT_NE(below->superview(), nullptr);
    auto *b = new LogScreen("详情", &log);
    nav->pushViewController(b, false);
    ASSERT_FALSE(below.isNull());
    // The push puts B's title in the bar. A's title view leaves the view tree but stays alive,
    // because A is still in the stack and may show it again.
    EXPECT_EQ(below->superview(), nullptr);
    // The new stack leaves A out, so A is deleted, then its item, then the title view. Screens are
    // deleted late, hence the event processing before the check.
    nav->setViewControllers({b}, false);
    test::finishAnimations();
    testsupport::processEvents();
    EXPECT_TRUE(below.isNull());
}

TEST_F(Controllers, SwipeFromTheLeftEdgeGoesBackUnlessRefusedOrCancelled)
{
    auto *nav = new NavigationController(new LogScreen("A", &log));
    nav->installAsRootOf(&window);
    auto *b = new LogScreen("B", &log);
    nav->pushViewController(b, false);
    take();

    // A short drag that comes back is cancelled: B stays on top and appears again.
    ASSERT_TRUE(test::drag(nav->view(), Point(4, 300), Point(60, 300), 6, 0.5));
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), b);
    // The cancelled swipe still leaves the calls balanced. A was told it would appear, so it is
    // told that it disappears, and it never gets a didAppear. B gets a willAppear and didAppear to
    // answer its willDisappear, without the moving fact, since it never left the stack.
    EXPECT_EQ(take(),
        QStringList({"B willDisappear moving-from", "A willAppear", "B willAppear",
            "A willDisappear", "A didDisappear", "B didAppear"}));

    // A drag starting mid-screen is no swipe back.
    ASSERT_TRUE(test::drag(nav->view(), Point(150, 300), Point(360, 300), 6, 0.2));
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), b);

    // A delegate may refuse it.
    struct Refuse : GestureDelegate {
        bool shouldBegin(GestureRecognizer *) override { return false; }
    } refuse;
    // The controller's own delegate is kept so that it can be put back. The last swipe needs it,
    // and the refusing one is a local that ends with this test.
    GestureDelegate *standard = nav->interactivePopGestureRecognizer()->delegate();
    nav->interactivePopGestureRecognizer()->setDelegate(&refuse);
    // The drag itself reports success although the swipe is refused. The unchanged top screen is
    // what proves the refusal.
    ASSERT_TRUE(test::drag(nav->view(), Point(4, 300), Point(300, 300), 6, 0.2));
    test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), b);
    take();

    nav->interactivePopGestureRecognizer()->setDelegate(standard);
    // The same start as the cancelled drag, but it covers 296 of the 375, so the pop goes through.
    ASSERT_TRUE(test::drag(nav->view(), Point(4, 300), Point(300, 300), 6, 0.2));
    test::finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // Only the first four lines are compared, so the log may go on, for instance with B's
    // deletion, without failing the test.
    EXPECT_EQ(take().mid(0, 4),
        QStringList({"B willDisappear moving-from", "A willAppear", "B didDisappear moving-from",
            "A didAppear"}));
}

TEST_F(Controllers, PresentAndDismissCallInOrderAndRunCompletions)
{
    auto *a = new LogScreen("A", &log);
    a->installAsRootOf(&window);
    take();
    QPointer<LogScreen> b = new LogScreen("B", &log);
    bool presented = false;
    a->presentViewController(b, true, [&] { presented = true; });
    EXPECT_EQ(take(), QStringList({"B load", "A willDisappear", "B willAppear presented"}));
    EXPECT_FALSE(presented);
    test::finishAnimations();
    // The order differs from a push. Here the arriving screen hears didAppear before the leaving
    // one hears didDisappear, while after a push the leaving screen hears first. Dismissing below
    // follows the presentation's order.
    EXPECT_EQ(take(), QStringList({"B didAppear presented", "A didDisappear"}));
    EXPECT_TRUE(presented);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // The covered presenter is hidden and not taken out of the view tree, unlike a screen covered
    // by a push.
    EXPECT_TRUE(a->view()->isHidden());

    // A second presentation on a presenting screen is refused.
    auto *c = new LogScreen("C", &log);
    a->presentViewController(c, false);
    EXPECT_EQ(a->presentedViewController(), b);
    // The refused screen was never taken over, so it still belongs to the test. Deleting it logs a
    // line, which the next call drops.
    delete c;
    take();

    bool dismissed = false;
    // Here the presented screen dismisses itself. Further down the presenter is asked instead, and
    // both ways close the same presentation.
    b->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), QStringList({"B willDisappear dismissed", "A willAppear"}));
    test::finishAnimations();
    EXPECT_EQ(take(), QStringList({"A didAppear", "B didDisappear dismissed"}));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(a->view()->isHidden());
    testsupport::processEvents();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(take(), QStringList({"B dealloc"}));

    // Over-full-screen leaves the presenter on show: it hears nothing.
    auto *d = new LogScreen("D", &log);
    // Both styles are set before presenting, since the style decides whether the presenter is
    // hidden and told that it disappears.
    d->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
    d->setModalTransitionStyle(ViewController::ModalTransitionStyle::CrossDissolve);
    a->presentViewController(d, false);
    EXPECT_EQ(take(), QStringList({"D load", "D willAppear presented", "D didAppear presented"}));
    EXPECT_FALSE(a->view()->isHidden());
    a->dismissViewController(false);
    EXPECT_EQ(take(), QStringList({"D willDisappear dismissed", "D didDisappear dismissed"}));
}

TEST_F(Controllers, ScreensInsideAPresentedStackDismissTheWholeStack)
{
    auto *a = new LogScreen("A", &log);
    a->installAsRootOf(&window);
    auto *inner = new LogScreen("I", &log);
    auto *nav = new NavigationController(inner);
    a->presentViewController(nav, false);
    // The stack is what was presented, yet a screen inside it finds the presenter through its
    // container.
    EXPECT_EQ(inner->presentingViewController(), a);
    take();
    inner->dismissViewController(false);
    // The inner screen logs no "dismissed" fact: it disappears because the stack around it is
    // dismissed, not because it was presented itself.
    EXPECT_EQ(
        take(), QStringList({"I willDisappear", "A willAppear", "A didAppear", "I didDisappear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

namespace {
// Records what the context gives and completes after its own short animation.
class FadeAnimator : public AnimatedTransitioning {
public:
    // The same log as the screens use, so the animator's lines fall in sequence with their
    // callbacks.
    QStringList *log;
    explicit FadeAnimator(QStringList *l) : log(l) { }
    double transitionDuration(TransitionContext *) override { return 0.5; }
    // Starts the arriving view transparent and fades it in. The transition is over only when
    // completeTransition is called, here from the animation's completion; without that call the
    // "did" callbacks and animationEnded would not follow.
    void animateTransition(TransitionContext *ctx) override
    {
        View *to = ctx->viewForKey(TransitionContext::To);
        *log << QStringLiteral("animate container=%1 to-in-container=%2")
                    .arg(ctx->containerView() != nullptr)
                    .arg(to->superview() == ctx->containerView());
        // Set outside the animation block, so it applies at once and gives the fade its starting
        // point.
        to->setAlpha(0);
        animate(
            ctx->containerView(), 0.5, [to] { to->setAlpha(1); },
            [ctx](bool) { ctx->completeTransition(true); });
    }
    void animationEnded(bool completed) override
    {
        *log << QStringLiteral("ended %1").arg(completed);
    }
};
// Hands out the one shared animator it holds, whichever screens are asked about. The test fills it
// in before the presentation starts.
struct CustomDelegate : TransitioningDelegate {
    std::shared_ptr<AnimatedTransitioning> animator;
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresentedController(
        ViewController *, ViewController *, ViewController *) override
    {
        return animator;
    }
};
}  // namespace

TEST_F(Controllers, CustomTransitionAnimatorRunsInTheContextAndEndsThePresentation)
{
    auto *a = new LogScreen("A", &log);
    a->installAsRootOf(&window);
    auto *b = new LogScreen("B", &log);
    CustomDelegate delegate;
    delegate.animator = std::make_shared<FadeAnimator>(&log);
    b->setTransitioningDelegate(&delegate);
    take();
    a->presentViewController(b, true);
    EXPECT_EQ(take(),
        QStringList({"B load", "A willDisappear", "B willAppear presented",
            "animate container=1 to-in-container=1"}));
    test::advance(0.25);
    // Halfway through the 0.5 fade the alpha on display is somewhere in the middle. The wide band
    // from 0.2 to 0.8 leaves room for an easing curve, where an exact 0.5 would demand a linear
    // one.
    EXPECT_GT(b->view()->presentationAlpha(), 0.2);
    EXPECT_LT(b->view()->presentationAlpha(), 0.8);
    EXPECT_TRUE(log.isEmpty());
    // Together with the first step this makes 0.55, just beyond the 0.5 fade, so its completion
    // has run.
    test::advance(0.3);
    // Both screens hear their "did" callbacks before the animator is told that the transition
    // ended. The 1 is the true passed to completeTransition.
    EXPECT_EQ(take(), QStringList({"B didAppear presented", "A didDisappear", "ended 1"}));
}

TEST_F(Controllers, TabSwitchesCallInOrderAndTheDelegateMayRefuse)
{
    auto *tabs = new TabBarController();
    auto *navA = new NavigationController(new LogScreen("A", &log));
    auto *b = new LogScreen("B", &log);
    navA->tabBarItem()->setTitle("首页");
    b->tabBarItem()->setTitle("我");
    tabs->setViewControllers({navA, b});
    tabs->installAsRootOf(&window);
    // Only the selected tab loads its view; B is silent until it is chosen.
    EXPECT_EQ(take(), QStringList({"A load", "A willAppear", "A didAppear"}));

    struct Gate : TabBarControllerDelegate {
        bool allow = true;
        QStringList selected;
        bool shouldSelectViewController(TabBarController *, ViewController *) override
        {
            return allow;
        }
        void didSelectViewController(TabBarController *, ViewController *vc) override
        {
            selected << vc->tabBarItem()->title();
        }
    } gate;
    tabs->setDelegate(&gate);
    gate.allow = false;
    // The tap reaches the button and counts as delivered even though the delegate refuses. The
    // refusal shows in the unchanged index and the empty log.
    EXPECT_TRUE(test::tap(tabs->tabBar()->buttonAt(1)));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(log.isEmpty());
    gate.allow = true;
    EXPECT_TRUE(test::tap(tabs->tabBar()->buttonAt(1)));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(gate.selected, QStringList({"我"}));
    // B loads only after A has been told it will disappear. Neither screen logs a moving fact,
    // because a tab change shows and hides screens without moving them in or out of a parent.
    EXPECT_EQ(take(),
        QStringList(
            {"A willDisappear", "B load", "B willAppear", "A didDisappear", "B didAppear"}));
    // From code: no delegate.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(gate.selected.size(), 1);
    EXPECT_EQ(
        take(), QStringList({"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
}

TEST_F(Controllers, TabBarHidesUnderPushedScreensThatAskAndShowsBadges)
{
    auto *tabs = new TabBarController();
    auto *nav = new NavigationController(new LogScreen("A", &log));
    nav->tabBarItem()->setTitle("消息");
    tabs->setViewControllers({nav, new LogScreen("B", &log)});
    tabs->installAsRootOf(&window);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // The screen reaches under the tab bar, and the guide tells it how much of its lower edge the
    // bar covers.
    EXPECT_EQ(nav->topViewController()->bottomLayoutGuide(), 49);

    nav->tabBarItem()->setBadgeNumber(5);
    EXPECT_FALSE(tabs->tabBar()->badgeAt(0)->isHidden());
    EXPECT_EQ(tabs->tabBar()->badgeAt(0)->value(), "5");
    nav->tabBarItem()->setBadgeValue("new");
    EXPECT_EQ(tabs->tabBar()->badgeAt(0)->value(), "new");
    // Zero hides the badge instead of showing "0", and it also replaces the text set just before.
    nav->tabBarItem()->setBadgeNumber(0);
    EXPECT_TRUE(tabs->tabBar()->badgeAt(0)->isHidden());

    auto *detail = new LogScreen("D", &log);
    // This has to be set before the push, because the wish is read when the screen comes on top.
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
    test::finishAnimations();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(detail->bottomLayoutGuide(), 0);
    // Screens pushed above it keep the bar hidden.
    nav->pushViewController(new LogScreen("E", &log), false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    nav->popToRootViewController(true);
    test::finishAnimations();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// A screen may change its own wish once covered (a hub that stops hiding the bar as it leaves):
// the bar follows what each screen asked when it came on top.
TEST_F(Controllers, TheTabBarFollowsWhatEachScreenAskedWhenItCameOnTop)
{
    auto *tabs = new TabBarController();
    auto *nav = new NavigationController(new LogScreen("A", &log));
    tabs->setViewControllers({nav, new LogScreen("B", &log)});
    tabs->installAsRootOf(&window);
    auto *hub = new LogScreen("H", &log);
    hub->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(hub, true);
    test::finishAnimations();
    ASSERT_TRUE(tabs->tabBar()->isHidden());
    auto *page = new LogScreen("P", &log);
    page->setHidesBottomBarWhenPushed(false);
    nav->pushViewController(page, true);
    test::finishAnimations();
    // The hub withdraws its wish while the page covers it. The pop brings it back on top, but the
    // bar goes by what it asked when it was pushed, so the bar hides and the guide is 0.
    hub->setHidesBottomBarWhenPushed(false);
    nav->popViewController(true);
    test::finishAnimations();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(hub->bottomLayoutGuide(), 0);
    // Pushed again (after leaving the stack) it is asked afresh.
    nav->popViewController(false);
    // The root now on top never asked to hide the bar, so the bar is back at once, as the pop was
    // not animated.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    testsupport::processEvents();
    auto *again = new LogScreen("G", &log);
    again->setHidesBottomBarWhenPushed(false);
    nav->pushViewController(again, false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// The screens on show under a modal hear of it, however deep in containers they sit: the top
// of the selected tab's stack disappears as the modal covers it and appears as it closes.
TEST_F(Controllers, AModalOverTabsAndStacksReachesTheScreenOnShow)
{
    auto *tabs = new TabBarController();
    auto *nav = new NavigationController(new LogScreen("A", &log));
    tabs->setViewControllers({nav, new LogScreen("T", &log)});
    tabs->installAsRootOf(&window);
    auto *b = new LogScreen("B", &log);
    nav->pushViewController(b, false);
    test::finishAnimations();
    take();

    auto *m = new LogScreen("M", &log);
    b->presentViewController(m, true);
    EXPECT_EQ(take(), QStringList({"M load", "B willDisappear", "M willAppear presented"}));
    test::finishAnimations();
    // The modal is presented from the innermost screen, and the calls come in the same order as
    // for a plain presentation without containers.
    EXPECT_EQ(take(), QStringList({"M didAppear presented", "B didDisappear"}));
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Disappeared);

    m->dismissViewController(true);
    EXPECT_EQ(take(), QStringList({"M willDisappear dismissed", "B willAppear"}));
    test::finishAnimations();
    EXPECT_EQ(take(), QStringList({"B didAppear", "M didDisappear dismissed"}));
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Appeared);

    // A push and a tab change after it still call in order.
    nav->pushViewController(new LogScreen("C", &log), false);
    test::finishAnimations();
    EXPECT_EQ(take(),
        QStringList({"C load", "B willDisappear", "C willAppear moving-to", "B didDisappear",
            "C didAppear moving-to"}));
    tabs->setSelectedIndex(1);
    // C stays in its stack when the tab changes, so it disappears without a moving fact, although
    // it logged one on being pushed just before.
    EXPECT_EQ(take(),
        QStringList(
            {"C willDisappear", "T load", "T willAppear", "C didDisappear", "T didAppear"}));
}

// A stack's delegate hears of the top screen as the stack first appears, before that screen's
// own will-appear and after its did-appear, without animation, as it does of a push; a stack
// that appears again with the same top says nothing new.
TEST_F(Controllers, AStacksDelegateHearsOfTheTopScreenAsTheStackFirstAppears)
{
    struct Shows : NavigationControllerDelegate {
        // Starts out null and is used without a check, so it must be set before the delegate is
        // attached.
        QStringList *log = nullptr;
        void willShowViewController(
            NavigationController *, ViewController *vc, bool animated) override
        {
            *log << QStringLiteral("willShow %1%2").arg(vc->title(), animated ? " animated" : "");
        }
        void didShowViewController(
            NavigationController *, ViewController *vc, bool animated) override
        {
            *log << QStringLiteral("didShow %1%2").arg(vc->title(), animated ? " animated" : "");
        }
    };
    Shows homeShows;
    Shows otherShows;
    homeShows.log = otherShows.log = &log;
    auto *tabs = new TabBarController();
    auto *home = new NavigationController(new LogScreen("A", &log));
    auto *other = new NavigationController(new LogScreen("O", &log));
    home->setDelegate(&homeShows);
    other->setDelegate(&otherShows);
    tabs->setViewControllers({home, other});
    tabs->installAsRootOf(&window);
    // The view loads before the delegate is told, so a delegate can already work with the screen's
    // view in willShow.
    EXPECT_EQ(
        take(), QStringList({"A load", "willShow A", "A willAppear", "A didAppear", "didShow A"}));

    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(),
        QStringList({"A willDisappear", "O load", "willShow O", "O willAppear", "A didDisappear",
            "O didAppear", "didShow O"}));
    tabs->setSelectedIndex(0);
    EXPECT_EQ(
        take(), QStringList({"O willDisappear", "A willAppear", "O didDisappear", "A didAppear"}));

    // A push is announced by its transition, once.
    home->pushViewController(new LogScreen("B", &log), true);
    test::finishAnimations();
    // The filter keeps the lines containing "Show", which are the delegate's alone, and so leaves
    // the appearance callbacks out of the comparison.
    EXPECT_EQ(take().filter(QStringLiteral("Show")),
        QStringList({"willShow B animated", "didShow B animated"}));

    // A stack changed while off screen announces its new top when it shows again.
    other->setViewControllers({new LogScreen("P", &log)}, false);
    // The stack is in the tab that is not selected, so replacing its screens announces nothing
    // yet. The news is held back until the tab is chosen below.
    EXPECT_TRUE(take().filter(QStringLiteral("Show")).isEmpty());
    tabs->setSelectedIndex(1);
    const QStringList shows = take().filter(QStringLiteral("Show"));
    EXPECT_EQ(shows, QStringList({"willShow P", "didShow P"}));
}

TEST_F(Controllers, ChildScreensShareTheParentsAppearanceAndHearOfMoves)
{
    auto *parent = new LogScreen("P", &log);
    parent->installAsRootOf(&window);
    take();
    auto *child = new LogScreen("C", &log);
    // The usual sequence for a child: add the controller, add its view, then tell it that the move
    // is done. The parent is already on show, so the child appears straight away.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(take(), QStringList({"C load", "C willAppear", "C didAppear"}));
    EXPECT_EQ(parent->childViewControllers(), QList<ViewController *>({child}));

    auto *b = new LogScreen("B", &log);
    parent->presentViewController(b, false);
    // In each half the parent hears first and its child right after, so the child's calls are
    // nested within the same step as the parent's.
    EXPECT_EQ(take(),
        QStringList({"B load", "P willDisappear", "C willDisappear", "B willAppear presented",
            "B didAppear presented", "P didDisappear", "C didDisappear"}));
    parent->dismissViewController(false);
    take();

    // Removal mirrors the adding: the child is warned first, then its view goes, then the link to
    // the parent. The child hears both disappearance calls exactly once over the three steps.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(take(), QStringList({"C willDisappear", "C didDisappear"}));
    EXPECT_EQ(child->parentViewController(), nullptr);

    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ViewController::kMemoryWarningNotification));
    // Other screens that are still alive may log the warning too, so the test looks only for the
    // parent's line.
    EXPECT_TRUE(take().contains("P memoryWarning"));
}

TEST_F(Controllers, AWindowSizeChangeReachesEveryScreenBeforeAndAlongsideTheResize)
{
    auto *parent = new LogScreen("P", &log);
    parent->installAsRootOf(&window);
    auto *child = new LogScreen("C", &log);
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    parent->presentViewController(new LogScreen("B", &log), false);
    take();

    // Each screen runs the base step (which tells its children and what it presents) first.
    window.transitionToSize(Size(667, 375));
    // Children come first, then the presented screen, then the parent itself. The alongside
    // closures run in the order they were registered, and already see the new width before any
    // time has passed.
    EXPECT_EQ(take(),
        QStringList({"C willTransition 667 from 375", "B willTransition 667 from 375",
            "P willTransition 667 from 375", "C alongside 667", "B alongside 667",
            "P alongside 667"}));
    test::advance(Window::kSizeTransitionDuration / 2);
    EXPECT_TRUE(take().isEmpty());
    // The two steps add up to the whole duration plus 0.001, so that rounding cannot leave the
    // animation just short of its end.
    test::advance(Window::kSizeTransitionDuration / 2 + 0.001);
    EXPECT_EQ(take(), QStringList({"C completed", "B completed", "P completed"}));
    EXPECT_EQ(window.bounds().size(), Size(667, 375));
    // The same size again is no change.
    window.transitionToSize(Size(667, 375));
    EXPECT_TRUE(take().isEmpty());
}
