// The one screen registry seen through both of its faces and the debug check of opened names
// without a screen.
#include "framework/BaseViewController.h"
#include "framework/ZQClassRegistry.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ScreenRegistryCheck.h"
#include "shell/ViewControllerManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using RegistryArguments = ViewControllerManager::ScreenArguments;

// A screen that remembers what its opener handed it.
ui::ViewController *registryProbeScreen(const QString &title, const RegistryArguments &a)
{
    // The title tells which factory made the screen and the property tells which arguments reached
    // it, so the tests need no screen class of their own. The caller owns the result.
    auto *screen = new BaseViewController;
    screen->setTitle(title);
    screen->setProperty("contactId", a.contactId);
    return screen;
}

TEST(ScreenRegistry, BothFacesRegisterIntoOneTable)
{
    // A is registered through the framework's face with a factory that takes no arguments, B
    // through the shell's face with one that does. Each name is then looked up through both faces,
    // so a table kept by only one of them would fail.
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
        // A non-null result proves little on the shell's side, which answers an unknown name with
        // a placeholder. The type has to be checked to know that the factory ran.
        EXPECT_FALSE(qobject_cast<PlaceholderViewController *>(shell.get()));
        EXPECT_EQ(shell->title(), framework->title());
    }
    // The arguments must also get through when the framework's face calls a factory that was
    // registered with the shell's. The 42 comes back out of the screen's property.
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
        // The placeholder is what an opener sees for a screen that is not registered. It must keep
        // the class name asked for and carry the contact id in its arguments.
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->screenClassName(), className);
        EXPECT_EQ(placeholder->arguments()->value(QStringLiteral("contactId")).toInt(), 42);
    }
}

TEST(ScreenRegistry, TheCheckListsOpenedNamesUntilTheirScreenIsRegistered)
{
    // The name is handed in twice and must be listed once. It has no factory yet, so the check has
    // to report it.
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

    // Registering the factory is enough to clear the report; the list of opened names needs no
    // change. The factory is removed at the end because the table is shared with other tests.
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeC"),
        [](const RegistryArguments &a) { return registryProbeScreen(QStringLiteral("C"), a); });
    EXPECT_FALSE(
        ScreenRegistryCheck::unregisteredScreens().contains(QStringLiteral("RegistryProbeC")));
    ViewControllerManager::setScreenFactory(QStringLiteral("RegistryProbeC"), nullptr);
}

}  // namespace
