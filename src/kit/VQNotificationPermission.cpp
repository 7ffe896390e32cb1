/*
 * Obtains a device token for notifications and treats a stored token as the grant.
 * authorizeWithTitle answers at once from stored state or keeps the completion and shows the
 * pre-prompt; actuallyAuthorize then registers, and the application must pass the outcome to
 * notificationResult, which stores the id and completes. The token and the asked flag in the user
 * defaults carry the state between launches, while _mutex guards the pending completion.
 */
#include "kit/VQNotificationPermission.h"

#include "sys/Device.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "vendor/Notifications.h"

VQNotificationPermission *VQNotificationPermission::sharedInstance()
{
    return sys::Singleton<VQNotificationPermission>::instance();
}

// The token is checked first because the asked flag stays set after a grant too; read first, it
// would turn a grant into a refusal.
qint64 VQNotificationPermission::authorizationStatus() const
{
    if (!deviceID().isNull())
        return VQAuthorizationStatusAuthorized;
    return sys::UserDefaults::standard().boolForKey(kAskedKey) ? VQAuthorizationStatusDenied
                                                               : VQAuthorizationStatusNotDetermined;
}

QString VQNotificationPermission::deviceID() const
{
    return sys::UserDefaults::standard().stringForKey(kDeviceTokenKey);
}

void VQNotificationPermission::authorize(NotificationCompletion completion)
{
    authorizeWithTitle(sys::format("\"%@\" 想要给你发送通知", appName()),
        QStringLiteral("通知可能包含提醒，声音，标记. 这些可以在设置进行配置."),
        defaultCancelTitle(), defaultGrantTitle(), std::move(completion));
}

void VQNotificationPermission::authorizeWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QString &grantTitle, NotificationCompletion completion)
{
    const QString stored = deviceID();
    if (!stored.isNull()) {
        if (completion)
            completion(stored, sys::Error());
        return;
    }
    // Notifications are already allowed but no token is stored, so registration goes ahead without
    // a pre-prompt. This comes before the asked flag, so permission switched on later in the
    // settings is not reported as an earlier refusal.
    if (vendor::Notifications::shared().allowedTypes() != vendor::Notifications::None) {
        keepCompletion(std::move(completion));
        actuallyAuthorize();
        return;
    }
    if (sys::UserDefaults::standard().boolForKey(kAskedKey)) {
        if (completion)
            completion(QString(), previouslyDeniedError());
        return;
    }
    keepCompletion(std::move(completion));
    showPrePrompt(title, message, cancelTitle, grantTitle);
}

void VQNotificationPermission::actuallyAuthorize()
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // With no token stored, authorizationStatus answers Denied from here until notificationResult
    // stores one.
    defaults.setBool(true, kAskedKey);
    defaults.synchronize();
    // Settings registration from system 8 on, remote types before; the stand-in takes both as
    // the types to show.
    const bool settings = sys::Device::current().systemVersion().toFloat() >= 8;
    // Only an unset settings value falls back to 7, so an explicit 0 is registered as 0; for the
    // remote types 0 itself means unset and becomes 7.
    const quint64 types = settings
        ? _userNotificationSettings.value_or(kDefaultTypes)
        : (_remoteNotificationType == 0 ? kDefaultTypes : _remoteNotificationType);
    vendor::Notifications::shared().registerUserNotificationSettings(int(types));
}

void VQNotificationPermission::canceledAuthorization(const sys::Error &error)
{
    complete(QString(), error);
}

// An empty token means refusal, and the system's error details travel in the reported error.
// Otherwise the id is stored before completing, so the completion already sees the Authorized
// status.
void VQNotificationPermission::notificationResult(
    const QByteArray &deviceToken, const sys::Error &error)
{
    if (deviceToken.isEmpty()) {
        complete(QString(), systemDeniedError(error));
        return;
    }
    const QString id = parseDeviceID(deviceToken);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setValue(kDeviceTokenKey, id.isNull() ? sys::Value() : sys::Value(id));
    defaults.synchronize();
    complete(id, sys::Error());
}

// Clears both the token and the asked flag, so the status returns to "not determined"; leaving the
// flag set would make it Denied.
void VQNotificationPermission::unauthorize()
{
    vendor::Notifications::shared().unregisterForRemoteNotifications();
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.removeObjectForKey(kDeviceTokenKey);
    defaults.setBool(false, kAskedKey);
    defaults.synchronize();
}

// Eight hex digits stand for four bytes. The six bytes 1a 2b 3c 4d 5e 6f give twelve digits, cut
// at 0 and 8 into "<1a2b3c4d 5e6f>"; no bytes give "<>".
QString VQNotificationPermission::describeToken(const QByteArray &deviceToken)
{
    const QByteArray hex = deviceToken.toHex();
    QString text = QStringLiteral("<");
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(hex.mid(i, 8));
    }
    return text + QLatin1Char('>');
}

std::optional<QRegularExpression> VQNotificationPermission::regex()
{
    QRegularExpression pattern(QStringLiteral("[<> ]"), QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid()) {
        sys::logError("permissions", "Failed to instantiate the regex parser due to %@",
            pattern.errorString());
        return std::nullopt;
    }
    return pattern;
}

// Strips the brackets and blanks, so "<1a2b3c4d 5e6f>" becomes "1a2b3c4d5e6f". A null text is
// returned if the pattern cannot be built.
QString VQNotificationPermission::parseDeviceID(const QByteArray &deviceToken)
{
    const std::optional<QRegularExpression> pattern = regex();
    if (!pattern)
        return QString();
    return describeToken(deviceToken).remove(*pattern);
}

void VQNotificationPermission::displayReenableAlert()
{
    showPlainAlert(sys::format("请到 设置 -> 通知 -> %@ 重新启用推送.", appName()));
}

// There is one slot: a newer request replaces a completion that is still pending.
void VQNotificationPermission::keepCompletion(NotificationCompletion completion)
{
    QMutexLocker lock(&_mutex);
    _completion = std::move(completion);
}

void VQNotificationPermission::complete(const QString &deviceID, const sys::Error &error)
{
    NotificationCompletion completion;
    {
        QMutexLocker lock(&_mutex);
        // Taken out under the lock but called after it is released, so the completion can start
        // another request without deadlocking on the non-recursive mutex.
        completion = std::exchange(_completion, nullptr);
    }
    if (completion)
        completion(deviceID, error);
}
