/*
 * Turns dates, held as seconds since 1970 in a double, into display texts, and compares, shifts
 * and splits them. The texts are made by a Set, which holds a function returning a shared
 * formatter and sets the pattern it needs before formatting; the NSDateCategory text functions
 * forward to the common Set. Relative texts measure against the system clock at the moment of the
 * call. Shifts by days, hours and minutes add fixed lengths, while shifts by months and the ends
 * of days, weeks and months go through the calendar.
 */
#include "common/NSDateCategory.h"

#include "common/NSDateFormatterCategory.h"
#include "common/NSDateTexts.h"

#include "sys/Clock.h"
#include "sys/DateTime.h"

#include <cmath>

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 604800;

double now()
{
    return sys::Clock::now();
}

sys::DateComponents parts(double date)
{
    return sys::Calendar::current().components(date);
}

qint64 towardZero(double v)
{
    // Both signs drop their fraction: 1.9 gives 1 and -1.9 gives -1, where floor would give -2.
    return qint64(std::trunc(v));
}

}  // namespace

namespace NSDateTexts {

const Set &commonSet()
{
    static const Set set{&NSDateFormatterCategory::dateFormatter};
    return set;
}

const Set &foundationSet()
{
    static const Set set{&NSDateFormatterZQCF::zqcf_dateFormatter};
    return set;
}

QString Set::format(double date, const QString &pattern) const
{
    sys::DateFormatter &f = formatter();
    // The formatter is shared and keeps the last pattern set on it, so the pattern must be set
    // before each use.
    f.setDateFormat(pattern);
    return f.stringFromDate(date);
}

// Midnight of a date's day as the shared formatter reads its own day text back.
double Set::dayMidnight(double date) const
{
    sys::DateFormatter &f = formatter();
    f.setDateFormat(QStringLiteral("yyyy-MM-dd"));
    // Formatting and reading back drops the time: 15:20 becomes 00:00 of the same day. A text that
    // can't be read gives 0.
    return f.dateFromString(f.stringFromDate(date)).value_or(0);
}

QString Set::timeIntervalDescription(double date) const
{
    const double t = date - now();
    // Age in seconds: t is negative for a past date, so a date 300 seconds ago has t = -300 and e
    // = 300.
    const double e = -t;
    // Future dates have a positive t and also end here.
    if (t > -kMinute)
        return QStringLiteral("1分钟内");
    // %.f rounds to the nearest whole number: 100 seconds is 1.67 minutes and shows as 2.
    if (t > -kHour)
        return sys::format("%.f分钟前", e / kMinute);
    if (t > -kDay)
        return sys::format("%.f小时前", e / kHour);
    if (t > -2592000)
        return sys::format("%.f天前", e / kDay);
    if (t > -31536000)
        return format(date, QStringLiteral("M月d日"));
    return sys::format("%.f年前", e / 31536000);
}

QString Set::formattedDateDescription(double date) const
{
    const double current = now();
    // Whole seconds; a future date gives zero or less and takes the first branch.
    const qint64 e = towardZero(current - date);
    if (e < 60)
        return QStringLiteral("1分钟内");
    // Integer division drops the rest, unlike the rounding in timeIntervalDescription: 100 seconds
    // shows as 1 minute.
    if (e < 3600)
        return sys::format("%ld分钟前", e / 60);
    // One second short of six hours, so the largest text is 5 hours. This precedes the day check:
    // at 02:00, 23:00 of the evening before shows as 3 hours ago, not as yesterday.
    if (e <= 21599)
        return sys::format("%ld小时前", e / 3600);
    const QString dayText = format(date, QStringLiteral("yyyy-MM-dd"));
    const QString todayText = format(current, QStringLiteral("yyyy-MM-dd"));
    if (dayText == todayText)
        return sys::format("今天 %@", format(date, QStringLiteral("HH:mm")));
    // Comparing midnights makes 23:50 yesterday count as yesterday at 08:00 today, though the two
    // are about eight hours apart.
    if (dayMidnight(current) - dayMidnight(date) == kDay)
        return sys::format("昨天 %@", format(date, QStringLiteral("HH:mm")));
    return format(date, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Set::minuteDescription(double date) const
{
    const double current = now();
    if (format(date, QStringLiteral("yyyy-MM-dd")) == format(current, QStringLiteral("yyyy-MM-dd")))
        return format(date, QStringLiteral("ah:mm"));
    const double d = dayMidnight(current) - dayMidnight(date);
    if (d == kDay)
        return sys::format("昨天 %@", format(date, QStringLiteral("ah:mm")));
    // Two to six days back show the weekday; at seven days the weekday would repeat today's, so
    // the full date is used.
    if (d < kWeek)
        return format(date, QStringLiteral("EEEE ah:mm"));
    return format(date, QStringLiteral("yyyy-MM-dd ah:mm"));
}

QString Set::formattedTimeWithAMPM(double date, bool twelveHour) const
{
    const sys::DateComponents today = parts(now());
    // Hours are counted from today's midnight, so h is zero or more from today on and negative
    // before.
    const double midnight
        = sys::Calendar::gregorian().dateFromComponents(today.year, today.month, today.day);
    // Rounding away from zero shifts the bounds: 06:00 gives 6 and 06:01 gives 7, so the first
    // range ends at exactly six o'clock. Yesterday at 23:30 is -0.5 hours and gives -1, which
    // keeps it out of today's ranges.
    const qint64 h = NSDateCategory::maxHoursAfterDate(date, midnight);
    QString pattern;
    if (twelveHour) {
        // hh is the 12-hour form: 13:05 gives h = 14 and shows as 下午01:05.
        if (h >= 0 && h <= 6)
            pattern = QStringLiteral("凌晨hh:mm");
        else if (h >= 7 && h <= 12)
            pattern = QStringLiteral("上午hh:mm");
        else if (h >= 13 && h <= 18)
            pattern = QStringLiteral("下午hh:mm");
        else if (h >= 19 && h <= 24)
            pattern = QStringLiteral("晚上hh:mm");
        else if (h >= -24 && h <= -1)
            pattern = QStringLiteral("昨天HH:mm");
        else
            pattern = QStringLiteral("yyyy-MM-dd");
    } else {
        if (h >= 0 && h <= 24)
            pattern = QStringLiteral("HH:mm");
        else if (h >= -24 && h <= -1)
            pattern = QStringLiteral("昨天HH:mm");
        else
            pattern = QStringLiteral("yyyy-MM-dd");
    }
    return format(date, pattern);
}

QString Set::formattedTime(double date) const
{
    return formattedTimeWithAMPM(date, NSDateCategory::isAMPM());
}

QString Set::formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds) const
{
    return formattedTime(
        NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(double(secondsOrMilliseconds)));
}

QString Set::dayString(double date) const
{
    return format(date, QStringLiteral("yyyy-MM-dd"));
}

QString Set::monthString(double date) const
{
    return format(date, QStringLiteral("yyyy-MM"));
}

}  // namespace NSDateTexts

namespace NSDateCategory {

QString timeIntervalDescription(double date)
{
    return NSDateTexts::commonSet().timeIntervalDescription(date);
}

QString formattedDateDescription(double date)
{
    return NSDateTexts::commonSet().formattedDateDescription(date);
}

QString minuteDescription(double date)
{
    return NSDateTexts::commonSet().minuteDescription(date);
}

QString formattedTime(double date)
{
    return NSDateTexts::commonSet().formattedTime(date);
}

QString formattedTimeWithAMPM(double date, bool twelveHour)
{
    return NSDateTexts::commonSet().formattedTimeWithAMPM(date, twelveHour);
}

bool isAMPM()
{
    return sys::DeviceLocale::uses12HourClock();
}

qint64 maxHoursAfterDate(double date, double other)
{
    const double h = (date - other) / kHour;
    // ceil works on the absolute value and the sign is put back: 0.2 hours gives 1 and -0.2 gives
    // -1, while whole hours stay as they are.
    return h >= 0 ? qint64(std::ceil(h)) : -qint64(std::ceil(-h));
}

double timeIntervalSince1970InMilliSecond(double date)
{
    return date * 1000.0;
}

double dateWithTimeIntervalInMilliSecondSince1970(double v)
{
    // Tells the units apart by size: 1700000000 is kept as seconds, 1700000000000 is divided down
    // to 1700000000. Milliseconds before mid-1974 fall under the limit and are taken as seconds.
    return v > 140000000000.0 ? v / 1000.0 : v;
}

QString formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds)
{
    return NSDateTexts::commonSet().formattedTimeFromTimeInterval(secondsOrMilliseconds);
}

QString strFromDate(double date, const QString &format)
{
    return NSDateTexts::commonSet().format(date, format);
}

QString dayString(double date)
{
    return NSDateTexts::commonSet().dayString(date);
}

QString monthString(double date)
{
    return NSDateTexts::commonSet().monthString(date);
}

double dateWithDaysFromNow(qint64 days)
{
    return dateByAddingDays(now(), days);
}

double dateWithDaysBeforeNow(qint64 days)
{
    return dateBySubtractingDays(now(), days);
}

double dateTomorrow()
{
    return dateWithDaysFromNow(1);
}

double dateYesterday()
{
    return dateWithDaysBeforeNow(1);
}

double dateWithHoursFromNow(qint64 hours)
{
    return now() + double(hours) * kHour;
}

double dateWithHoursBeforeNow(qint64 hours)
{
    return now() - double(hours) * kHour;
}

double dateWithMinutesFromNow(qint64 minutes)
{
    return now() + double(minutes) * kMinute;
}

double dateWithMinutesBeforeNow(qint64 minutes)
{
    return now() - double(minutes) * kMinute;
}

double lastMonth(double date)
{
    // Months differ in length, so the calendar does the step instead of a fixed number of seconds.
    return sys::Calendar::current().addMonths(date, -1);
}

double nextMonth(double date)
{
    return sys::Calendar::current().addMonths(date, 1);
}

double nextDays(double date, qint64 days)
{
    return date + double(days) * kDay;
}

double backDays(double date, qint64 days)
{
    return date - double(days) * kDay;
}

double dateByAddingDays(double date, qint64 days)
{
    return date + double(days) * kDay;
}

double dateBySubtractingDays(double date, qint64 days)
{
    return dateByAddingDays(date, -days);
}

double dateByAddingHours(double date, qint64 hours)
{
    return date + double(hours) * kHour;
}

double dateBySubtractingHours(double date, qint64 hours)
{
    return dateByAddingHours(date, -hours);
}

double dateByAddingMinutes(double date, qint64 minutes)
{
    return date + double(minutes) * kMinute;
}

double dateBySubtractingMinutes(double date, qint64 minutes)
{
    return dateByAddingMinutes(date, -minutes);
}

bool isEqualToDateIgnoringTime(double date, double other)
{
    // Compares calendar days, not distance: 23:59 and 00:01 two minutes later are different days.
    const sys::DateComponents a = parts(date);
    const sys::DateComponents b = parts(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool isToday(double date)
{
    return isEqualToDateIgnoringTime(date, now());
}

bool isTomorrow(double date)
{
    return isEqualToDateIgnoringTime(date, dateTomorrow());
}

bool isYesterday(double date)
{
    return isEqualToDateIgnoringTime(date, dateYesterday());
}

bool isSameWeekAsDate(double date, double other)
{
    // The number alone is not enough, since week 10 comes round each year; the distance check
    // below rules out the other years.
    if (parts(date).weekOfYear != parts(other).weekOfYear)
        return false;
    return std::fabs(date - other) < kWeek;
}

bool isThisWeek(double date)
{
    return isSameWeekAsDate(date, now());
}

bool isNextWeek(double date)
{
    return isSameWeekAsDate(date, now() + kWeek);
}

bool isLastWeek(double date)
{
    return isSameWeekAsDate(date, now() - kWeek);
}

bool isSameMonthAsDate(double date, double other)
{
    const sys::DateComponents a = parts(date);
    const sys::DateComponents b = parts(other);
    // The year is compared too, or March of two different years would match.
    return a.month == b.month && a.year == b.year;
}

bool isThisMonth(double date)
{
    return isSameMonthAsDate(date, now());
}

bool isSameYearAsDate(double date, double other)
{
    return parts(date).year == parts(other).year;
}

bool isThisYear(double date)
{
    return isSameYearAsDate(date, now());
}

bool isNextYear(double date)
{
    return parts(date).year == parts(now()).year + 1;
}

bool isLastYear(double date)
{
    return parts(date).year + 1 == parts(now()).year;
}

bool isEarlierThanDate(double date, double other)
{
    return date < other;
}

bool isLaterThanDate(double date, double other)
{
    return date > other;
}

bool isInFuture(double date)
{
    return isLaterThanDate(date, now());
}

bool isInPast(double date)
{
    return isEarlierThanDate(date, now());
}

bool isTypicallyWeekend(double date)
{
    const int w = parts(date).weekday;
    // Weekdays count from 1 for Sunday to 7 for Saturday.
    return w == 1 || w == 7;
}

bool isTypicallyWorkday(double date)
{
    return !isTypicallyWeekend(date);
}

double dateAtStartOfDay(double date)
{
    const sys::Calendar cal = sys::Calendar::current();
    const sys::DateComponents c = cal.components(date);
    return cal.dateFromComponents(c.year, c.month, c.day);
}

sys::DateComponents componentsWithOffsetFromDate(double date, double other)
{
    return sys::Calendar::current().difference(other, date);
}

qint64 minutesAfterDate(double date, double other)
{
    return towardZero((date - other) / kMinute);
}

qint64 minutesBeforeDate(double date, double other)
{
    return towardZero((other - date) / kMinute);
}

qint64 hoursAfterDate(double date, double other)
{
    return towardZero((date - other) / kHour);
}

qint64 hoursBeforeDate(double date, double other)
{
    return towardZero((other - date) / kHour);
}

qint64 daysAfterDate(double date, double other)
{
    return towardZero((date - other) / kDay);
}

qint64 daysBeforeDate(double date, double other)
{
    return towardZero((other - date) / kDay);
}

qint64 distanceInDaysToDate(double date, double other)
{
    // Asks the calendar for the count, where daysAfterDate divides by a fixed 24 hours.
    return sys::Calendar::gregorian().daysBetween(date, other);
}

double beginningOfDay(double date)
{
    return dateAtStartOfDay(date);
}

double endOfDay(double date)
{
    // The last whole second: the start of the next calendar day less one second, normally
    // 23:59:59.
    return sys::Calendar::current().addDays(beginningOfDay(date), 1) - 1;
}

// The Monday on or before the date, whatever weekday the region starts its weeks on: weeks of
// this app run Monday to Sunday, and a Sunday belongs to the week that began six days earlier.
double beginningOfWeek(double date)
{
    const sys::Calendar cal = sys::Calendar::current();
    const sys::DateComponents c = cal.components(date);
    // Days since Monday: Monday (2) gives 0, Saturday (7) gives 5 and Sunday (1) gives 6.
    const int offset = (c.weekday + 5) % 7;
    // The day can drop to zero or below: a Sunday on the 3rd gives 3 - 6 = -3, and the calendar
    // has to carry that back into the month before.
    return cal.dateFromComponents(c.year, c.month, c.day - offset);
}

double endOfWeek(double date)
{
    return sys::Calendar::current().addWeeks(beginningOfWeek(date), 1) - 1;
}

double beginningOfMonth(double date)
{
    const sys::Calendar cal = sys::Calendar::current();
    const sys::DateComponents c = cal.components(date);
    return cal.dateFromComponents(c.year, c.month, 1);
}

double endOfMonth(double date)
{
    // Starting from the 1st matters: adding a month to the 31st could land on no existing day.
    return sys::Calendar::current().addMonths(beginningOfMonth(date), 1) - 1;
}

qint64 nearestHour(double)
{
    return parts(now() + 30 * kMinute).hour;
}

qint64 hour(double date)
{
    return parts(date).hour;
}

qint64 minute(double date)
{
    return parts(date).minute;
}

qint64 seconds(double date)
{
    return parts(date).second;
}

qint64 day(double date)
{
    return parts(date).day;
}

qint64 month(double date)
{
    return parts(date).month;
}

qint64 week(double date)
{
    // The calendar's own week number, which need not follow the Monday start used by
    // beginningOfWeek.
    return parts(date).weekOfYear;
}

qint64 weekday(double date)
{
    return parts(date).weekday;
}

qint64 nthWeekday(double date)
{
    return parts(date).weekdayOrdinal;
}

qint64 year(double date)
{
    return parts(date).year;
}

}  // namespace NSDateCategory
