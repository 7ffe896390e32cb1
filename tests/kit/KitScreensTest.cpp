// The UI kit's base screen and navigation controller: bar and appearance order, back arrow and
// tab bar, screens that leave the stack by themselves, the swipe back, the status bar, the
// themed bar, the demo screen and screenshots with the default and a changed appearance.
#include "kit/UIViewControllerZQCKNaviItem.h"
#include "kit/ZQCKBaseViewController.h"
#include "kit/ZQCKDemoViewController.h"
#include "kit/ZQCKLog.h"
#include "kit/ZQCKNaviButtonItem.h"
#include "kit/ZQCKNavigationController.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Writes "<name> <hook>" for each hook, and with the first will-hook the bar's state then.
class KitHookScreen final : public ZQCKBaseViewController {
public:
    // The log belongs to the fixture and is not owned here, so it has to outlive the screen; the
    // fixture sees to that by deleting the root in TearDown.
    KitHookScreen(const QString &name, QStringList *log, bool hidesBar = false)
        : _name(name), _log(log), _hidesBar(hidesBar)
    { }
    bool hidesNavigationBarWhenPushed() const override { return _hidesBar; }

protected:
    // Runs the base handling first and reads the bar afterwards. The base hook also writes the log
    // line that a test looks for, so this call must stay.
    void viewWillAppearFisrtHandle() override
    {
        ZQCKBaseViewController::viewWillAppearFisrtHandle();
        *_log << _name + " will1" + barState();
    }
    void viewWillAppearUnFisrtHandle() override { *_log << _name + " will2" + barState(); }
    void viewDidAppearFisrtHandle() override { *_log << _name + " did1"; }
    void viewDidAppearUnFisrtHandle() override { *_log << _name + " did2"; }

private:
    // Gives an empty string when there is no navigation controller, so a screen shown alone logs
    // just its name and hook.
    QString barState() const
    {
        ui::NavigationController *nav = navigationController();
        return nav ? (nav->isNavigationBarHidden() ? " bar-hidden" : " bar-shown") : "";
    }
    QString _name;
    QStringList *_log;
    bool _hidesBar;
};

// A screen of another kind that still says whether the bar shows.
class KitPlainBarlessScreen final : public ui::ViewController, public ZQCKNavigationBarHiding {
public:
    bool hidesNavigationBarWhenPushed() const override { return true; }
};

// Shared ground for the screen tests: a key window under a virtual clock, a guarded pointer to
// whatever controller was installed as its root, and the log the hook screens write to. A test
// that installs a root without showStack must store it in root itself, or TearDown will not delete
// it.
class KitScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQCKUIApperance::resetSharedInstanceForTesting();
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The pointer is guarded, so it is null when a test has already deleted its root, and
        // deleting null does nothing. The appearance is reset last, once the screens that read it
        // are gone.
        delete root.data();
        settle();
        ZQCKUIApperance::resetSharedInstanceForTesting();
    }
    // Advances the clock by a second to let transitions end, then delivers pending deleteLater
    // requests explicitly. Without the second step a screen dropped from the stack could still
    // exist when a test checks that it was released.
    void settle()
    {
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Fills the stack before it is installed in the window, so the screens are not pushed one by
    // one. It returns settled: the first appearance hooks have already run.
    ZQCKNavigationController *showStack(const QList<ui::ViewController *> &screens)
    {
        auto *nav = new ZQCKNavigationController();
        nav->setViewControllers(screens);
        nav->installAsRootOf(&window);
        root = nav;
        settle();
        return nav;
    }
    static QStringList names(const QList<ui::ViewController *> &screens)
    {
        QStringList out;
        for (ui::ViewController *vc : screens)
            out << vc->objectName();
        return out;
    }
    // Object names serve as labels, so that a whole stack can be compared as a list of strings.
    static ZQCKBaseViewController *named(const QString &name, bool removable = false)
    {
        auto *vc = new ZQCKBaseViewController();
        vc->setObjectName(name);
        vc->setShouldRomoveWhenViewDisappear(removable);
        return vc;
    }
    // Returns null both when there is no left item and when its custom view is not a button, so a
    // null result alone does not say which.
    static ui::Button *leftButton(ui::ViewController *vc)
    {
        ui::BarButtonItem *item = vc->navigationItem()->leftBarButtonItem();
        return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    QPointer<ui::ViewController> root;
    QStringList log;
};

}  // namespace

TEST_F(KitScreens, BarFollowsEachScreenBeforeItsHooksAndLaterHooksRunAfterAPop)
{
    auto capture = std::make_shared<testsupport::LogCapture>();
    ZQCKLog::setSinkForTesting(capture);
    auto *nav = showStack({new KitHookScreen("A", &log)});
    // The bar state is recorded inside the will-hook, so the string proves that the bar was
    // already right when the hook ran, not just after the transition.
    EXPECT_EQ(log, (QStringList{"A will1 bar-shown", "A did1"}));
    log.clear();

    nav->pushViewController(new KitHookScreen("B", &log, true), true);
    settle();
    EXPECT_EQ(log, (QStringList{"B will1 bar-hidden", "B did1"}));
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    log.clear();

    nav->popViewController(true);
    settle();
    // Coming back to A runs the second pair of hooks instead of the first, and the bar hidden by B
    // is shown again by then.
    EXPECT_EQ(log, (QStringList{"A will2 bar-shown", "A did2"}));
    EXPECT_FALSE(nav->navigationBar()->isHidden());

    // Same answer as the bar's state: the bar stays put, no slide starts.
    const ui::Rect barFrame = nav->navigationBar()->frame();
    nav->pushViewController(new KitHookScreen("C", &log), true);
    // Stops shortly after the push has begun. A sliding bar would have a presentation frame that
    // differs from its resting frame at this moment; after settling the two would be equal either
    // way.
    ui::test::advance(0.05);
    EXPECT_EQ(nav->navigationBar()->presentationFrame(), barFrame);
    settle();

    // A screen of another kind is handled by the controller as it comes on top.
    nav->pushViewController(new KitPlainBarlessScreen(), true);
    settle();
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // The lines are copied before the sink is taken away, and the sink is restored before the
    // checks so that a failure leaves no capture behind for other tests.
    const QStringList lines = capture->lines();
    ZQCKLog::setSinkForTesting(nullptr);
    EXPECT_TRUE(lines.contains("ZQCKBaseViewController viewWillFistAppealed"))
        << lines.join('\n').toStdString();
    // Only the start of the line is compared, because the text after the colon is not fixed by
    // this test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
        [](const QString &l) { return l.startsWith("内存释放 viewDidLoad:"); }));
}

TEST_F(KitScreens, BackArrowAndTabBarOnlyAboveTheFirstScreen)
{
    auto *a = named("A");
    auto *nav = new ZQCKNavigationController(a);
    auto *tabs = new ui::TabBarController();
    tabs->setViewControllers({nav});
    tabs->installAsRootOf(&window);
    root = tabs;
    settle();
    // A is the root, so it gets neither a back arrow nor the flag that hides the tab bar. Both
    // appear on B as it goes on the stack above A.
    EXPECT_EQ(nav->rootViewController(), a);
    EXPECT_EQ(leftButton(a), nullptr);
    EXPECT_FALSE(a->hidesBottomBarWhenPushed());
    EXPECT_FALSE(tabs->isTabBarHidden());

    auto *b = named("B");
    nav->pushViewController(b, true);
    settle();
    ui::Button *arrow = leftButton(b);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->image().isNull());
    EXPECT_TRUE(b->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->isTabBarHidden());

    // Taps the arrow the kit itself put there, so this covers its action as well as its presence.
    // After the pop the tab bar has to come back.
    ASSERT_TRUE(ui::test::tap(arrow));
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"A"}));
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(KitScreens, AScreenWithoutAStackHasNoArrowAndChangesNoBar)
{
    // The screen asks for a hidden bar, yet with no navigation controller there is nothing to
    // hide, so the log lines carry no bar state.
    auto *alone = new KitHookScreen("S", &log, true);
    alone->installAsRootOf(&window);
    root = alone;
    settle();
    EXPECT_EQ(log, (QStringList{"S will1", "S did1"}));
    EXPECT_FALSE(alone->hidesBottomBarWhenPushed());
    EXPECT_EQ(leftButton(alone), nullptr);
    EXPECT_EQ(alone->edgesForExtendedLayout(), 14);
    EXPECT_TRUE(alone->automaticallyAdjustsScrollViewInsets());
    EXPECT_EQ(alone->view()->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(KitScreens, RemovableScreensLeaveOnePerShownScreen)
{
    // A removable screen on top stays while it is the one shown.
    auto *nav = showStack({named("R")});
    nav->pushViewController(named("A", true), true);
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"R", "A"}));

    // Taken while A is still on the stack. The guarded pointer turns null when A is deleted, which
    // the check after the push relies on.
    QPointer<ui::ViewController> a = nav->viewControllers().last();
    nav->pushViewController(named("B"), true);
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"R", "B"}));
    EXPECT_TRUE(a.isNull()) << "the dropped screen is released";
    nav->popViewController(true);
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"R"}));

    // Two below the shown screen: the lower one now, the other with the next show.
    nav->setViewControllers(
        {nav->viewControllers().first(), named("A1", true), named("A2", true), named("B")}, true);
    settle();
    // B is the shown screen, so of the two removable ones below it A1 goes and A2 waits.
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"R", "A2", "B"}));
    // Pushing C makes the stack R, A2, B, C for a moment. Showing C then drops A2 and leaves R, B,
    // C; B stays because it was not marked removable.
    nav->pushViewController(named("C"), true);
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"R", "B", "C"}));
}

TEST_F(KitScreens, SwipeBackRefusedAtTheRootAndWhileAPushRuns)
{
    auto *nav = showStack({named("A")});
    ui::GestureRecognizer *swipe = nav->interactivePopGestureRecognizer();
    // With one screen on the stack there is nothing to go back to. The drag below checks the same
    // rule through real touch input: it starts 4 points from the left edge and must leave the
    // stack as it is.
    EXPECT_FALSE(nav->shouldBegin(swipe));
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(300, 300), 10, 0.2);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);

    nav->pushViewController(named("B"), true);
    // There is no settle between the push and this check, so the transition is still running.
    // Swiping during a push must not be possible, and the recogniser comes back on once the push
    // has ended.
    EXPECT_FALSE(swipe->isEnabled()) << "off while the push runs";
    settle();
    EXPECT_TRUE(swipe->isEnabled());
    EXPECT_TRUE(nav->shouldBegin(swipe));
    // The same edge drag as before, now with B above A and nearly across the full width, so this
    // time it pops.
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(360, 300), 10, 0.1);
    settle();
    EXPECT_EQ(names(nav->viewControllers()), (QStringList{"A"}));

    // Another recogniser is never refused.
    ui::TapGesture tap;
    EXPECT_TRUE(nav->shouldBegin(&tap));
}

TEST_F(KitScreens, StatusBarFollowsTheTopScreenAndIsLightWhenEmpty)
{
    ZQCKNavigationController empty;
    EXPECT_EQ(empty.rootViewController(), nullptr);
    // An empty stack has no top screen to ask, so the controller needs an answer of its own.
    EXPECT_EQ(empty.preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::LightContent);

    auto *nav = showStack({named("A")});
    EXPECT_EQ(nav->preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::LightContent);
    // Changed after the stack is on show: the style is looked up at each request and not kept from
    // when the screen was made.
    ZQCKUIApperance::sharedInstance()->setStatusStyle(ui::ViewController::StatusBarStyle::Default);
    EXPECT_EQ(nav->preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::Default);

    auto *plain = new ui::ViewController();
    // This screen is not one of the kit's, so the appearance does not apply and its own style has
    // to come through.
    plain->setPreferredStatusBarStyle(ui::ViewController::StatusBarStyle::BlackOpaque);
    nav->pushViewController(plain, false);
    settle();
    EXPECT_EQ(nav->preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::BlackOpaque);
}

TEST_F(KitScreens, BarIsThemedFromTheAppearance)
{
    const ui::Color accent = ZQCKUIApperance::sharedInstance()->tintColor();
    // Set before the controller is created, so the test does not depend on a bar following later
    // changes.
    ZQCKUIApperance::sharedInstance()->setNaviBarBGColor(accent);
    auto *nav = showStack({named("A")});
    ui::NavigationBar *bar = nav->navigationBar();
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), accent);
    EXPECT_EQ(bar->tintColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar->backgroundImage().size(), ui::Size(375, 10));
    // Samples a pixel in the middle of the 10-point-high picture, away from its edges, to show
    // that the fill has the accent colour.
    EXPECT_EQ(QColor(bar->backgroundImage().pixels().pixel(5, 5)), accent.toQColor());
    EXPECT_EQ(bar->shadowImage().size().width(), 375);
    EXPECT_LE(bar->shadowImage().size().height(), 1);
    // A transparent shadow picture at most one point high leaves no visible line under the bar.
    EXPECT_EQ(qAlpha(bar->shadowImage().pixels().pixel(0, 0)), 0);
    // The controller is its own delegate. Setting another one would cut it off from the callbacks
    // it gets in that role.
    EXPECT_EQ(nav->delegate(), nav);
}

TEST_F(KitScreens, DemoScreenRunsARowAndShowsItsResult)
{
    auto *demo = new ZQCKDemoViewController();
    auto *nav = showStack({demo});
    ui::TableView *table = demo->tableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    // The cell is fetched once and used again for the tap, so the table must not reload in
    // between.
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().height(), ZQCKDemoViewController::kRowHeight);
    ASSERT_NE(cell->detailTextLabel(), nullptr);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("十六进制颜色"));
    ASSERT_TRUE(
        ui::test::grab(nav->view()).savePng(testsupport::screenshotPath("kit-demo-screen@2x.png")));

    ASSERT_TRUE(ui::test::tap(cell));
    settle();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    EXPECT_NE(ui::test::findByText(QStringLiteral("结果"), alert), nullptr);
    // The row's result is the default tint colour as decimal parts, the same 0, 204, 255 the
    // appearance starts with. The search is limited to the alert so that text on the screen behind
    // it cannot match.
    EXPECT_NE(ui::test::findByText(QStringLiteral("RGB 0,204,255"), alert), nullptr);
    ui::View *ok = ui::test::findByText(QStringLiteral("确定"), alert);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ui::test::grab(nullptr).savePng(
        testsupport::screenshotPath("kit-demo-screen-result@2x.png")));
    // Closing the alert through its button also leaves no alert open for the tests that follow.
    ASSERT_TRUE(ui::test::tap(ok));
    settle();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(KitScreens, Screenshots)
{
    const struct {
        const char *file;
        bool changed;
    } shots[] = {{"kit-screen-default-appearance@2x.png", false},
        {"kit-screen-changed-appearance@2x.png", true}};
    for (const auto &shot : shots) {
        SCOPED_TRACE(shot.file);
        // Each picture starts from the defaults; otherwise the changes of one round would show in
        // the next.
        ZQCKUIApperance::resetSharedInstanceForTesting();
        ZQCKUIApperance *look = ZQCKUIApperance::sharedInstance();
        if (shot.changed) {
            look->setNaviBarBGColor(look->tintColor());
            look->setBgColor(ui::Color::rgb(240, 244, 248));
            // The attributes are copied, changed in one field and set again, so the title keeps
            // its colour and the left title below keeps its font.
            ui::TextAttributes title = look->naviTitleAttributes();
            title.font = ui::Font::bold(18);
            look->setNaviTitleAttributes(title);
            ui::TextAttributes left = look->naviLeftTitleAttributes();
            left.color = ui::Color::rgb(255, 240, 160);
            look->setNaviLeftTitleAttributes(left);
        }
        auto *first = named("A");
        first->setTitle(QStringLiteral("机构"));
        auto *screen = named("B");
        screen->setTitle(QStringLiteral("校区详情"));
        auto *nav = showStack({first, screen});
        // The stack was set before it showed: the arrow comes from loading above the root.
        ASSERT_NE(leftButton(screen), nullptr);
        // The list replaces the arrow just checked, so the look's own back image is passed again
        // as the first item, next to a close title. The empty callbacks are enough here because
        // the buttons are never tapped.
        UIViewControllerZQCKNaviItem::ZQCK_setNaviLeftWithNaviItems(screen,
            {ZQCKNaviButtonItem::naviItemWithImage(look->naviBackImage(), [](const auto &) {}),
                ZQCKNaviButtonItem::naviItemWithTitle(
                    QStringLiteral("关闭"), [](const auto &) {})});
        UIViewControllerZQCKNaviItem::ZQCK_setNaviRightWithNaviItems(screen,
            {ZQCKNaviButtonItem::naviItemWithImage(
                 ui::Image::named("ic_fo_wi"), [](const auto &) {}),
                ZQCKNaviButtonItem::naviItemWithImage(
                    ui::Image::named("ic_ri_wi"), [](const auto &) {})});
        settle();
        ui::test::layoutAll();
        ASSERT_TRUE(ui::test::grab(nav->view()).savePng(testsupport::screenshotPath(shot.file)));
        // The stack is deleted within the loop so that the next round installs its root in an
        // empty window. The guarded root pointer becomes null with it, and TearDown then has
        // nothing left to delete.
        delete nav;
        settle();
    }
}
