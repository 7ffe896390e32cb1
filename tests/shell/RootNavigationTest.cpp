// The root navigation: which root a start shows, the tabs, badges, the new-message sound, tab
// reports, the screen openers and the switch to the login screen.
#include "api/ZQContactInfoProtocol.h"
#include "framework/NSObjectzqlabel.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNewIntroductionView.h"
#include "shell/ZQTabBarController.h"
#include "sys/Clock.h"
#include "sys/UserDefaults.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"

using shelltest::ShellFixture;

// Stand-ins of screens other work builds, with what the openers look for on them.
class ChatBaseViewController : public BaseViewController {
    Q_OBJECT
};

// Q_OBJECT and Q_INVOKABLE let studentResourceAction() be called by name through the meta-object,
// so the caller needs no knowledge of this class. `grabs` shows how often that happened.
class GrabbingDiscoverScreen : public BaseViewController {
    Q_OBJECT
public:
    Q_INVOKABLE void studentResourceAction() { ++grabs; }
    int grabs = 0;
};

// `type` is a Qt property bound to the member, so it can be set by name. It starts at 0, which
// lets a test see that an opener has written it.
class TypedMessageList : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(int type MEMBER type)
public:
    int type = 0;
};

namespace {

// Each test starts with an empty key window that the manager knows as its main window, and then
// calls application(), showMain() or showLogin() to fill it. The new-message sound is replaced by
// a counter, so the tests check how often it would play.
class RootNavigation : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        manager = ViewControllerManager::defaultManager();
        manager->setMainWindow(window.get());
        sounds = 0;
        manager->setNewMessageSoundPlayer([this] { ++sounds; });
    }
    void TearDown() override
    {
        // Screen factories are static and would outlast the test that set them. Both names are
        // reset after each test, whether it set them or not.
        for (const char *name : {"DiscoverViewController", "MessageListViewController"})
            ViewControllerManager::setScreenFactory(QString::fromLatin1(name), nullptr);
        window.reset();
        ShellFixture::TearDown();
    }
    // Names the bottom screen of the current navigation stack, by the name it stands for if it is
    // a placeholder. With no stack or an empty one the result is an empty string, so a comparison
    // fails instead of crashing.
    QString rootClass() const
    {
        auto *nav = manager->currentNavgation();
        ui::ViewController *root = nav ? nav->viewControllers().value(0) : nullptr;
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(root))
            return placeholder->screenClassName();
        return root ? QString::fromLatin1(root->metaObject()->className()) : QString();
    }
    QStringList tabTitles() const
    {
        QStringList titles;
        for (ui::ViewController *tab : manager->tabBarController()->viewControllers())
            titles << tab->tabBarItem()->title();
        return titles;
    }
    // Compares the window's actual root, because the manager keeps its tab bar controller even
    // while the login screen is showing.
    bool tabsAreRoot() const { return window->rootViewController() == manager->tabBarController(); }

    std::unique_ptr<ui::Window> window;
    ViewControllerManager *manager = nullptr;
    int sounds = 0;
};

TEST_F(RootNavigation, TheStartChoosesLoginOrThreeOrFourTabs)
{
    struct Case {
        const char *name;
        std::function<void()> signIn;
        QStringList tabs;  // empty: the login screen
    };
    const QStringList four{"首页", "客户管理", "发现", "我"};
    const QStringList three{"首页", "发现", "我"};
    // A short name of blanks counts as none, so that master still gets the login screen. An
    // employee gets the customer tab only with 23 among the permissions: {5, 23} gives four tabs
    // and {5} gives three.
    const Case cases[] = {
        {"signed out", [] {}, {}},
        {"master without short name", [] { signInMaster(QString("  ")); }, {}},
        {"master", [] { signInMaster(QStringLiteral("小星星")); }, four},
        {"employee with 23",
            [] {
                signInEmployee(QStringLiteral("小星星"), {5, 23});
            },
            four},
        {"employee without 23", [] { signInEmployee(QStringLiteral("小星星"), {5}); }, three},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous case's sign-in, after which the manager is fetched again and given
        // the window anew. The introduction is then marked as shown, so it plays no part in these
        // starts.
        shelltest::resetAppState();
        manager = ViewControllerManager::defaultManager();
        manager->setMainWindow(window.get());
        (void)sys::UserDefaults::standard().setObject(
            ViewControllerManager::kIntroduceShown, ViewControllerManager::introduceKey());
        // The sign-in has to come first, because application() picks the root from the account as
        // it is at that moment.
        c.signIn();
        manager->application(sys::Value());
        if (c.tabs.isEmpty()) {
            EXPECT_FALSE(tabsAreRoot());
            EXPECT_EQ(rootClass(), "LoginViewController");
            continue;
        }
        ASSERT_TRUE(tabsAreRoot());
        EXPECT_EQ(tabTitles(), c.tabs);
        EXPECT_EQ(rootClass(), "HomeViewController");
        // The message list belongs to the customer tab: it exists with four tabs and is null with
        // three.
        EXPECT_EQ(manager->messageList() != nullptr, c.tabs.size() == 4);
        // Each tab's stack carries its title as its analytics label.
        for (ui::ViewController *tab : manager->tabBarController()->viewControllers())
            EXPECT_EQ(NSObjectzqlabel::zqlabel(tab), tab->tabBarItem()->title());
    }
}

TEST_F(RootNavigation, TheIntroductionShowsOnceAcrossStarts)
{
    manager->application(sys::Value());
    auto *introduction = ui::test::findByClass<ZQNewIntroductionView>(window.get());
    ASSERT_TRUE(introduction);
    // The flag is already stored while the introduction is still open, so a start that ends before
    // it is closed counts as well.
    EXPECT_EQ(sys::UserDefaults::standard()
                  .objectForKey(ViewControllerManager::introduceKey())
                  .toString(),
        "shown");
    // The version is part of the key, so a flag stored under a key with another version does not
    // count. For the frame checked next: (375 - 170) / 2 = 102.5 across and 667 - 155 = 512 down.
    EXPECT_EQ(ViewControllerManager::introduceKey(), "has_show_introduce_2.0.0");
    // 375 x 667 at scale 2: the button 155 points above the bottom, centred.
    EXPECT_EQ(introduction->closeButtonFrame(), ui::Rect(102.5, 512, 170, 44));
    introduction->closeBtnFun();
    testsupport::processEvents();

    // The next start, as after a relaunch: a new window and manager, the same defaults.
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    // The manager object is the same one as before, and the window it was given has just been
    // destroyed, so it needs the new one before it starts again.
    manager->setMainWindow(window.get());
    manager->application(sys::Value());
    EXPECT_FALSE(ui::test::findByClass<ZQNewIntroductionView>(window.get()));
}

TEST_F(RootNavigation, TheCustomerTabBadgeFollowsTheUnreadTotal)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    // With four tabs the customer tab is at index 1.
    ui::TabBarItem *item = manager->tabBarController()->viewControllers().value(1)->tabBarItem();
    struct Case {
        qint64 unread;
        QString badge;
    };
    // Only 1 to 99 are shown as numbers. 0 clears the badge, 100 and more read "99+", and so does
    // a negative total such as -3.
    for (const Case &c : {Case{0, ""}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"},
             Case{250, "99+"}, Case{-3, "99+"}}) {
        SCOPED_TRACE(c.unread);
        // The count is set on the fake messaging service, and the badge changes when the manager
        // is told to read it again.
        _im.unread = c.unread;
        manager->updateMainUnreadMessageNum();
        EXPECT_EQ(item->badgeValue(), c.badge);
    }
    // Without the customer tab no badge is set anywhere.
    signInEmployee(QStringLiteral("小星星"), {});
    // showMain() builds the tabs again for the employee, now without the customer tab, so `item`
    // from above is not used any more.
    manager->showMain();
    _im.unread = 5;
    manager->updateMainUnreadMessageNum();
    for (ui::ViewController *tab : manager->tabBarController()->viewControllers())
        EXPECT_TRUE(tab->tabBarItem()->badgeValue().isEmpty());
}

TEST_F(RootNavigation, TheNewMessageSoundIsQuietInAChatAndWhenSwitchedOff)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    (void)sys::UserDefaults::standard().setBool(true, ViewControllerManager::kIsPlaySoundKey);
    // The plain case first: setting on and no chat open, so one sound. The counter has to stay at
    // 1 from here on.
    manager->didReceiveNewMessages(nullptr);
    EXPECT_EQ(sounds, 1);
    // With a chat on top of the current stack the message is already in view, so no sound is
    // played although the setting is still on.
    manager->currentNavgation()->pushViewController(new ChatBaseViewController, false);
    testsupport::processEvents();
    manager->didReceiveNewMessages(nullptr);
    EXPECT_EQ(sounds, 1);
    // The chat is closed before the next message, so that the switched-off setting is the only
    // thing left that can keep it quiet.
    manager->currentNavgation()->popViewController(false);
    (void)sys::UserDefaults::standard().setBool(false, ViewControllerManager::kIsPlaySoundKey);
    manager->didReceiveNewMessages(nullptr);
    EXPECT_EQ(sounds, 1);
}

TEST_F(RootNavigation, ChoosingAnotherTabIsReportedAndTheSelectedOneIsNot)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    // The events can be read only if the shared analytics service is the fake, so the test stops
    // here if it is not.
    auto *analytics = dynamic_cast<vendor::testing::FakeAnalytics *>(&vendor::Analytics::shared());
    ASSERT_TRUE(analytics);
    ZQTabBarController *tabs = manager->tabBarController();
    // Tab 0 is selected after showMain(). Choosing it again is accepted, hence true, but adds no
    // event.
    EXPECT_TRUE(tabs->selectTabFromUser(0));
    EXPECT_TRUE(analytics->events().isEmpty());
    EXPECT_TRUE(tabs->selectTabFromUser(2));
    ASSERT_EQ(analytics->events().size(), 1);
    EXPECT_EQ(analytics->events().at(0).id, "APPtabclick");
    // A missing label reads as an empty string, so it shows up as a failed comparison with the
    // tab's title.
    EXPECT_EQ(analytics->events().at(0).label.value_or(QString()), "发现");
}

TEST_F(RootNavigation, OpenersKeepTheirChecksAndOpenOnTabIndexOne)
{
    // The factories are set before showMain(), which creates the tab screens; set later, they
    // would not affect tabs already built.
    ViewControllerManager::setScreenFactory(QStringLiteral("DiscoverViewController"),
        [](const ViewControllerManager::ScreenArguments &) { return new GrabbingDiscoverScreen; });
    ViewControllerManager::setScreenFactory(QStringLiteral("MessageListViewController"),
        [](const ViewControllerManager::ScreenArguments &) { return new TypedMessageList; });

    // Three tabs: nothing to grab students on, no customer tab to open.
    signInEmployee(QStringLiteral("小星星"), {});
    manager->showMain();
    // No tab index is given: the opener has to find the discover screen, which is at index 1 with
    // three tabs and at index 2 with four.
    manager->showGrabStudent();
    auto *discover = qobject_cast<GrabbingDiscoverScreen *>(
        qobject_cast<ui::NavigationController *>(manager->tabBarController()->viewControllers()[1])
            ->topViewController());
    ASSERT_TRUE(discover);
    EXPECT_EQ(discover->grabs, 1) << "the discover tab is found by kind";
    // Index 1 is the discover tab here: the certification page goes on it, and the lead list
    // has no customer tab to switch.
    manager->tabBarController()->setSelectedIndex(0);
    // Tab 0 was selected just before, so ending on index 1 proves that the opener switched tabs
    // itself.
    manager->showCerInfo(sys::Dictionary::create({{"a_type", "1"}}));
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1);
    // Two screens: the discover screen at the bottom and the certification page pushed on it.
    EXPECT_EQ(manager->currentNavgation()->viewControllers().size(), 2);
    EXPECT_EQ(
        ViewControllerManager::screenClassName(manager->currentNavgation()->topViewController()),
        "CertificationInstitutionViewController");
    manager->tabBarController()->setSelectedIndex(0);
    // Index 1 is selected even without a customer tab, and the missing message list must simply be
    // passed over.
    manager->gotostudentSourceListVC();
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1);
    EXPECT_FALSE(manager->messageList());
    manager->tabBarController()->setSelectedIndex(0);
    ui::NavigationController *home = manager->currentNavgation();
    // Same user id, different second argument: with 2 the chat is refused, since this employee
    // lacks 23, while with 100 the admin chat opens regardless. The stack is passed in, so the
    // screen lands on the home tab.
    manager->showSingleChatViewWithUserId(7, 2, home);
    EXPECT_EQ(home->viewControllers().size(), 1) << "no chat without permission 23";
    manager->showSingleChatViewWithUserId(7, 100, home);
    auto *admin = qobject_cast<PlaceholderViewController *>(home->topViewController());
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->screenClassName(), "AdminChatViewController");

    // Four tabs: the certification pages go on the customer tab.
    signInMaster(QStringLiteral("小星星"));
    // Signing in does not change tabs already on screen; showMain() has to run again to bring in
    // the fourth.
    manager->showMain();
    manager->showCerInfo(sys::Dictionary::create({{"a_type", "1"}}));
    EXPECT_EQ(manager->tabBarController()->selectedIndex(), 1);
    auto *status = qobject_cast<PlaceholderViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->screenClassName(), "CertificationInstitutionViewController");
    // The "a_type" entry, given as the string "1", reaches the page as its "type" argument and
    // reads as the number 1.
    EXPECT_EQ(status->arguments()->value("type").toInt(), 1);
    manager->gotostudentSourceListVC();
    // The list came from the factory above with type 0, so 2 was written by the opener.
    EXPECT_EQ(qobject_cast<TypedMessageList *>(manager->messageList())->type, 2);
    manager->showGroupChatViewWithChatId(88, manager->currentNavgation());
    auto *group = qobject_cast<PlaceholderViewController *>(
        manager->currentNavgation()->topViewController());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->screenClassName(), "GroupChatViewController");
    EXPECT_EQ(group->arguments()->value("contactId").toInt(), 88);
    // The caller passes only the chat id, 88; the role 1001 is added by the opener.
    EXPECT_EQ(group->arguments()->value("contactRole").toInt(), 1001);
}

// The smallest contact the settings opener accepts: the header is fixed and only the type differs
// between cases.
class Contact : public ZQContactInfoProtocol {
public:
    explicit Contact(qint64 type) : _type(type) { }
    QString getContactHeader() const override { return QStringLiteral("A"); }
    qint64 getContactType() const override { return _type; }

private:
    qint64 _type;
};

TEST_F(RootNavigation, ContactSettingsFollowTheContactType)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    ui::NavigationController *nav = manager->currentNavgation();
    struct Case {
        qint64 type;
        QString screen;
    };
    // Types 0 and 2 share one settings screen and 7 has its own. An empty name marks a type that
    // opens nothing, for which the home screen has to remain on top.
    for (const Case &c :
        {Case{0, "ContactsSettingsViewController"}, Case{2, "ContactsSettingsViewController"},
            Case{7, "KefuSettingsViewController"}, Case{6, ""}, Case{1001, ""}}) {
        SCOPED_TRACE(c.type);
        // Back to the home screen before each case; otherwise the screen left by the case for 7
        // would still be on top when 6 is expected to open nothing.
        nav->popToRootViewController(false);
        manager->showContactSettings(std::make_shared<Contact>(c.type), nav);
        auto *top = qobject_cast<PlaceholderViewController *>(nav->topViewController());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenClassName(), c.screen.isEmpty() ? "HomeViewController" : c.screen);
    }
}

TEST_F(RootNavigation, SigningOutFadesToTheLoginScreenInOneSecond)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    ASSERT_TRUE(tabsAreRoot());
    // Drops what showMain() recorded, so the list holds only the calls made from the sign-out on.
    _calls.list.clear();
    manager->showLogin(true);
    // The sync is cancelled at once, while the tabs are still on screen, and does not wait for the
    // fade.
    EXPECT_EQ(_calls.list, QStringList{"sync:cancel"});
    // At 0.5 s the tabs are still the root. The next step brings the total to 1.1 s, past the
    // one-second fade, and the login screen has taken over.
    sys::Clock::advance(0.5);
    EXPECT_TRUE(tabsAreRoot());
    sys::Clock::advance(0.6);
    testsupport::processEvents();
    EXPECT_FALSE(tabsAreRoot());
    EXPECT_EQ(rootClass(), "LoginViewController");
    // The tab bar keeps its last screens until the next showMain.
    EXPECT_EQ(manager->tabBarController()->viewControllers().size(), 4);
    manager->showMain();
    EXPECT_TRUE(tabsAreRoot());
    // Showing the tabs again starts the sync once more, after the cancel and with no second cancel
    // in between.
    EXPECT_EQ(_calls.list, (QStringList{"sync:cancel", "sync:start"}));
}

TEST_F(RootNavigation, ScreenshotsOfTheTabsAndTheLoginPlaceholder)
{
    signInMaster(QStringLiteral("小星星"));
    manager->showMain();
    // 120 is above 99, so the picture shows the capped badge "99+" on the customer tab while the
    // discover tab, index 2 of four, is selected.
    _im.unread = 120;
    manager->updateMainUnreadMessageNum();
    manager->tabBarController()->setSelectedIndex(2);
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("tabs_discover.png")));
    // The manager lets go of the tab window first, so that the login screen is built in the second
    // window and the first keeps its tabs.
    manager->setMainWindow(nullptr);
    auto login = std::make_unique<ui::Window>();
    login->makeKeyAndVisible();
    manager->setMainWindow(login.get());
    // Without the fade the login screen is in place at once, and the picture needs no clock step.
    manager->showLogin(false);
    ui::test::layoutAll();
    EXPECT_TRUE(
        ui::test::savePng(login.get(), testsupport::screenshotPath("login_placeholder.png")));
    // `login` is destroyed when the test ends, so the manager goes back to the fixture's window
    // and keeps no pointer to a dead one.
    manager->setMainWindow(window.get());
}

}  // namespace

#include "RootNavigationTest.moc"
