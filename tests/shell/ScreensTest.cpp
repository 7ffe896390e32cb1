// The app's navigation controller, the introduction pages and the test panel (the environment
// and the rows of screens without an entry), as real offscreen windows.
#include "api/ZQDeployEnv.h"
#include "framework/BaseViewController.h"
#include "framework/ZQNavBar.h"
#include "framework/ZQNavigationInteractiveTransition.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/TestPanelViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNewIntroductionView.h"
#include "shell/_ZQIntroductionView.h"
#include "sys/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using shelltest::ShellFixture;

namespace {

// These tests share a bare window, and each puts in it what it needs: a navigation stack, or an
// introduction view laid directly on it.
class Screens : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window goes first, and with it the screens. The terminator a test installed may hold
        // a reference to that test's local variables, so it must not be left for the next one.
        window.reset();
        TestPanelViewController::setTerminator(nullptr);
        ShellFixture::TearDown();
    }
    static void settle()
    {
        // Events run between the two passes because they may start further animations. No events
        // run after the second pass, so tests that wait for a view to be deleted run them once
        // more themselves.
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }
    std::unique_ptr<ui::Window> window;
};

TEST_F(Screens, SwipeBackIsOffOnTheRootAndOnAboveItAndTheBarHidesOnRequest)
{
    auto *home = new PlaceholderViewController(QStringLiteral("HomeViewController"));
    // The root asks for a hidden bar and the screen pushed later does not. The bar therefore has
    // to come back on the push and go again on the way back.
    home->setHidesNavigationBar(true);
    auto *nav = new ZQNavigationController(home);
    nav->installAsRootOf(window.get());
    settle();
    EXPECT_TRUE(dynamic_cast<ZQNavBar *>(nav->navigationBar()));
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // With one screen on the stack there is nothing to go back to, so the swipe must be refused.
    // The transition object is also the gesture's delegate, which ties this answer to the
    // recogniser.
    EXPECT_FALSE(nav->transition()->canInteractive());
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("DeeperScreen")), true);
    settle();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->transition()->canInteractive());
    EXPECT_EQ(nav->interactivePopGestureRecognizer()->delegate(), nav->transition());
    // The swipe from the left edge takes the deeper screen away.
    ui::test::drag(nav->view(), ui::Point(4, 300), ui::Point(300, 300), 10, 0.2);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_FALSE(nav->transition()->canInteractive());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->shouldAutorotate());
}

namespace {

// The button the bar shows for the top screen's left item, if that screen has one.
ui::Button *screensLeftButton(ui::NavigationController *nav)
{
    ui::ViewController *top = nav->topViewController();
    // The screen's own item is checked before the bar's views are looked at, so a back control
    // that the bar draws by itself is not mistaken for the screen's button. An empty list of left
    // views also gives null.
    if (!top || !top->navigationItem()->leftBarButtonItem())
        return nullptr;
    return dynamic_cast<ui::Button *>(nav->navigationBar()->leftViews().value(0));
}

}  // namespace

TEST_F(Screens, APushedScreenHasTheBackArrowAndAPresentedRootTheCloseButton)
{
    auto *home = new PlaceholderViewController(QStringLiteral("HomeViewController"));
    auto *nav = new ZQNavigationController(home);
    nav->installAsRootOf(window.get());
    settle();
    EXPECT_EQ(screensLeftButton(nav), nullptr) << "the root of a tab has no way back";

    // Pushed through the platform's controller, as most openers do.
    ui::NavigationController *plain = nav;
    plain->pushViewController(new PlaceholderViewController(QStringLiteral("DeeperScreen")), true);
    settle();
    ui::Button *back = screensLeftButton(nav);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->currentImage().isNull()) << "the app's arrow, not the bar's own chevron";
    EXPECT_FALSE(back->isHidden());
    ASSERT_TRUE(ui::test::tap(back));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // A screen that hides its back button on purpose keeps it hidden.
    auto *hiding = new PlaceholderViewController(QStringLiteral("FinalScreen"));
    // The request is made before the push, so it already holds when the bar is filled for this
    // screen.
    hiding->navigationItem()->setHidesBackButton(true);
    plain->pushViewController(hiding, false);
    settle();
    EXPECT_EQ(screensLeftButton(nav), nullptr);
    plain->popViewController(false);
    settle();

    // The root of a presented stack closes it.
    auto *sheet = new ZQNavigationController(
        new PlaceholderViewController(QStringLiteral("PresentedScreen")));
    home->presentViewController(sheet, true);
    settle();
    ui::Button *close = screensLeftButton(sheet);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(ui::test::tap(close));
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST(IntroductionPrefix, FollowsTheScreenHeightAndScale)
{
    struct Case {
        double height;
        double scale;
        QString prefix;
    };
    // The height alone does not decide: 667 points give the "6" pages at scale 2 but the "6p"
    // pages at scale 3. A height with no artwork, such as 812, gives an empty prefix.
    for (const Case &c : {Case{480, 2, "introduction_4_"}, Case{568, 2, "introduction_5_"},
             Case{667, 2, "introduction_6_"}, Case{736, 3, "introduction_6p_"},
             Case{667, 3, "introduction_6p_"}, Case{812, 2, QString()}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(ZQNewIntroductionView::getIntroduceNamePrefix(c.height, c.scale), c.prefix);
    }
}

// Each screen the app knows has its three drawn pages, and the last page's start button lies
// under the close button the app places over it; the other pages have none there.
TEST(IntroductionArtwork, EachScreenHasItsPagesWithTheStartButtonUnderTheCloseButton)
{
    struct Case {
        double width;
        double height;
        double scale;
    };
    for (const Case &c :
        {Case{320, 480, 2}, Case{320, 568, 2}, Case{375, 667, 2}, Case{414, 736, 3}}) {
        const QString prefix = ZQNewIntroductionView::getIntroduceNamePrefix(c.height, c.scale);
        const double offset = ViewControllerManager::introduceCloseButtonOffset(c.height, c.scale);
        // This is the middle of the close button in points. The offset is the distance from the
        // bottom of the screen to the button's top, and 22 is half its height of 44. With an
        // offset of 155 on a 667 point screen the top is at 512 and the middle at 534.
        const ui::Point button(c.width / 2, c.height - offset + 22);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(qPrintable(prefix + QString::number(page)));
            const ui::Image image = ui::Image::named(prefix + QString::number(page));
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), ui::Size(c.width, c.height));
            EXPECT_EQ(image.scale(), c.scale);
            // The picture is addressed in pixels, so the point is multiplied by the scale: (187.5,
            // 534) at scale 2 becomes pixel (375, 1068).
            const QColor at = image.pixels().pixelColor(
                int(button.x() * image.scale()), int(button.y() * image.scale()));
            if (page == 3) {
                // High red with low blue marks the drawn start button. The limit on blue is what
                // tells it from the white of the other pages, where red is at its maximum too.
                EXPECT_GT(at.red(), 230) << qPrintable(at.name());
                EXPECT_LT(at.blue(), 90) << qPrintable(at.name());
            } else {
                EXPECT_EQ(at, QColor(Qt::white)) << qPrintable(at.name());
            }
        }
    }
}

TEST_F(Screens, TheIntroductionAnnouncesItselfAndOnlyItsLastPageCloses)
{
    // `posted` is declared before `observer` and so is destroyed after it. The handler writes to
    // it by reference, in the order in which the notices come.
    QStringList posted;
    QObject observer;
    for (const char *name :
        {ZQNewIntroductionView::kIntroduceStartNoti, ZQNewIntroductionView::kIntroduceFinishNoti}) {
        sys::NotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(name),
            nullptr, [&posted](const sys::Notification &n) { posted << n.name; });
    }
    // Made and never shown: it still says it started.
    delete new ZQNewIntroductionView(window->bounds());
    EXPECT_EQ(posted, QStringList{"IntroduceStartNoti"});

    // This second view announces its start again, which is why the final list has two starts and
    // one finish. The guarded pointer shows when the view has deleted itself.
    QPointer<ZQNewIntroductionView> intro = new ZQNewIntroductionView(window->bounds());
    intro->setCloseButtonFrame(ui::Rect(102.5, 512, 170, 44));
    window->addSubview(intro);
    ui::test::layoutAll();
    for (int page = 1; page <= 3; ++page) {
        auto *view = qobject_cast<ui::ImageView *>(
            ui::test::findById(QStringLiteral("introductionPage%1").arg(page), intro));
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->image().isNull()) << "introduction_6_" << page;
    }
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("introduction_1.png")));
    // The first page does not react where the button sits on the last.
    ui::test::tapAt(ui::test::screenPoint(window.get(), ui::Point(187, 534)));
    settle();
    EXPECT_TRUE(intro);
    // Pages are 375 points wide, so an offset of 750 shows the third. Setting it directly avoids
    // depending on swipes in this test.
    intro->scrollView()->setContentOffset(ui::Point(2 * 375, 0));
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("introduction_3.png")));
    ui::test::tap(intro->closeBtn());
    settle();
    EXPECT_FALSE(intro);
    EXPECT_EQ(
        posted, (QStringList{"IntroduceStartNoti", "IntroduceStartNoti", "IntroduceFinishNoti"}));
}

TEST_F(Screens, TheOlderIntroductionLeavesOrStaysWhenThePagerFinishes)
{
    // The same skip tap is tried with both settings. Without `endStay` the view deletes itself
    // once the pager has finished; with it the view stays in the window and the test has to delete
    // it.
    for (const bool endStay : {false, true}) {
        SCOPED_TRACE(endStay);
        QPointer<_ZQIntroductionView> intro = new _ZQIntroductionView(window->bounds(), endStay);
        window->addSubview(intro);
        ui::test::layoutAll();
        ZQIntroductionPager *pager = intro->introductionView();
        ASSERT_EQ(pager->rightSkipButton()->title(), QStringLiteral("跳过"));
        ASSERT_TRUE(ui::test::tap(pager->rightSkipButton()));
        settle();
        testsupport::processEvents();
        if (!endStay) {
            EXPECT_FALSE(intro);
            continue;
        }
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->superview(), window.get());
        // The pager faded out to finish; staying means it is shown fully again.
        EXPECT_DOUBLE_EQ(pager->alpha(), 1.0);
        EXPECT_FALSE(pager->isHidden());
        delete intro.data();
    }
}

TEST_F(Screens, TheOlderIntroductionsSkipButtonCanBeHidden)
{
    QPointer<_ZQIntroductionView> intro = new _ZQIntroductionView(window->bounds());
    window->addSubview(intro);
    ui::test::layoutAll();
    ui::Button *skip = intro->introductionView()->rightSkipButton();
    // The position is noted while the button is showing. Later taps go to that point and not to
    // the button, so they show what a user's finger would hit there once it is hidden.
    const ui::Point where = ui::test::screenPoint(skip);
    intro->setSkipButtonHidden(true);
    ui::test::layoutAll();
    ui::test::tapAt(where);
    settle();
    EXPECT_TRUE(intro);
    // Finishing fades the pager, so full opacity shows that the tap did not even start it. The
    // same tap after the button is shown again closes the view, which proves that the point was
    // right.
    EXPECT_DOUBLE_EQ(intro->introductionView()->alpha(), 1.0);
    intro->setSkipButtonHidden(false);
    ui::test::layoutAll();
    ui::test::tapAt(where);
    settle();
    testsupport::processEvents();
    EXPECT_FALSE(intro);
}

TEST_F(Screens, TheOlderIntroductionsLastPanelFinishesWhereverItIsTapped)
{
    QPointer<_ZQIntroductionView> intro = new _ZQIntroductionView(window->bounds());
    window->addSubview(intro);
    ui::test::layoutAll();
    ZQIntroductionPager *pager = intro->introductionView();
    for (ZQIntroductionPanel *panel : pager->panels())
        EXPECT_FALSE(panel->imageView()->image().isNull());
    EXPECT_FALSE(pager->backgroundImageView()->image().isNull());
    // The first panels take no tap as a finish.
    ui::test::tapAt(ui::test::screenPoint(window.get()));
    settle();
    ASSERT_TRUE(intro);
    // Each swipe runs 280 points to the left and moves on by one panel, from index 0 to 2. The
    // second of simulated time lets the paging come to rest before the next swipe. The index, the
    // scroll offset of 750 and the page dots must then agree.
    for (int swipe = 0; swipe < 2; ++swipe) {
        ui::test::drag(pager, ui::Point(320, 300), ui::Point(40, 300), 10, 0.2);
        ui::test::advance(1);
    }
    EXPECT_EQ(pager->currentPanelIndex(), 2);
    EXPECT_DOUBLE_EQ(pager->masterScrollView()->contentOffset().x(), 2 * 375.0);
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
    ui::test::layoutAll();
    EXPECT_EQ(ui::Screen::scale(), 2);
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("older_introduction_3.png")));
    // The tap is away from the middle and from any control the test knows of, because on the last
    // panel the whole surface counts as finish.
    ui::test::tapAt(ui::test::screenPoint(window.get(), ui::Point(120, 200)));
    settle();
    testsupport::processEvents();
    EXPECT_FALSE(intro);
}

TEST_F(Screens, ThePanelStoresTheChosenEnvironmentAndAsksToQuit)
{
    // The stored environment is set first so that the panel starts from a known value, which it
    // shows as "WWW". Otherwise a choice left by an earlier test could show through.
    ZQDeployEnv::sharedInstance()->setEnvType(ZQDeployEnv::kEnvProduction);
    QList<int> exits;
    // The replacement records the exit status and returns. With the real one the test process
    // itself would end at the last tap.
    TestPanelViewController::setTerminator([&exits](int status) { exits << status; });
    auto *panel = new TestPanelViewController;
    auto *nav = new ZQNavigationController(panel);
    nav->installAsRootOf(window.get());
    settle();
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::findByText("测试工具", window.get()));
    EXPECT_TRUE(ui::test::findByText("WWW", window.get()));
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("test_panel.png")));

    // Cancelling changes nothing.
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("设置服务器环境", window.get())));
    settle();
    ASSERT_TRUE(panel->actionSheet());
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("取消")));
    settle();
    // The panel must let go of its sheet after a cancel, so that the next tap on the row can open
    // a new one.
    EXPECT_FALSE(panel->actionSheet());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), ZQDeployEnv::kEnvProduction);

    ASSERT_TRUE(ui::test::tap(ui::test::findByText("设置服务器环境", window.get())));
    settle();
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("Dev")));
    settle();
    // The choice is stored and shown in the row before the user answers the alert. Quitting only
    // makes it take effect, and it must ask for exit exactly once, with status 0.
    EXPECT_EQ(ZQDeployEnv::sharedInstance()->envType(), ZQDeployEnv::kEnvDevelopment);
    EXPECT_TRUE(ui::test::findByText("Dev", window.get()));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_TRUE(ui::test::findByText("必须重新启动app设置才生效"));
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("退出程序")));
    settle();
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(Screens, ThePanelsScreenRowsOpenTheirScreensThroughTheRegistry)
{
    int made = 0;
    // The counter shows when the factory runs. Adding the row and drawing the panel must not build
    // the screen; the one tap must build it once.
    ViewControllerManager::setScreenFactory(
        QStringLiteral("RegistryProbeD"), [&made](const ViewControllerManager::ScreenArguments &) {
            ++made;
            auto *screen = new BaseViewController;
            screen->setTitle(QStringLiteral("探针页面"));
            return screen;
        });
    // A second row for the same class only retitles it; the opened names include the rows.
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("旧标题"), QStringLiteral("RegistryProbeD"));
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("探针"), QStringLiteral("RegistryProbeD"));
    // This name gets a row but no factory, to follow a tap on a screen that is not built yet. It
    // ends in the placeholder carrying the class name.
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("未建页面"), QStringLiteral("RegistryProbeE"));
    EXPECT_TRUE(ViewControllerManager::openedScreens().contains(QStringLiteral("RegistryProbeE")));

    // The panel is made after the rows were added, so it shows the final list, with the new title
    // in place of the old one.
    auto *panel = new TestPanelViewController;
    auto *nav = new ZQNavigationController(panel);
    nav->installAsRootOf(window.get());
    settle();
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::findByText("设置服务器环境", window.get()));
    EXPECT_FALSE(ui::test::findByText("旧标题", window.get()));
    EXPECT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("test_panel_rows.png")));

    ASSERT_TRUE(ui::test::tap(ui::test::findByText("探针", window.get())));
    settle();
    EXPECT_EQ(made, 1);
    ASSERT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("探针页面"));

    nav->popViewController(false);
    settle();
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("未建页面", window.get())));
    settle();
    auto *placeholder = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->screenClassName(), QStringLiteral("RegistryProbeE"));
    // The factory refers to the local `made`, so it has to leave the shared table before this
    // function returns.
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeD"), nullptr);
}

}  // namespace
