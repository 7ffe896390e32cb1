// Signs the main account out: the user's sign-out and the forced sign-out after an answer with
// code 11, which first shows one alert however many requests fail at once.
#pragma once

#include "sys/Error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AlertView;

class UserAccountManager : public QObject {
    Q_OBJECT
public:
    // The code by which the institution API reports that the account's rights changed.
    static constexpr qint64 kAuthorityChangedCode = 11;
    // The data event of a user's sign-out.
    static constexpr qint64 kUserLogoutOperation = 12;
    static inline const QString kConfirmTitle = QStringLiteral("确定");

    using Completion = std::function<void(const sys::Error &)>;
    // Makes the platform's alert view (no title, the message, one button); shown by the
    // manager through the alert-block helper.
    using AlertFactory = std::function<std::shared_ptr<AlertView>(
        const QString &title, const QString &message, const QString &cancelButtonTitle)>;

    // Steps of the sign-out that belong to services built elsewhere; each runs when set.
    struct SignOutServices {
        std::function<void()> unbindPush;  // the push channel of a master account
        std::function<void()> logoutIM;  // the IM session of a master account
        std::function<void()> updateCrashReporter;  // user values of the signed-out state
        // Removes the stored login answer ("LoginUserInfo" of the standard defaults).
        std::function<void()> clearLoginUserInfo;
    };

    // The one manager, made on first use and kept for the life of the process.
    static UserAccountManager *defaultManager();

    // Sign-out: a master first leaves push and IM; then the stored login answer is removed,
    // the main account signs out (its data event 12 brings the login screen) and the crash
    // reporter learns the signed-out state. The completion is never called.
    void logOutCallback(const Completion &completion = nullptr);
    // Only for code 11 while no such alert shows: an alert with the error's reason and "确定";
    // dismissing it signs out. Other codes, and code 11 while the alert shows, do nothing.
    void logOutForAuthorityChanged(const sys::Error &error);

    bool isAuthorityAlertShowing() const { return _authorityAlertShowing; }
    void setSignOutServices(SignOutServices services) { _services = std::move(services); }
    void setAlertFactory(AlertFactory factory) { _alertFactory = std::move(factory); }

    UserAccountManager();
    ~UserAccountManager() override;

private:
    void authorityAlertDismissed();

    SignOutServices _services;
    AlertFactory _alertFactory;
    std::shared_ptr<AlertView> _authorityAlert;
    bool _authorityAlertShowing = false;
};
