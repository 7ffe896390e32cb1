// Date operations of the common module: relative-time texts, calendar components, comparisons
// and arithmetic. A date is seconds since 1970; "now" is the system clock's.
#pragma once

#include <QString>

namespace sys {
// A forward declaration is enough for a return type; code that calls componentsWithOffsetFromDate
// needs the full definition as well.
struct DateComponents;
}

namespace NSDateCategory {

// Texts (through the common module's shared formatter).
QString timeIntervalDescription(double date);
// Drops fractions and names today and yesterday, where timeIntervalDescription rounds and counts
// days.
QString formattedDateDescription(double date);
QString minuteDescription(double date);
QString formattedTime(double date);
QString formattedTimeWithAMPM(double date, bool twelveHour);
bool isAMPM();
// Signed hours from `other` to `date`, rounded away from zero, so 10 minutes is already 1.
qint64 maxHoursAfterDate(double date, double other);
double timeIntervalSince1970InMilliSecond(double date);
// Values above 140000000000 are taken as milliseconds, the rest as seconds already.
double dateWithTimeIntervalInMilliSecondSince1970(double secondsOrMilliseconds);
QString formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds);
QString strFromDate(double date, const QString &format);
QString dayString(double date);
QString monthString(double date);

// Moves relative to now (fixed lengths).
double dateWithDaysFromNow(qint64 days);
// A negative count moves the other way, as in the other fixed-length moves.
double dateWithDaysBeforeNow(qint64 days);
// Now plus 86400 seconds, not tomorrow's midnight.
double dateTomorrow();
double dateYesterday();
double dateWithHoursFromNow(qint64 hours);
double dateWithHoursBeforeNow(qint64 hours);
double dateWithMinutesFromNow(qint64 minutes);
double dateWithMinutesBeforeNow(qint64 minutes);

// Moves of a date: calendar months, fixed days, hours and minutes.
double lastMonth(double date);
double nextMonth(double date);
// Gives the same result as dateByAddingDays; backDays matches dateBySubtractingDays.
double nextDays(double date, qint64 days);
double backDays(double date, qint64 days);
double dateByAddingDays(double date, qint64 days);
double dateBySubtractingDays(double date, qint64 days);
double dateByAddingHours(double date, qint64 hours);
double dateBySubtractingHours(double date, qint64 hours);
double dateByAddingMinutes(double date, qint64 minutes);
double dateBySubtractingMinutes(double date, qint64 minutes);

// Comparisons.
bool isEqualToDateIgnoringTime(double date, double other);
bool isToday(double date);
bool isTomorrow(double date);
bool isYesterday(double date);
// Same calendar week number and less than 7 days apart.
bool isSameWeekAsDate(double date, double other);
bool isThisWeek(double date);
bool isNextWeek(double date);
bool isLastWeek(double date);
bool isSameMonthAsDate(double date, double other);
bool isThisMonth(double date);
bool isSameYearAsDate(double date, double other);
bool isThisYear(double date);
bool isNextYear(double date);
bool isLastYear(double date);
bool isEarlierThanDate(double date, double other);
bool isLaterThanDate(double date, double other);
// Strict: a date equal to now is neither in the future nor in the past.
bool isInFuture(double date);
bool isInPast(double date);
// Saturday or Sunday by weekday alone; public holidays are not considered.
bool isTypicallyWeekend(double date);
bool isTypicallyWorkday(double date);

// Boundaries and distances.
double dateAtStartOfDay(double date);
sys::DateComponents componentsWithOffsetFromDate(double date, double other);
// The after and before functions drop fractions, so 90 seconds is 1 minute and 90 seconds in the
// opposite order is -1.
qint64 minutesAfterDate(double date, double other);
qint64 minutesBeforeDate(double date, double other);
qint64 hoursAfterDate(double date, double other);
qint64 hoursBeforeDate(double date, double other);
qint64 daysAfterDate(double date, double other);
qint64 daysBeforeDate(double date, double other);
qint64 distanceInDaysToDate(double date, double other);
double beginningOfDay(double date);
// The end functions return the last whole second, one before the next period starts.
double endOfDay(double date);
double beginningOfWeek(double date);
double endOfWeek(double date);
double beginningOfMonth(double date);
double endOfMonth(double date);

// Components (the device's calendar).
qint64 nearestHour(double date);
qint64 hour(double date);
qint64 minute(double date);
qint64 seconds(double date);
qint64 day(double date);
qint64 month(double date);
qint64 week(double date);
// 1 is Sunday and 7 is Saturday.
qint64 weekday(double date);
qint64 nthWeekday(double date);
qint64 year(double date);

}  // namespace NSDateCategory
