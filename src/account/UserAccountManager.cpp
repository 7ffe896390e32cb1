#include "account/UserAccountManager.h"

#include "account/ApplicationBadge.h"
#include "account/PushHelper.h"
#include "account/QMIMCmdMessageDelegate.h"
#include "account/ThirdLibLoadManager.h"
#include "account/ViewControllerManagerInterface.h"
#include "account/ZQPayToolInterface.h"
#include "api/APIAccount.h"
#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/CustomURLCache.h"
#include "api/LoginUserData.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "common/AlertView.h"
#include "common/UIAlertViewBlock.h"
#include "framework/SystemAlertView.h"
#include "sys/Dispatch.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "ui/Application.h"
#include "vendor/Analytics.h"
#include "vendor/Notifications.h"

#include <QPointer>

#include <algorithm>
#include <mutex>

namespace {

ZQUserAccount *userAccountManagerMainAccount()
{
    return Common::shareInstance()->mainAccount();
}

// Signed in with the right to chat (code 23).
bool userAccountManagerSignedInToChat()
{
    ZQUserAccount *account = userAccountManagerMainAccount();
    return account && account->isLogin()
        && account->isAuthorized(UserAccountManager::kIMPermissionCode);
}

// A success envelope whose "data" is no dictionary carries no account: signing in with it would
// store user 0 without a token and still report success.
sys::Error userAccountManagerNoAnswerError()
{
    return APIInstitutionWrapper::errorWithCode(-1, QStringLiteral("现在连不上网络，请稍后重试"));
}

qint64 userAccountManagerAuditStatus(const sys::Dictionary &answer)
{
    const sys::Value status = answer.value(QStringLiteral("audit_status"));
    return status.isNothing() ? ZQUserAccount::kDefaultAuditStatus : status.toInt();
}

}  // namespace

UserAccountManager *UserAccountManager::defaultManager()
{
    // The institution API's code 11 reaches the shared manager from the layer below through
    // this handler; it asks for the manager anew each time, since tests replace it.
    static std::once_flag installed;
    std::call_once(installed, [] {
        APIInstitutionWrapper::setAuthorityChangedHandler([](const sys::Error &error) {
            UserAccountManager::defaultManager()->logOutForAuthorityChanged(error);
        });
    });
    return sys::Singleton<UserAccountManager>::instance();
}

UserAccountManager::UserAccountManager()
{
    // Every account that was signed in leaves push and IM, an employee too: otherwise this
    // device keeps receiving the institution's pushes and chats after the sign-out. Without a
    // token (the queue's 900006, whose session the server has replaced) there is no binding
    // left to end; the IM facade's logout of a stopped session does nothing.
    addOwnSignOutStep(kUnbindPushStep, true, [] {
        const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount();
        if (account && !account->authToken().isEmpty())
            PushHelper::defalutHelper()->unBind();
    });
    addOwnSignOutStep(kLogoutIMStep, true, [] {
        if (ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance())
            im->logout();
        else
            sys::logWarning("app", "no IM facade installed: IM sign-out not done");
    });
    addOwnSignOutStep(
        kClearLoginUserInfoStep, true, [] { NSUserDefaultsnuvo::setLoginUserInfo(nullptr); });
    addOwnSignOutStep(
        kCrashReporterStep, false, [] { ThirdLibLoadManager::setCrashReporterUserInfo(); });
    _alertFactory = &SystemAlertView::make;

    if (ZQUserAccount *account = userAccountManagerMainAccount())
        account->addDelegate(this);
    if (ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance())
        im->addDisconnectionDelegate(this, this);
}

UserAccountManager::~UserAccountManager() = default;

void UserAccountManager::loginWithAccount(
    const LoginUserData &account, LoginCallback callback, QObject *context)
{
    const QString userName = account.userName();
    const sys::DictionaryPtr params = sys::Dictionary::create({
        {"mobile", userName},
        {"password", account.pwd()},
        {"countryCode", account.countyCode()},
    });
    QPointer<UserAccountManager> self(this);
    APIInstitutionWrapper::loginMasterParam(
        params,
        [self, params, userName, callback](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr answer = data.dictionary();
            if (!answer) {
                if (callback)
                    callback(nullptr, userAccountManagerNoAnswerError());
                return;
            }
            NSUserDefaultsnuvo::setLoginSuccessRemeberPhone(params);
            if (ZQUserAccount *main = userAccountManagerMainAccount()) {
                main->loginWithPerson(answer->value(QStringLiteral("user_number")).toInt(),
                    answer->value(QStringLiteral("auth_token")).toString(),
                    ZQUserAccount::kAccountTypeMaster, nullptr,
                    answer->value(QStringLiteral("short_name")).toString(),
                    userAccountManagerAuditStatus(*answer));
            }
            NSUserDefaultsnuvo::setLoginUserName(userName.isNull() ? QString("") : userName);
            NSUserDefaultsnuvo::setLoginUserInfo(answer);
            if (self) {
                self->loginIM();
                self->configPayment();
            }
            if (callback)
                callback(answer, sys::Error());
        },
        [callback](const HTTPRequestPtr &, const sys::Error &error) {
            if (callback)
                callback(nullptr, error);
        },
        context);
}

void UserAccountManager::loginEmployeeWithAccount(
    const LoginUserData &account, Completion callback, QObject *context)
{
    const QString userName = account.userName();
    const sys::DictionaryPtr params = sys::Dictionary::create({
        {"userName", userName},
        {"password", account.pwd()},
    });
    QPointer<UserAccountManager> self(this);
    APIInstitutionWrapper::loginEmployeeParam(
        params,
        [self, userName, callback](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr answer = data.dictionary();
            if (!answer) {
                if (callback)
                    callback(userAccountManagerNoAnswerError());
                return;
            }
            ZQUserAccount *main = userAccountManagerMainAccount();
            if (main) {
                main->loginWithPerson(answer->value(QStringLiteral("user_number")).toInt(),
                    answer->value(QStringLiteral("auth_token")).toString(),
                    ZQUserAccount::kAccountTypeEmployee,
                    answer->value(QStringLiteral("auth")).array(),
                    answer->value(QStringLiteral("short_name")).toString(),
                    userAccountManagerAuditStatus(*answer));
            }
            NSUserDefaultsnuvo::setEmployeeLoginUserName(userName);
            NSUserDefaultsnuvo::setLoginUserInfo(answer);
            if (self) {
                if (main && main->isAuthorized(kIMPermissionCode))
                    self->loginIM();
                self->configPayment();
            }
            if (callback)
                callback(sys::Error());
        },
        [callback](const HTTPRequestPtr &, const sys::Error &error) {
            if (callback)
                callback(error);
        },
        context);
}

void UserAccountManager::loginIM()
{
    const sys::DictionaryPtr info = NSUserDefaultsnuvo::loginUserInfo();
    if (!info)
        return;
    ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance();
    if (!im) {
        sys::logWarning("app", "no IM facade installed: IM sign-in not done");
        return;
    }
    configIM();
    im->loginWithOauthToken(info->value(QStringLiteral("im_token")).toString(""),
        info->value(QStringLiteral("user_number")).toInt(),
        info->value(QStringLiteral("name")).toString(""),
        info->value(QStringLiteral("avatar")).toString(""),
        ZQIMManagerAccountInterface::kInstitutionRole);
    im->addDisconnectionDelegate(this, this);
    im->addConversationChangedDelegate(this, this);
    im->addReceiveNewMessageDelegate(this, this);
    im->addUnReadNumChangedDelegate(this, this);
    QMIMCmdMessageDelegate *commands = QMIMCmdMessageDelegate::shareInstance();
    im->addCmdMessageDelegate(commands, commands);
}

void UserAccountManager::configIM()
{
    if (ZQIMManagerAccountInterface *im = ZQIMManagerAccountInterface::shareInstance())
        im->setDebugMode(ZQIMManagerAccountInterface::kProductionMode);
    else
        sys::logWarning("app", "no IM facade installed: IM environment not set");
}

void UserAccountManager::configPayment()
{
    if (ZQPayToolInterface *pay = ZQPayToolInterface::shared())
        pay->configEnvironment();
    else
        sys::logWarning("app", "no payment module installed: configEnvironment not done");
}

void UserAccountManager::application(const sys::DictionaryPtr &launchOptions)
{
    if (!userAccountManagerSignedInToChat())
        return;
    if (ZQPerson *person = userAccountManagerMainAccount()->person())
        person->refresh();
    // A launch from a link or a notification may open a chat straight away: the IM signs in
    // now. Otherwise the IM store opens, and the connection starts, once the first frame is up
    // (the launch holds its connections until then), and the unread badge is read from it then.
    const bool opensSomething = launchOptions
        && (!launchOptions->value(ThirdLibLoadManager::kLaunchOptionsURLKey).isNothing()
            || !launchOptions->value(ThirdLibLoadManager::kLaunchOptionsRemoteNotificationKey)
                    .isNothing());
    if (opensSomething) {
        loginIM();
        return;
    }
    sys::HttpClient::whenConnectionPreparationReleased(this, [this] {
        // A start that ends before its first frame lets the connections go as it tears down:
        // nothing is signed in then.
        if (ui::Application::shared().isTerminated() || !userAccountManagerSignedInToChat())
            return;
        loginIM();
        if (ViewControllerManagerInterface *screens
            = ViewControllerManagerInterface::defaultManager())
            screens->updateMainUnreadMessageNum();
    });
}

void UserAccountManager::addOwnSignOutStep(
    const QString &name, bool whileSignedIn, SignOutStep step)
{
    _signOutSteps.push_back({name, this, std::move(step), whileSignedIn});
}

void UserAccountManager::addSignOutStep(const QString &name, QObject *owner, SignOutStep step)
{
    for (SignOutStepEntry &entry : _signOutSteps) {
        if (entry.name == name) {
            entry.owner = owner;
            entry.step = std::move(step);
            return;
        }
    }
    _signOutSteps.push_back({name, owner, std::move(step), false});
}

QStringList UserAccountManager::signOutStepNames() const
{
    QStringList before;
    QStringList after;
    for (const SignOutStepEntry &entry : _signOutSteps) {
        if (entry.owner)
            (entry.whileSignedIn ? before : after) << entry.name;
    }
    return before + after;
}

void UserAccountManager::runSignOutSteps(bool whileSignedIn)
{
    std::erase_if(_signOutSteps, [](const SignOutStepEntry &entry) { return !entry.owner; });
    // A copy: a step may register another one, or end the owner of a later one.
    const std::vector<SignOutStepEntry> steps = _signOutSteps;
    for (const SignOutStepEntry &entry : steps) {
        if (entry.whileSignedIn == whileSignedIn && entry.owner && entry.step)
            entry.step();
    }
}

void UserAccountManager::logOutCallback(const Completion &)
{
    // A step (the IM logout) may report a disconnection that asks for this sign-out again.
    if (_signingOut)
        return;
    _signingOut = true;
    runSignOutSteps(true);
    // Answers cached for this account must not serve whoever signs in next.
    if (CustomURLCache *cache = CustomURLCache::sharedURLCache())
        cache->removeAllCachedResponses();
    if (const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount())
        account->logoutWithOperation(kUserLogoutOperation);
    runSignOutSteps(false);
    _signingOut = false;
}

std::shared_ptr<AlertView> UserAccountManager::showAlert(const QString &message)
{
    if (!_alertFactory)
        return nullptr;
    return _alertFactory(QString(), message, kConfirmTitle);
}

void UserAccountManager::logOutForAuthorityChanged(const sys::Error &error)
{
    if (error.code != kAuthorityChangedCode || _authorityAlertShowing)
        return;
    _authorityAlertShowing = true;
    _authorityAlert = showAlert(NSErrorAPIResponse::reason(error));
    if (!_authorityAlert) {
        // No screen to ask on (a run without the UI layer): the sign-out itself must not wait.
        sys::logWarning("app", "authority changed without an alert presenter: signing out");
        authorityAlertDismissed();
        return;
    }
    QPointer<UserAccountManager> self(this);
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*_authorityAlert, [self](qint64) {
        if (self)
            self->authorityAlertDismissed();
    });
}

void UserAccountManager::authorityAlertDismissed()
{
    logOutCallback(nullptr);
    _authorityAlertShowing = false;
    // The alert is still answering its own tap: release it once that call is over.
    if (auto alert = std::move(_authorityAlert))
        sys::dispatchMain(this, [alert] {});
}

void UserAccountManager::didDisconnectionServer(qint64 code, const QString &errMsg)
{
    if (code != ZQIMManagerAccountInterface::kSignedInElsewhereCode)
        return;
    vendor::Analytics::shared().event(kLoginConflictEvent);
    if (std::shared_ptr<AlertView> alert = showAlert(errMsg)) {
        _conflictAlert = alert;
        QPointer<UserAccountManager> self(this);
        UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [self](qint64) {
            if (!self)
                return;
            if (auto shown = std::move(self->_conflictAlert))
                sys::dispatchMain(self.data(), [shown] {});
        });
    } else {
        sys::logWarning("app", "signed in elsewhere without an alert presenter: signing out");
    }
    logOutCallback(nullptr);
}

void UserAccountManager::didUnReadNumChanged(qint64 unreadNum, qint64)
{
    if (ViewControllerManagerInterface *screens = ViewControllerManagerInterface::defaultManager())
        screens->updateMainUnreadMessageNum();
    ApplicationBadge::setApplicationBadgeNumber(int(std::min<qint64>(unreadNum, kMaxIconBadge)));
}

void UserAccountManager::dataEvent(
    ZQData *data, qint64, qint64 ope, const QString &, const sys::Value &)
{
    if (!data || data != userAccountManagerMainAccount())
        return;
    // 900006 signs the account out as well: left on the main screens, every request would fail
    // until the next start.
    if (ope != kZQDataOpeLogout && ope != kZQDataOpeKickedOut)
        return;
    if (ope == kZQDataOpeKickedOut && !_signingOut) {
        _signingOut = true;
        runSignOutSteps(true);
        runSignOutSteps(false);
        _signingOut = false;
    }
    if (ViewControllerManagerInterface *screens = ViewControllerManagerInterface::defaultManager())
        screens->showLogin(true);
    else
        sys::logWarning("app", "no root navigation installed: login screen not shown");
    clearData();
}

void UserAccountManager::clearData()
{
    vendor::Notifications::shared().cancelAllLocalNotifications();
    ApplicationBadge::setApplicationBadgeNumber(0);
}
