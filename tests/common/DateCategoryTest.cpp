/*
 * Pins down date texts, comparisons and calendar arithmetic against a virtual clock, which starts
 * at Wednesday 2021-03-10 14:40. Dates are passed as seconds in a double, and the expected texts
 * depend on the clock, on the locale or on both. A test that needs another moment or region sets
 * it before calling the functions. Many checks run the same date through NSDateCategory and its
 * NSDateZQCF twin, which must agree. The text functions share one formatter and change its format,
 * so the order of calls is visible there.
 */
#include "common/NSDateCategory.h"
#include "common/NSDateFormatterCategory.h"
#include "common/NSDateZQCF.h"

#include "sys/Clock.h"
#include "sys/DateTime.h"

#include "support/RegionClockTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using DateCategoryTest = testsupport::RegionClockTest;

}  // namespace

TEST_F(DateCategoryTest, RelativeTextsOfBothSets)
{
    struct Case {
        double date;
        QString interval;  // timeIntervalDescription
        QString formatted;  // formattedDateDescription
    };
    // The first text rounds and the second cuts off: 90 seconds are 1.5 minutes, giving 2 and 1,
    // and 3599 seconds give 60 and 59. From six hours on, the second switches to a clock time with
    // today, yesterday or the full date. A date in the future reads as within one minute in both.
    const Case cases[] = {
        {now() - 59, "1分钟内", "1分钟内"},
        {now() + 5000, "1分钟内", "1分钟内"},
        {now() - 90, "2分钟前", "1分钟前"},
        {now() - 3599, "60分钟前", "59分钟前"},
        {now() - (5 * 3600 + 59 * 60), "6小时前", "5小时前"},
        {now() - 6 * 3600, "6小时前", "今天 08:40"},
        {at(2021, 3, 9, 23, 50), "15小时前", "昨天 23:50"},
        {at(2021, 3, 5, 10, 0), "5天前", "2021-03-05 10:00"},
        {now() - 200 * 86400.0, "8月22日", "2020-08-22 14:40"},
        {now() - 400 * 86400.0, "1年前", "2020-02-04 14:40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval.toStdString());
        EXPECT_EQ(NSDateCategory::timeIntervalDescription(c.date), c.interval);
        EXPECT_EQ(NSDateCategory::formattedDateDescription(c.date), c.formatted);
        EXPECT_EQ(NSDateZQCF::zqcf_timeIntervalDescription(c.date), c.interval);
        EXPECT_EQ(NSDateZQCF::zqcf_formattedDateDescription(c.date), c.formatted);
    }
}

TEST_F(DateCategoryTest, ClockTimesWithAndWithoutDayPeriods)
{
    EXPECT_FALSE(NSDateCategory::isAMPM());  // zh_CN shows a 24-hour clock
    struct Case {
        double date;
        bool twelve;
        QString text;
    };
    // With day periods, the full hours 6:00 and 12:00 still belong to the earlier period, so 06:00
    // is 凌晨 and 06:30 is 上午. Midnight is written as 12:00. Yesterday keeps the 24-hour form even
    // when twelve is true, and a date before yesterday shows only its day.
    const Case cases[] = {
        {at(2021, 3, 9, 23, 30), false, "昨天23:30"},
        {at(2021, 3, 10, 0, 30), false, "00:30"},
        {at(2021, 3, 8, 12, 0), false, "2021-03-08"},
        {at(2021, 3, 11, 0, 0), false, "00:00"},  // the next midnight still counts as hour 24
        {at(2021, 3, 10, 0, 0), true, "凌晨12:00"},
        {at(2021, 3, 10, 6, 0), true, "凌晨06:00"},
        {at(2021, 3, 10, 6, 30), true, "上午06:30"},
        {at(2021, 3, 10, 12, 0), true, "上午12:00"},
        {at(2021, 3, 10, 12, 30), true, "下午12:30"},
        {at(2021, 3, 10, 18, 30), true, "晚上06:30"},
        {at(2021, 3, 9, 0, 0), true, "昨天00:00"},
        {at(2021, 3, 9, 23, 30), true, "昨天23:30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NSDateCategory::formattedTimeWithAMPM(c.date, c.twelve), c.text);
        EXPECT_EQ(NSDateZQCF::zqcf_formattedTimeWithAMPM(c.date, c.twelve), c.text);
    }
    // No flag is passed here; the locale chooses the clock, and this one uses 24 hours.
    EXPECT_EQ(NSDateCategory::formattedTime(at(2021, 3, 9, 23, 30)), "昨天23:30");
    // Seconds and milliseconds both name the same moment.
    const qint64 secs = qint64(at(2021, 3, 10, 9, 5));
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(secs), "09:05");
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(secs * 1000), "09:05");
}

// Today's midnight is built from the calendar year, not the week-based year, so the days
// around New Year (when the two differ) still read as today and yesterday.
TEST_F(DateCategoryTest, ClockTimesAroundNewYear)
{
    // This Tuesday lies in ISO week 1 of 2025. A midnight built from the week-based year would
    // land a year off, and 08:30 would no longer read as today.
    sys::Clock::setVirtual(true, at(2024, 12, 31, 10, 0));
    EXPECT_EQ(NSDateCategory::formattedTimeWithAMPM(at(2024, 12, 31, 8, 30), false), "08:30");
    EXPECT_EQ(NSDateCategory::formattedTimeWithAMPM(at(2024, 12, 30, 22, 0), false), "昨天22:00");
    EXPECT_EQ(NSDateCategory::formattedTimeWithAMPM(at(2024, 12, 31, 8, 30), true), "上午08:30");
    // Two days back is neither today nor yesterday, so only the date is left.
    EXPECT_EQ(NSDateCategory::formattedTimeWithAMPM(at(2024, 12, 29, 22, 0), false), "2024-12-29");

    // Yesterday now lies in another calendar year, and the text must still say 昨天.
    sys::Clock::setVirtual(true, at(2025, 1, 1, 10, 0));
    EXPECT_EQ(NSDateZQCF::zqcf_formattedTimeWithAMPM(at(2025, 1, 1, 9, 15), false), "09:15");
    EXPECT_EQ(NSDateZQCF::zqcf_formattedTimeWithAMPM(at(2024, 12, 31, 23, 30), false), "昨天23:30");
    EXPECT_EQ(NSDateCategory::formattedTime(at(2025, 1, 1, 9, 15)), "09:15");
}

TEST_F(DateCategoryTest, TwelveHourClockFollowsTheLocale)
{
    EXPECT_FALSE(NSDateZQCF::zqcf_isAMPM());
    // Changed after isAMPM has already answered false, so the next call must look at the locale
    // again and not reuse its first answer.
    sys::DeviceLocale::setLocaleId("en_US");
    EXPECT_TRUE(NSDateCategory::isAMPM());
    EXPECT_TRUE(NSDateZQCF::zqcf_isAMPM());
    // formattedTime then takes the day-period forms.
    EXPECT_EQ(NSDateCategory::formattedTime(at(2021, 3, 10, 18, 30)), "晚上06:30");
    EXPECT_EQ(NSDateZQCF::zqcf_formattedTime(at(2021, 3, 10, 0, 0)), "凌晨12:00");
}

TEST_F(DateCategoryTest, MinuteDescriptionAndDayTexts)
{
    EXPECT_EQ(NSDateCategory::minuteDescription(now() - 60), "下午2:39");
    EXPECT_EQ(NSDateCategory::minuteDescription(at(2021, 3, 9, 8, 0)), "昨天 上午8:00");
    // Three days ahead is Saturday the 13th, near enough for a weekday name. Eight days back, in
    // the next check, needs the full date.
    EXPECT_EQ(NSDateCategory::minuteDescription(now() + 3 * 86400), "星期六 下午2:40");
    EXPECT_EQ(NSDateCategory::minuteDescription(now() - 8 * 86400), "2021-03-02 下午2:40");
    EXPECT_EQ(NSDateCategory::dayString(now()), "2021-03-10");
    EXPECT_EQ(NSDateCategory::monthString(now()), "2021-03");
    EXPECT_EQ(NSDateCategory::strFromDate(now(), "MM-dd HH:mm"), "03-10 14:40");
    // Half an hour counts as a full one in either direction, and only a zero distance gives 0. In
    // contrast, hoursAfterDate drops the fraction.
    EXPECT_EQ(NSDateCategory::maxHoursAfterDate(1800, 0), 1);
    EXPECT_EQ(NSDateCategory::maxHoursAfterDate(-1800, 0), -1);
    EXPECT_EQ(NSDateCategory::maxHoursAfterDate(0, 0), 0);
    // The size of the number decides its unit: 1.5e9 is read as seconds and 1.5e12 as
    // milliseconds, and both name one moment.
    EXPECT_DOUBLE_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1.5e9),
        NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1.5e12));
    EXPECT_DOUBLE_EQ(NSDateCategory::timeIntervalSince1970InMilliSecond(1.25), 1250.0);
}

TEST_F(DateCategoryTest, SharedFormatterKeepsTheLastFormatPerModule)
{
    sys::DateFormatter &kept = NSDateFormatterCategory::defaultDateFormatter();
    EXPECT_EQ(kept.dateFormat(), "yyyy-MM-dd HH:mm:ss");
    // Called only for its side effect: it leaves its own format on the shared formatter. A caller
    // therefore can't count on a format set before another date function ran.
    NSDateCategory::dayString(now());
    EXPECT_EQ(kept.dateFormat(), "yyyy-MM-dd");
    // The foundation module's formatter is another instance, untouched by the common one.
    sys::DateFormatter &foundation = NSDateFormatterZQCF::zqcf_defaultTimeDateFormatter();
    // Runs after the foundation formatter was fetched, so if both were one instance the month
    // format would show up in place of HH:mm.
    NSDateCategory::monthString(now());
    EXPECT_NE(&foundation, &kept);
    EXPECT_EQ(foundation.dateFormat(), "HH:mm");
}

TEST_F(DateCategoryTest, ComparisonsAndBoundaries)
{
    using namespace NSDateCategory;
    EXPECT_TRUE(isToday(at(2021, 3, 10)));
    EXPECT_TRUE(isToday(at(2021, 3, 10, 23, 59, 59)));
    // Midnight belongs to the day it starts, so the end of today is exclusive.
    EXPECT_FALSE(isToday(at(2021, 3, 11)));
    EXPECT_TRUE(isTomorrow(at(2021, 3, 11, 8)));
    EXPECT_TRUE(isYesterday(at(2021, 3, 9, 8)));
    // The last day of next year and the first day of last year both count, so the test goes by
    // calendar year and not by a distance of 365 days.
    EXPECT_TRUE(isNextYear(at(2022, 12, 31)));
    EXPECT_TRUE(isLastYear(at(2020, 1, 1)));
    // Exactly seven days apart is the same weekday but already another week.
    EXPECT_FALSE(isSameWeekAsDate(now(), now() + 604800));
    EXPECT_TRUE(isThisWeek(at(2021, 3, 8, 1)));
    EXPECT_TRUE(isTypicallyWeekend(at(2021, 3, 14)));
    EXPECT_TRUE(isTypicallyWorkday(now()));
    EXPECT_TRUE(isInPast(now() - 1));
    EXPECT_TRUE(isInFuture(now() + 1));

    EXPECT_DOUBLE_EQ(dateByAddingDays(now(), 1), now() + 86400);
    // February has no 31st, so the day is pulled back to the 28th while the hour stays at 9.
    EXPECT_DOUBLE_EQ(nextMonth(at(2021, 1, 31, 9)), at(2021, 2, 28, 9));
    EXPECT_DOUBLE_EQ(lastMonth(at(2021, 3, 31)), at(2021, 2, 28));
    // A day ends one second before the next midnight, and endOfMonth uses the same rule; 2020 is a
    // leap year, hence the 29th.
    EXPECT_DOUBLE_EQ(endOfDay(at(2021, 3, 5, 13, 7)), at(2021, 3, 5, 23, 59, 59));
    EXPECT_DOUBLE_EQ(endOfMonth(at(2020, 2, 10, 8)), at(2020, 2, 29, 23, 59, 59));
    EXPECT_DOUBLE_EQ(beginningOfMonth(now()), at(2021, 3, 1));
    // 5400 seconds are 1.5 hours, cut toward zero to 1, and to -1 with the dates swapped.
    EXPECT_EQ(hoursAfterDate(now(), now() - 5400), 1);
    EXPECT_EQ(hoursAfterDate(now() - 5400, now()), -1);
    EXPECT_EQ(minutesBeforeDate(now(), now() - 150), -minutesAfterDate(now(), now() - 150));
    EXPECT_EQ(daysBeforeDate(now(), now() + 2.5 * 86400), 2);
    // The span is 71 hours, which holds two full days, although the calendar dates are three
    // apart.
    EXPECT_EQ(distanceInDaysToDate(at(2021, 2, 27, 23), at(2021, 3, 2, 22)), 2);
    // Counted from the second date to the first: one year and two months lead to 2021-03-09 13:00,
    // and one day, one hour and 40 minutes remain.
    const sys::DateComponents offset = componentsWithOffsetFromDate(now(), at(2020, 1, 9, 13));
    EXPECT_EQ(offset.year, 1);
    EXPECT_EQ(offset.month, 2);
    EXPECT_EQ(offset.day, 1);
    EXPECT_EQ(offset.hour, 1);
    EXPECT_EQ(offset.minute, 40);
}

TEST_F(DateCategoryTest, WeeksRunMondayToSundayWhateverTheRegionsFirstWeekday)
{
    // zh_CN starts weeks on Monday, en_US on Sunday: both must give the same Monday.
    for (const char *locale : {"zh_CN", "en_US"}) {
        SCOPED_TRACE(locale);
        sys::DeviceLocale::setLocaleId(locale);
        struct Case {
            double date;
            double monday;
        };
        // The Sunday row tells the two conventions apart: a week starting on Sunday would begin on
        // the 14th itself and not on the 8th.
        const Case cases[] = {
            {at(2021, 3, 14, 20), at(2021, 3, 8)},  // Sunday closes the week
            {at(2021, 3, 10, 9), at(2021, 3, 8)},  // Wednesday
            {at(2021, 3, 8, 0), at(2021, 3, 8)},  // Monday itself
            {at(2021, 1, 2, 9), at(2020, 12, 28)},  // across New Year
        };
        for (const auto &c : cases) {
            EXPECT_DOUBLE_EQ(NSDateCategory::beginningOfWeek(c.date), c.monday);
            // Seven days less one second after Monday's midnight, which is Sunday 23:59:59.
            EXPECT_DOUBLE_EQ(NSDateCategory::endOfWeek(c.date), c.monday + 7 * 86400 - 1);
        }
    }
}

TEST_F(DateCategoryTest, ComponentsAndNearestHour)
{
    using namespace NSDateCategory;
    // At 14:40 the nearest full hour is 15; once the clock is moved to 14:20 it is 14.
    EXPECT_EQ(nearestHour(0), 15);
    sys::Clock::setVirtual(true, at(2021, 3, 10, 14, 20));
    EXPECT_EQ(nearestHour(0), 14);
    const double d = at(2021, 3, 20, 7, 8, 9);
    EXPECT_EQ(year(d), 2021);
    EXPECT_EQ(month(d), 3);
    EXPECT_EQ(day(d), 20);
    EXPECT_EQ(hour(d), 7);
    EXPECT_EQ(minute(d), 8);
    EXPECT_EQ(seconds(d), 9);
    // Weekdays count from Sunday as 1, so this Saturday is 7. It is the third Saturday of the
    // month, after the 6th and the 13th.
    EXPECT_EQ(weekday(d), 7);
    EXPECT_EQ(nthWeekday(d), 3);
    EXPECT_EQ(NSDateZQCF::zqcf_minute(d), 8);
}
