// Signs accounts in and out: the master's and the employee's sign-in with what their answers
// store, the IM sign-in, the user's sign-out and the forced ones (code 11 on a request, the IM
// service's 510005, the request queue's 900006), and the icon badge that follows the IM unread
// count.
#pragma once

#include "api/ZQData.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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

    // Named steps of every sign-out of the main account: the user's (a master's or an
    // employee's, also after code 11 and the IM service's 510005) and the request queue's
    // 900006. Each sign-out runs each step once, in a fixed order: the manager's own
    // "unbindPush", "logoutIM" and "clearLoginUserInfo" while the account still holds its
    // token (after 900006 the queue has already signed it out), then the account signs out,
    // then "crashReporter" and every other step in the order of its first registration.
    // Features register their per-account state here from their Setup::install(). A step
    // registered again under its name keeps its place; a step whose owner is gone is skipped
    // and dropped.
    using SignOutStep = std::function<void()>;
    static inline const QString kUnbindPushStep = QStringLiteral("unbindPush");
    static inline const QString kLogoutIMStep = QStringLiteral("logoutIM");
    static inline const QString kClearLoginUserInfoStep = QStringLiteral("clearLoginUserInfo");
    static inline const QString kCrashReporterStep = QStringLiteral("crashReporter");
    void addSignOutStep(const QString &name, QObject *owner, SignOutStep step);
    // The steps in the order they run.
    [[nodiscard]] QStringList signOutStepNames() const;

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

    // Sign-out: the steps that run while signed in (push, IM, the stored login answer), the
    // account's sign-out (its data event 12 brings the login screen), then the other steps
    // (the crash reporter's signed-out state, the features' state). The completion is never
    // called. A sign-out asked for while one runs does nothing more.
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
    // The main account's sign-outs (12 and 900006) bring the login screen and clear the data;
    // 900006, which the request queue signs out by itself, runs the sign-out steps first.
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    bool isAuthorityAlertShowing() const { return _authorityAlertShowing; }
    void setAlertFactory(AlertFactory factory) { _alertFactory = std::move(factory); }

    UserAccountManager();
    ~UserAccountManager() override;

private:
    void authorityAlertDismissed();
    void configPayment();
    std::shared_ptr<AlertView> showAlert(const QString &message);
    void addOwnSignOutStep(const QString &name, bool whileSignedIn, SignOutStep step);
    void runSignOutSteps(bool whileSignedIn);

    struct SignOutStepEntry {
        QString name;
        QPointer<QObject> owner;
        SignOutStep step;
        bool whileSignedIn = false;
    };
    std::vector<SignOutStepEntry> _signOutSteps;
    bool _signingOut = false;
    AlertFactory _alertFactory;
    std::shared_ptr<AlertView> _authorityAlert;
    std::shared_ptr<AlertView> _conflictAlert;
    bool _authorityAlertShowing = false;
};
