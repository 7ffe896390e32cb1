#include "account/UserAccountManager.h"

#include "api/APIAccount.h"
#include "api/APIInstitutionWrapper.h"
#include "api/CustomURLCache.h"
#include "api/NSErrorAPIResponse.h"
#include "common/AlertView.h"
#include "common/UIAlertViewBlock.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "vendor/CrashReporter.h"

#include <QPointer>

#include <mutex>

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
    // The signed-out state the crash reporter must know until the account manager's sign-in
    // work replaces this with the full user-info update.
    _services.updateCrashReporter = [] {
        vendor::CrashReporter &reporter = vendor::CrashReporter::shared();
        reporter.setUserIdentifier(QStringLiteral("0"));
        reporter.setUserValue(QStringLiteral("0"), QStringLiteral("userNumber"));
        reporter.setUserValue(QStringLiteral("000"), QStringLiteral("auth_token"));
    };
}

UserAccountManager::~UserAccountManager() = default;

void UserAccountManager::logOutCallback(const Completion &)
{
    const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount();
    if (account && account->isMasterLogin()) {
        if (_services.unbindPush)
            _services.unbindPush();
        if (_services.logoutIM)
            _services.logoutIM();
    }
    if (_services.clearLoginUserInfo)
        _services.clearLoginUserInfo();
    // Answers cached for this account must not serve whoever signs in next.
    if (CustomURLCache *cache = CustomURLCache::sharedURLCache())
        cache->removeAllCachedResponses();
    if (account)
        account->logoutWithOperation(kUserLogoutOperation);
    if (_services.updateCrashReporter)
        _services.updateCrashReporter();
}

void UserAccountManager::logOutForAuthorityChanged(const sys::Error &error)
{
    if (error.code != kAuthorityChangedCode || _authorityAlertShowing)
        return;
    _authorityAlertShowing = true;
    if (!_alertFactory) {
        // No screen to ask on (a run without the UI layer): the sign-out itself must not wait.
        sys::logWarning("app", "authority changed without an alert presenter: signing out");
        authorityAlertDismissed();
        return;
    }
    _authorityAlert = _alertFactory(QString(), NSErrorAPIResponse::reason(error), kConfirmTitle);
    if (!_authorityAlert) {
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
