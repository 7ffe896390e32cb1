// The base screen's hooks and titles, its bar buttons, and the swipe-back switches of the app's
// navigation stack, driven through a navigation controller that behaves as the app's does.
#include "framework/BaseViewController.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewControllerBarButtonItem.h"
#include "framework/ZQNavBar.h"
#include "framework/ZQNavigationChildAppearance.h"
#include "framework/ZQNavigationInteractiveTransition.h"

#include "sys/Device.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The app's navigation controller as far as these screens rely on it: ZQNavBar, its own
// delegate, one transition object, the swipe's delegate set after every push, and the three
// switch points (will show, did show, a screen's appearance).
class AppLikeNavigationController final : public ui::NavigationController,
                                          public ui::NavigationControllerDelegate,
                                          public ZQNavigationChildAppearance {
public:
    // The delegate is set before the first push, so the callbacks of that push already arrive
    // here. A null root leaves the stack empty, to be filled through setViewControllers.
    explicit AppLikeNavigationController(ui::ViewController *root)
    {
        setDelegate(this);
        if (root)
            pushViewController(root, false);
    }
    // Created on first use and then shared. The gesture asks this same object whether it may
    // begin, so the switches would have no effect on a second one.
    ZQNavigationInteractiveTransition *transition()
    {
        if (!_transition)
            _transition = std::make_unique<ZQNavigationInteractiveTransition>();
        return _transition.get();
    }
    // This hides the base method; it isn't marked as an override. Code that fills the stack
    // another way, such as setViewControllers, must set the gesture's delegate itself.
    void pushViewController(ui::ViewController *vc, bool animated)
    {
        ui::NavigationController::pushViewController(vc, animated);
        interactivePopGestureRecognizer()->setDelegate(transition());
    }
    void willShowViewController(
        ui::NavigationController *, ui::ViewController *vc, bool animated) override
    {
        Q_UNUSED(animated);
        // Despite its name this turns the swipe off, so no swipe can begin while another
        // transition runs. One of the two later switch points decides whether it comes back on.
        transition()->startInteractiveTransition();
        // The cast finds the protocol on whatever screen is coming. A screen without it leaves the
        // bar as it was.
        if (auto *screen = dynamic_cast<NavigationBarShouldHiddenProtocol *>(vc))
            setNavigationBarHidden(screen->shouldHiddenNavigationBar(), true);
    }
    void didShowViewController(
        ui::NavigationController *, ui::ViewController *vc, bool animated) override
    {
        Q_UNUSED(animated);
        // value(0) gives null for an empty stack, where indexing would fail. On the root there is
        // nothing to go back to, so the swipe stays off; the call in the other branch, with "Not"
        // in its name, is the one that allows it.
        if (viewControllers().value(0) == vc)
            transition()->setInteractiveTransition();
        else
            transition()->setNotInteractiveTransition();
    }
    // The third switch point, called by a screen when it appears. It reaches the same decision as
    // didShowViewController, so the order in which the two arrive doesn't matter.
    void childViewDidAppear(ui::ViewController *screen) override
    {
        ++childAppearances;
        // Both conditions are needed: a screen that isn't in this stack also differs from the
        // first entry, and with a single entry the swipe has to remain off.
        if (viewControllers().value(0) != screen && viewControllers().size() > 1)
            transition()->setNotInteractiveTransition();
        else
            transition()->setInteractiveTransition();
    }
    // Counts appearances reported by the screens, so a test can tell that they found this
    // controller.
    int childAppearances = 0;

protected:
    ui::NavigationBar *createNavigationBar(ui::View *superview) override
    {
        return new ZQNavBar(superview);
    }

private:
    std::unique_ptr<ZQNavigationInteractiveTransition> _transition;
};

// A screen that wants no navigation bar, as the sign-in screen does.
class BarlessScreen final : public BaseViewController {
public:
    bool shouldHiddenNavigationBar() const override { return true; }
};

// Writes each hook it gets into a shared list as "<name> <hook>".
class HookScreen final : public BaseViewController {
public:
    // The list is borrowed, not owned, and must outlive the screen.
    HookScreen(const QString &name, QStringList *log) : _name(name), _log(log) { }

protected:
    // The four overrides only write a line, so the log is the exact sequence of hooks: "will"
    // before "did", 1 for the first time and 2 for later times.
    void viewWillAppearFirstHandle() override { *_log << _name + " will1"; }
    void viewWillAppearSecondHandle() override { *_log << _name + " will2"; }
    void viewDidAppearFirstHandle() override { *_log << _name + " did1"; }
    void viewDidAppearSecondHandle() override { *_log << _name + " did2"; }

private:
    QString _name;
    QStringList *_log;
};

// Holds the window, the controller at its root and the hook log shared by the screens. TearDown
// deletes the screens first, while the log they write to still exists.
class BaseScreen : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    void TearDown() override
    {
        // The pointer is null if the controller is already gone, and deleting null does nothing.
        delete root.data();
        settle();
    }
    void settle()
    {
        // One second on the virtual clock lets the transitions end; the deletions they posted are
        // delivered after that.
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Builds a whole stack at once, so that only the top screen appears and those below have never
    // been shown. The window gets the stack after it is complete.
    AppLikeNavigationController *showStack(const QList<ui::ViewController *> &screens)
    {
        auto *nav = new AppLikeNavigationController(nullptr);
        nav->setViewControllers(screens);
        // Filling the stack this way bypasses pushViewController, which would normally set this
        // delegate.
        nav->interactivePopGestureRecognizer()->setDelegate(nav->transition());
        nav->installAsRootOf(&window);
        root = nav;
        settle();
        return nav;
    }
    // Comes before the window so that the virtual clock already runs when the window is built.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    // Becomes null by itself when the controller is destroyed, which keeps the delete in TearDown
    // valid.
    QPointer<ui::ViewController> root;
    QStringList log;
};

}  // namespace

// Pushing B and popping it must give B its first pair of hooks and A its second pair, with nothing
// extra in the log between them.
TEST_F(BaseScreen, HooksOnPushAndPopBack)
{
    auto *nav = showStack({new HookScreen("A", &log)});
    EXPECT_EQ(log, (QStringList{"A will1", "A did1"}));
    log.clear();
    nav->pushViewController(new HookScreen("B", &log), true);
    settle();
    EXPECT_EQ(log, (QStringList{"B will1", "B did1"}));
    log.clear();
    nav->popViewController(true);
    settle();
    EXPECT_EQ(log, (QStringList{"A will2", "A did2"}));
    // At least three appearances were reported: A at the start, B after the push, and A again
    // after the pop.
    EXPECT_GE(nav->childAppearances, 3);
}

// "Will" and "did" each have their own first time. An interrupted swipe uses up one of them and
// not the other, and they must not be tied together.
TEST_F(BaseScreen, InterruptedSwipeBackStillGivesTheFirstDidHookLater)
{
    // The root was never shown: the swipe is the first time it begins to appear.
    auto *a = new HookScreen("A", &log);
    auto *nav = showStack({a, new HookScreen("B", &log)});
    EXPECT_EQ(log, (QStringList{"B will1", "B did1"}));
    log.clear();
    // Moves 56 points in half a second, too little and too slow to complete the pop.
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(60, 300), 6, 0.5);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2) << "a short slow drag comes back";
    // A was about to appear and then didn't, so it gets "will1" without a "did". B was about to
    // leave and came back, which counts as its second appearance.
    EXPECT_EQ(log, (QStringList{"A will1", "B will2", "B did2"}));
    // The flags turn true once the first time has passed: A has been through its first "will" but
    // is still waiting for its first "did".
    EXPECT_TRUE(a->isWillAppearFirst());
    EXPECT_FALSE(a->isAppearFirst());
    log.clear();
    nav->popViewController(true);
    settle();
    // The real pop is A's second "will" but its first "did", so the numbers in the pair differ.
    EXPECT_EQ(log, (QStringList{"A will2", "A did1"}));
}

// The screens must not depend on the app's own controller. A plain one lacks the
// childViewDidAppear hook, and a presented screen has no stack of its own.
TEST_F(BaseScreen, HooksRunInAPlainStackAndWhenPresentedAlone)
{
    auto *plain = new ui::NavigationController(new HookScreen("A", &log));
    plain->installAsRootOf(&window);
    root = plain;
    settle();
    EXPECT_EQ(log, (QStringList{"A will1", "A did1"}));
    log.clear();
    plain->presentViewController(new HookScreen("P", &log), true);
    settle();
    EXPECT_EQ(log, (QStringList{"P will1", "P did1"}));
}

// Follows the swipe switch through a stack of one, two pushes, a swipe and a pop to the root, then
// calls the switches directly.
TEST_F(BaseScreen, SwipeBackIsOnAboveTheRootOnlyAndOffWhileAScreenComesOnTop)
{
    auto *nav = showStack({new HookScreen("A", &log)});
    ZQNavigationInteractiveTransition *swipe = nav->transition();
    EXPECT_FALSE(swipe->canInteractive()) << "a stack of one";
    // The drag covers 296 points, far enough to pop if there were anything to pop.
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(300, 300), 10, 0.2);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);

    nav->pushViewController(new HookScreen("B", &log), true);
    // Checked before settling, while the push is still under way; the same question afterwards
    // gets the opposite answer.
    EXPECT_FALSE(swipe->canInteractive()) << "during the push";
    settle();
    EXPECT_TRUE(swipe->canInteractive()) << "after the push";
    nav->pushViewController(new HookScreen("C", &log), true);
    settle();
    EXPECT_TRUE(swipe->canInteractive());

    // A full swipe pops now.
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(340, 300), 10, 0.2);
    // The drag just made covered 336 points in 0.2 seconds, which completes the pop of C and
    // leaves A and B.
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_TRUE(swipe->canInteractive());

    nav->popToRootViewController(true);
    settle();
    EXPECT_FALSE(swipe->canInteractive()) << "back on the root it stays off";

    // The gesture hears exactly the last switch, whatever the gesture.
    swipe->setNotInteractiveTransition();
    // The answer comes from the switch alone, so even a null recogniser gets it.
    EXPECT_TRUE(swipe->gestureRecognizerShouldBegin(nullptr));
    swipe->startInteractiveTransition();
    // The real recogniser is refused after the start call, which shows that the last switch wins.
    EXPECT_FALSE(swipe->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));
}

TEST_F(BaseScreen, BarIsOpaqueWithAHalfPointHairline)
{
    auto *nav = showStack({new HookScreen("A", &log)});
    auto *bar = qobject_cast<ZQNavBar *>(nav->navigationBar());
    // Fails if the controller's own createNavigationBar wasn't used to make the bar.
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->tintColor(), ui::Color::rgb(248, 248, 248));
    EXPECT_DOUBLE_EQ(bar->shadowImage().size().height(), 0.5);
    // The colours are read from the pixels of the images, because the bar draws its hairline and
    // background from pictures.
    EXPECT_EQ(
        bar->shadowImage().pixels().pixelColor(0, 0), UIColorQMConstant::zq_gray_300().toQColor());
    EXPECT_EQ(ui::Color::fromQColor(bar->backgroundImage().pixels().pixelColor(0, 0)),
        ui::Color::rgb(248, 248, 248));
    bar->clearNavigationbar();
    EXPECT_TRUE(bar->isTranslucent());
    // Clearing must leave a fully transparent background image; making the bar translucent would
    // not be enough by itself.
    EXPECT_EQ(bar->backgroundImage().pixels().pixelColor(0, 0).alpha(), 0);
}

// The colour may be set before or after the title, and a title view that isn't the standard label
// must survive a later setTitle.
TEST_F(BaseScreen, TitleLabelColourAndOtherTitleViews)
{
    BaseViewController before;
    // No label exists yet, so the colour has to be remembered until setTitle creates one.
    before.setTitleColor(ui::Color::rgb(255, 0, 0));
    before.setTitle(QStringLiteral("学员"));
    auto *label = qobject_cast<ui::Label *>(before.navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_EQ(label->font().pointSize(), 17);

    BaseViewController after;
    after.setTitle(QStringLiteral("学员"));
    label = qobject_cast<ui::Label *>(after.navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor(), ui::Color::rgb(60, 61, 61));
    after.setTitleColor(ui::Color::rgb(0, 0, 255));
    EXPECT_EQ(label->textColor(), ui::Color::rgb(0, 0, 255));
    after.setTitle(QStringLiteral("课程"));
    // The second title changes the text of the existing label, so a pointer to it stays valid.
    EXPECT_EQ(after.navigationItem()->titleView(), label);
    EXPECT_EQ(label->text(), QStringLiteral("课程"));

    // The tappable title stays when a plain title is set afterwards.
    BaseViewController tappable;
    int taps = 0;
    tappable.setUpTitleTopButtonView(
        QString(), QStringLiteral("ic_back.png"), [&taps](QObject *) { ++taps; });
    ui::View *titleView = tappable.navigationItem()->titleView();
    ASSERT_NE(titleView, nullptr);
    tappable.setTitle(QStringLiteral("校区"));
    // Setting a plain title stores the text but leaves the custom view alone; replacing it would
    // lose the tap.
    EXPECT_EQ(tappable.navigationItem()->titleView(), titleView);
    EXPECT_EQ(tappable.title(), QStringLiteral("校区"));
    auto *empty = ui::test::findByClass<ui::Label>(titleView);
    ASSERT_NE(empty, nullptr);
    // Even an empty title gets a label 10 by 30, centred in the container of 180 by 44: (180 − 10)
    // / 2 = 85 and (44 − 30) / 2 = 7.
    EXPECT_EQ(empty->frame(), ui::Rect(85, 7, 10, 30));
    auto *button = ui::test::findByClass<ui::Button>(titleView);
    ASSERT_NE(button, nullptr);
    // The button covers the whole container, so a tap beside the short text counts too.
    EXPECT_EQ(button->frame(), ui::Rect(0, 0, 180, 44));
    button->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST_F(BaseScreen, WideTappableTitleOverflowsBothSidesEqually)
{
    BaseViewController screen;
    // Enough characters to be wider than the 180-point container.
    const QString title(14, QChar(0x6821));
    UIViewControllerBarButtonItem::zq_setUpTitleTopButtonView(
        &screen, title, QStringLiteral("ic_back.png"), {});
    ui::View *titleView = screen.navigationItem()->titleView();
    auto *label = ui::test::findByClass<ui::Label>(titleView);
    auto *image = ui::test::findByClass<ui::ImageView>(titleView);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(label->frame().width(), 180);
    // The left edge becomes negative for a wide title. A label 240 wide would start at −30 and end
    // at 210, which keeps its centre at 90.
    EXPECT_DOUBLE_EQ(label->frame().x(), (180 - label->frame().width()) / 2);
    EXPECT_DOUBLE_EQ(label->frame().center().x(), 90);
    EXPECT_EQ(label->textColor(), ui::Color::rgb(61, 61, 61));
    const ui::Size icon = ui::Image::named(QStringLiteral("ic_back.png")).size();
    EXPECT_DOUBLE_EQ(image->frame().x(), label->frame().right() + 5);
    // The icon is drawn at 1.2 times its size and centred vertically; one 20 points high would
    // become 24 and start at 10.
    EXPECT_DOUBLE_EQ(image->frame().width(), 1.2 * icon.width());
    EXPECT_DOUBLE_EQ(image->frame().y(), (44 - 1.2 * icon.height()) / 2);
}

// Covers the back arrow inside a real stack first, then the other bar buttons on a screen without
// one, where their actions are sent directly.
TEST_F(BaseScreen, BarButtonsTheirColoursAndTheirActions)
{
    auto *a = new HookScreen("A", &log);
    auto *b = new HookScreen("B", &log);
    auto *nav = showStack({a, b});
    b->setBackArrow();
    ui::BarButtonItem *back = b->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->image().isNull());
    // Original rendering keeps the picture's own colours; otherwise the bar's tint would replace
    // them.
    EXPECT_EQ(back->image().renderingMode(), ui::Image::RenderingMode::Original);
    EXPECT_EQ(back->imageInsets(), (ui::EdgeInsets{5, 0, 0, 0}));
    back->trigger();
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1) << "the back arrow pops";

    BaseViewController screen;
    int fired = 0;
    screen.setLeftString([&fired](QObject *) { ++fired; }, QStringLiteral("取消"));
    auto *left
        = qobject_cast<ui::Button *>(screen.navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->titleColor(), ui::Color::rgb(109, 109, 109));
    // The button's grey is deliberately checked to differ from the palette's zq_gray_500, so
    // swapping in the constant would change the shade and fail here. The disabled button and the
    // screen background have the same kind of check.
    EXPECT_NE(left->titleColor(), UIColorQMConstant::zq_gray_500());
    EXPECT_EQ(left->titleLabel()->font().pointSize(), 15);
    left->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(fired, 1);

    screen.setRightString([&fired](QObject *) { ++fired; }, QStringLiteral("保存"));
    auto *right
        = qobject_cast<ui::Button *>(screen.navigationItem()->rightBarButtonItem()->customView());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->titleColor(), ui::Color::rgb(60, 61, 61));

    // Puts a new, disabled button in place of the working one, with the same title.
    screen.setUnEnbaleRightString(QStringLiteral("保存"));
    auto *grey
        = qobject_cast<ui::Button *>(screen.navigationItem()->rightBarButtonItem()->customView());
    ASSERT_NE(grey, nullptr);
    EXPECT_FALSE(grey->isEnabled());
    EXPECT_EQ(grey->currentTitleColor(), ui::Color::rgb(157, 157, 157));
    EXPECT_NE(grey->currentTitleColor(), UIColorQMConstant::zq_gray_400());
    // The action is sent straight to the button, not through a tap, and still nothing may run, so
    // the count stays at 1.
    grey->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(fired, 1) << "the disabled right button never fires";

    ui::Label *first = UIViewControllerBarButtonItem::zq_setRightString(&screen, "3/9");
    ui::Label *second = UIViewControllerBarButtonItem::zq_setRightString(&screen, "4/9");
    // The second call reuses the label, so a counter going from 3/9 to 4/9 changes its text
    // without building another view.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->text(), QStringLiteral("4/9"));
    EXPECT_EQ(screen.navigationItem()->rightBarButtonItem()->customView(), second);
    EXPECT_EQ(second->textAlignment(), ui::TextAlignment::Right);

    ui::Button *picture = screen.setRightButton({}, QStringLiteral("ic_fo_wi.png"));
    // A picture button takes the size of its image. A missing image still gives a button, but one
    // of size 0 by 0.
    EXPECT_EQ(picture->frame().size(), ui::Image::named(QStringLiteral("ic_fo_wi.png")).size());
    ui::Button *missing = screen.setLeftButton({}, QStringLiteral("no-such-picture.png"));
    EXPECT_EQ(missing->frame().size(), ui::Size(0, 0));

    // Hiding leaves an item with a 19 by 19 view on the left instead of removing the item.
    UIViewControllerBarButtonItem::zq_hideLeft(&screen);
    EXPECT_EQ(screen.navigationItem()->leftBarButtonItem()->customView()->frame().size(),
        ui::Size(19, 19));
}

// The screen is the only one in its presented stack, so popping would have nothing to go back to.
// Cancel has to dismiss the whole stack from its presenter.
TEST_F(BaseScreen, LeftCancelDismissesInsteadOfPopping)
{
    auto *presenter = new HookScreen("A", &log);
    presenter->installAsRootOf(&window);
    root = presenter;
    auto *presented = new BaseViewController();
    auto *nav = new AppLikeNavigationController(presented);
    presenter->presentViewController(nav, false);
    settle();
    presented->setLeftCancel();
    presented->navigationItem()->leftBarButtonItem()->trigger();
    settle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(BaseScreen, LoadedScreenLooksAndVersionRules)
{
    BaseViewController screen;
    // The background is set when the view loads, so the view must exist before the checks.
    screen.loadViewIfNeeded();
    EXPECT_EQ(screen.view()->backgroundColor(), ui::Color::rgb(247, 247, 250));
    EXPECT_NE(screen.view()->backgroundColor(), UIColorQMConstant::zq_gray_50());
    EXPECT_EQ(screen.edgesForExtendedLayout(), ui::ViewController::kEdgeNone);
    EXPECT_FALSE(screen.automaticallyAdjustsScrollViewInsets());
    EXPECT_TRUE(screen.hidesBottomBarWhenPushed());
    EXPECT_FALSE(screen.shouldAutorotate());
    EXPECT_EQ(
        screen.supportedInterfaceOrientations(), ui::ViewController::kOrientationMaskPortrait);
    EXPECT_FALSE(screen.shouldHiddenNavigationBar());

    const QString version = sys::Device::current().systemVersion();
    // The version belongs to the shared device object. The old value was saved above and is put
    // back after the two checks, so later tests don't see 9.3.
    sys::Device::current().setSystemVersion(QStringLiteral("6.1"));
    EXPECT_EQ(screen.preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::BlackOpaque);
    sys::Device::current().setSystemVersion(QStringLiteral("9.3"));
    EXPECT_EQ(screen.preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::Default);
    sys::Device::current().setSystemVersion(version);

    screen.setData(sys::Value(QStringLiteral("学员 12")));
    EXPECT_EQ(screen.data().toString(), QStringLiteral("学员 12"));
}

// Checks the full-width button at the foot of the view, and that a tap at its place on screen
// reaches the handler.
TEST_F(BaseScreen, BottomButtonSpansTheViewBottom)
{
    auto *screen = new BaseViewController();
    screen->installAsRootOf(&window);
    root = screen;
    int taps = 0;
    ui::Button *bottom = UIViewControllerBarButtonItem::zq_setBottomString(
        screen, [&taps](QObject *) { ++taps; }, QStringLiteral("确认提交"), screen->view());
    settle();
    ui::test::layoutAll();
    const ui::Rect bounds = screen->view()->bounds();
    // The button is 44 high and ends at the view's lower edge: in a view 667 high it would start
    // at 623.
    EXPECT_EQ(bottom->frame(), ui::Rect(0, bounds.height() - 44, bounds.width(), 44));
    EXPECT_DOUBLE_EQ(bottom->alpha(), 0.9);
    EXPECT_EQ(bottom->backgroundColor(), ui::Color::rgb(252, 126, 35));
    ASSERT_TRUE(ui::test::tap(bottom));
    EXPECT_EQ(taps, 1);
}

TEST_F(BaseScreen, Screenshots)
{
    auto *a = new BaseViewController();
    a->setTitle(QStringLiteral("学员"));
    auto *b = new BaseViewController();
    b->setTitle(QStringLiteral("学员详情"));
    b->setBackArrow();
    b->setRightString([](QObject *) {}, QStringLiteral("编辑"));
    // Both screens go in together, so the picture shows the upper one with its back arrow, title
    // and right button.
    auto *nav = showStack({a, b});
    ASSERT_TRUE(ui::test::grab(nav->view())
                    .savePng(testsupport::screenshotPath("base-screen-title-back-right@2x.png")));

    auto *c = new BaseViewController();
    c->setBackArrow();
    c->setUpTitleTopButtonView(QStringLiteral("全部校区"), QStringLiteral("ic_back.png"), {});
    UIViewControllerBarButtonItem::zq_setBottomString(
        c, [](QObject *) {}, QStringLiteral("确认提交"), c->view());
    // Pushed without animation, then settled and laid out, so that the picture shows finished
    // positions.
    nav->pushViewController(c, false);
    settle();
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::grab(nav->view())
            .savePng(testsupport::screenshotPath("base-screen-tappable-title-bottom@2x.png")));
}

TEST_F(BaseScreen, ScreensThatAskForNoBarHideItWhenTheyComeOnTop)
{
    auto *nav = showStack({new HookScreen("A", &log)});
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->pushViewController(new BarlessScreen(), true);
    settle();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->popViewController(true);
    settle();
    // A answers false to the same question, and that answer is applied on the way back; without it
    // the bar would stay hidden after the pop.
    EXPECT_FALSE(nav->isNavigationBarHidden());
}

// Creates one screen at Warning level and one at Debug level, and expects lines from the second
// alone.
TEST_F(BaseScreen, LifeLinesNameTheScreenAtDebugLevelOnly)
{
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger &logger = sys::Logger::shared();
    logger.addSink(sink);
    // The logger is shared, so the level is saved here and restored once the screens are gone.
    const sys::LogLevel before = logger.level(QStringLiteral("framework"));
    for (sys::LogLevel level : {sys::LogLevel::Warning, sys::LogLevel::Debug}) {
        logger.setLevel(QStringLiteral("framework"), level);
        auto *screen = new BaseViewController();
        // Without loading the view there would be no viewDidLoad line to look for; deleting the
        // screen then gives the dealloc line.
        screen->loadViewIfNeeded();
        delete screen;
    }
    // Flushed while the sink is still attached, so that pending lines are captured.
    logger.flush();
    logger.setLevel(QStringLiteral("framework"), before);
    logger.removeSink(sink);
    const QStringList lines = sink->lines();
    EXPECT_EQ(
        lines.filter(QStringLiteral("内存释放 viewDidLoad+++++:[<BaseViewController: 0x")).size(),
        1)
        << qPrintable(lines.join('\n'));
    // The pattern stops after "0x" because the address differs from run to run.
    EXPECT_EQ(
        lines.filter(QStringLiteral("内存释放 dealloc+++++:[<BaseViewController: 0x")).size(), 1);
}
