/*
 * Schedules local notifications, registers for remote ones and puts the badge number in the window
 * title. The stored list is the record of what is pending, and a timer carries only an identifier:
 * when it fires, deliver looks the entry up in the list, takes it out and passes it to the
 * application. Cancelling therefore has to clear both the timers and the list, and restore needs
 * only the list to arm everything again after a launch. Remote registration goes through the
 * permission request first and ends in either a device token or a refusal text.
 */
#include "vendor/Notifications.h"

#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Timer.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "vendor/Permissions.h"
#include "vendor/PushClient.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QUuid>

#include <algorithm>

namespace vendor {

namespace {
sys::ArrayPtr storedList()
{
    sys::ArrayPtr list = VendorFiles::readDictionary(Notifications::kFileName)
                             ->value(QStringLiteral("scheduled"))
                             .array();
    // A file without the list counts as nothing scheduled, so callers always get a list they can
    // append to.
    return list ? list : sys::Array::create();
}

void storeList(const sys::ArrayPtr &list)
{
    // The root is built afresh, so the file holds this list and nothing else; any other key would
    // be lost on the next write.
    sys::DictionaryPtr root = sys::Dictionary::create();
    root->set(QStringLiteral("scheduled"), sys::Value(list));
    VendorFiles::writeDictionary(Notifications::kFileName, root);
}
}  // namespace

// The same dictionary serves as the record in the file and as what the application receives on
// delivery, so a change of keys touches both.
sys::DictionaryPtr LocalNotification::toDictionary() const
{
    sys::DictionaryPtr dictionary = sys::Dictionary::create();
    dictionary->set(Notifications::kIdentifierKey, sys::Value(identifier));
    dictionary->set(Notifications::kFireDateKey, sys::Value(fireDate));
    dictionary->set(Notifications::kAlertBodyKey, sys::Value(alertBody));
    if (!userInfo.isNothing())
        dictionary->set(Notifications::kUserInfoKey, userInfo);
    return dictionary;
}

LocalNotification LocalNotification::fromDictionary(const sys::Dictionary &dictionary)
{
    LocalNotification notification;
    notification.identifier = dictionary.value(Notifications::kIdentifierKey).toString();
    notification.fireDate = dictionary.value(Notifications::kFireDateKey).toDouble();
    notification.alertBody = dictionary.value(Notifications::kAlertBodyKey).toString();
    notification.userInfo = dictionary.value(Notifications::kUserInfoKey);
    return notification;
}

Notifications::~Notifications() = default;

Notifications &Notifications::shared()
{
    std::unique_ptr<Notifications> &notifications = serviceSlot<Notifications>();
    // Plain new, because the constructor is protected and std::make_unique could not reach it.
    if (!notifications)
        notifications.reset(new Notifications());
    return *notifications;
}

void Notifications::setShared(std::unique_ptr<Notifications> notifications)
{
    serviceSlot<Notifications>() = std::move(notifications);
}

void Notifications::registerForRemoteNotifications()
{
    setRemoteRegistered(true);
    // The token is read now and travels by value; the application hears of it on a later turn,
    // after the caller has returned.
    const QByteArray token = PushClient::shared().deviceToken();
    sys::dispatchMain(this, [token] { ui::Application::shared().registerDeviceToken(token); });
}

void Notifications::registerUserNotificationSettings(int types)
{
    // Kept whatever the user answers, so registeredSettingsTypes tells what was asked for, not
    // what was granted.
    _settingsTypes = types;
    Permissions::shared().request(PermissionKind::Notifications, this, [this](bool granted) {
        if (granted)
            registerForRemoteNotifications();
        else
            ui::Application::shared().failToRegister(kRefusedText);
    });
}

int Notifications::allowedTypes() const
{
    // All or nothing: a granted permission gives 1 | 2 | 4 = 7, even if fewer types were asked
    // for.
    return Permissions::shared().status(PermissionKind::Notifications)
            == PermissionStatus::Authorized
        ? (Badge | Sound | Alert)
        : None;
}

QString Notifications::scheduleLocalNotification(LocalNotification notification)
{
    if (notification.identifier.isEmpty())
        notification.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sys::ArrayPtr list = storedList();
    list->append(sys::Value(notification.toDictionary()));
    // Stored before arming, since deliver drops an identifier it can't find in the list.
    storeList(list);
    arm(notification);
    return notification.identifier;
}

QList<LocalNotification> Notifications::scheduledLocalNotifications() const
{
    QList<LocalNotification> notifications;
    const sys::ArrayPtr list = storedList();
    for (const sys::Value &item : list->items()) {
        if (sys::DictionaryPtr dictionary = item.dictionary())
            notifications.append(LocalNotification::fromDictionary(*dictionary));
    }
    return notifications;
}

void Notifications::cancelAllLocalNotifications()
{
    for (const std::shared_ptr<sys::Timer> &timer : std::as_const(_timers))
        timer->invalidate();
    _timers.clear();
    storeList(sys::Array::create());
}

void Notifications::restore()
{
    for (const LocalNotification &notification : scheduledLocalNotifications())
        arm(notification);
}

void Notifications::arm(const LocalNotification &notification)
{
    // A date in the past gives no wait: due at 100 with the clock at 130 makes -30, raised to 0.
    // This is how notifications missed between two runs still arrive after restore.
    const double delay = std::max(0.0, notification.fireDate - sys::Clock::now());
    _timers.append(sys::Timer::scheduled(
        delay, false, this, [this, id = notification.identifier] { deliver(id); },
        sys::Timer::Mode::Common));
    // Timers that have fired or been stopped are swept out here, which keeps the list from growing
    // with each scheduling.
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                      [](const std::shared_ptr<sys::Timer> &t) { return !t->isValid(); }),
        _timers.end());
}

void Notifications::deliver(const QString &identifier)
{
    sys::ArrayPtr list = storedList();
    sys::ArrayPtr kept = sys::Array::create();
    sys::Value delivered;
    for (const sys::Value &item : list->items()) {
        // Takes out the first match only: from A, A, B a call for A delivers the first and keeps
        // A, B.
        if (delivered.isNil() && item[kIdentifierKey].toString() == identifier)
            delivered = item;
        else
            kept->append(item);
    }
    // Cancelled meanwhile, or delivered by an earlier arming of the same notification.
    if (delivered.isNil())
        return;
    // Written before the application is told: if its handler schedules another notification, that
    // one is added to the shortened list and not overwritten by it.
    storeList(kept);
    ui::Application::shared().receiveLocalNotification(delivered);
}

QString Notifications::titleWithBadge(int badge)
{
    const QString name = sys::Bundle::displayName();
    // A badge of 3 gives the name followed by "(3)"; zero or less gives the bare name.
    return badge > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(badge) : name;
}

void Notifications::showBadgeInWindowTitle()
{
    ui::Application &app = ui::Application::shared();
    ui::Screen::shared().setWindowTitle(titleWithBadge(app.badgeNumber()));
    static bool connected = false;
    // Each call refreshes the title, but only the first one connects; a second connection would
    // set the title twice for every change.
    if (std::exchange(connected, true))
        return;
    QObject::connect(&app, &ui::Application::badgeNumberChanged, &ui::Screen::shared(),
        [](int n) { ui::Screen::shared().setWindowTitle(titleWithBadge(n)); });
}

void Notifications::resetForTests()
{
    // The stored list is left alone, so a following restore behaves as after a new launch.
    for (const std::shared_ptr<sys::Timer> &timer : std::as_const(_timers))
        timer->invalidate();
    _timers.clear();
    _settingsTypes = None;
    _remoteRegistered = false;
}

}  // namespace vendor
