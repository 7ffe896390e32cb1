// The one screen registry seen through both of its faces, the debug check of opened names
// without a screen, and the test panel's rows of screens the app gives no entry.
#include "framework/BaseViewController.h"
#include "framework/ZQClassRegistry.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ScreenRegistryCheck.h"
#include "shell/ShellTestSupport.h"
#include "shell/TestPanelViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using shelltest::ShellFixture;

namespace {

using RegistryArguments = ViewControllerManager::ScreenArguments;

// A screen that remembers what its opener handed it.
ui::ViewController *registryProbeScreen(const QString &title, const RegistryArguments &a)
{
    auto *screen = new BaseViewController;
    screen->setTitle(title);
    screen->setProperty("contactId", a.contactId);
    return screen;
}

TEST(ScreenRegistry, BothFacesRegisterIntoOneTable)
{
    ZQClassRegistry::registerScreen(QStringLiteral("RegistryProbeA"),
        [] { return registryProbeScreen(QStringLiteral("A"), RegistryArguments()); });
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeB"),
        [](const RegistryArguments &a) { return registryProbeScreen(QStringLiteral("B"), a); });
    RegistryArguments arguments;
    arguments.contactId = 42;

    for (const char *name : {"RegistryProbeA", "RegistryProbeB"}) {
        SCOPED_TRACE(name);
        const QString className = QString::fromLatin1(name);
        EXPECT_TRUE(ViewControllerManager::hasScreenFactory(className));
        EXPECT_TRUE(ZQClassRegistry::screenNames().contains(className));
        std::unique_ptr<ui::ViewController> shell(
            ViewControllerManager::makeScreen(className, arguments));
        std::unique_ptr<ui::ViewController> framework(
            ZQClassRegistry::makeScreen(className, arguments));
        ASSERT_TRUE(shell && framework);
        EXPECT_FALSE(qobject_cast<PlaceholderViewController *>(shell.get()));
        EXPECT_EQ(shell->title(), framework->title());
    }
    std::unique_ptr<ui::ViewController> withArguments(
        ZQClassRegistry::makeScreen(QStringLiteral("RegistryProbeB"), arguments));
    EXPECT_EQ(withArguments->property("contactId").toLongLong(), 42);

    // Removed from either face, the name is gone from both: the shell's opener gets the
    // placeholder with the opener's arguments, the framework's nothing.
    ZQClassRegistry::registerScreen(QStringLiteral("RegistryProbeA"), nullptr);
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeB"), nullptr);
    for (const char *name : {"RegistryProbeA", "RegistryProbeB"}) {
        const QString className = QString::fromLatin1(name);
        EXPECT_FALSE(ViewControllerManager::hasScreenFactory(className));
        EXPECT_EQ(ZQClassRegistry::makeScreen(className), nullptr);
        std::unique_ptr<ui::ViewController> screen(
            ViewControllerManager::makeScreen(className, arguments));
        auto *placeholder = qobject_cast<PlaceholderViewController *>(screen.get());
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->screenClassName(), className);
        EXPECT_EQ(placeholder->arguments()->value(QStringLiteral("contactId")).toInt(), 42);
    }
}

TEST(ScreenRegistry, TheCheckListsOpenedNamesUntilTheirScreenIsRegistered)
{
    ViewControllerManager::addOpenedScreens(
        {QStringLiteral("RegistryProbeC"), QStringLiteral("RegistryProbeC")});
    EXPECT_EQ(ViewControllerManager::openedScreens().count(QStringLiteral("RegistryProbeC")), 1);
    EXPECT_TRUE(
        ScreenRegistryCheck::unregisteredScreens().contains(QStringLiteral("RegistryProbeC")));
    // The shell's own openers are declared, and its own screens registered.
    EXPECT_TRUE(ViewControllerManager::openedScreens().contains(
        QStringLiteral("ZQStudentSourceDetailViewController")));
    EXPECT_FALSE(ScreenRegistryCheck::unregisteredScreens().contains(
        QStringLiteral("ForgetpasswordViewController")));

    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeC"),
        [](const RegistryArguments &a) { return registryProbeScreen(QStringLiteral("C"), a); });
    EXPECT_FALSE(
        ScreenRegistryCheck::unregisteredScreens().contains(QStringLiteral("RegistryProbeC")));
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeC"), nullptr);
}

class TestPanelRows : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeD"), nullptr);
        ShellFixture::TearDown();
    }
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }
    std::unique_ptr<ui::Window> window;
};

TEST_F(TestPanelRows, ARowOpensItsScreenThroughTheRegistry)
{
    int made = 0;
    ViewControllerManager::setScreenFactory(
        QStringLiteral("RegistryProbeD"), [&made](const RegistryArguments &a) {
            ++made;
            return registryProbeScreen(QStringLiteral("探针页面"), a);
        });
    // A second row for the same class only retitles it; the opened names include the rows.
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("旧标题"), QStringLiteral("RegistryProbeD"));
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("探针"), QStringLiteral("RegistryProbeD"));
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("未建页面"), QStringLiteral("RegistryProbeE"));
    EXPECT_TRUE(ViewControllerManager::openedScreens().contains(QStringLiteral("RegistryProbeE")));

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
}

}  // namespace
