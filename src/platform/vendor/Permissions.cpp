/*
 * Answers permission requests from a stored status, or asks the user once and stores the answer.
 * The desktop service keeps no status in memory: each read and write goes to the JSON file, so the
 * settings window and the requests see the same values. Completions are tied to the asker's
 * context, but an answer given in the alert is stored regardless.
 */
#include "vendor/Permissions.h"

#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "ui/AlertView.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QCoreApplication>
#include <QPointer>

namespace vendor {

Permissions &Permissions::shared()
{
    std::unique_ptr<Permissions> &service = serviceSlot<Permissions>();
    if (!service)
        service = std::make_unique<DesktopPermissions>();
    return *service;
}

// The replaced service is destroyed here, so a reference taken from shared() must not be kept
// across this call.
void Permissions::setShared(std::unique_ptr<Permissions> service)
{
    serviceSlot<Permissions>() = std::move(service);
}

// These names are the keys in the stored file. Renaming one makes its saved answer unreadable, and
// the service counts as not determined again.
QString Permissions::nameOf(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::Calendar:
        return QStringLiteral("calendar");
    case PermissionKind::Reminders:
        return QStringLiteral("reminders");
    case PermissionKind::Camera:
        return QStringLiteral("camera");
    case PermissionKind::Contacts:
        return QStringLiteral("contacts");
    case PermissionKind::Photos:
        return QStringLiteral("photos");
    case PermissionKind::Location:
        return QStringLiteral("location");
    case PermissionKind::Microphone:
        return QStringLiteral("microphone");
    case PermissionKind::Notifications:
        return QStringLiteral("notifications");
    }
    return QString();
}

QString Permissions::titleOf(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::Calendar:
        return QStringLiteral("日历");
    case PermissionKind::Reminders:
        return QStringLiteral("提醒事项");
    case PermissionKind::Camera:
        return QStringLiteral("相机");
    case PermissionKind::Contacts:
        return QStringLiteral("通讯录");
    case PermissionKind::Photos:
        return QStringLiteral("照片");
    case PermissionKind::Location:
        return QStringLiteral("位置");
    case PermissionKind::Microphone:
        return QStringLiteral("麦克风");
    case PermissionKind::Notifications:
        return QStringLiteral("通知");
    }
    return QString();
}

void Permissions::requestLocationWhenInUse(QObject *context, Completion completion)
{
    // Read before the request, because by the time the answer comes the status is already stored
    // as Authorized. A first grant is thus changed from 3 to 4, while a Location status that was
    // already Authorized stays 3.
    const bool wasUndetermined
        = status(PermissionKind::Location) == PermissionStatus::NotDetermined;
    request(PermissionKind::Location, context, [wasUndetermined, completion](bool granted) {
        // The service in place when the answer comes (a test may have swapped it).
        if (granted && wasUndetermined)
            Permissions::shared().setStatus(
                PermissionKind::Location, PermissionStatus::AuthorizedWhenInUse);
        if (completion)
            completion(granted);
    });
}

PermissionStatus DesktopPermissions::status(PermissionKind kind) const
{
    const qint64 stored = VendorFiles::readDictionary(kFileName)->value(nameOf(kind)).toInt(0);
    // The bounds guard the cast: a stored 7 or -1 reads as NotDetermined, as a missing entry does,
    // and the user is asked again.
    if (stored < 0 || stored >= kPermissionStatusCount)
        return PermissionStatus::NotDetermined;
    return PermissionStatus(stored);
}

void DesktopPermissions::setStatus(PermissionKind kind, PermissionStatus status)
{
    // The dictionary is read first so that the entries of the other services survive the write.
    sys::DictionaryPtr statuses = VendorFiles::readDictionary(kFileName);
    statuses->set(nameOf(kind), sys::Value(int(status)));
    VendorFiles::writeDictionary(kFileName, statuses);
}

namespace {
// Needs no service object, since the alert may be answered after the service that showed it was
// replaced.
void storeAnswer(PermissionKind kind, bool granted)
{
    sys::DictionaryPtr statuses = VendorFiles::readDictionary(DesktopPermissions::kFileName);
    statuses->set(Permissions::nameOf(kind),
        sys::Value(int(granted ? PermissionStatus::Authorized : PermissionStatus::Denied)));
    VendorFiles::writeDictionary(DesktopPermissions::kFileName, statuses);
}
}  // namespace

void DesktopPermissions::request(PermissionKind kind, QObject *context, Completion completion)
{
    const PermissionStatus current = status(kind);
    QPointer<QObject> guard(context);
    if (current != PermissionStatus::NotDetermined) {
        // Sent through the main dispatch rather than called here, so a settled status does not
        // answer inside the caller's own request. Restricted and Denied both give false.
        sys::dispatchMain(guard, [completion, current] {
            if (completion)
                completion(isGranted(current));
        });
        return;
    }
    // The system's own dialogue: asked once, remembered whatever the answer. It names the app
    // as the app's own pre-prompts do ("Orbilo" in straight quotes), since it follows one.
    const QString title = (kind == PermissionKind::Notifications)
        ? QStringLiteral("\"%1\"想给您发送通知").arg(sys::Bundle::displayName())
        : QStringLiteral("\"%1\"想访问您的%2").arg(sys::Bundle::displayName(), titleOf(kind));
    // The answer is stored even when the asker is gone, so the application object holds the
    // alert's callback.
    ui::AlertView::show(title, QString(), kDenyTitle, {kAllowTitle}, qApp,
        [kind, guard, completion](ui::AlertView *, int index) {
            // Allow is the button after deny, hence index 1; any other index is stored as Denied.
            const bool granted = index == 1;
            // Stored before the completion runs, so that the asker reads the new status and
            // requestLocationWhenInUse() can overwrite it.
            storeAnswer(kind, granted);
            if (guard && completion)
                completion(granted);
        });
}

}  // namespace vendor
