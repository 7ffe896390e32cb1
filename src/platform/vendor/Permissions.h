// Access to the eight protected services: a status per service and a request that the user
// answers once. The desktop form asks through an in-app alert and keeps the answers in Library.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vendor {

enum class PermissionKind {
    Calendar,
    Reminders,
    Camera,
    Contacts,
    Photos,
    Location,
    Microphone,
    Notifications,
};
inline constexpr int kPermissionKindCount = 8;

// Location alone knows AuthorizedWhenInUse (granted while the app is in use); the other
// services are authorized outright.
enum class PermissionStatus { NotDetermined, Restricted, Denied, Authorized, AuthorizedWhenInUse };
inline constexpr int kPermissionStatusCount = 5;

inline bool isGranted(PermissionStatus status)
{
    return status == PermissionStatus::Authorized
        || status == PermissionStatus::AuthorizedWhenInUse;
}

class Permissions {
public:
    // Called once, on the main thread, with whether access is granted.
    using Completion = std::function<void(bool granted)>;

    virtual ~Permissions() = default;

    // The installed service; the desktop one unless a test installed another.
    static Permissions &shared();
    // Installs `service` (null brings the desktop one back).
    static void setShared(std::unique_ptr<Permissions> service);

    static QString nameOf(
        PermissionKind kind);  // "calendar", "camera", ... (file and settings keys)
    static QString titleOf(PermissionKind kind);  // the user's word: "日历", "相机", ...

    virtual PermissionStatus status(PermissionKind kind) const = 0;
    // Only a not-determined status asks the user; any other answers from the status. The
    // completion runs on a later turn of the event loop, dropped when `context` is gone.
    virtual void request(PermissionKind kind, QObject *context, Completion completion) = 0;
    // Location access only while the app is in use: the same dialogue as `request`, a grant
    // stored as AuthorizedWhenInUse.
    virtual void requestLocationWhenInUse(QObject *context, Completion completion);
    // What the settings window changes.
    virtual void setStatus(PermissionKind kind, PermissionStatus status) = 0;
};

// The desktop stand-in: statuses in Library/Vendor/Permissions.json, first requests shown as an
// alert with the system's own two buttons.
class DesktopPermissions final : public Permissions {
public:
    static inline const QString kFileName = QStringLiteral("Permissions.json");
    static inline const QString kAllowTitle = QStringLiteral("好");
    static inline const QString kDenyTitle = QStringLiteral("不允许");

    PermissionStatus status(PermissionKind kind) const override;
    void request(PermissionKind kind, QObject *context, Completion completion) override;
    void setStatus(PermissionKind kind, PermissionStatus status) override;
};

}  // namespace vendor
