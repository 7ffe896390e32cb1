/*
 * Formats, parses and computes with dates held as seconds since 1970, using ICU for the locale and
 * time zone rules. Process-wide override ids, guarded by one mutex, come before the system's own
 * locale and zone, and formatters and calendars fall back on them when given no id. A formatter
 * builds its ICU object on first use and keeps it until pattern, locale or zone differ. Calendar
 * methods move the one ICU calendar they hold, even the const ones, so an instance must not be
 * used by two threads at once.
 */
#include "sys/DateTime.h"

#include <QLocale>
#include <QMutex>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace sys {

namespace {

// An empty id means no override, so setting an empty string returns to the system's value.
struct LocaleSettings {
    QMutex mutex;
    QString localeId;
    QString timeZoneId;
};

LocaleSettings &settings()
{
    static LocaleSettings s;
    return s;
}

// The length is passed along, so embedded null characters survive; both sides count UTF-16 units.
icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

icu::Locale icuLocale(const QString &id)
{
    return icu::Locale(id.toUtf8().constData());
}

// The caller owns the result and hands it to an ICU call that adopts it. ICU answers an unknown id
// with a GMT zone, not with null.
icu::TimeZone *icuTimeZone(const QString &id)
{
    return icu::TimeZone::createTimeZone(toIcu(id));
}

// ICU counts milliseconds: 1.5 seconds become 1500.
UDate toUDate(double secondsSince1970)
{
    return secondsSince1970 * 1000.0;
}

double fromUDate(UDate d)
{
    return d / 1000.0;
}

}  // namespace

// ---- DeviceLocale ----

QString DeviceLocale::localeId()
{
    {
        QMutexLocker lock(&settings().mutex);
        if (!settings().localeId.isEmpty())
            return settings().localeId;
    }
    return QLocale::system().name();
}

QString DeviceLocale::timeZoneId()
{
    {
        QMutexLocker lock(&settings().mutex);
        if (!settings().timeZoneId.isEmpty())
            return settings().timeZoneId;
    }
    const QByteArray id = QTimeZone::systemTimeZoneId();
    return id.isEmpty() ? QStringLiteral("UTC") : QString::fromUtf8(id);
}

void DeviceLocale::setLocaleId(const QString &id)
{
    QMutexLocker lock(&settings().mutex);
    settings().localeId = id;
}

void DeviceLocale::setTimeZoneId(const QString &id)
{
    QMutexLocker lock(&settings().mutex);
    settings().timeZoneId = id;
}

// The skeleton "j" stands for the locale's preferred hour form: en_US yields a pattern like "h a",
// with the day period letter, a 24-hour locale one with H.
bool DeviceLocale::uses12HourClock()
{
    return DateFormatter::bestPattern(QStringLiteral("j")).contains(u'a');
}

// ---- DateFormatter ----

DateFormatter::DateFormatter() = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(const QString &pattern)
{
    _pattern = pattern;
    _icu.reset();
}

void DateFormatter::setLocaleId(const QString &id)
{
    _localeId = id;
    _icu.reset();
}

void DateFormatter::setTimeZoneId(const QString &id)
{
    _timeZoneId = id;
    _icu.reset();
}

void DateFormatter::rebuild() const
{
    const QString locale = _localeId.isEmpty() ? DeviceLocale::localeId() : _localeId;
    const QString zone = _timeZoneId.isEmpty() ? DeviceLocale::timeZoneId() : _timeZoneId;
    // The resolved ids are part of the key, so a changed device locale or zone is noticed at the
    // next call. The separator keeps neighbouring parts from running together into an equal key.
    const QString key = _pattern + u'\x1f' + locale + u'\x1f' + zone;
    if (_icu && _builtFor == key)
        return;
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_unique<icu::SimpleDateFormat>(toIcu(_pattern), icuLocale(locale), status);
    // With no formatter left, formatting answers an empty string and parsing nullopt.
    if (U_FAILURE(status)) {
        _icu.reset();
        return;
    }
    fmt->adoptTimeZone(icuTimeZone(zone));
    // Strict parsing rejects dates such as 30 February instead of rolling them into March.
    fmt->setLenient(false);
    _icu = std::move(fmt);
    _builtFor = key;
}

QString DateFormatter::stringFromDate(double secondsSince1970) const
{
    rebuild();
    if (!_icu)
        return {};
    icu::UnicodeString out;
    _icu->format(toUDate(secondsSince1970), out);
    return fromIcu(out);
}

std::optional<double> DateFormatter::dateFromString(const QString &text) const
{
    rebuild();
    if (!_icu || text.isEmpty())
        return std::nullopt;
    icu::ParsePosition pos(0);
    const icu::UnicodeString input = toIcu(text);
    const UDate d = _icu->parse(input, pos);
    // The whole text must match: with "yyyy-MM-dd", "2024-05-01x" stops at index 10 of 11 and is
    // refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length())
        return std::nullopt;
    return fromUDate(d);
}

// The skeleton names the fields, the locale their order and punctuation: "MMMd" gives "MMM d" in
// en_US and "d. MMM" in German.
QString DateFormatter::bestPattern(const QString &skeleton, const QString &localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    const QString locale = localeId.isEmpty() ? DeviceLocale::localeId() : localeId;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
    if (U_FAILURE(status) || !gen)
        return {};
    const icu::UnicodeString best = gen->getBestPattern(toIcu(skeleton), status);
    return U_FAILURE(status) ? QString() : fromIcu(best);
}

// ---- Calendar ----

Calendar::Calendar(std::unique_ptr<icu::Calendar> cal) : _cal(std::move(cal)) { }

// Cloned, because a shared ICU calendar would be moved by the calls of both copies.
Calendar::Calendar(const Calendar &other) : _cal(other._cal->clone()) { }

Calendar &Calendar::operator=(const Calendar &other)
{
    if (this != &other)
        _cal.reset(other._cal->clone());
    return *this;
}

Calendar::~Calendar() = default;

// The locale also picks the calendar system: under th_TH it is Buddhist, and 2024 reads as 2567.
Calendar Calendar::current()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
        icuTimeZone(DeviceLocale::timeZoneId()), icuLocale(DeviceLocale::localeId()), status));
    if (U_FAILURE(status) || !cal)
        return gregorian();
    return Calendar(std::move(cal));
}

Calendar Calendar::gregorian()
{
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(
        icuTimeZone(DeviceLocale::timeZoneId()), icuLocale(DeviceLocale::localeId()), status);
    return Calendar(std::move(cal));
}

void Calendar::setTimeZoneId(const QString &id)
{
    _cal->adoptTimeZone(icuTimeZone(id));
}

// Counts from 1 for Sunday to 7 for Saturday; en_US gives 1, Germany 2.
int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    return int(_cal->getFirstDayOfWeek(status));
}

DateComponents Calendar::components(double secondsSince1970) const
{
    UErrorCode status = U_ZERO_ERROR;
    _cal->setTime(toUDate(secondsSince1970), status);
    DateComponents c;
    c.era = _cal->get(UCAL_ERA, status);
    c.year = _cal->get(UCAL_YEAR, status);
    // ICU numbers months from 0, so January becomes 1 here; dateFromComponents() takes the 1 off
    // again.
    c.month = _cal->get(UCAL_MONTH, status) + 1;
    c.day = _cal->get(UCAL_DATE, status);
    c.hour = _cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = _cal->get(UCAL_MINUTE, status);
    c.second = _cal->get(UCAL_SECOND, status);
    c.weekOfYear = _cal->get(UCAL_WEEK_OF_YEAR, status);
    c.weekday = _cal->get(UCAL_DAY_OF_WEEK, status);
    // Which one of its weekday in the month: days 1 to 7 give 1, days 15 to 21 give 3.
    c.weekdayOrdinal = _cal->get(UCAL_DAY_OF_WEEK_IN_MONTH, status);
    return c;
}

double Calendar::dateFromComponents(
    int year, int month, int day, int hour, int minute, int second) const
{
    UErrorCode status = U_ZERO_ERROR;
    // Drops what an earlier call left, milliseconds included, which set() does not overwrite.
    _cal->clear();
    // Out-of-range values carry over: month 13 of 2023 is January 2024, day 0 the last day of the
    // month before.
    _cal->setLenient(true);
    _cal->set(year, month - 1, day, hour, minute, second);
    return fromUDate(_cal->getTime(status));
}

namespace {
// Steps by calendar field, not by fixed seconds. A day added across a clock change keeps the wall
// time, and 31 January plus one month is pinned to the last day of February. A negative n goes
// back.
double addToField(icu::Calendar &cal, double secondsSince1970, UCalendarDateFields field, int n)
{
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(toUDate(secondsSince1970), status);
    cal.add(field, n, status);
    return fromUDate(cal.getTime(status));
}
}  // namespace

double Calendar::addMonths(double secondsSince1970, int months) const
{
    return addToField(*_cal, secondsSince1970, UCAL_MONTH, months);
}

double Calendar::addDays(double secondsSince1970, int days) const
{
    return addToField(*_cal, secondsSince1970, UCAL_DATE, days);
}

double Calendar::addWeeks(double secondsSince1970, int weeks) const
{
    return addToField(*_cal, secondsSince1970, UCAL_WEEK_OF_YEAR, weeks);
}

DateComponents Calendar::difference(double from, double to) const
{
    UErrorCode status = U_ZERO_ERROR;
    _cal->setTime(toUDate(from), status);
    const UDate target = toUDate(to);
    DateComponents c;
    // Each fieldDifference() moves the calendar forward by what it counted, so the fields must go
    // from largest to smallest. From 15 January 10:00 to 20 March 12:30 this leaves 2 months, 5
    // days, 2 hours and 30 minutes.
    c.year = _cal->fieldDifference(target, UCAL_YEAR, status);
    c.month = _cal->fieldDifference(target, UCAL_MONTH, status);
    c.day = _cal->fieldDifference(target, UCAL_DATE, status);
    c.hour = _cal->fieldDifference(target, UCAL_HOUR_OF_DAY, status);
    c.minute = _cal->fieldDifference(target, UCAL_MINUTE, status);
    c.second = _cal->fieldDifference(target, UCAL_SECOND, status);
    c.weekOfYear = 0;
    c.weekday = 0;
    c.weekdayOrdinal = 0;
    return c;
}

// Counts full days passed, not midnights crossed: Monday 23:00 to Tuesday 01:00 is 0. Negative
// when `to` lies a day or more before `from`.
int Calendar::daysBetween(double from, double to) const
{
    UErrorCode status = U_ZERO_ERROR;
    _cal->setTime(toUDate(from), status);
    return _cal->fieldDifference(toUDate(to), UCAL_DATE, status);
}

}  // namespace sys
