// User notifications: remote registration (answered with the push client's token), the types the
// user allows (from the notification permission), local notifications kept in Library and
// delivered at their fire date, and the icon badge shown in the window title.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QString>

#include <memory>

namespace sys {
class Timer;
}

namespace vendor {

struct LocalNotification {
    QString identifier;  // given when scheduled
    double fireDate = 0;  // seconds since 1970
    QString alertBody;
    sys::Value userInfo;

    sys::DictionaryPtr toDictionary() const;
    static LocalNotification fromDictionary(const sys::Dictionary &dictionary);
};

class Notifications : public QObject {
    Q_OBJECT
public:
    enum Type { None = 0, Badge = 1, Sound = 2, Alert = 4 };
    static inline const QString kFileName = QStringLiteral("LocalNotifications.json");
    // Keys of a delivered notification's dictionary.
    static inline const QString kIdentifierKey = QStringLiteral("identifier");
    static inline const QString kFireDateKey = QStringLiteral("fireDate");
    static inline const QString kAlertBodyKey = QStringLiteral("alertBody");
    static inline const QString kUserInfoKey = QStringLiteral("userInfo");

    ~Notifications() override;
    // The installed service; this desktop one unless a test installed another.
    static Notifications &shared();
    static void setShared(std::unique_ptr<Notifications> notifications);

    // Answers ui::Application::registerDeviceToken with the push client's token on a later turn.
    virtual void registerForRemoteNotifications();
    // Badge, sound and alert once the notification permission is granted; none otherwise.
    virtual int allowedTypes() const;
    // The types the app asks to show: asks the notification permission (the system dialogue
    // when not determined), then registers for remote notifications on a grant; a refusal
    // reaches ui::Application::failToRegister instead.
    void registerUserNotificationSettings(int types);
    int registeredSettingsTypes() const { return _settingsTypes; }
    // Forgets the registration: no token is handed out until the next registration.
    virtual void unregisterForRemoteNotifications() { _remoteRegistered = false; }
    bool isRegisteredForRemoteNotifications() const { return _remoteRegistered; }
    static inline const QString kRefusedText = QStringLiteral("用户不允许通知");

    // Kept in Library and delivered to the application delegate at its fire date (at once when
    // already due). Answers the identifier.
    virtual QString scheduleLocalNotification(LocalNotification notification);
    virtual QList<LocalNotification> scheduledLocalNotifications() const;
    virtual void cancelAllLocalNotifications();
    // Arms the notifications kept by an earlier run (called at launch).
    virtual void restore();

    // The badge of ui::Application shown in the title of the screen's window: "Orbilo (3)".
    static void showBadgeInWindowTitle();
    static QString titleWithBadge(int badge);

    // Test hook: timers stopped, nothing armed (the file stays).
    void resetForTests();

protected:
    Notifications() = default;
    void setRemoteRegistered(bool registered) { _remoteRegistered = registered; }

private:
    void arm(const LocalNotification &notification);
    void deliver(const QString &identifier);

    QList<std::shared_ptr<sys::Timer>> _timers;
    int _settingsTypes = None;
    bool _remoteRegistered = false;
};

}  // namespace vendor
