/*
 * Checks that local notifications reach the application delegate at their fire date, that the
 * allowed types follow the notification permission, and that the badge number shows in the window
 * title. Time is virtual: advancing the clock is what makes a notification due, and the delegate
 * has it when the call returns. The notification queue, application and screen are shared objects,
 * so the tests clear what they rely on first and reset the delegate, fakes and badge afterwards.
 */
#include "vendor/Notifications.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

using namespace vendor;

namespace {
class LocalDelegate : public ui::ApplicationDelegate {
public:
    void didReceiveLocalNotification(ui::Application *, const sys::Value &notification) override
    {
        received.append(notification);
    }
    QList<sys::Value> received;
};
}  // namespace

TEST(NotificationsTest, LocalNotificationsArriveAtTheirFireDateUnlessCancelled)
{
    // The clock stands still unless advanced, so a fire date of now plus 60 is met to the second.
    testsupport::VirtualClockScope clock(1'800'000'000);
    LocalDelegate delegate;
    ui::Application::shared().setDelegate(&delegate);
    Notifications &notifications = Notifications::shared();
    // Notifications left by an earlier test would upset the counts of 2 and 1 below.
    notifications.cancelAllLocalNotifications();

    LocalNotification soon;
    soon.fireDate = sys::Clock::now() + 60;
    soon.alertBody = QStringLiteral("上课提醒");
    soon.userInfo = sys::Value(sys::Dictionary::create({{QStringLiteral("id"), sys::Value(7)}}));
    const QString id = notifications.scheduleLocalNotification(soon);
    LocalNotification later;
    later.fireDate = sys::Clock::now() + 3600;
    notifications.scheduleLocalNotification(later);
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 2);

    // 59 seconds leave the first notification one second short. The next step reaches 60 exactly,
    // which shows that the fire date itself already counts as due.
    sys::Clock::advance(59);
    EXPECT_TRUE(delegate.received.isEmpty());
    sys::Clock::advance(1);
    ASSERT_EQ(delegate.received.size(), 1);
    EXPECT_EQ(delegate.received[0][Notifications::kIdentifierKey].toString(), id);
    EXPECT_EQ(
        delegate.received[0][Notifications::kAlertBodyKey].toString(), QStringLiteral("上课提醒"));
    EXPECT_EQ(delegate.received[0][Notifications::kUserInfoKey]["id"].toInt(), 7);
    // The delivered notification has left the schedule; the one due after 3600 seconds remains.
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 1);

    notifications.cancelAllLocalNotifications();
    // This takes the clock to 7260 seconds after the start, well past the second fire date, so a
    // notification that survived the cancelling would have arrived.
    sys::Clock::advance(7200);
    EXPECT_EQ(delegate.received.size(), 1);
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty());
    ui::Application::shared().setDelegate(nullptr);
}

TEST(NotificationsTest, AllowedTypesFollowThePermission)
{
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    // With no status set in the fake, no type is allowed.
    EXPECT_EQ(Notifications::shared().allowedTypes(), Notifications::None);
    permissions->setStatus(PermissionKind::Notifications, PermissionStatus::Authorized);
    EXPECT_EQ(Notifications::shared().allowedTypes(),
        Notifications::Badge | Notifications::Sound | Notifications::Alert);
    vendor::testing::uninstallFakes();
}

TEST(NotificationsTest, BadgeShowsInTheWindowTitle)
{
    ui::Application &app = ui::Application::shared();
    app.setBadgeNumber(0);
    // Called once; the later badge changes reach the title without another call. A badge of 0
    // drops the number and its brackets.
    Notifications::showBadgeInWindowTitle();
    EXPECT_EQ(ui::Screen::shared().windowTitle(), QStringLiteral("Orbilo"));
    app.setBadgeNumber(5);
    EXPECT_EQ(ui::Screen::shared().windowTitle(), QStringLiteral("Orbilo (5)"));
    app.setBadgeNumber(0);
    EXPECT_EQ(ui::Screen::shared().windowTitle(), QStringLiteral("Orbilo"));
}
