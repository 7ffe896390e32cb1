// The notification requester: the app's pre-prompt, then the registration for remote
// notifications, whose device token (as hexadecimal digits) is the grant. What the system
// cannot report is kept in the user defaults.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

#include <QByteArray>
#include <QRegularExpression>

#include <optional>

class VQNotificationPermission final : public VQPermissionsCore {
    Q_OBJECT
public:
    // (device id or a null text, error or a null error).
    using NotificationCompletion = std::function<void(const QString &deviceID, const sys::Error &)>;

    static inline const QString kAskedKey = QStringLiteral("VQAskedForNotificationPermission");
    static inline const QString kDeviceTokenKey = QStringLiteral("VQDeviceToken");
    // Alert, badge and sound.
    static constexpr quint64 kDefaultTypes = 7;

    static VQNotificationPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeNotification; }
    // A stored device id is 2; else asked before is 1, never asked 0.
    qint64 authorizationStatus() const override;
    void actuallyAuthorize() override;
    void canceledAuthorization(const sys::Error &error) override;
    void displayReenableAlert() override;

    void authorize(NotificationCompletion completion);
    void authorizeWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QString &grantTitle, NotificationCompletion completion);

    // The system's answer to the registration, from the application (token or an empty one,
    // and its error). The completion runs on the calling thread, once per request: a token
    // delivered again later reaches nobody.
    void notificationResult(const QByteArray &deviceToken, const sys::Error &error);
    QString deviceID() const;
    void unauthorize();
    // The token's description ("<1a2b3c4d 5e6f...>") without brackets and blanks.
    static QString parseDeviceID(const QByteArray &deviceToken);
    static std::optional<QRegularExpression> regex();
    // The platform's description of bytes: hexadecimal groups of four bytes in angle brackets.
    static QString describeToken(const QByteArray &deviceToken);

    // Settings types to register (unset: alert, badge and sound), and the remote types of
    // older systems (0: alert, badge and sound).
    std::optional<quint64> userNotificationSettings() const { return _userNotificationSettings; }
    void setUserNotificationSettings(std::optional<quint64> types)
    {
        _userNotificationSettings = types;
    }
    quint64 remoteNotificationType() const { return _remoteNotificationType; }
    void setRemoteNotificationType(quint64 types) { _remoteNotificationType = types; }

private:
    friend class sys::Singleton<VQNotificationPermission>;
    VQNotificationPermission() { liveOnMainThread(); }
    void keepCompletion(NotificationCompletion completion);
    void complete(const QString &deviceID, const sys::Error &error);

    QMutex _mutex;
    NotificationCompletion _completion;
    std::optional<quint64> _userNotificationSettings;
    quint64 _remoteNotificationType = 0;
};
