// A class name without a registered screen: a release build (no missing-screen maker) opens
// nothing through any opener and does not crash; a debug build shows the placeholder.
#include "framework/BaseViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/URLActionRouter.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQTabBarController.h"
#include "support/LogCapture.h"
#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <memory>

using shelltest::ShellFixture;

namespace {

// SetUp gives these classes a factory and TearDown takes it away again; both loop over this list,
// so a name added here is set up and cleaned up together.
const char *const kStandInScreens[] = {"DiscoverViewController", "MessageListViewController"};

// Runs the shell with no maker for missing screens, so makeScreen has nothing to fall back on for
// a class without a factory. The maker and the factories are static state that outlives a test,
// which is why TearDown puts the maker back. A test that wants placeholders installs the maker
// itself before it calls showMain().
class MissingScreen : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // From here on makeScreen returns nullptr for a class without a factory.
        ViewControllerManager::setMissingScreenMaker(nullptr);
        // The tabs but the home tab have a screen; what the tabs open has none.
        for (const char *name : kStandInScreens) {
            // The factory ignores its arguments and returns a bare BaseViewController, which is
            // enough because the tests look at tabs and stacks and not at what these screens show.
            ViewControllerManager::setScreenFactory(
                QString::fromLatin1(name), [](const ViewControllerManager::ScreenArguments &) {
                    return new BaseViewController;
                });
        }
        // A null factory counts as no screen at all: with Home set to null here, the manager later
        // reports index -1 for its tab.
        for (const char *name :
            {"HomeViewController", "AdminChatViewController", "SingleChatViewController",
                "BaseCommentListViewController", "WalletManageViewController"})
            ViewControllerManager::setScreenFactory(QString::fromLatin1(name), nullptr);
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        manager = ViewControllerManager::defaultManager();
        // The manager gets a raw pointer while the fixture keeps ownership of the window.
        manager->setMainWindow(window.get());
    }
    void TearDown() override
    {
        // Undoes the null maker from SetUp, so that makeScreen answers a missing class with a
        // placeholder again.
        PlaceholderViewController::install();
        for (const char *name : kStandInScreens)
            ViewControllerManager::setScreenFactory(QString::fromLatin1(name), nullptr);
        // Must come before window.reset(), because the manager was given a raw pointer to that
        // window.
        manager->resetForTesting();
        window.reset();
        ShellFixture::TearDown();
    }
    // Handling events can start new animations, so they are finished once before and once after
    // the event pass; a single pass could leave a push half done.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }

    std::unique_ptr<ui::Window> window;
    ViewControllerManager *manager = nullptr;
};

TEST_F(MissingScreen, WithoutTheMakerNothingIsMadeAndTheWarningNamesTheClass)
{
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    ui::ViewController *screen
        = ViewControllerManager::makeScreen(QStringLiteral("NoSuchScreenViewController"));
    // Flushing comes before the sink is removed, so that a warning still queued in the logger
    // reaches it before its lines are read.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    EXPECT_EQ(screen, nullptr);
    EXPECT_TRUE(sink->lines().join(u'\n').contains(QStringLiteral("NoSuchScreenViewController")))
        << qPrintable(sink->lines().join(u'\n'));
    // A screen the build has is made as before.
    std::unique_ptr<ui::ViewController> discover(
        ViewControllerManager::makeScreen(QStringLiteral("DiscoverViewController")));
    EXPECT_TRUE(discover);
}

TEST_F(MissingScreen, TheTabsManagerAndLinksOpenNothingWithoutAScreen)
{
    signInMaster(QStringLiteral("橙果教育"));
    manager->showMain();
    settle();
    // The home tab is left out; the others keep their places.
    ASSERT_EQ(window->rootViewController(), manager->tabBarController());
    QStringList titles;
    for (ui::ViewController *tab : manager->tabBarController()->viewControllers())
        titles << tab->tabBarItem()->title();
    EXPECT_FALSE(titles.contains(QStringLiteral("首页"))) << qPrintable(titles.join(u','));
    EXPECT_EQ(titles.value(0), QStringLiteral("客户管理"));
    // Indexes count the tabs that are present: without Home, customer management is at 0 and
    // Discover at 1, while a tab that was left out gives -1 and selects nullptr.
    EXPECT_EQ(manager->indexOfTab(ViewControllerManager::TabKind::Home), -1);
    EXPECT_EQ(manager->selectTab(ViewControllerManager::TabKind::Home), nullptr);
    EXPECT_EQ(manager->indexOfTab(ViewControllerManager::TabKind::Discover), 1);

    ui::NavigationController *customers
        = manager->selectTab(ViewControllerManager::TabKind::CustomerManagement);
    ASSERT_TRUE(customers);
    settle();
    // Kept for comparing by pointer later: a stack size of 1 alone would not notice that the root
    // had been replaced.
    ui::ViewController *root = customers->topViewController();
    manager->showAdminChatView(customers);
    manager->showSingleChatViewWithUserId(7, 2, customers);
    manager->showMoneyCenterView(customers);
    settle();
    EXPECT_EQ(customers->viewControllers().size(), 1);
    EXPECT_EQ(customers->topViewController(), root);

    ui::Application::shared().setState(ui::Application::State::Inactive);
    for (const char *query :
        {"a=org_msg_detail&c_id=123&c_role=2", "a=comment_list", "a=org_system_msg"}) {
        URLActionRouter::shareInstance()->handleCorvaInNotificationWith(
            QString::fromUtf8(query), URLActionRouter::Source::Notification);
        // Settling after each query makes a late push show up under the query that caused it,
        // which the failure message then names.
        settle();
        EXPECT_EQ(customers->viewControllers().size(), 1) << query;
        EXPECT_EQ(customers->topViewController(), root) << query;
    }
}

TEST_F(MissingScreen, TheDebugMakerShowsThePlaceholderWithTheOpenersContact)
{
    PlaceholderViewController::install();
    ViewControllerManager::ScreenArguments arguments;
    // The value is read back below by property name. A property that was never set would convert
    // to 0, so 55 proves that the argument arrived.
    arguments.contactId = 55;
    std::unique_ptr<ui::ViewController> screen(
        ViewControllerManager::makeScreen(QStringLiteral("SingleChatViewController"), arguments));
    auto *placeholder = qobject_cast<PlaceholderViewController *>(screen.get());
    ASSERT_TRUE(placeholder);
    // The placeholder answers with the class that was asked for and not with its own, so code that
    // checks a screen's class name sees the same result as with the real screen.
    EXPECT_EQ(ViewControllerManager::screenClassName(placeholder),
        QStringLiteral("SingleChatViewController"));
    EXPECT_EQ(placeholder->property("contactId").toLongLong(), 55);
    EXPECT_FALSE(placeholder->shouldHiddenNavigationBar());
    // A real screen answers its own class.
    BaseViewController plain;
    EXPECT_EQ(ViewControllerManager::screenClassName(&plain), QStringLiteral("BaseViewController"));

    signInMaster(QStringLiteral("橙果教育"));
    manager->showMain();
    settle();
    // The same call returns nullptr without the maker; with it the home tab exists and its root is
    // a placeholder.
    ui::NavigationController *home = manager->selectTab(ViewControllerManager::TabKind::Home);
    ASSERT_TRUE(home);
    settle();
    EXPECT_EQ(ViewControllerManager::screenClassName(home->topViewController()),
        QStringLiteral("HomeViewController"));
    // Searching from the window shows that the placeholder is really on display and not just on
    // the navigation stack.
    EXPECT_TRUE(ui::test::findByText(PlaceholderViewController::kNotBuiltText, window.get()));
}

}  // namespace
