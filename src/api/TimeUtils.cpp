#include "api/TimeUtils.h"

#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Format.h"

#include <cmath>
#include <map>
#include <memory>

namespace {

// The device's locale and time zone as one text answers them: read once, so the several
// formatters of one answer agree and each does not look the settings up again.
struct TimeUtilsSettings {
    QString locale = sys::DeviceLocale::localeId();
    QString zone = sys::DeviceLocale::timeZoneId();
};

// Making an ICU formatter costs far more than using one, and a list row asks for several.
// Each thread keeps one per pattern, set to the settings of each use (it rebuilds itself when
// they differ from its last ones), so a kept one never answers for stale settings.
const sys::DateFormatter &timeUtilsFormatter(
    const QString &pattern, const TimeUtilsSettings &settings)
{
    struct Kept {
        std::unique_ptr<sys::DateFormatter> formatter;
        QString locale;
        QString zone;
    };
    thread_local std::map<QString, Kept> kept;
    Kept &k = kept[pattern];
    if (!k.formatter) {
        k.formatter = std::make_unique<sys::DateFormatter>();
        k.formatter->setDateFormat(pattern);
    }
    if (k.locale != settings.locale) {
        k.formatter->setLocaleId(settings.locale);
        k.locale = settings.locale;
    }
    if (k.zone != settings.zone) {
        k.formatter->setTimeZoneId(settings.zone);
        k.zone = settings.zone;
    }
    return *k.formatter;
}

QString formatWith(
    const QString &pattern, double date, const TimeUtilsSettings &settings = TimeUtilsSettings())
{
    return timeUtilsFormatter(pattern, settings).stringFromDate(date);
}

std::optional<double> parseWith(const QString &pattern, const QString &text,
    const TimeUtilsSettings &settings = TimeUtilsSettings())
{
    return timeUtilsFormatter(pattern, settings).dateFromString(text);
}

qint64 wholeSeconds(double date)
{
    return qint64(std::trunc(date));
}

// Seconds of the Thursday of the date's Monday-based week, at the same time of day.
qint64 thursdayOfWeek(double date)
{
    return wholeSeconds(date) - TimeUtils::getDayInWeek(date) * 86400 + 259200;
}

}  // namespace

QString TimeUtils::relativeText(double time, bool withClock)
{
    const double now = sys::Clock::now();
    const TimeUtilsSettings settings;
    const QString dayPattern = QStringLiteral("yyyy-MM-dd");
    // Today's day and its start, kept for the second they were read in: a list asks for many
    // times at once, and a day never turns within a second.
    struct Today {
        QString locale;
        QString zone;
        qint64 second = 0;
        QString day;
        std::optional<double> start;
    };
    thread_local Today today;
    const qint64 second = qint64(std::floor(now));
    if (today.day.isNull() || today.second != second || today.locale != settings.locale
        || today.zone != settings.zone) {
        today.day = formatWith(dayPattern, now, settings);
        today.start = parseWith(dayPattern, today.day, settings);
        today.second = second;
        today.locale = settings.locale;
        today.zone = settings.zone;
    }
    const QString d = formatWith(dayPattern, time, settings);
    const QString &n = today.day;
    const double minutes = std::max(0.0, (now - time) / 60.0);
    if (minutes < 1)
        return QStringLiteral("刚刚");
    if (d == n)
        return formatWith(QStringLiteral("HH:mm"), time, settings);
    const double diff = today.start.value_or(0) - parseWith(dayPattern, d, settings).value_or(0);
    if (diff == 86400)
        return withClock
            ? sys::format("昨天 %@", formatWith(QStringLiteral("HH:mm"), time, settings))
            : QStringLiteral("昨天");
    if (diff == 172800)
        return withClock
            ? sys::format("前天 %@", formatWith(QStringLiteral("HH:mm"), time, settings))
            : QStringLiteral("前天");
    if (n.left(4) == d.left(4))
        return formatWith(
            withClock ? QStringLiteral("MM-dd HH:mm") : QStringLiteral("MM-dd"), time, settings);
    return formatWith(withClock ? QStringLiteral("yyyy-MM-dd HH:mm") : dayPattern, time, settings);
}

QString TimeUtils::getSimpleTimeString(double time)
{
    return relativeText(time, false);
}

QString TimeUtils::getTimeString(double time)
{
    return relativeText(time, true);
}

// A text that does not parse gives no time at all: a row must not claim a moment of 1970.
QString TimeUtils::getTimeStringWithStr(const QString &text)
{
    const std::optional<double> t = getLessonDateWithStr(text);
    return t ? getTimeString(*t) : QString();
}

QString TimeUtils::getTimeLongStringWithStr(const QString &text)
{
    const std::optional<double> t = parse(text);
    return t ? getTimeString(*t) : QString();
}

double TimeUtils::getNow()
{
    const qint64 ms = qint64(std::floor(sys::Clock::now() * 1000.0));
    return double(ms / 1000);
}

std::optional<double> TimeUtils::parse(const QString &text)
{
    return parseWith(QStringLiteral("yyyy-MM-dd HH:mm:ss"), text);
}

std::optional<double> TimeUtils::getLessonDateWithStr(const QString &text)
{
    return parseWith(QStringLiteral("yyyy-MM-dd HH:mm"), text);
}

QString TimeUtils::format(double date)
{
    return formatWith(QStringLiteral("yyyy-MM-dd HH:mm:ss"), date);
}

QString TimeUtils::formatOnlyDay(double date)
{
    return formatWith(QStringLiteral("yyyy-MM-dd"), date);
}

QString TimeUtils::formatWithDate(double date)
{
    return formatWith(QStringLiteral("yyyy.MM.dd"), date);
}

QString TimeUtils::formatMD(double date)
{
    const sys::DateComponents c = sys::Calendar::current().components(date);
    return sys::format("%d月%d日", c.month, c.day);
}

bool TimeUtils::isSameDay(double date1, double date2)
{
    return formatOnlyDay(date1) == formatOnlyDay(date2);
}

qint64 TimeUtils::getYear(double date)
{
    return sys::Calendar::current().components(date).year;
}

qint64 TimeUtils::getDayInMonth(double date)
{
    return sys::Calendar::current().components(date).day;
}

qint64 TimeUtils::getDayInWeek(double date)
{
    const int w = sys::Calendar::current().components(date).weekday;
    return w == 1 ? 6 : w - 2;
}

double TimeUtils::afterDateOfDay(double date, qint64 num)
{
    return double(wholeSeconds(date) + num * 86400);
}

double TimeUtils::afterDateWeek(double date, qint64 num)
{
    return double(wholeSeconds(date) + num * 604800);
}

bool TimeUtils::beforNow(double date)
{
    return wholeSeconds(date) < qint64(getNow());
}

bool TimeUtils::afterNow(double date)
{
    return wholeSeconds(date) > qint64(getNow());
}

QList<double> TimeUtils::thisWeek(double date)
{
    const qint64 monday = wholeSeconds(date) - getDayInWeek(date) * 86400;
    QList<double> days;
    for (int i = 0; i < 7; ++i)
        days << double(monday + i * 86400);
    return days;
}

qint64 TimeUtils::yearOfWeek(double date)
{
    return getYear(double(thursdayOfWeek(date)));
}

qint64 TimeUtils::weekInYear(double date)
{
    const qint64 t = thursdayOfWeek(date);
    const sys::DateComponents c = sys::Calendar::current().components(double(t));
    const double jan1 = parse(sys::format("%ld-01-01 00:00:00", qint64(c.year))).value_or(0);
    const qint64 days
        = (t - qint64(c.hour) * 3600 - qint64(c.minute) * 60 - qint64(c.second) - qint64(jan1))
        / 86400;
    return qint64(std::ceil(double(days + 1) / 7.0));
}
