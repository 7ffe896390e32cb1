/*
 * Formats times and distances, builds and splits query strings, and checks short texts. The
 * time-ago helpers all end in getTimeStringSicenceDate: getDisplayTimeString parses its text and
 * passes the seconds to getTimeString, which supplies the current time as reference. Nothing is
 * kept between calls except the compiled mobile-number patterns.
 */
#include "api/Utils.h"

#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/PercentCoding.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace { }  // namespace

// Works from the age in seconds up to two hours, then from calendar days. An age of 150 s gives
// "2分钟前", as 150 / 60 is cut to 2.
QString Utils::getTimeStringSicenceDate(quint64 time, double referenceDate)
{
    // A negative reference has no unsigned value, so it counts as 0.
    const quint64 ref = referenceDate > 0 ? quint64(referenceDate) : 0;
    // Subtracting only when time is the earlier one keeps the unsigned result from wrapping; a
    // time ahead of the reference gets age 0 and reads "刚刚".
    const quint64 a = time < ref ? ref - time : 0;
    if (a < 10)
        return QStringLiteral("刚刚");
    if (a < 60)
        return sys::format("%lu秒前", a);
    if (a < 3600)
        return sys::format("%lu分钟前", a / 60);

    const sys::Calendar cal = sys::Calendar::gregorian();
    const sys::DateComponents t = cal.components(double(time));
    const sys::DateComponents r = cal.components(referenceDate);
    // Days between the two calendar days, counted from midnight to midnight.
    const int days = cal.daysBetween(cal.dateFromComponents(t.year, t.month, t.day),
        cal.dateFromComponents(r.year, r.month, r.day));
    const qint64 h = t.hour;
    const qint64 m = t.minute;
    // Between one and two hours the text depends on midnight: 23:10 seen at 00:30 is 4800 s old
    // but a day back, so it reads "昨天 23:10" and not "1小时前".
    if (a < 7200) {
        if (days == 0)
            return QStringLiteral("1小时前");
        return sys::format("昨天 %02ld:%02ld", h, m);
    }
    const QString w = hourExchangeStr(h);
    if (days == 0)
        return sys::format("%@ %02ld:%02ld", w, h, m);
    if (days == 1)
        return sys::format("昨天  %@ %02ld:%02ld", w, h, m);
    if (days == 2)
        return sys::format("前天  %@ %02ld:%02ld", w, h, m);
    if (t.year == r.year)
        return sys::format("%ld月%ld日  %@ %02ld:%02ld", qint64(t.month), qint64(t.day), w, h, m);
    return sys::format(
        "%ld年%ld月%ld日  %@ %02ld:%02ld", qint64(t.year), qint64(t.month), qint64(t.day), w, h, m);
}

QString Utils::getTimeString(quint64 time)
{
    return getTimeStringSicenceDate(time, sys::Clock::now());
}

QString Utils::getTimeStringSicence(quint64 time, quint64 reference)
{
    return getTimeStringSicenceDate(time, double(reference));
}

// As with the list rows' times, a text that does not parse shows no time instead of one of 1970.
QString Utils::getDisplayTimeString(const QString &text)
{
    sys::DateFormatter f;
    f.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::optional<double> t = f.dateFromString(text);
    if (!t)
        return QString();
    // Times before 1970 are held at 0, since a negative number cannot be turned into quint64.
    return getTimeString(*t > 0 ? quint64(*t) : 0);
}

// The bounds are whole hours: 0-5, 6-12, 13-18, and 19 onwards. 12:59 still falls in the second
// group because only the hour is compared.
QString Utils::hourExchangeStr(qint64 hour)
{
    if (hour < 6)
        return QStringLiteral("凌晨");
    if (hour <= 12)
        return QStringLiteral("上午");
    if (hour <= 18)
        return QStringLiteral("下午");
    return QStringLiteral("晚上");
}

QString Utils::formatDate(double date, const QString &format)
{
    sys::DateFormatter f;
    f.setDateFormat(format);
    return f.stringFromDate(date);
}

// Metres below 1 km, one decimal below 10 km, whole kilometres beyond: 1234 gives "1.2公里" and
// 12345 gives "12公里".
QString Utils::getDistanceString(double metres)
{
    if (metres < 1000)
        return sys::format("%.0lf米", metres);
    if (metres < 10000)
        return sys::format("%.1lf公里", metres / 1000.0);
    return sys::format("%.0lf公里", metres / 1000.0);
}

QString Utils::urlEncodeString(const QString &text)
{
    // Everything outside the unreserved set is escaped, which covers both the characters not
    // allowed in a URL and the reserved ones that must not split a query ("!*'();:@&=+$,/?%#[]").
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

std::optional<QString> Utils::urlDecodeValue(const QString &text)
{
    return sys::PercentCoding::decodeStrict(text);
}

// Keys and values are escaped before joining, so an "&" or "=" inside them cannot split the query.
// The pairs a → 1 and b → "x y" give "a=1&b=x%20y", with no leading "?".
QString Utils::UtilityComposeArgs(const sys::Dictionary &args)
{
    QString out;
    bool first = true;
    for (const auto &[key, value] : args.items()) {  // keys iterate in ascending order
        out += sys::format(
            first ? "%@=%@" : "&%@=%@", urlEncodeString(key), urlEncodeString(value.toString()));
        first = false;
    }
    return out;
}

// Returns nullptr rather than an empty dictionary, so callers must test the result. A query that
// contains "captcha" anywhere is not split at all.
sys::DictionaryPtr Utils::UtilityDecomposeUrl(const QString &query)
{
    if (query.contains(QStringLiteral("captcha")))
        return nullptr;
    auto dict = sys::Dictionary::create();
    const QStringList pieces = query.split(u'&');
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(u'=');
        // A piece needs exactly one "=": "a" and "a=b=c" are both skipped, while "a=" is kept with
        // an empty value.
        if (parts.size() != 2)
            continue;
        const std::optional<QString> value = urlDecodeValue(parts.at(1));
        // The last piece of a repeated key decides: a value that fails to decode also drops what
        // an earlier piece stored.
        if (value)
            dict->set(parts.at(0), *value);
        else
            dict->remove(parts.at(0));
    }
    return dict->isEmpty() ? nullptr : dict;
}

// Strips spaces from both ends first, then line feeds, so " \nabc\n " becomes "abc". Spaces that
// only reach an end once the line feeds are gone stay.
QString Utils::removeSpaceEnter(const QString &text)
{
    auto trimChar = [](QString s, QChar c) {
        qsizetype start = 0;
        qsizetype end = s.size();
        while (start < end && s.at(start) == c)
            ++start;
        while (end > start && s.at(end - 1) == c)
            --end;
        return s.mid(start, end - start);
    };
    return trimChar(trimChar(text, u' '), u'\n');
}

QString Utils::getUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Accepts ASCII digits with at most one point, at either end too: "5." and ".5" pass, while "",
// ".", "-1" and "1e3" do not.
bool Utils::checkStringIsDouble(const QString &text)
{
    int digits = 0;
    int points = 0;
    for (QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digits;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

QString Utils::getImageByTime(const QString &prefix)
{
    const int hour = sys::Calendar::current().components(sys::Clock::now()).hour;
    // Image 1 serves until 08:59, image 2 from 09:00 to 18:59, image 3 until midnight.
    const int n = hour <= 8 ? 1 : (hour <= 18 ? 2 : 3);
    return sys::format("%@%d@2x.jpg", prefix, n);
}

qint64 Utils::getWeekDay(double date)
{
    const int w = sys::Calendar::current().components(date).weekday;
    // The calendar counts Sunday as 1; this shifts the week to start on Monday, so Monday (2)
    // gives 0 and Sunday gives 6.
    return w == 1 ? 6 : w - 2;
}

// Full years lived: the year difference, less one while this year's birthday is still ahead.
qint64 Utils::getAge(qint64 birthSeconds)
{
    const sys::Calendar cal = sys::Calendar::gregorian();
    const sys::DateComponents now = cal.components(sys::Clock::now());
    const sys::DateComponents birth = cal.components(double(birthSeconds));
    qint64 age = now.year - birth.year;
    // Someone born on 15 June 2000 is 19 on 14 June 2020 and 20 the day after.
    if (now.month < birth.month || (now.month == birth.month && now.day < birth.day))
        --age;
    return age;
}

qint64 Utils::getDefaultTime()
{
    sys::DateFormatter f;
    f.setDateFormat(QStringLiteral("yyyy-MM-dd"));
    return qint64(f.dateFromString(QStringLiteral("1990-01-01")).value_or(0));
}

// True when newVersion is the later one, or when there is no current version. Parts are compared
// as numbers, so 1.9 against 1.10 is 9 < 10 and gives true, where a text comparison would say
// otherwise.
bool Utils::checkVersionCode(const QString &current, const QString &newVersion)
{
    if (current.isEmpty())
        return true;
    const QStringList a = current.split(u'.');
    const QStringList b = newVersion.split(u'.');
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = sys::Value(a.at(i)).toInt();
        const qint64 y = sys::Value(b.at(i)).toInt();
        // The first differing part decides; later ones no longer count.
        if (x != y)
            return x < y;
    }
    return false;
}

bool Utils::isMobile(const QString &text)
{
    // Each pattern admits eleven digits starting with 1; they differ only in the prefixes they
    // allow.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\\d)\\d{7}$")),
        QRegularExpression(QStringLiteral("^1(3[0-2]|5[256]|8[56])\\d{8}$")),
        QRegularExpression(QStringLiteral("^1((33|53|8[09])[0-9]|349)\\d{7}$")),
    };
    for (const auto &re : patterns) {
        // "$" also matches before a final line feed: the match must span the whole text.
        const QRegularExpressionMatch m = re.match(text);
        if (m.hasMatch() && m.capturedLength() == text.size())
            return true;
    }
    return false;
}

QString Utils::getFilePath(const QString &fileName)
{
    const QStringList parts = fileName.split(u'.');
    // A name such as "a.b.png" splits into three parts and is refused.
    if (parts.size() != 2)
        return QString();
    return sys::Bundle::pathForResource(parts.at(0), parts.at(1));
}
