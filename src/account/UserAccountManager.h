// Signs accounts in and out: the master's and the employee's sign-in with what their answers
// store, the IM sign-in, the user's sign-out and the forced ones (code 11 on a request, the IM
// service's 510005, the request queue's 900006), and the icon badge that follows the IM unread
// count.
#pragma once

#include "api/ZQData.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "sys/Error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AlertView;
class LoginUserData;

class UserAccountManager : public QObject,
                           public ZQDataDelegate,
                           public ZQIMManagerAccountInterface::IMDisconnectionDelegate,
                           public ZQIMManagerAccountInterface::IMUnReadNumChangedDelegate,
                           public ZQIMManagerAccountInterface::IMConversationChangedDelegate,
                           public ZQIMManagerAccountInterface::IMReceiveNewMessageDelegate {
    Q_OBJECT
public:
    // The code by which the institution API reports that the account's rights changed.
    static constexpr qint64 kAuthorityChangedCode = 11;
    // The data event of a user's sign-out.
    static constexpr qint64 kUserLogoutOperation = 12;
    // The permission code of customer management and chat.
    static constexpr qint64 kIMPermissionCode = 23;
    static constexpr int kMaxIconBadge = 99;
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kLoginConflictEvent = QStringLiteral("login_conflict");

    // Master sign-in: the login answer and no error, or no answer and the request's error.
    using LoginCallback
        = std::function<void(const sys::DictionaryPtr &answer, const sys::Error &error)>;
    // Employee sign-in: no error on success.
    using Completion = std::function<void(const sys::Error &)>;
    // Makes the platform's alert view (no title, the message, one button); shown by the
    // manager through the alert-block helper.
    using AlertFactory = std::function<std::shared_ptr<AlertView>(
        const QString &title, const QString &message, const QString &cancelButtonTitle)>;

    // Steps of the sign-out that belong to other services. The manager fills them with the
    // push helper's unBind, the IM facade's logout, the crash reporter's user values and the
    // removal of "LoginUserInfo"; tests replace them.
    struct SignOutServices {
        std::function<void()> unbindPush;
        std::function<void()> logoutIM;
        std::function<void()> updateCrashReporter;
        std::function<void()> clearLoginUserInfo;
    };

    // The one manager, made on first use and kept for the life of the process.
    static UserAccountManager *defaultManager();

    // "app/orgInfo/login.do" with "mobile", "password", "countryCode". On success, in order:
    // "kLoginSuccessRemeberPhone", the account (data event 11), the master login name, the
    // login answer, loginIM, the payment module. A failure stores nothing. The callback is
    // dropped once `context` is destroyed.
    void loginWithAccount(
        const LoginUserData &account, LoginCallback callback, QObject *context = nullptr);
    // "app/orgInfo/cascadeLogin.do" with "userName", "password". On success, in order: the
    // account with its codes (event 11), the employee login name, the login answer, loginIM
    // when it holds code 23, the payment module.
    void loginEmployeeWithAccount(
        const LoginUserData &account, Completion callback, QObject *context = nullptr);
    // From the stored login answer (nothing without one): configIM, the IM sign-in with role 6,
    // then this manager's IM delegates and the command handler.
    void loginIM();
    // IM server environment 2 (production hosts).
    void configIM();
    // At launch: a signed-in account holding code 23 refreshes its person and signs in to IM.
    void application(const sys::DictionaryPtr &launchOptions);

    // Sign-out: an account that was signed in first leaves push and IM; then the stored login
    // answer is removed, the main account signs out (its data event 12 brings the login
    // screen) and the crash reporter learns the signed-out state. The completion is never
    // called.
    void logOutCallback(const Completion &completion = nullptr);
    // Only for code 11 while no such alert shows: an alert with the error's reason and "确定";
    // dismissing it signs out. Other codes, and code 11 while the alert shows, do nothing.
    void logOutForAuthorityChanged(const sys::Error &error);
    // Cancels every local notification and sets the icon badge to 0.
    void clearData();

    // 510005 only: the "login_conflict" event, an alert with the message, and the sign-out.
    void didDisconnectionServer(qint64 code, const QString &errMsg) override;
    // The customer tab's badge and the icon badge (the total, at most 99).
    void didUnReadNumChanged(qint64 unreadNum, qint64 otherUnReadNum) override;
    // The main account's sign-outs (12 and 900006) bring the login screen and clear the data.
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    bool isAuthorityAlertShowing() const { return _authorityAlertShowing; }
    const SignOutServices &signOutServices() const { return _services; }
    void setSignOutServices(SignOutServices services) { _services = std::move(services); }
    void setAlertFactory(AlertFactory factory) { _alertFactory = std::move(factory); }

    UserAccountManager();
    ~UserAccountManager() override;

private:
    void authorityAlertDismissed();
    void configPayment();
    std::shared_ptr<AlertView> showAlert(const QString &message);

    SignOutServices _services;
    AlertFactory _alertFactory;
    std::shared_ptr<AlertView> _authorityAlert;
    std::shared_ptr<AlertView> _conflictAlert;
    bool _authorityAlertShowing = false;
};
