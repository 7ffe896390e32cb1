// The foundation module's twin of the common date operations (zqcf_ names), used by the maker's
// modules; its texts go through the foundation module's own shared formatter.
#pragma once

#include "common/NSDateCategory.h"

#include "sys/DateTime.h"

namespace NSDateZQCF {

// The eight functions that are only declared here, five in this group and three further down, are
// defined in NSDateZQCF.cpp, since their text must come from the foundation Set. The inline ones
// call NSDateCategory directly, so a change there changes both sets of names.
QString zqcf_timeIntervalDescription(double date);
QString zqcf_formattedDateDescription(double date);
QString zqcf_minuteDescription(double date);
QString zqcf_formattedTime(double date);
QString zqcf_formattedTimeWithAMPM(double date, bool twelveHour);
// zqcf_formattedTimeWithAMPM does not ask this function; a caller that wants the two to agree
// passes this result as twelveHour.
inline bool zqcf_isAMPM()
{
    return NSDateCategory::isAMPM();
}
// Both dates go on in the order given, so swapping them asks a different question.
inline qint64 zqcf_maxHoursAfterDate(double date, double other)
{
    return NSDateCategory::maxHoursAfterDate(date, other);
}
// The result is a double, so a caller that needs an integer count of milliseconds must convert it.
inline double zqcf_timeIntervalSince1970InMilliSecond(double date)
{
    return NSDateCategory::timeIntervalSince1970InMilliSecond(date);
}
// No unit is passed with the number, so NSDateCategory has only the number itself to tell seconds
// from milliseconds by.
inline double zqcf_dateWithTimeIntervalInMilliSecondSince1970(double secondsOrMilliseconds)
{
    return NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(secondsOrMilliseconds);
}
// Takes an integer where the function above takes a double: a fractional argument such as 12.9 is
// cut to 12 on the way in.
QString zqcf_formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds);
QString zqcf_dayString(double date);
QString zqcf_monthString(double date);
// Takes a count but no reference date. To count from a date of your own, use
// zqcf_dateByAddingDays.
inline double zqcf_dateWithDaysFromNow(qint64 days)
{
    return NSDateCategory::dateWithDaysFromNow(days);
}
inline double zqcf_dateWithDaysBeforeNow(qint64 days)
{
    return NSDateCategory::dateWithDaysBeforeNow(days);
}
// Takes no argument, so the caller cannot supply the moment it starts from; zqcf_nextDays with a
// count of 1 takes one.
inline double zqcf_dateTomorrow()
{
    return NSDateCategory::dateTomorrow();
}
inline double zqcf_dateYesterday()
{
    return NSDateCategory::dateYesterday();
}
inline double zqcf_dateWithHoursFromNow(qint64 hours)
{
    return NSDateCategory::dateWithHoursFromNow(hours);
}
inline double zqcf_dateWithHoursBeforeNow(qint64 hours)
{
    return NSDateCategory::dateWithHoursBeforeNow(hours);
}
inline double zqcf_dateWithMinutesFromNow(qint64 minutes)
{
    return NSDateCategory::dateWithMinutesFromNow(minutes);
}
inline double zqcf_dateWithMinutesBeforeNow(qint64 minutes)
{
    return NSDateCategory::dateWithMinutesBeforeNow(minutes);
}
// Takes a date and returns a date, so calls can be nested to go back further, one step per call.
inline double zqcf_lastMonth(double date)
{
    return NSDateCategory::lastMonth(date);
}
inline double zqcf_nextMonth(double date)
{
    return NSDateCategory::nextMonth(date);
}
// The count goes on as it stands, zero and negative values included; their meaning is settled in
// NSDateCategory.
inline double zqcf_nextDays(double date, qint64 days)
{
    return NSDateCategory::nextDays(date, days);
}
inline double zqcf_backDays(double date, qint64 days)
{
    return NSDateCategory::backDays(date, days);
}
// Goes to dateByAddingDays and not to nextDays, so any difference NSDateCategory makes between the
// two is kept here.
inline double zqcf_dateByAddingDays(double date, qint64 days)
{
    return NSDateCategory::dateByAddingDays(date, days);
}
inline double zqcf_dateBySubtractingDays(double date, qint64 days)
{
    return NSDateCategory::dateBySubtractingDays(date, days);
}
inline double zqcf_dateByAddingHours(double date, qint64 hours)
{
    return NSDateCategory::dateByAddingHours(date, hours);
}
inline double zqcf_dateBySubtractingHours(double date, qint64 hours)
{
    return NSDateCategory::dateBySubtractingHours(date, hours);
}
inline double zqcf_dateByAddingMinutes(double date, qint64 minutes)
{
    return NSDateCategory::dateByAddingMinutes(date, minutes);
}
inline double zqcf_dateBySubtractingMinutes(double date, qint64 minutes)
{
    return NSDateCategory::dateBySubtractingMinutes(date, minutes);
}
// Both moments are passed on uncut; leaving out the time of day is the work of NSDateCategory.
inline bool zqcf_isEqualToDateIgnoringTime(double date, double other)
{
    return NSDateCategory::isEqualToDateIgnoringTime(date, other);
}
// Only one date is given, so the day it is held against is chosen inside NSDateCategory, and the
// answer for one date can change as days pass.
inline bool zqcf_isToday(double date)
{
    return NSDateCategory::isToday(date);
}
inline bool zqcf_isTomorrow(double date)
{
    return NSDateCategory::isTomorrow(date);
}
inline bool zqcf_isYesterday(double date)
{
    return NSDateCategory::isYesterday(date);
}
// The first day of the week is not a parameter, so a caller cannot choose it here.
inline bool zqcf_isSameWeekAsDate(double date, double other)
{
    return NSDateCategory::isSameWeekAsDate(date, other);
}
inline bool zqcf_isThisWeek(double date)
{
    return NSDateCategory::isThisWeek(date);
}
inline bool zqcf_isNextWeek(double date)
{
    return NSDateCategory::isNextWeek(date);
}
inline bool zqcf_isLastWeek(double date)
{
    return NSDateCategory::isLastWeek(date);
}
inline bool zqcf_isSameMonthAsDate(double date, double other)
{
    return NSDateCategory::isSameMonthAsDate(date, other);
}
inline bool zqcf_isThisMonth(double date)
{
    return NSDateCategory::isThisMonth(date);
}
inline bool zqcf_isSameYearAsDate(double date, double other)
{
    return NSDateCategory::isSameYearAsDate(date, other);
}
inline bool zqcf_isThisYear(double date)
{
    return NSDateCategory::isThisYear(date);
}
inline bool zqcf_isNextYear(double date)
{
    return NSDateCategory::isNextYear(date);
}
inline bool zqcf_isLastYear(double date)
{
    return NSDateCategory::isLastYear(date);
}
// The first argument is the one being judged: zqcf_isEarlierThanDate(100, 200) asks whether 100
// comes before 200.
inline bool zqcf_isEarlierThanDate(double date, double other)
{
    return NSDateCategory::isEarlierThanDate(date, other);
}
inline bool zqcf_isLaterThanDate(double date, double other)
{
    return NSDateCategory::isLaterThanDate(date, other);
}
inline bool zqcf_isInFuture(double date)
{
    return NSDateCategory::isInFuture(date);
}
inline bool zqcf_isInPast(double date)
{
    return NSDateCategory::isInPast(date);
}
inline bool zqcf_isTypicallyWeekend(double date)
{
    return NSDateCategory::isTypicallyWeekend(date);
}
inline bool zqcf_isTypicallyWorkday(double date)
{
    return NSDateCategory::isTypicallyWorkday(date);
}
// Calls its own NSDateCategory function, separate from the one behind zqcf_beginningOfDay, so a
// change to one of them need not reach the other.
inline double zqcf_dateAtStartOfDay(double date)
{
    return NSDateCategory::dateAtStartOfDay(date);
}
// Returns the components by value, so the complete type must be known here, which is why a forward
// declaration would not do.
inline sys::DateComponents zqcf_componentsWithOffsetFromDate(double date, double other)
{
    return NSDateCategory::componentsWithOffsetFromDate(date, other);
}
// The After and Before functions take their dates in the same order and differ only in the
// function they call, so switch direction by name and leave the arguments alone.
inline qint64 zqcf_minutesAfterDate(double date, double other)
{
    return NSDateCategory::minutesAfterDate(date, other);
}
inline qint64 zqcf_minutesBeforeDate(double date, double other)
{
    return NSDateCategory::minutesBeforeDate(date, other);
}
inline qint64 zqcf_hoursAfterDate(double date, double other)
{
    return NSDateCategory::hoursAfterDate(date, other);
}
inline qint64 zqcf_hoursBeforeDate(double date, double other)
{
    return NSDateCategory::hoursBeforeDate(date, other);
}
inline qint64 zqcf_daysAfterDate(double date, double other)
{
    return NSDateCategory::daysAfterDate(date, other);
}
inline qint64 zqcf_daysBeforeDate(double date, double other)
{
    return NSDateCategory::daysBeforeDate(date, other);
}
// Has its own function in NSDateCategory, so do not assume it can stand in for zqcf_daysAfterDate
// or zqcf_daysBeforeDate.
inline qint64 zqcf_distanceInDaysToDate(double date, double other)
{
    return NSDateCategory::distanceInDaysToDate(date, other);
}
// The result is a date in the same form as the input, so it can be passed straight to the
// comparisons above.
inline double zqcf_beginningOfDay(double date)
{
    return NSDateCategory::beginningOfDay(date);
}
inline double zqcf_endOfDay(double date)
{
    return NSDateCategory::endOfDay(date);
}
inline double zqcf_beginningOfWeek(double date)
{
    return NSDateCategory::beginningOfWeek(date);
}
inline double zqcf_endOfWeek(double date)
{
    return NSDateCategory::endOfWeek(date);
}
inline double zqcf_beginningOfMonth(double date)
{
    return NSDateCategory::beginningOfMonth(date);
}
inline double zqcf_endOfMonth(double date)
{
    return NSDateCategory::endOfMonth(date);
}
// Gives an integer, not a date, although both convert silently to each other in C++; do not pass
// the result on as a date.
inline qint64 zqcf_nearestHour(double date)
{
    return NSDateCategory::nearestHour(date);
}
inline qint64 zqcf_hour(double date)
{
    return NSDateCategory::hour(date);
}
inline qint64 zqcf_minute(double date)
{
    return NSDateCategory::minute(date);
}
inline qint64 zqcf_seconds(double date)
{
    return NSDateCategory::seconds(date);
}
inline qint64 zqcf_day(double date)
{
    return NSDateCategory::day(date);
}
inline qint64 zqcf_month(double date)
{
    return NSDateCategory::month(date);
}
inline qint64 zqcf_week(double date)
{
    return NSDateCategory::week(date);
}
inline qint64 zqcf_weekday(double date)
{
    return NSDateCategory::weekday(date);
}
inline qint64 zqcf_nthWeekday(double date)
{
    return NSDateCategory::nthWeekday(date);
}
inline qint64 zqcf_year(double date)
{
    return NSDateCategory::year(date);
}

}  // namespace NSDateZQCF
