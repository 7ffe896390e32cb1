// Analytics events behind the app's switch, and the label any object can carry.
#include "framework/NSObjectzqlabel.h"
#include "framework/ZQAnalyticsHelper.h"
#include "support/TestSupport.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

// Checks an event sender that can be switched off and a text label that can be attached to a
// QObject. The first test installs a fake analytics service to see which events get through, and
// turns the switch back on and removes the fake because both outlive the test. The second writes
// down the label as seen from inside the signals sent before and after a change.
TEST(AnalyticsHelper, EventsFollowTheSwitchWithOrWithoutLabel)
{
    vendor::testing::FakeAnalytics *analytics = vendor::testing::installFakeAnalytics();
    EXPECT_TRUE(ZQAnalyticsHelper::shareInstance()->enableAnalyze());
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kAPPtabclick, QStringLiteral("发现"));
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick);
    ZQAnalyticsHelper::startWithEnableAnalyze(false);
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kFxClick, QStringLiteral("x"));
    ZQAnalyticsHelper::startWithEnableAnalyze(true);

    const QList<vendor::testing::FakeAnalytics::Event> events = analytics->events();
    // Three events were sent. The one sent while the switch was off is dropped, and turning the
    // switch on again doesn't deliver it late.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].id, QStringLiteral("APPtabclick"));
    EXPECT_EQ(events[0].label.value_or(QString()), QStringLiteral("发现"));
    EXPECT_EQ(events[1].id, QStringLiteral("sy_click"));
    EXPECT_FALSE(events[1].label.has_value()) << "no label, not an empty one";
    vendor::testing::uninstallFakes();
}

TEST(AnalyticsHelper, LabelIsKeptAndBothChangesAreAnnounced)
{
    QObject tab;
    EXPECT_TRUE(NSObjectzqlabel::zqlabel(&tab).isNull());
    // The notifier is shared, so the connections are tied to this local object and end with it.
    QObject context;
    QStringList changes;
    NSObjectzqlabel::Notifier *notifier = NSObjectzqlabel::Notifier::shared();
    QObject::connect(notifier, &NSObjectzqlabel::Notifier::zqlabelWillChange, &context,
        [&changes, &tab](QObject *object, const QString &key) {
            // Reading the label inside the handler shows the order: the first signal still sees
            // the old value, the second the new one.
            changes << QStringLiteral("will %1 %2 %3")
                           .arg(key, NSObjectzqlabel::zqlabel(&tab))
                           .arg(object == &tab);
        });
    QObject::connect(notifier, &NSObjectzqlabel::Notifier::zqlabelDidChange, &context,
        [&changes, &tab](QObject *object, const QString &key) {
            changes << QStringLiteral("did %1 %2 %3")
                           .arg(key, NSObjectzqlabel::zqlabel(&tab))
                           .arg(object == &tab);
        });
    NSObjectzqlabel::setZqlabel(&tab, QStringLiteral("客户管理"));
    EXPECT_EQ(NSObjectzqlabel::zqlabel(&tab), QStringLiteral("客户管理"));
    NSObjectzqlabel::setZqlabel(&tab, QString());
    EXPECT_TRUE(NSObjectzqlabel::zqlabel(&tab).isNull());
    // A null label prints as nothing, which leaves two spaces before the 1.
    EXPECT_EQ(changes.join(QStringLiteral(" | ")).toStdString(),
        "will zqlabelKey  1 | did zqlabelKey 客户管理 1 | will zqlabelKey 客户管理 1 | "
        "did zqlabelKey  1");
}
