/*
 * Builds and swaps the app's root screens, the tab bar or the login stack, and gives the rest of
 * the shell one place to open screens. Screens are made by class name from a registry, with a
 * fallback maker behind it, and makeScreen returns null when neither gives one. showMain rebuilds
 * the tabs and records their kinds in _tabKinds, which the lookups by kind and the unread badge
 * depend on. setRoot puts a screen into the main window, so that window has to be set before a
 * root can be shown.
 */
#include "shell/ViewControllerManager.h"

#include "api/Common.h"
#include "api/NSStringutils.h"
#include "api/ZQContactInfoProtocol.h"
#include "api/ZQUserAccount.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "framework/ZQClassRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/CreatInstitutionSuccessViewController.h"
#include "shell/ForgetpasswordViewController.h"
#include "shell/LoginViewController.h"
#include "shell/RegisterSuccessViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/ShellInterfaces.h"
#include "shell/UITabBarItemnuvo.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNewIntroductionView.h"
#include "shell/ZQTabBarController.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "sys/media/AudioPlayer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/Window.h"

#include <QMetaMethod>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Every class name the shell's openers, routers and push and link routes make by name.
const char *const kShellOpenedScreens[] = {
    // The tabs' roots and the login screen.
    "HomeViewController", "MessageListViewController", "DiscoverViewController",
    "MeProfileViewController", "LoginViewController",
    // The openers of this manager.
    "AdminChatViewController", "SingleChatViewController", "GroupChatViewController",
    "WalletManageViewController", "ContactsSettingsViewController", "KefuSettingsViewController",
    "StudentResViewController", "CertificationInstitutionViewController",
    "CertificateOrganizationViewController",
    // Push and link routes.
    "ZQStudentSourceDetailViewController", "BaseCommentListViewController",
    // The web page's bridge.
    "SelContactViewController", "SignUpViewController", "SignUpNoteViewController",
    "SignUpSuccessViewController",
    // Login, registration and the 我 tab with its settings.
    "RegisterViewController", "RegisterSuccessViewController",
    "CreatInstitutionSuccessViewController", "ForgetpasswordViewController",
    "CreateOrganizationViewController", "ScheduleViewController", "ZQSaveQRCodeViewController",
    "ZQMyAccountManagerViewController", "ZQFeedBackViewController", "EditTelphoneViewController",
    "ContactsBlackListViewController", "ZQAutoReplyViewController", "ZQFastReplyViewController",
    "IntegralViewController"};

// Data behind the screen-by-name functions, held apart from the manager instance; resetForTesting
// leaves it as it is.
struct ViewControllerManagerScreens {
    QStringList opened;
    QList<ViewControllerManager::TestPanelScreen> testPanel;
    ViewControllerManager::MissingScreenMaker missing;
};

// The shell's own screens join the registry before any other screen is made or registered, so
// that a feature's later registration under the same name wins.
ViewControllerManagerScreens &viewControllerManagerScreens()
{
    // A function-local static is initialised once, on the first call, so the built-in makers are
    // registered a single time and cannot overwrite a feature's maker on a later call.
    static ViewControllerManagerScreens screens = [] {
        using Arguments = ViewControllerManager::ScreenArguments;
        const auto add = [](const char *name, ZQClassRegistry::ScreenMaker maker) {
            ZQClassRegistry::setScreenMaker(QString::fromLatin1(name), std::move(maker));
        };
        add("LoginViewController", [](const Arguments &) { return new LoginViewController; });
        add("RegisterViewController",
            [](const Arguments &) { return new RegisterViewController(); });
        add("RegisterSuccessViewController",
            [](const Arguments &) { return new RegisterSuccessViewController(); });
        add("CreatInstitutionSuccessViewController",
            [](const Arguments &) { return new CreatInstitutionSuccessViewController(); });
        // The one maker here that reads its arguments; the other built-in makers ignore theirs.
        add("ForgetpasswordViewController",
            [](const Arguments &a) { return new ForgetpasswordViewController(a.phone); });
        add("WebPageViewController", [](const Arguments &) { return new WebPageViewController; });
        ViewControllerManagerScreens made;
        for (const char *name : kShellOpenedScreens)
            made.opened << QString::fromLatin1(name);
        return made;
    }();
    return screens;
}

ZQUserAccount *viewControllerManagerAccount()
{
    return Common::shareInstance()->mainAccount();
}

// The app's orange: tab tint and segmented controls.
ui::Color viewControllerManagerTint()
{
    return ui::Color::rgb(252, 126, 35);
}

// indexOfMethod needs the normalised signature with its parentheses, such as "addNotification()",
// and finds only methods the meta-object knows: signals, slots and invokable ones.
bool viewControllerManagerOffers(QObject *screen, const char *signature)
{
    return screen && screen->metaObject()->indexOfMethod(signature) >= 0;
}

// The members point at string literals, which live as long as the program. newTab reads the title
// as UTF-8 and the other two as Latin-1.
struct TabLook {
    const char *className;
    const char *title;
    const char *image;
};

TabLook viewControllerManagerTabLook(ViewControllerManager::TabKind kind)
{
    switch (kind) {
    case ViewControllerManager::TabKind::Home:
        return {"HomeViewController", "首页", "ic_tab_home"};
    case ViewControllerManager::TabKind::CustomerManagement:
        return {"MessageListViewController", "客户管理", "ic_tab_cilent"};
    case ViewControllerManager::TabKind::Discover:
        return {"DiscoverViewController", "发现", "ic_tab_finder"};
    case ViewControllerManager::TabKind::Me:
        // Leaves the switch for the return below, which also gives a value outside the enum a
        // result. Without a default label a compiler can still warn about a new kind that has no
        // case.
        break;
    }
    return {"MeProfileViewController", "我", "ic_tab_me"};
}

}  // namespace

void ViewControllerManager::setScreenFactory(const QString &className, ScreenFactory factory)
{
    // Called for its side effect: the first call registers the shell's own makers. Were that to
    // happen after the line below, a built-in maker could overwrite the factory being set here.
    viewControllerManagerScreens();
    ZQClassRegistry::setScreenMaker(className, std::move(factory));
}

bool ViewControllerManager::hasScreenFactory(const QString &className)
{
    // Makes sure the built-in makers are registered, so that a query made before other calls does
    // not miss the shell's own screens.
    viewControllerManagerScreens();
    return ZQClassRegistry::hasScreen(className);
}

ui::ViewController *ViewControllerManager::makeScreen(const QString &className)
{
    return makeScreen(className, ScreenArguments());
}

ui::ViewController *ViewControllerManager::makeScreen(
    const QString &className, const ScreenArguments &arguments)
{
    // A registered maker may itself return null; the missing-screen maker is then asked, just as
    // for an unknown name.
    if (hasScreenFactory(className)) {
        if (ui::ViewController *screen = ZQClassRegistry::makeScreen(className, arguments))
            return screen;
    }
    // A copy: the maker may replace itself while it runs.
    const MissingScreenMaker missing = viewControllerManagerScreens().missing;
    if (missing) {
        if (ui::ViewController *screen = missing(className, arguments))
            return screen;
    }
    sys::logWarning("app", "no screen registered for %@: nothing opened", className);
    return nullptr;
}

void ViewControllerManager::setMissingScreenMaker(MissingScreenMaker maker)
{
    viewControllerManagerScreens().missing = std::move(maker);
}

QString ViewControllerManager::screenClassName(const ui::ViewController *screen)
{
    if (!screen)
        return QString();
    // The property takes precedence over the real class name, so a screen of some other class can
    // answer for a named one. The router's chat test relies on this.
    const QVariant standsFor = screen->property("screenClassName");
    if (standsFor.isValid())
        return standsFor.toString();
    return QString::fromLatin1(screen->metaObject()->className());
}

void ViewControllerManager::addOpenedScreens(const QStringList &classNames)
{
    QStringList &opened = viewControllerManagerScreens().opened;
    for (const QString &name : classNames) {
        if (!opened.contains(name))
            opened << name;
    }
}

QStringList ViewControllerManager::openedScreens()
{
    // Works on a copy, so adding the test panel's names and sorting do not touch the stored list.
    // A name that is already present is not added again.
    QStringList names = viewControllerManagerScreens().opened;
    for (const TestPanelScreen &row : viewControllerManagerScreens().testPanel) {
        if (!names.contains(row.className))
            names << row.className;
    }
    names.sort();
    return names;
}

// Rows are keyed by class name: a second call for the same class changes the title in place and
// keeps the row's position.
void ViewControllerManager::addTestPanelScreen(const QString &title, const QString &className)
{
    QList<TestPanelScreen> &rows = viewControllerManagerScreens().testPanel;
    for (TestPanelScreen &row : rows) {
        if (row.className == className) {
            row.title = title;
            return;
        }
    }
    rows << TestPanelScreen{title, className};
}

QList<ViewControllerManager::TestPanelScreen> ViewControllerManager::testPanelScreens()
{
    return viewControllerManagerScreens().testPanel;
}

ViewControllerManager *ViewControllerManager::defaultManager()
{
    return sys::Singleton<ViewControllerManager>::instance();
}

ViewControllerManager::ViewControllerManager() : _tabBarController(new ZQTabBarController(this))
{
    ui::TabBar *bar = _tabBarController->tabBar();
    bar->setBackgroundImage(
        ui::Image::solid(ui::Color::hex(0xF8F8F9), ui::Size(ui::Screen::size().width(), 49)));
    // The bar draws no selection indicator: the orange selected picture and title show it.
    bar->setSelectedTintColor(viewControllerManagerTint());
    _tabBarController->setDelegate(this);
    // The facade has to be installed before the manager is built for this registration to happen;
    // nothing below tries again.
    if (ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance())
        im->addReceiveNewMessageDelegate(this, this);
    ViewControllerManagerInterface::setDefaultManager(this);
}

ViewControllerManager::~ViewControllerManager()
{
    // Takes the tab bar controller out of the window if it is still the root there, so that the
    // window does not go on showing a controller whose manager is gone. A login root is left
    // alone.
    if (_mainWindow && _mainWindow->rootViewController() == _tabBarController)
        _mainWindow->setRootViewController(nullptr, nullptr);
}

void ViewControllerManager::resetForTesting()
{
    _tabBarController->setViewControllers({});
    _tabKinds.clear();
    _mainWindow = nullptr;
    _appDelegate = nullptr;
    _soundPlayer = nullptr;
    _loadsTabViewsLater = false;
}

// Decides whether showMain adds the customer tab and whether the single and group chat openers do
// anything. Without a main account the answer is false.
bool ViewControllerManager::hasIMPermission() const
{
    ZQUserAccount *account = viewControllerManagerAccount();
    return account && account->isAuthorized(kIMPermissionCode);
}

// The version is formatted into the key, so raising kIntroduceVersion makes the stored marker
// unknown and the introduction is shown once more.
QString ViewControllerManager::introduceKey()
{
    return sys::format(kIntroduceKeyFormat, kIntroduceVersion);
}

void ViewControllerManager::application(const sys::Value &)
{
    ui::Application::shared().setStatusBarHidden(false);
    loadAllAppearance();
    ZQUserAccount *account = viewControllerManagerAccount();
    // An account that is logged in but has a blank short name still goes to the login screen.
    if (account && account->isLogin() && !NSStringutils::isBlankString(account->shortName()))
        showMain();
    else
        showLogin(false);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // The marker is stored as soon as buildIntroduce has run, not when the introduction is closed,
    // so quitting halfway does not bring it back at the next start.
    if (defaults.objectForKey(introduceKey()).isNothing()) {
        buildIntroduce();
        defaults.setObject(kIntroduceShown, introduceKey());
        defaults.synchronize();
    }
}

// Sets class-wide looks rather than those of one object, which is why application calls it before
// it builds a root screen.
void ViewControllerManager::loadAllAppearance()
{
    ui::SegmentedControl::setAppearanceTintColor(viewControllerManagerTint());
    ZQNavigationController::Appearance appearance;
    appearance.titleFont = ui::Font::system(17);
    appearance.titleColor = ui::Color::black();
    ZQNavigationController::setAppearance(appearance);
}

// Makes the root screen by name and wraps it in a navigation controller. Null means the screen
// could not be made, and showMain then leaves the tab out. The label attached to the controller is
// what shouldSelectViewController later reports for a tab click.
ui::ViewController *ViewControllerManager::newTab(TabKind kind)
{
    const TabLook look = viewControllerManagerTabLook(kind);
    const QString title = QString::fromUtf8(look.title);
    ui::ViewController *root = makeScreen(QString::fromLatin1(look.className));
    if (!root)
        return nullptr;
    // Only two root screens get a title from here: Discover its tab name and Me an empty one. The
    // others keep what they set themselves.
    if (kind == TabKind::Discover)
        root->setTitle(title);
    else if (kind == TabKind::Me)
        root->setTitle(QString(""));
    auto *nav = new ZQNavigationController(root);
    if (kind == TabKind::Home)
        nav->setNavigationBarHidden(true);
    // The selected picture is found by suffix: "ic_tab_home" goes with "ic_tab_home_orange", so a
    // new tab needs both images.
    const QString image = QString::fromLatin1(look.image);
    nav->setTabBarItem(UITabBarItemnuvo::tabBarItemWithTitle(
        title, ui::Image::named(image), ui::Image::named(image + QStringLiteral("_orange")), nav));
    NSObjectzqlabel::setZqlabel(nav, title);
    // Remembered so that gotostudentSourceListVC can reach the list inside its navigation stack.
    if (kind == TabKind::CustomerManagement)
        _messageList = root;
    return nav;
}

void ViewControllerManager::showMain()
{
    QList<TabKind> kinds{TabKind::Home, TabKind::Discover, TabKind::Me};
    const bool customer = hasIMPermission();
    // With the permission the order is Home, CustomerManagement, Discover, Me; without it, Home,
    // Discover, Me. Discover therefore moves between index 2 and index 1, which matters to code
    // that selects by number.
    if (customer)
        kinds.insert(1, TabKind::CustomerManagement);
    QList<ui::ViewController *> tabs;
    QList<TabKind> made;
    for (TabKind kind : kinds) {
        // A tab whose screen the build lacks is left out rather than shown empty.
        if (ui::ViewController *tab = newTab(kind)) {
            tabs << tab;
            made << kind;
        }
    }
    // The old controllers are noted before the switch and released after it. deleteLater waits for
    // the event loop, so code still running inside one of them, such as a tap that led here, can
    // return first.
    const QList<ui::ViewController *> old = _tabBarController->viewControllers();
    // Holds the kinds of the tabs that were really made, index for index with the new tab list.
    _tabKinds = made;
    _tabBarController->setViewControllers(tabs);
    for (ui::ViewController *screen : old)
        screen->deleteLater();
    // Has to follow the two assignments above, since the badge update looks up the customer tab by
    // kind.
    if (customer)
        updateMainUnreadMessageNum();
    setRoot(_tabBarController);
    if (!_loadsTabViewsLater)
        loadTabViews();
    if (SyncDataManagerInterface *sync = SyncDataManagerInterface::shared())
        sync->start();
    else
        sys::logWarning("app", "no data sync installed: reminders not started");
}

void ViewControllerManager::loadTabViews()
{
    // A postponement lasts until the views are first loaded; the next showMain loads them at once
    // unless the flag is set again.
    _loadsTabViewsLater = false;
    // Each tab's stack with its root screen, as a tab shows them.
    for (ui::ViewController *tab : _tabBarController->viewControllers())
        tab->view();
}

void ViewControllerManager::setRoot(ui::ViewController *root)
{
    if (!_mainWindow) {
        sys::logWarning("app", "no main window: root screen not shown");
        return;
    }
    // Taken before _loginRoot is cleared below. The guarded pointer turns null if installing the
    // new root already destroys the old login stack, so it is not deleted twice.
    QPointer<ui::ViewController> previousLogin = _loginRoot;
    root->installAsRootOf(_mainWindow);
    if (root == _tabBarController)
        _loginRoot = nullptr;
    // Only a former login stack is deleted here. The tab bar controller survives being replaced,
    // because showMain fills and installs the same one again.
    if (previousLogin && previousLogin != root)
        previousLogin->deleteLater();
}

void ViewControllerManager::showLogin(bool)
{
    ui::ViewController *loginScreen = makeScreen(QStringLiteral("LoginViewController"));
    auto *nav = loginScreen ? new ZQNavigationController(loginScreen) : nullptr;
    ui::ViewController *old = _mainWindow
        ? qobject_cast<ui::ViewController *>(_mainWindow->rootViewController())
        : nullptr;
    if (!nav) {
        // makeScreen has said which screen is missing; the old root stays.
    } else if (!_mainWindow) {
        sys::logWarning("app", "no main window: login screen not shown");
        // The stack was given neither a parent nor a window, so it is freed here.
        delete nav;
    } else if (!old) {
        setRoot(nav);
        _loginRoot = nav;
    } else {
        // The login screen fades in over the old root, then takes its place.
        nav->setParent(_mainWindow);
        ui::View *incoming = nav->view();
        incoming->setFrame(_mainWindow->bounds());
        incoming->setAlpha(0);
        _mainWindow->addSubview(incoming);
        // The fade ends later, when the manager or the login stack may be gone; the guarded
        // pointers let the callback notice that and do nothing.
        QPointer<ZQNavigationController> login = nav;
        QPointer<ViewControllerManager> self = this;
        ui::animate(
            incoming, kLoginTransitionSeconds, [incoming] { incoming->setAlpha(1); },
            [self, login](bool) {
                if (!self || !login || !self->_mainWindow)
                    return;
                self->setRoot(login);
                // Recorded after setRoot, which reads the former _loginRoot to delete that stack.
                // Set earlier, it would hide the old login from setRoot.
                self->_loginRoot = login;
            });
    }
    // Stops the sync without waiting for the fade to end; showMain starts it again.
    if (SyncDataManagerInterface *sync = SyncDataManagerInterface::shared())
        sync->cancel();
    else
        sys::logWarning("app", "no data sync installed: nothing to cancel");
}

// Gives the distance from the window's bottom edge to the top of the close button. Heights are
// compared within half a point because they are doubles. A height of 667 gives 155 at scale 2 but
// 181 at scale 3, like the heights not listed.
double ViewControllerManager::introduceCloseButtonOffset(double screenHeight, double scale)
{
    if (std::abs(screenHeight - 480) < 0.5)
        return 94;
    if (std::abs(screenHeight - 568) < 0.5)
        return 110;
    if (std::abs(screenHeight - 667) < 0.5 && scale == 2)
        return 155;
    return 181;
}

void ViewControllerManager::buildIntroduce()
{
    if (!_mainWindow) {
        sys::logWarning("app", "no main window: introduction not shown");
        return;
    }
    const ui::Rect bounds = _mainWindow->bounds();
    auto *introduction = new ZQNewIntroductionView(bounds);
    const double offset
        = introduceCloseButtonOffset(ui::Screen::size().height(), ui::Screen::scale());
    // The button is 170 wide, so going back 85 from the middle centres it. In a 320 by 568 window
    // with offset 110 it starts at x 75 and y 458.
    introduction->setCloseButtonFrame(
        ui::Rect(bounds.width() / 2 - 85, bounds.height() - offset, 170, 44));
    introduction->setIsDebug(false);
    _mainWindow->addSubview(introduction);
}

// Looks at the window's root: a navigation stack such as the login is returned itself, and a tab
// bar gives its selected tab. Presented screens are not considered here, unlike in getCurrentVC.
ui::NavigationController *ViewControllerManager::currentNavgation() const
{
    if (!_mainWindow)
        return nullptr;
    QObject *root = _mainWindow->rootViewController();
    if (auto *nav = qobject_cast<ui::NavigationController *>(root))
        return nav;
    if (auto *tabs = qobject_cast<ui::TabBarController *>(root))
        return qobject_cast<ui::NavigationController *>(tabs->selectedViewController());
    return nullptr;
}

ui::ViewController *ViewControllerManager::getCurrentVC() const
{
    if (!_mainWindow)
        return nullptr;
    auto *root = qobject_cast<ui::ViewController *>(_mainWindow->rootViewController());
    if (!root)
        return nullptr;
    // A screen presented on the root goes before the root itself. From the result, the last child
    // of the selected tab or of the stack is taken, and a container without children stands for
    // itself.
    ui::ViewController *current
        = root->presentedViewController() ? root->presentedViewController() : root;
    if (auto *tabs = qobject_cast<ui::TabBarController *>(current)) {
        ui::ViewController *selected = tabs->selectedViewController();
        const QList<ui::ViewController *> children
            = selected ? selected->childViewControllers() : QList<ui::ViewController *>();
        return children.isEmpty() ? selected : children.last();
    }
    if (auto *nav = qobject_cast<ui::NavigationController *>(current)) {
        const QList<ui::ViewController *> children = nav->childViewControllers();
        return children.isEmpty() ? nav : children.last();
    }
    return current;
}

int ViewControllerManager::indexOfTab(TabKind kind) const
{
    // An index means something only while _tabKinds matches the controllers in the bar. If the
    // counts differ the answer is -1, the same as for a kind that has no tab.
    if (_tabBarController->viewControllers().size() != _tabKinds.size())
        return -1;
    return int(_tabKinds.indexOf(kind));
}

ui::NavigationController *ViewControllerManager::selectTab(TabKind kind)
{
    const int index = indexOfTab(kind);
    if (index < 0)
        return nullptr;
    _tabBarController->setSelectedIndex(index);
    return qobject_cast<ui::NavigationController *>(_tabBarController->selectedViewController());
}

// An index outside the tab list leaves the selection as it was and returns null, which callers
// take as having nowhere to push.
ui::NavigationController *ViewControllerManager::selectTabAtIndex(int index)
{
    if (index < 0 || index >= _tabBarController->viewControllers().size())
        return nullptr;
    _tabBarController->setSelectedIndex(index);
    return qobject_cast<ui::NavigationController *>(_tabBarController->selectedViewController());
}

// Null and empty mean different things: a negative count gives a null string, on which
// updateMainUnreadMessageNum leaves the badge alone, while 0 gives an empty text that is set on
// the tab. 99 gives "99" and 100 gives "99+".
QString ViewControllerManager::badgeText(qint64 count)
{
    if (count < 0)
        return QString();
    if (count == 0)
        return QString("");
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

void ViewControllerManager::updateMainUnreadMessageNum()
{
    if (!hasIMPermission())
        return;
    ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance();
    if (!im) {
        sys::logWarning("app", "no IM facade installed: unread badge not updated");
        return;
    }
    const QString text = badgeText(im->getAllConversationUnreadNum());
    const int index = indexOfTab(TabKind::CustomerManagement);
    if (text.isNull() || index < 0)
        return;
    if (ui::ViewController *tab = _tabBarController->viewControllers().value(index))
        tab->tabBarItem()->setBadgeValue(text);
}

void ViewControllerManager::updateBadgeNumber(qint64 count)
{
    const QList<ui::ViewController *> tabs = _tabBarController->viewControllers();
    // The badge belongs to the customer-management tab; without it there is none to set.
    const int index = indexOfTab(TabKind::CustomerManagement);
    // A negative count is treated as zero here: -1 sets an empty badge, where
    // updateMainUnreadMessageNum would keep the old one.
    if (!tabs.isEmpty() && index >= 0)
        tabs.value(index)->tabBarItem()->setBadgeValue(count <= 0 ? QString("") : badgeText(count));
    // The app's badge is set even when there is no customer tab. Clamping comes before the cast,
    // so a count above INT_MAX ends at INT_MAX instead of being cut to a wrong number.
    if (_appDelegate)
        _appDelegate->setApplicationBadgeNumber(int(std::clamp<qint64>(count, 0, INT_MAX)));
}

void ViewControllerManager::didReceiveNewMessages(const sys::ArrayPtr &)
{
    if (!sys::UserDefaults::standard().boolForKey(kIsPlaySoundKey))
        return;
    // An open screen that inherits the chat base keeps the sound off, whichever contact the
    // messages belong to.
    ui::ViewController *current = getCurrentVC();
    if (current && current->inherits("ChatBaseViewController"))
        return;
    playNewMessageSound();
}

void ViewControllerManager::playNewMessageSound()
{
    // A player set on the manager replaces the installed sound altogether; the interface is then
    // not asked.
    if (_soundPlayer) {
        _soundPlayer();
        return;
    }
    if (NewMessageSoundInterface *sound = NewMessageSoundInterface::shared())
        sound->playNewMessageSound();
    else
        sys::logWarning("app", "no new-message sound installed: nothing played");
}

bool ViewControllerManager::shouldSelectViewController(
    ui::TabBarController *tabBar, ui::ViewController *vc)
{
    // Runs while the old tab is still the selected one, so a tap on the current tab is not counted
    // as a change. The selection itself is not held back.
    if (vc && tabBar && vc != tabBar->selectedViewController())
        ZQAnalyticsHelper::event(ZQAnalyticsHelper::kAPPtabclick, NSObjectzqlabel::zqlabel(vc));
    return true;
}

void ViewControllerManager::showAdminChatView(ui::NavigationController *nav)
{
    if (nav)
        nav->pushViewController(makeScreen(QStringLiteral("AdminChatViewController")), true);
}

void ViewControllerManager::showSingleChatViewWithUserId(
    qint64 userId, qint64 userRole, ui::NavigationController *nav)
{
    // Comes before the permission check, so the secretary's chat opens for accounts without the IM
    // permission too.
    if (userRole == kSystemSecretaryRole) {
        showAdminChatView(nav);
        return;
    }
    if (!nav || !hasIMPermission())
        return;
    ScreenArguments arguments;
    arguments.contactId = userId;
    arguments.contactRole = userRole;
    nav->pushViewController(
        makeScreen(QStringLiteral("SingleChatViewController"), arguments), true);
}

void ViewControllerManager::showGroupChatViewWithChatId(
    qint64 chatId, ui::NavigationController *nav)
{
    if (!nav || !hasIMPermission())
        return;
    // A group chat carries its group id in contactId, and the role marks it as a group. The router
    // compares its group_id with the screen's contactId property.
    ScreenArguments arguments;
    arguments.contactId = chatId;
    arguments.contactRole = kGroupContactRole;
    nav->pushViewController(makeScreen(QStringLiteral("GroupChatViewController"), arguments), true);
}

void ViewControllerManager::showMoneyCenterView(ui::NavigationController *nav)
{
    if (nav)
        nav->pushViewController(makeScreen(QStringLiteral("WalletManageViewController")), true);
}

void ViewControllerManager::showContactSettings(
    const std::shared_ptr<ZQContactInfoProtocol> &contact, ui::NavigationController *nav)
{
    if (!contact || !nav)
        return;
    ScreenArguments arguments;
    arguments.contact = contact;
    arguments.contactRole = contact->getContactType();
    // The type picks the screen and also travels along as contactRole; a type other than 0, 2 or 7
    // opens nothing.
    switch (contact->getContactType()) {
    case 0:
    case 2:
        nav->pushViewController(
            makeScreen(QStringLiteral("ContactsSettingsViewController"), arguments), true);
        break;
    case 7:
        nav->pushViewController(
            makeScreen(QStringLiteral("KefuSettingsViewController"), arguments), true);
        break;
    default:
        break;
    }
}

void ViewControllerManager::showGrabStudent()
{
    // The discover tab by kind: with three tabs its index is 1, and index 2 is the me tab,
    // whose screen has no grab entry to ask.
    ui::NavigationController *nav = selectTab(TabKind::Discover);
    ui::ViewController *top = nav ? nav->topViewController() : nullptr;
    if (!top)
        return;
    // Asked first, so that a grab page already on top is told to act instead of a second one being
    // pushed over it. Both methods are called by name, so this code needs no header of the
    // feature's screens.
    if (top->inherits("StudentResViewController")
        && viewControllerManagerOffers(top, "addNotification()")) {
        QMetaObject::invokeMethod(top, "addNotification");
    } else if (viewControllerManagerOffers(top, "studentResourceAction()")) {
        QMetaObject::invokeMethod(top, "studentResourceAction");
    } else if (hasScreenFactory(QStringLiteral("StudentResViewController"))) {
        // Until the discover page offers its grab entry, the grab page opens by its name.
        nav->pushViewController(makeScreen(QStringLiteral("StudentResViewController")), true);
    } else {
        sys::logWarning("app", "%@ offers no student grabbing", top->className());
    }
}

void ViewControllerManager::gotostudentSourceListVC()
{
    if (!selectTabAtIndex(kActionTabIndex))
        return;
    if (!_messageList)
        return;
    // Checked first because setProperty on an undeclared name would create a dynamic property, and
    // the missing list type would go unnoticed.
    if (_messageList->metaObject()->indexOfProperty("type") >= 0)
        _messageList->setProperty("type", 2);
    else
        sys::logWarning(
            "app", "%@ has no list type: student sources not selected", _messageList->className());
}

void ViewControllerManager::showCerInfo(const sys::DictionaryPtr &action)
{
    ui::NavigationController *nav = selectTabAtIndex(kActionTabIndex);
    if (!nav)
        return;
    // A null action counts as type 0. Type 1 opens the institution screen and passes the type on;
    // other values open the organization screen without arguments.
    const qint64 type = action ? action->value(QStringLiteral("a_type")).toInt() : 0;
    if (type == 1) {
        ScreenArguments arguments;
        arguments.type = 1;
        nav->pushViewController(
            makeScreen(QStringLiteral("CertificationInstitutionViewController"), arguments), true);
    } else {
        nav->pushViewController(
            makeScreen(QStringLiteral("CertificateOrganizationViewController")), true);
    }
}

// Passes the payload on through the routing interface. URLActionRouter's one-argument form treats
// it as coming from an opened notification, for which its sign-in action is allowed, so payloads
// from links do not belong here.
void ViewControllerManager::handleBaiduPushNotification(const sys::Value &payload)
{
    if (URLActionRoutingInterface *routing = URLActionRoutingInterface::shared())
        routing->handleBaiduPushNotification(payload);
    else
        sys::logWarning("app", "no push routing installed: push payload not routed");
}
