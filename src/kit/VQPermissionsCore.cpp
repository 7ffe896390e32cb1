/*
 * Runs the permission flow the requesters share: check the status, show the app's own alert, then
 * ask the system. authorizeWithTitle stores the completion only when the status is undecided; the
 * alert's button comes back through clickedButtonAtIndex, which either cancels or calls the
 * subclass's actuallyAuthorize. Both ways end in complete, which empties the slot so that a stored
 * completion runs at most once. Alerts and button handling go through the main thread.
 */
#include "kit/VQPermissionsCore.h"

#include "sys/Bundle.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "vendor/SystemUrls.h"

#include <QCoreApplication>
#include <QThread>

VQPermissionsCore::VQPermissionsCore() = default;

VQPermissionsCore::~VQPermissionsCore() = default;

// A singleton is built on whichever thread asks first, and queued work for it should not depend on
// that thread's life. Qt lets an object be moved only from its current thread, which holds when
// the constructor calls this. Without an application object it stays where it is.
void VQPermissionsCore::liveOnMainThread()
{
    if (qApp && thread() != qApp->thread())
        moveToThread(qApp->thread());
}

QString VQPermissionsCore::defaultTitle(const QString &permissionName)
{
    return sys::format("\"%@\" 想要访问您的 %@", appName(), permissionName);
}

QString VQPermissionsCore::appName()
{
    return sys::Bundle::objectForInfoDictionaryKey(
        QString::fromLatin1(sys::Bundle::kDisplayNameKey))
        .toString();
}

// An unknown type gives a null text, which callers would then insert into their messages as it
// stands.
QString VQPermissionsCore::permissionNameForType(qint64 type)
{
    switch (type) {
    case VQPermissionTypeCalendar:
        return QStringLiteral("日历");
    case VQPermissionTypeCamera:
        return QStringLiteral("相机");
    case VQPermissionTypeContacts:
        return QStringLiteral("通讯录");
    case VQPermissionTypeFacebook:
        return QStringLiteral("Facebook");
    case VQPermissionTypeHealth:
        return QStringLiteral("健康");
    case VQPermissionTypeLocation:
        return QStringLiteral("位置");
    case VQPermissionTypeMicrophone:
        return QStringLiteral("麦克风");
    case VQPermissionTypeNotification:
        return QStringLiteral("通知");
    case VQPermissionTypePhotos:
        return QStringLiteral("照片");
    case VQPermissionTypeReminders:
        return QStringLiteral("提醒");
    case VQPermissionTypeTwitter:
        return QStringLiteral("Twitter");
    default:
        return QString();
    }
}

sys::Error VQPermissionsCore::userDeniedError()
{
    return sys::Error(kUserDeniedDomain, kUserDeniedCode, QString());
}

// Shares the domain of systemDeniedError; only the code tells an earlier refusal from a new one.
sys::Error VQPermissionsCore::previouslyDeniedError()
{
    return sys::Error(kSystemDeniedDomain, kPreviouslyDeniedCode, QString());
}

// Keeps only the system error's userInfo; its domain and code are replaced, so callers can compare
// against the fixed pair.
sys::Error VQPermissionsCore::systemDeniedError(const sys::Error &systemError)
{
    return sys::Error(
        kSystemDeniedDomain, kSystemDeniedCode, QString(), QString(), systemError.userInfo);
}

bool VQPermissionsCore::canDisplaySystemSettings()
{
    return vendor::SystemUrls::canOpenSettings()
        && sys::Device::current().systemVersion().toFloat() >= 8;
}

void VQPermissionsCore::displayAppSystemSettings()
{
    if (canDisplaySystemSettings())
        vendor::SystemUrls::openSettings();
}

// Offers a jump to the settings where they can be opened, else only the text. The message is built
// before the dispatch, and the tag must be set before showing, since it is what tells the button
// handler that this is not a pre-prompt.
void VQPermissionsCore::displayReenableAlert()
{
    const QString message
        = sys::format("请到 设置 -> 隐私 -> %@ 重新启用 %@ 访问.", permissionName(), appName());
    if (!canDisplaySystemSettings()) {
        showPlainAlert(message);
        return;
    }
    sys::dispatchMain(this, [this, message] {
        auto *alert = new ui::AlertView(
            QString(), message, this, QStringLiteral("取消"), {QStringLiteral("跳转")});
        alert->setTag(kReenableAlertTag);
        alert->show();
    });
}

void VQPermissionsCore::showPlainAlert(const QString &message)
{
    sys::dispatchMain(nullptr, [message] {
        // No delegate is given, so pressing the button does not reach clickedButtonAtIndex and
        // cannot start a request.
        auto *alert = new ui::AlertView(QString(), message, nullptr, QStringLiteral("确定"));
        alert->show();
    });
}

void VQPermissionsCore::showPrePrompt(const QString &title, const QString &message,
    const QString &cancelTitle, const QString &grantTitle)
{
    sys::dispatchMain(this, [this, title, message, cancelTitle, grantTitle] {
        // This object is the delegate and the tag is left alone, so the buttons lead to
        // canceledAuthorization or actuallyAuthorize.
        auto *alert = new ui::AlertView(title, message, this, cancelTitle, {grantTitle});
        alert->show();
    });
}

// Gives an empty image when there is no application delegate or it has no window.
ui::Image VQPermissionsCore::snapshot()
{
    ui::ApplicationDelegate *delegate = ui::Application::shared().delegate();
    ui::Window *window = delegate ? delegate->window() : nullptr;
    return window ? window->snapshot() : ui::Image();
}

void VQPermissionsCore::clickedButtonAtIndex(ui::AlertView *alert, int index)
{
    if (!alert)
        return;
    // Tag and button are read now and captured as plain booleans, so the queued step does not
    // touch the alert, which may be gone by then.
    const bool reenable = alert->tag() == kReenableAlertTag;
    const bool cancel = index == alert->cancelButtonIndex();
    sys::dispatchMain(this, [this, reenable, cancel] {
        if (reenable) {
            if (!cancel)
                displayAppSystemSettings();
            return;
        }
        if (cancel)
            canceledAuthorization(userDeniedError());
        else
            actuallyAuthorize();
    });
}

void VQBoolPermission::authorize(Completion completion)
{
    authorizeWithTitle(authorizeTitle(), defaultMessage(), defaultCancelTitle(),
        defaultGrantTitle(), std::move(completion));
}

// A decided status calls the given completion directly, before this returns and on the calling
// thread; only an undecided one stores it and waits for the alert. Callers must therefore cope
// with both immediate and later answers.
void VQBoolPermission::authorizeWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QString &grantTitle, Completion completion)
{
    switch (authorizationStatus()) {
    case VQAuthorizationStatusDenied:
        if (completion)
            completion(false, previouslyDeniedError());
        break;
    case VQAuthorizationStatusAuthorized:
        if (completion)
            completion(true, sys::Error());
        break;
    case VQAuthorizationStatusNotDetermined:
        // Stored before the alert appears, so a quick press finds the completion in place.
        keepCompletion(std::move(completion));
        showPrePrompt(title, message, cancelTitle, grantTitle);
        break;
    default:
        break;
    }
}

void VQBoolPermission::canceledAuthorization(const sys::Error &error)
{
    complete(false, error);
}

// Holds one completion at a time; a second request made while one is pending takes its place.
void VQBoolPermission::keepCompletion(Completion completion)
{
    QMutexLocker lock(&_mutex);
    _completion = std::move(completion);
}

void VQBoolPermission::complete(bool granted, const sys::Error &error)
{
    Completion completion;
    {
        QMutexLocker lock(&_mutex);
        // Emptying the slot makes a repeated answer harmless. The call happens after the lock is
        // released, since a completion that asks again would enter keepCompletion and block on the
        // same mutex.
        completion = std::exchange(_completion, nullptr);
    }
    if (completion)
        completion(granted, error);
}

// Reduces the system's statuses to three: undecided, granted as vendor::isGranted judges it, and
// Denied for the rest.
qint64 VQBoolPermission::statusOf(vendor::PermissionKind kind)
{
    const vendor::PermissionStatus status = vendor::Permissions::shared().status(kind);
    if (status == vendor::PermissionStatus::NotDetermined)
        return VQAuthorizationStatusNotDetermined;
    return vendor::isGranted(status) ? VQAuthorizationStatusAuthorized
                                     : VQAuthorizationStatusDenied;
}

void VQBoolPermission::requestThroughSystem(vendor::PermissionKind kind)
{
    // The status is read again because it can change while the pre-prompt is open; a decided one
    // completes without a system request.
    switch (statusOf(kind)) {
    case VQAuthorizationStatusDenied:
        complete(false, previouslyDeniedError());
        return;
    case VQAuthorizationStatusAuthorized:
        complete(true);
        return;
    default:
        break;
    }
    // A refusal given now carries the system-denied code, unlike the earlier refusal reported
    // above.
    vendor::Permissions::shared().request(kind, this, [this](bool granted) {
        if (granted)
            complete(true);
        else
            complete(false, systemDeniedError(sys::Error()));
    });
}
