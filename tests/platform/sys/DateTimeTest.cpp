/*
 * Checks that dates are written, read and taken apart by the region in force, with midnight of 1
 * January 2021 in Shanghai as the fixed point. Moments are doubles counting seconds since 1970 in
 * UTC, so a change of region alters the text but not the number. The tests set the region through
 * a scope object before they use a formatter or calendar, because the device's locale and zone are
 * state shared by the whole process.
 */
#include "sys/DateTime.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {
// Fixes the device's region for one test and restores it after.
struct RegionScope {
    // The ids in force before are not saved, so scopes don't nest: when an inner one ends, the
    // outer one's region is not put back.
    RegionScope(const QString &locale, const QString &zone)
    {
        DeviceLocale::setLocaleId(locale);
        DeviceLocale::setTimeZoneId(zone);
    }
    ~RegionScope()
    {
        DeviceLocale::setLocaleId({});
        DeviceLocale::setTimeZoneId({});
    }
};
// 2021-01-01 00:00:00 in Shanghai (UTC+8).
constexpr double kNewYear2021Shanghai = 1609430400;
}  // namespace

TEST(DateTime, FormatsAndParsesPlatformPatternsInTheDeviceRegion)
{
    RegionScope region("zh_CN", "Asia/Shanghai");
    DateFormatter f;
    struct Case {
        const char *pattern;
        QString text;
    };
    // Midnight tells the hour letters apart: HH gives 00 where hh gives 12.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2021-01-01 00:00:00"},
        {"yyyy.MM.dd", "2021.01.01"},
        {"M月d日", "1月1日"},
        {"EEEE", "星期五"},
        {"HH:mm:ss.SSS", "00:00:00.000"},
        {"hh a", "12 上午"},
    };
    for (const auto &c : cases) {
        f.setDateFormat(QString::fromUtf8(c.pattern));
        EXPECT_EQ(f.stringFromDate(kNewYear2021Shanghai), c.text) << c.pattern;
    }
    f.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(f.dateFromString("2021-01-01 00:00"), kNewYear2021Shanghai);
    // The text must fill the pattern exactly: a missing time fails just as trailing words do.
    EXPECT_FALSE(f.dateFromString("2021-01-01").has_value());
    EXPECT_FALSE(f.dateFromString("2021-01-01 00:00 trailing").has_value());
    EXPECT_FALSE(f.dateFromString("").has_value());

    // Another region: the same moment is the last day of 2020 in New York.
    f.setTimeZoneId("America/New_York");
    f.setLocaleId("en_US");
    f.setDateFormat("EEEE yyyy-MM-dd HH:mm");
    // The moment is 16:00 UTC, and New York is five hours behind in winter.
    EXPECT_EQ(f.stringFromDate(kNewYear2021Shanghai), "Thursday 2020-12-31 11:00");
}

TEST(DateTime, HourCycleFollowsTheLocale)
{
    {
        RegionScope region("zh_CN", "Asia/Shanghai");
        EXPECT_FALSE(DeviceLocale::uses12HourClock());
    }
    RegionScope region("en_US", "America/New_York");
    EXPECT_TRUE(DeviceLocale::uses12HourClock());
}

TEST(DateTime, CalendarComponentsCarryAndDifferences)
{
    RegionScope region("zh_CN", "Asia/Shanghai");
    Calendar cal = Calendar::current();
    const DateComponents c = cal.components(kNewYear2021Shanghai);
    EXPECT_EQ(c.year, 2021);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.weekday, 6);  // Friday
    EXPECT_EQ(c.weekdayOrdinal, 1);
    EXPECT_EQ(cal.firstWeekday(), 2);  // Monday in zh_CN

    // Day 0 carries into the month before; 31 January plus a month clamps to February's end.
    EXPECT_EQ(cal.dateFromComponents(2021, 1, 0), kNewYear2021Shanghai - 86400);
    // 2020 is a leap year, so the clamp lands on the 29th.
    const double jan31 = cal.dateFromComponents(2020, 1, 31);
    const DateComponents feb = cal.components(cal.addMonths(jan31, 1));
    EXPECT_EQ(feb.month, 2);
    EXPECT_EQ(feb.day, 29);

    // Years are counted first, which reaches 31 January 2021. The start has no time given and
    // counts as midnight, so 05:06:07 comes through whole.
    const DateComponents d = cal.difference(jan31, cal.dateFromComponents(2021, 3, 2, 5, 6, 7));
    EXPECT_EQ(d.year, 1);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 2);  // 31 Jan 2021 + 1 month = 28 Feb, + 2 days = 2 March
    EXPECT_EQ(d.hour, 5);
    EXPECT_EQ(d.minute, 6);
    EXPECT_EQ(d.second, 7);
}
