/*
 * Finds links, mail addresses, phone numbers and dates in text and gives each a range and a URL or
 * a date. detect() runs one pattern per requested type through collect(), which checks and
 * converts each raw match, then sorts the results and drops overlaps. The patterns are compiled
 * once, on first use, and shared by later calls. A pattern may accept too much, such as an
 * impossible date, and collect() is where that is filtered out.
 */
#include "ui/DataDetector.h"

#include "sys/Clock.h"

#include <QRegularExpression>

#include <algorithm>

namespace ui {

namespace {

// Web addresses: an explicit scheme, "www.", or a bare host with a common top-level domain.
// Their characters are ASCII only, so Chinese text or full-width punctuation after one ends it.
const QRegularExpression &linkPattern()
{
    static const QRegularExpression re = [] {
        const QString chars = QStringLiteral(R"([A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%])");
        // Stops a match from starting in the middle of a word or right after "@", so the host of a
        // mail address is not also reported as a web link.
        const QString before = QStringLiteral(R"((?<![A-Za-z0-9@.\-]))");
        return QRegularExpression(before + QStringLiteral("https?://") + chars
                + QStringLiteral("+|") + before
                + QStringLiteral(R"(www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+(?::\d+)?(?:[/?#])")
                + chars + QStringLiteral("*)?|")
                + QStringLiteral(R"((?<![A-Za-z0-9@.\-/])(?:[A-Za-z0-9\-]+\.)+)")
                + QStringLiteral(
                    R"((?:com|cn|net|org|edu|gov|io|info|me|cc|tv|co)(?![A-Za-z0-9\-]))")
                + QStringLiteral(R"((?::\d+)?(?:[/?#])") + chars + QStringLiteral("*)?"),
            QRegularExpression::CaseInsensitiveOption);
    }();
    return re;
}

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}(?![A-Za-z]))"));
    return re;
}

// Chinese mobile numbers, landlines with an area code (and an extension after "-" or "转"),
// service numbers (400/800) and international forms; digits may be grouped by spaces or
// hyphens. No digit or letter may touch it.
const QRegularExpression &phonePattern()
{
    // The lookarounds refuse part of a longer run: twelve digits starting with 13 give no match,
    // instead of their first eleven. The ext group is captured only in the area code form.
    static const QRegularExpression re(
        QStringLiteral(R"((?<![A-Za-z0-9])(?:)"
                       R"((?:\+|00)86[\s\-]?1[3-9]\d[\s\-]?\d{4}[\s\-]?\d{4})"
                       R"(|1[3-9]\d[\s\-]?\d{4}[\s\-]?\d{4})"
                       R"(|[48]00[\s\-]?\d{3}[\s\-]?\d{4})"
                       R"(|\(?0\d{2,3}\)?[\s\-]?\d{7,8}(?:[\-转](?<ext>\d{1,5}))?)"
                       R"(|\+\d{1,3}[\s\-]?\d{2,4}[\s\-]?\d{3,4}[\s\-]?\d{3,4})"
                       R"()(?!\d))"));
    return re;
}

// Dates: 2015-06-01, 2015/6/1, 2015.6.1, 2015年6月1日, 6月1日, with an optional time of day.
const QRegularExpression &datePattern()
{
    // \k<sep> demands the same separator twice, so 2015-06/01 is not a date. The two forms use
    // separate group names, y1 and y2 and so on, since a name may occur only once in a pattern;
    // collect() picks the set that matched.
    static const QRegularExpression re(QStringLiteral(
        R"((?<!\d)(?:)"
        R"((?<y1>(?:19|20)\d{2})(?<sep>[\-/.])(?<m1>\d{1,2})\k<sep>(?<d1>\d{1,2})(?!\d))"
        R"(|(?:(?<y2>(?:19|20)\d{2})年)?(?<m2>\d{1,2})月(?<d2>\d{1,2})[日号])"
        R"()(?:\s*(?<h>[01]?\d|2[0-3])[:：](?<min>[0-5]\d)(?!\d))?)"));
    return re;
}

QString digitsOnly(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit() || c == u'+')
            out.append(c);
    return out;
}

// Trailing punctuation that ends a sentence is not part of a link; a closing parenthesis
// stays when the link opened one.
int trimmedLinkLength(const QString &s)
{
    // Works back from the end, recounting the parentheses of what is left. "x_(y)" keeps its last
    // character because one opening matches one closing, while "x)." loses both the full stop and
    // the parenthesis.
    int n = int(s.size());
    while (n > 0) {
        const QChar c = s.at(n - 1);
        if (c == u')' && s.left(n).count(u'(') >= s.left(n).count(u')'))
            break;
        if (!QStringLiteral(".,;:!?)'\"").contains(c))
            break;
        --n;
    }
    return n;
}

void collect(QList<DataDetector::Match> &out, const QRegularExpression &re, const QString &text,
    DataDetector::Type type)
{
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        DataDetector::Match match;
        match.type = type;
        QString found = m.captured(0);
        if (type == DataDetector::kLink) {
            found.truncate(trimmedLinkLength(found));
            if (found.isEmpty())
                continue;
            match.url = QUrl(
                found.contains(QStringLiteral("://")) ? found : QStringLiteral("http://") + found);
        } else if (type == DataDetector::kPhoneNumber) {
            // An extension is dialled after a pause.
            const QString ext = m.captured(QStringLiteral("ext"));
            // The extension's start is relative to the whole text, so the match's start is taken
            // off, and one more for the separator. In "010-12345678-123" the extension starts at
            // 13, so the first 12 characters give 01012345678 and the URL becomes
            // tel:01012345678,123.
            const QString number = digitsOnly(ext.isEmpty()
                    ? found
                    : found.left(m.capturedStart(QStringLiteral("ext")) - m.capturedStart(0) - 1));
            if (number.size() < 7)
                continue;
            match.url = QUrl(QStringLiteral("tel:") + number
                + (ext.isEmpty() ? QString() : QStringLiteral(",") + ext));
        } else if (type == DataDetector::kCalendarEvent) {
            // capturedStart() is -1 for a group that took no part in the match, which tells the
            // numeric form from the Chinese one.
            const bool numeric = m.capturedStart(QStringLiteral("y1")) >= 0;
            int year
                = (numeric ? m.captured(QStringLiteral("y1")) : m.captured(QStringLiteral("y2")))
                      .toInt();
            // A form such as 6月1日 has no year; its empty capture converts to 0, and the current
            // year is used.
            if (year == 0)
                year = QDateTime::fromMSecsSinceEpoch(qint64(sys::Clock::now() * 1000))
                           .date()
                           .year();
            const int month
                = (numeric ? m.captured(QStringLiteral("m1")) : m.captured(QStringLiteral("m2")))
                      .toInt();
            const int day
                = (numeric ? m.captured(QStringLiteral("d1")) : m.captured(QStringLiteral("d2")))
                      .toInt();
            const QDate date(year, month, day);
            // The pattern checks only digit counts, so 2015-02-30 gets this far and is dropped
            // here.
            if (!date.isValid())
                continue;
            // Midnight stands in when the text gives no time of day.
            QTime time(0, 0);
            if (m.capturedStart(QStringLiteral("h")) >= 0)
                time = QTime(m.captured(QStringLiteral("h")).toInt(),
                    m.captured(QStringLiteral("min")).toInt());
            match.date = QDateTime(date, time);
        }
        match.text = found;
        // Trimming cuts only the end of a link, so the start still holds, but the length has to
        // come from the trimmed text.
        match.range = TextRange{int(m.capturedStart(0)), int(found.size())};
        out.append(match);
    }
}

}  // namespace

QList<DataDetector::Match> DataDetector::detect(const QString &text, int types)
{
    QList<Match> all;
    if (types & kLink) {
        collect(all, emailPattern(), text, kLink);
        // At this point the list holds only mail matches, which collect() has given web URLs. The
        // loop must run before the link pattern adds its own, or those would become mailto as
        // well.
        for (Match &m : all)
            m.url = QUrl(QStringLiteral("mailto:") + m.text);
        collect(all, linkPattern(), text, kLink);
    }
    if (types & kPhoneNumber)
        collect(all, phonePattern(), text, kPhoneNumber);
    if (types & kCalendarEvent)
        collect(all, datePattern(), text, kCalendarEvent);
    // Earliest first and, at the same start, longest first, so the pass below prefers the longer
    // match.
    std::stable_sort(all.begin(), all.end(), [](const Match &a, const Match &b) {
        if (a.range.location != b.range.location)
            return a.range.location < b.range.location;
        return a.range.length > b.range.length;
    });
    QList<Match> out;
    int end = 0;
    // Keeps a match only if it starts at or after the end of the last one kept. A link covering 0
    // to 23 thus hides a date found at 13 inside its path.
    for (const Match &m : all) {
        if (m.range.location < end)
            continue;
        out.append(m);
        end = m.range.end();
    }
    return out;
}

}  // namespace ui
