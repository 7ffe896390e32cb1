// Dates in the device's locale, time zone and calendar, over ICU: pattern formatting and
// parsing (Unicode TR35 patterns, as the app's texts are written) and calendar arithmetic.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
class SimpleDateFormat;
U_NAMESPACE_END

namespace sys {

// The device's regional settings. Tests fix them; by default they come from the system.
namespace DeviceLocale {
QString localeId();  // e.g. "zh_CN"
QString timeZoneId();  // e.g. "Asia/Shanghai"
void setLocaleId(const QString &id);  // empty: back to the system's
void setTimeZoneId(const QString &id);  // empty: back to the system's
// Whether the locale's preferred hour pattern (skeleton "j") shows a day-period marker.
bool uses12HourClock();
}  // namespace DeviceLocale

// A date formatter bound to a pattern, locale and time zone (the device's unless set).
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter &) = delete;
    DateFormatter &operator=(const DateFormatter &) = delete;

    void setDateFormat(const QString &pattern);
    QString dateFormat() const { return _pattern; }
    void setLocaleId(const QString &id);
    void setTimeZoneId(const QString &id);

    QString stringFromDate(double secondsSince1970) const;
    // Nothing when the text does not match the pattern as a whole.
    std::optional<double> dateFromString(const QString &text) const;

    // The locale's best pattern for a skeleton ("j", "yMMMd"...).
    static QString bestPattern(const QString &skeleton, const QString &localeId = QString());

private:
    void rebuild() const;

    QString _pattern;
    QString _localeId;  // empty: the device's, read at each use
    QString _timeZoneId;  // empty: the device's, read at each use
    mutable std::unique_ptr<icu::SimpleDateFormat> _icu;
    mutable QString _builtFor;
};

// Calendar fields of a moment, as the platform's date components hold them.
struct DateComponents {
    int era = 1;
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;  // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekOfYear = 0;
    int weekday = 0;  // 1 Sunday .. 7 Saturday
    int weekdayOrdinal = 0;  // which occurrence of its weekday within the month
};

// A calendar in a locale and time zone: the device's current one, or Gregorian.
class Calendar {
public:
    static Calendar current();
    static Calendar gregorian();
    Calendar(const Calendar &other);
    Calendar &operator=(const Calendar &other);
    ~Calendar();

    void setTimeZoneId(const QString &id);
    int firstWeekday() const;  // 1 Sunday .. 7 Saturday

    DateComponents components(double secondsSince1970) const;
    // Builds a moment from fields; out-of-range fields carry over (day 0 is the last day of the
    // month before, month 13 is January of the next year).
    double dateFromComponents(
        int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;
    // Calendar moves: the end of a shorter month clamps (31 January + 1 month = end of February).
    double addMonths(double secondsSince1970, int months) const;
    double addDays(double secondsSince1970, int days) const;
    double addWeeks(double secondsSince1970, int weeks) const;
    // Difference from one moment to another in years, months, days, hours, minutes, seconds
    // (each field the remainder after the larger ones), as the platform's component difference.
    DateComponents difference(double from, double to) const;
    // Whole days from one moment to another, counted by the calendar.
    int daysBetween(double from, double to) const;

private:
    explicit Calendar(std::unique_ptr<icu::Calendar> cal);
    std::unique_ptr<icu::Calendar> _cal;
};

}  // namespace sys
