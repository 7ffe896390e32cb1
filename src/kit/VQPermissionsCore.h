// The base of the permission requesters: one per protected resource, each asking first
// through a pre-prompt with the app's own texts and only on agreement through the system.
#pragma once

#include "sys/Error.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "vendor/Permissions.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// What a requester reports: 0 not determined, 1 denied, 2 authorized.
enum VQAuthorizationStatus : qint64 {
    VQAuthorizationStatusNotDetermined = 0,
    VQAuthorizationStatusDenied = 1,
    VQAuthorizationStatusAuthorized = 2,
};

enum VQPermissionType : qint64 {
    VQPermissionTypeCalendar = 0,
    VQPermissionTypeCamera = 1,
    VQPermissionTypeContacts = 2,
    VQPermissionTypeFacebook = 3,
    VQPermissionTypeHealth = 4,
    VQPermissionTypeLocation = 5,
    VQPermissionTypeMicrophone = 6,
    VQPermissionTypeNotification = 7,
    VQPermissionTypePhotos = 8,
    VQPermissionTypeReminders = 9,
    VQPermissionTypeTwitter = 10,
};

class VQPermissionsCore : public QObject, public ui::AlertViewDelegate {
    Q_OBJECT
public:
    // (granted, error or a null error); the notification requester has its own form.
    using Completion = std::function<void(bool granted, const sys::Error &error)>;

    static inline const QString kUserDeniedDomain = QStringLiteral("UserDenied");
    static inline const QString kSystemDeniedDomain = QStringLiteral("SystemDenied");
    static constexpr qint64 kUserDeniedCode = 42;
    static constexpr qint64 kSystemDeniedCode = 43;
    static constexpr qint64 kPreviouslyDeniedCode = 44;
    // The tag of the re-enable alert, which answers differently from a pre-prompt.
    static constexpr int kReenableAlertTag = 1000;

    ~VQPermissionsCore() override;

    static QString defaultTitle(const QString &permissionName);
    static QString defaultMessage() { return QString(); }
    static QString defaultCancelTitle() { return QStringLiteral("不允许"); }
    static QString defaultGrantTitle() { return QStringLiteral("确定"); }
    // The bundle's "CFBundleDisplayName".
    static QString appName();
    // The name shown in texts for a type; null for an unknown one.
    static QString permissionNameForType(qint64 type);
    QString permissionName() const { return permissionNameForType(permissionType()); }

    static sys::Error userDeniedError();
    static sys::Error previouslyDeniedError();
    // Carries the system error's user info; `systemError` may be null.
    static sys::Error systemDeniedError(const sys::Error &systemError);

    // The app-settings URL can be opened and the system is 8 or later.
    static bool canDisplaySystemSettings();
    static void displayAppSystemSettings();
    virtual void displayReenableAlert();
    // The application delegate's window as a picture.
    static ui::Image snapshot();

    // Handled on a later turn of the main thread, whatever thread the tap came on.
    void clickedButtonAtIndex(ui::AlertView *alert, int index) override;

    [[nodiscard]] virtual qint64 permissionType() const = 0;
    [[nodiscard]] virtual qint64 authorizationStatus() const = 0;
    // Triggers the system's own request.
    virtual void actuallyAuthorize() = 0;
    // Gives the kept completion (once) a refusal with `error`.
    virtual void canceledAuthorization(const sys::Error &error) = 0;

protected:
    VQPermissionsCore();

    // Shows, on a later turn of the main thread, a pre-prompt answered through this requester.
    void showPrePrompt(const QString &title, const QString &message, const QString &cancelTitle,
        const QString &grantTitle);
    // An alert whose only button closes it; on a later turn of the main thread.
    static void showPlainAlert(const QString &message);
    // Moves this requester to the main thread when it was made elsewhere.
    void liveOnMainThread();
};

// The shared form of the requesters whose completion is (granted, error).
class VQBoolPermission : public VQPermissionsCore {
    Q_OBJECT
public:
    void authorize(Completion completion);
    virtual void authorizeWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QString &grantTitle, Completion completion);
    void canceledAuthorization(const sys::Error &error) override;

protected:
    // The pre-prompt texts `authorize` uses (the location requester has its own title).
    virtual QString authorizeTitle() const { return defaultTitle(permissionName()); }

    // The backend's status as 0 / 1 / 2: restricted counts as denied, any grant as authorized.
    static qint64 statusOf(vendor::PermissionKind kind);
    // The system request of the services that answer plainly: a status already decided
    // answers at once (denied as previously denied), else the system dialogue decides, its
    // refusal carrying the system error (the backend gives none).
    void requestThroughSystem(vendor::PermissionKind kind);

    // A request completes once: the kept completion is taken (and cleared) as it is called, so
    // a late or repeated answer of the system reaches nobody. Any thread.
    void keepCompletion(Completion completion);
    void complete(bool granted, const sys::Error &error = sys::Error());

private:
    QMutex _mutex;
    Completion _completion;
};
