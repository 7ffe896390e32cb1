// Owns the root of the interface: the main tab bar or the login screen in the main window, the
// tabs and their badge, the new-message sound, the first-start introduction, which screen and
// stack are in front, and the openers of common screens from anywhere.
#pragma once

#include "account/ViewControllerManagerInterface.h"
#include "framework/ZQClassRegistry.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppDelegate;
class ZQContactInfoProtocol;
class ZQTabBarController;
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

class ViewControllerManager final
    : public QObject,
      public ViewControllerManagerInterface,
      public ui::TabBarControllerDelegate,
      public ZQIMManagerAccountInterface::IMReceiveNewMessageDelegate {
    Q_OBJECT
public:
    enum class TabKind { Home, CustomerManagement, Discover, Me };

    static inline const QString kIntroduceKeyFormat = QStringLiteral("has_show_introduce_%@");
    static inline const QString kIntroduceVersion = QStringLiteral("2.0.0");
    static inline const QString kIntroduceShown = QStringLiteral("shown");
    static inline const QString kIsPlaySoundKey = QStringLiteral("isplaySound");
    static constexpr qint64 kIMPermissionCode = 23;
    static constexpr qint64 kSystemSecretaryRole = 100;
    static constexpr qint64 kGroupContactRole = 1001;
    static constexpr double kLoginTransitionSeconds = 1.0;

    // The app's one screen registry (ZQClassRegistry keeps the table, so that the framework's
    // list screens open the same screens). Every feature's Setup::install() registers its
    // screens here by class name; openers make them by that name.
    using ScreenArguments = ZQClassRegistry::ScreenArguments;
    using ScreenFactory = ZQClassRegistry::ScreenMaker;
    // A later factory for the same class replaces the earlier one; a null one removes it.
    static void setScreenFactory(const QString &className, ScreenFactory factory);
    // A class without a factory gets what the missing-screen maker makes (debug builds install
    // the placeholder that says it is not built yet); without one, nothing (null) and a warning
    // naming the class, so a release build opens no screen it does not have.
    static ui::ViewController *makeScreen(const QString &className);
    static ui::ViewController *makeScreen(
        const QString &className, const ScreenArguments &arguments);
    static bool hasScreenFactory(const QString &className);
    using MissingScreenMaker
        = std::function<ui::ViewController *(const QString &className, const ScreenArguments &)>;
    // A null maker removes it.
    static void setMissingScreenMaker(MissingScreenMaker maker);
    // The class a screen stands for: its "screenClassName" property where a stand-in sets one,
    // else its own class.
    [[nodiscard]] static QString screenClassName(const ui::ViewController *screen);
    // The class names that an opener, router or push and link route can make: the shell's own
    // and those each feature adds from its Setup::install(), for the debug check of screens
    // that only the placeholder stands for.
    static void addOpenedScreens(const QStringList &classNames);
    static QStringList openedScreens();

    // A row of the debug test panel for a screen the app gives no entry (its title, the class
    // it opens through the registry). Features add theirs from Setup::install(); only the test
    // panel, which release builds do not contain, shows them.
    struct TestPanelScreen {
        QString title;
        QString className;
    };
    static void addTestPanelScreen(const QString &title, const QString &className);
    static QList<TestPanelScreen> testPanelScreens();

    static ViewControllerManager *defaultManager();
    ViewControllerManager();
    ~ViewControllerManager() override;

    ZQTabBarController *tabBarController() const { return _tabBarController; }
    ui::Window *mainWindow() const { return _mainWindow; }
    void setMainWindow(ui::Window *window) { _mainWindow = window; }
    AppDelegate *appDelegate() const { return _appDelegate; }
    void setAppDelegate(AppDelegate *delegate) { _appDelegate = delegate; }
    // The customer-management tab's root while that tab exists.
    ui::ViewController *messageList() const { return _messageList; }

    // Start-up: status bar, appearance, the tabs or the login screen, the introduction once.
    void application(const sys::Value &launchOptions);
    void applicationWillEnterForeground() { }
    void loadAllAppearance();
    void showMain();
    // The launch shows the selected tab first and loads the others' screens once its first
    // frame is up (loadTabViews()); tabs made at any other time load at once.
    void setLoadsTabViewsLater(bool later) { _loadsTabViewsLater = later; }
    void loadTabViews();
    void showLogin(bool animated) override;
    void buildIntroduce();
    // The introduction key: "has_show_introduce_2.0.0".
    static QString introduceKey();
    // The close button's distance from the bottom of a screen of this height and scale.
    static double introduceCloseButtonOffset(double screenHeight, double scale);

    ui::NavigationController *currentNavgation() const;
    ui::ViewController *getCurrentVC() const;

    // Index of the tab of that kind, or -1 when the tab bar has none.
    int indexOfTab(TabKind kind) const;
    // Selects the tab of that kind and answers its navigation controller, or null when absent.
    ui::NavigationController *selectTab(TabKind kind);
    // The tab the push and link actions open their screens on: index 1, which is the
    // customer-management tab with four tabs and the discover tab with three.
    static constexpr int kActionTabIndex = 1;
    // Selects the tab at that index and answers its navigation controller, or null while the
    // tab bar holds no such tab.
    ui::NavigationController *selectTabAtIndex(int index);

    void updateMainUnreadMessageNum() override;
    void updateBadgeNumber(qint64 count);
    // The badge text of an unread total: "" for none, the number, "99+" from 100; null for a
    // negative total (the badge stays as it is).
    static QString badgeText(qint64 count);

    void didReceiveNewMessages(const sys::ArrayPtr &messages) override;
    // Plays the new-message sound; tests replace it.
    using SoundPlayer = std::function<void()>;
    void setNewMessageSoundPlayer(SoundPlayer player) { _soundPlayer = std::move(player); }

    bool shouldSelectViewController(ui::TabBarController *tabBar, ui::ViewController *vc) override;

    void showAdminChatView(ui::NavigationController *nav);
    void showSingleChatViewWithUserId(
        qint64 userId, qint64 userRole, ui::NavigationController *nav);
    void showGroupChatViewWithChatId(qint64 chatId, ui::NavigationController *nav);
    void showMoneyCenterView(ui::NavigationController *nav);
    void showContactSettings(
        const std::shared_ptr<ZQContactInfoProtocol> &contact, ui::NavigationController *nav);
    void showGrabStudent();
    void gotostudentSourceListVC();
    void showCerInfo(const sys::DictionaryPtr &action);

    void handleBaiduPushNotification(const sys::Value &payload) override;

    // Test hook: no tabs, no window, no delegate.
    void resetForTesting();

private:
    ui::ViewController *newTab(TabKind kind);
    bool hasIMPermission() const;
    void playNewMessageSound();
    void setRoot(ui::ViewController *root);

    // A child of the manager: made once and kept for the life of the process.
    ZQTabBarController *_tabBarController = nullptr;
    QPointer<ui::Window> _mainWindow;
    AppDelegate *_appDelegate = nullptr;
    QPointer<ui::ViewController> _messageList;
    QList<TabKind> _tabKinds;
    QPointer<ui::ViewController> _loginRoot;
    SoundPlayer _soundPlayer;
    bool _loadsTabViewsLater = false;
};
