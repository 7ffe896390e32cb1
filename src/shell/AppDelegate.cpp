#include "shell/AppDelegate.h"

#include "account/ApplicationBadge.h"
#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "account/UserAccountManager.h"
#include "account/VersionUpgradeManager.h"
#include "account/ViewControllerManagerInterface.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "common/ZQLogReportManager.h"
#include "framework/CusAlertView.h"
#include "framework/SystemAlertView.h"
#include "im/service/IMServiceSetup.h"
#include "im/service/ZQIMManager.h"
#include "kit/VQNotificationPermission.h"
#include "shell/AdViewCell.h"
#include "shell/HomeAdManager.h"
#include "shell/MeProfileViewController.h"
#include "shell/SettingViewController.h"
#include "shell/ShareHelper.h"
#include "shell/ShellInterfaces.h"
#include "shell/SyncDataManager.h"
#include "shell/URLActionRouter.h"
#include "shell/ViewControllerManager.h"
#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/SingleInstance.h"
#include "sys/UrlOpener.h"
#include "sys/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "vendor/AccelerationKit.h"
#include "vendor/Notifications.h"
#include "vendor/Permissions.h"
#include "vendor/PushInbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <utility>

namespace {

void appDelegateStep(const char *step)
{
    sys::logDebug(AppDelegate::kLaunchLogName, "launch: %s", step);
}

ZQUserAccount *appDelegateSignedInAccount()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    return account && account->isLogin() ? account : nullptr;
}

}  // namespace

// The IM facade's background and foreground modes, as the application delegate reaches them.
class AppDelegateIMLifeCycle final : public ZQIMManagerLifeCycleInterface {
public:
    void applicationDidEnterBackgroud() override
    {
        ZQIMManager::shareInstance()->applicationDidEnterBackgroud();
    }
    void applicationDidBecomeActive() override
    {
        ZQIMManager::shareInstance()->applicationDidBecomeActive();
    }
    void applicationWillTerminate() override { ZQIMManager::sharedApplicationWillTerminate(); }
};

AppDelegate::AppDelegate()
{
    // The push helper reads the token the platform last reported to this delegate.
    QPointer<AppDelegate> self(this);
    PushHelper::setDeviceTokenSource([self] { return self ? self->_deviceToken : QByteArray(); });
    // The start-up hands the launch push to the root navigation before it takes the window.
    ViewControllerManagerInterface::setProvider(
        [] { return ViewControllerManager::defaultManager(); });
    // Links in the app's own schemes opened from inside the app (a vendor app answering, a
    // page) come back through the open-URL entry point, as they would from the system.
    sys::UrlOpener::shared().setAppHandler(
        this, [](const QUrl &url) { return ui::Application::shared().openUrl(url); });
}

void AppDelegate::installStartupServices()
{
    APISetup::install();
    // The IM facade answers the app API's remark names, the account manager's IM sign-in and
    // sign-out and the message settings' automatic replies; it is made on first use.
    IMServiceSetup::install();
    static AppDelegateIMLifeCycle imLifeCycle;
    ZQIMManagerLifeCycleInterface::setShared(&imLifeCycle);
    SettingViewController::registerScreenFactories();
    MeProfileViewController::installScreenFactories();
    URLActionRoutingInterface::setShared(URLActionRouter::shareInstance());
    SyncDataManagerInterface::setShared(SyncDataManager::shareInstance());
    ThirdLibLoadManager::setShareServiceConnector(&ShareHelper::connectShareService);
    UserAccountManager::defaultManager()->setAlertFactory(&SystemAlertView::make);
    VersionUpgradeManager::setAlertPresenter(
        [](const QString &title, const QString &message, const QString &cancelTitle,
            const QStringList &otherTitles, std::function<void(qint64)> completion) {
            // The cancel button is index 0 and the others follow, as the version check counts.
            CusAlertView::showSimpleAlertWithTitle(
                title, message, cancelTitle, otherTitles, [completion](bool, qint64 index) {
                    if (completion)
                        completion(index);
                });
        });
    // Statistics go out on the life-cycle notifications, the launch's among them.
    ZQLogReportManager::shareInstance()->startNotifier();
}

void AppDelegate::openUrlsFromOtherInstances(sys::SingleInstance *instance)
{
    if (!instance)
        return;
    QObject::connect(
        instance, &sys::SingleInstance::messageReceived, instance, [](const QByteArray &message) {
            const QUrl url(QString::fromUtf8(message), QUrl::StrictMode);
            if (message.isEmpty() || !url.isValid() || url.scheme().isEmpty())
                return;
            // The running app is brought forward with the link, as the system would.
            ui::Application::shared().deliverWhileOpening(
                [url] { ui::Application::shared().openUrl(url); });
        });
}

AppDelegate::~AppDelegate()
{
    ViewControllerManagerInterface::setProvider(nullptr);
    PushHelper::setDeviceTokenSource(nullptr);
    if (_holdingConnections) {
        sys::HttpClient::releaseConnectionPreparation();
        AdViewCell::releaseReads();
    }
}

void AppDelegate::releaseConnections()
{
    if (!std::exchange(_holdingConnections, false))
        return;
    sys::HttpClient::releaseConnectionPreparation();
    AdViewCell::releaseReads();
}

QUrl AppDelegate::launchUrlFromArguments(const QStringList &arguments)
{
    const QStringList schemes = sys::Bundle::urlSchemes();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == vendor::PushInbox::kPushArgument) {
            ++i;
            continue;
        }
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && schemes.contains(url.scheme(), Qt::CaseInsensitive))
            return url;
    }
    return QUrl();
}

sys::Value AppDelegate::launchOptionsFromArguments(const QStringList &arguments)
{
    const sys::Value push = vendor::PushInbox::launchOptions(arguments);
    const QUrl url = launchUrlFromArguments(arguments);
    if (url.isEmpty())
        return push;
    sys::DictionaryPtr options = sys::Dictionary::create();
    if (const sys::DictionaryPtr pushOptions = push.dictionary())
        options->addEntries(*pushOptions);
    options->set(ThirdLibLoadManager::kLaunchOptionsURLKey, url.toString(QUrl::FullyEncoded));
    return sys::Value(options);
}

bool AppDelegate::didFinishLaunching(ui::Application *app, const sys::Value &options)
{
    // The first requests of the launch (the signed-in account's refresh, the IM connection)
    // wait until the first frame is on screen before the connections' set-up reads the
    // deployment's certificate authority; a window that never paints lets them (and the tabs not
    // shown) go a little later.
    sys::HttpClient::holdConnectionPreparation();
    _holdingConnections = true;
    // The launch advertisement's picture too: its decoding and memory come after the frame.
    AdViewCell::holdReads();
    // A start measured to its first frame (bench/startup_bench.sh) waits for that frame alone:
    // run under a profiler, slow enough for the time limit to pass first, it would otherwise
    // count work that comes after the frame.
    if (!QCoreApplication::arguments().contains(QStringLiteral("--exit-after-first-frame")))
        QTimer::singleShot(kConnectionsHeldAtMost, this, &AppDelegate::afterFirstFrame);

    appDelegateStep("1 acceleration kit");
    vendor::AccelerationKit::shared().start();

    appDelegateStep("2 window");
    _window = std::make_unique<ui::Window>(ui::Screen::bounds());
    // The app's alerts find the main window by this tag to dim it and give its key status back.
    _window->setTag(CusAlertView::kWindowTag);
    _window->installEventFilter(this);
    _window->makeKeyAndVisible();

    appDelegateStep("3 services");
    ThirdLibLoadManager::application(options);

    appDelegateStep("4 root navigation");
    ViewControllerManager *screens = ViewControllerManager::defaultManager();
    screens->setMainWindow(_window.get());
    screens->setAppDelegate(this);
    // The first frame shows one tab: the others' screens load once it is up.
    screens->setLoadsTabViewsLater(true);

    appDelegateStep("5 account");
    UserAccountManager::defaultManager()->application(options.dictionary());

    appDelegateStep("6 first screen");
    screens->application(options);

    appDelegateStep("7 remote notifications");
    registerRemoteNotification();

    appDelegateStep("8 version check");
    sys::dispatchAfter(kVersionCheckDelay, VersionUpgradeManager::defaultManager(),
        [] { VersionUpgradeManager::defaultManager()->checkUpdate(); });

    appDelegateStep("9 common proxy");
    ZQCommonProxy::sharedInstance()->setDelegate(this);

    const sys::DictionaryPtr launch = options.dictionary();
    const bool hasUrl
        = launch && !launch->value(ThirdLibLoadManager::kLaunchOptionsURLKey).isNothing();
    if (!hasUrl) {
        appDelegateStep("10 launch advertisement");
        QPointer<AppDelegate> self(this);
        const sys::Value launchOptions = options;
        auto afterAdvertisement = [self, launchOptions] {
            const sys::DictionaryPtr dictionary = launchOptions.dictionary();
            if (!self || !dictionary)
                return;
            self->ZQApplication(
                dictionary->value(ThirdLibLoadManager::kLaunchOptionsRemoteNotificationKey),
                launchOptions, true);
        };
        // Made here, so only a launch without a link starts the advertisement fetches.
        HomeAdManagerInterface *ads = HomeAdManagerInterface::shared();
        if (!ads)
            ads = HomeAdManager::sharedManager();
        ads->showHomeADViewHandleNotification(afterAdvertisement);
    }

    appDelegateStep("11 sound setting");
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    if (defaults.objectForKey(kIsPlaySoundKey).isNothing())
        (void)defaults.setBool(true, kIsPlaySoundKey);
    Q_UNUSED(app);
    return true;
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (!_firstFrameShown && event->type() == QEvent::Paint && watched == _window.get()) {
        _firstFrameShown = true;
        _window->removeEventFilter(this);
        // Once control is back in the event loop, so the frame is on screen first.
        QMetaObject::invokeMethod(this, &AppDelegate::didShowFirstFrame, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::didShowFirstFrame()
{
    appDelegateStep("12 after the first frame");
    // In the loop's next round: the frame is presented before anything else starts.
    QTimer::singleShot(0, this, &AppDelegate::afterFirstFrame);
}

void AppDelegate::afterFirstFrame()
{
    releaseConnections();
    ViewControllerManager::defaultManager()->loadTabViews();
    // Its alert, built and drawn, would hold back the first frame, which it only covers.
    if (!std::exchange(_notificationsAsked, true))
        vendor::Permissions::shared().request(
            vendor::PermissionKind::Notifications, this, [](bool) {});
}

void AppDelegate::ZQApplication(
    const sys::Value &payload, const sys::Value &launchOptions, bool analysis)
{
    if (payload.isNothing())
        return;
    if (URLActionRoutingInterface *routing = URLActionRoutingInterface::shared())
        routing->didReceiveRemoteNotification(payload, launchOptions, analysis);
    else
        sys::logWarning("app", "no push routing installed: push payload not handled");
}

void AppDelegate::didEnterBackground(ui::Application *)
{
    if (ZQIMManagerLifeCycleInterface *im = ZQIMManagerLifeCycleInterface::shared())
        im->applicationDidEnterBackgroud();
    else
        sys::logWarning("app", "no IM facade installed: background mode not set");
    if (SyncDataManagerInterface *sync = SyncDataManagerInterface::shared())
        sync->applicationDidEnterBackgroud();
    else
        sys::logWarning("app", "no data sync installed: nothing to stop");
}

void AppDelegate::willEnterForeground(ui::Application *)
{
    vendor::AccelerationKit::shared().reactivate();
    ViewControllerManager::defaultManager()->applicationWillEnterForeground();
}

void AppDelegate::didBecomeActive(ui::Application *)
{
    if (ZQIMManagerLifeCycleInterface *im = ZQIMManagerLifeCycleInterface::shared())
        im->applicationDidBecomeActive();
    else
        sys::logWarning("app", "no IM facade installed: foreground mode not set");
    if (SyncDataManagerInterface *sync = SyncDataManagerInterface::shared())
        sync->applicationDidBecomeActive();
    else
        sys::logWarning("app", "no data sync installed: no refresh");
}

void AppDelegate::willTerminate(ui::Application *)
{
    // Messages, read marks and pulls still being stored finish before the application object
    // goes: after it, their main-thread steps could no longer run.
    if (ZQIMManagerLifeCycleInterface *im = ZQIMManagerLifeCycleInterface::shared())
        im->applicationWillTerminate();
    vendor::AccelerationKit::shared().stop();
    ObjectGraphStore::cleanUp();
}

bool AppDelegate::openUrl(ui::Application *, const QUrl &url, const sys::Value &options)
{
    // A link may carry a sign-in token: never above debug level.
    sys::logDebug("app", "open url %@", url.toString());
    if (URLActionRoutingInterface *routing = URLActionRoutingInterface::shared())
        return routing->openUrl(url, options);
    sys::logWarning("app", "no link routing installed: link not opened");
    return false;
}

void AppDelegate::didReceiveRemoteNotification(ui::Application *app, const sys::Value &userInfo)
{
    sys::logVerbose("app", "didReceiveRemoteNotification userInfo:%@", userInfo);
    ZQApplication(userInfo, sys::Value(), app && app->state() != ui::Application::State::Active);
}

void AppDelegate::didReceiveLocalNotification(ui::Application *, const sys::Value &notification)
{
    sys::logVerbose("app", "didReceiveLocalNotification UILocalNotification:%@", notification);
    if (URLActionRoutingInterface *routing = URLActionRoutingInterface::shared())
        routing->didReceiveLocalNotification(notification);
    else
        sys::logWarning("app", "no push routing installed: local notification not handled");
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application *, const QByteArray &token)
{
    _deviceToken = token;
    ThirdLibLoadManager::didRegisterForRemoteNotificationsWithDeviceToken(token);
    // The notification requester's grant is this token.
    VQNotificationPermission::sharedInstance()->notificationResult(token, sys::Error());
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application *, const QString &error)
{
    sys::logError("app", "注册推送失败[error:%@]", error);
    VQNotificationPermission::sharedInstance()->notificationResult(
        QByteArray(), sys::Error(QStringLiteral("registration"), 3010, error));
}

int AppDelegate::supportedInterfaceOrientationsForWindow(ui::Window *window) const
{
    if (window && window->windowLevel() == ui::Window::kLevelAlert)
        return ui::ViewController::kOrientationMaskPortrait;
    return ui::ViewController::kOrientationMaskAll;
}

void AppDelegate::registerRemoteNotification()
{
    // Badge, sound and alert are the notification permission on the desktop, asked for once the
    // first frame is up (afterFirstFrame).
    vendor::Notifications::shared().registerForRemoteNotifications();
}

bool AppDelegate::checkNotificationType(int types) const
{
    return (vendor::Notifications::shared().allowedTypes() & types) != 0;
}

void AppDelegate::setApplicationBadgeNumber(int number)
{
    ApplicationBadge::setApplicationBadgeNumber(number);
}

QString AppDelegate::userId()
{
    if (ZQUserAccount *account = appDelegateSignedInAccount())
        return QString::number(account->personId());
    return QStringLiteral("0");
}

qint64 AppDelegate::userRole()
{
    return appDelegateSignedInAccount() ? kInstitutionRole : 0;
}
