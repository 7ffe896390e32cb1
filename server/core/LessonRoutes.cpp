// The institution's lessons as the schedule sees them: the days of a month that have lessons,
// one day's lessons page by page, a text search over a month grouped by day, the students of a
// class course on a day, and the order page a lesson or a student opens. Seeded lessons carry a
// day offset instead of a date, so the demo schedule always lies around today.
#include "server/core/ConsumeRoutes.h"
#include "server/core/OrderCentrePage.h"
#include "server/core/PlatformServer.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace platformserver {

namespace {

const QString kLessons = QStringLiteral("lessons");
const QString kLessonStudents = QStringLiteral("lesson_students");
constexpr qint64 kLessonPageSize = 10;

// The lesson's day: its own "date" when it has one, else today moved by its "dayOffset".
QDate lessonRoutesDay(const sys::DictionaryPtr &lesson)
{
    const QString date = lesson->value("date").toString(QString(""));
    if (!date.isEmpty())
        return QDate::fromString(date, Qt::ISODate);
    return QDate::currentDate().addDays(lesson->value("dayOffset").toInt());
}

// A lesson as the app reads it (the stored bookkeeping keys left out).
sys::DictionaryPtr lessonRoutesRecord(const sys::DictionaryPtr &lesson)
{
    const sys::DictionaryPtr row = lesson->mutableCopy();
    row->remove(QStringLiteral("dayOffset"));
    row->remove(QStringLiteral("date"));
    row->remove(QStringLiteral("id"));
    return row;
}

// The lessons of the days for which `keep` answers true, by day and begin time.
std::vector<std::pair<QDate, sys::DictionaryPtr>> lessonRoutesLessons(
    const InstitutionData &data, const std::function<bool(const QDate &)> &keep)
{
    std::vector<std::pair<QDate, sys::DictionaryPtr>> rows;
    for (const sys::DictionaryPtr &lesson : data.recordsAfter(kLessons)) {
        const QDate day = lessonRoutesDay(lesson);
        if (day.isValid() && keep(day))
            rows.emplace_back(day, lesson);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->value("time").toString(QString(""))
            < b.second->value("time").toString(QString(""));
    });
    return rows;
}

// A page of the rows by the cursor ("1" the first page).
sys::DictionaryPtr lessonRoutesPage(const ApiRequest &r, const sys::ArrayPtr &rows)
{
    const qint64 page = r.page("next_cursor");
    const sys::ArrayPtr list = sys::Array::create();
    const qint64 first = (page - 1) * kLessonPageSize;
    for (qint64 i = first; i < rows->count() && i < first + kLessonPageSize; ++i)
        list->append(rows->at(i));
    return sys::Dictionary::create({
        {"list", list},
        {"has_more", first + kLessonPageSize < rows->count() ? 1 : 0},
        {"next_cursor", page + 1},
        {"total_number", rows->count()},
    });
}

std::optional<QDate> lessonRoutesDayParam(const ApiRequest &r)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    const QString text = r.text("time");
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

ApiReply lessonRoutesMark(const ApiRequest &r)
{
    const qint64 year = r.integer("year", -1);
    const qint64 month = r.integer("month", -1);
    if (year < 1900 || year > 9999 || month < 1 || month > 12)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const sys::ArrayPtr list = sys::Array::create();
    QDate last;
    for (const auto &[day, lesson] : lessonRoutesLessons(r.data,
             [year, month](const QDate &d) { return d.year() == year && d.month() == month; })) {
        if (day == last)
            continue;
        last = day;
        list->append(sys::Dictionary::create({{"date", day.toString(Qt::ISODate)}}));
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

ApiReply lessonRoutesList(const ApiRequest &r)
{
    const auto wanted = lessonRoutesDayParam(r);
    if (!wanted)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const sys::ArrayPtr rows = sys::Array::create();
    for (const auto &entry :
        lessonRoutesLessons(r.data, [&wanted](const QDate &d) { return d == *wanted; }))
        rows->append(lessonRoutesRecord(entry.second));
    return ApiReply::ok(lessonRoutesPage(r, rows));
}

// Lessons of the month "yyyy-MM" whose subject or teacher holds the query, one group a day.
ApiReply lessonRoutesSearch(const ApiRequest &r)
{
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9]{4})-([0-9]{2})\\z"));
    const auto match = pattern.match(r.text("time"));
    const QString query = r.text("query").trimmed();
    if (!match.hasMatch() || query.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    std::map<QDate, sys::ArrayPtr> groups;
    for (const auto &[day, lesson] : lessonRoutesLessons(r.data,
             [year, month](const QDate &d) { return d.year() == year && d.month() == month; })) {
        if (!lesson->value("subject").toString(QString("")).contains(query, Qt::CaseInsensitive)
            && !lesson->value("teacher_name")
                    .toString(QString(""))
                    .contains(query, Qt::CaseInsensitive))
            continue;
        sys::ArrayPtr &group = groups[day];
        if (!group)
            group = sys::Array::create();
        group->append(lessonRoutesRecord(lesson));
    }
    const sys::ArrayPtr list = sys::Array::create();
    for (const auto &[day, lessons] : groups)
        list->append(
            sys::Dictionary::create({{"time", day.toString(Qt::ISODate)}, {"data", lessons}}));
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

// The students of a class course; the class size is the page's "total_number".
ApiReply lessonRoutesClassDetail(const ApiRequest &r)
{
    const QString number = r.text("classCourseNumber");
    if (!lessonRoutesDayParam(r) || number.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const sys::ArrayPtr rows = sys::Array::create();
    for (const sys::DictionaryPtr &student : r.data.recordsAfter(kLessonStudents)) {
        if (student->value("classCourseNumber").toString(QString("")) != number)
            continue;
        const sys::DictionaryPtr row = student->mutableCopy();
        row->remove(QStringLiteral("id"));
        rows->append(row);
    }
    return ApiReply::ok(lessonRoutesPage(r, rows));
}

// The order centre's page for a lesson or a student, or for a service order: reached only with a
// valid token in its address (the route is signed in), and showing only the institution's own.
ApiReply lessonRoutesOrderPage(const ApiRequest &r)
{
    const QString purchaseId = r.text("purchaseId");
    for (const sys::DictionaryPtr &lesson : r.data.recordsAfter(kLessons)) {
        if (lesson->value("purchaseId").toString(QString("")) != purchaseId || purchaseId.isEmpty())
            continue;
        return plainPage(QStringLiteral("订单详情"),
            QStringLiteral("<p>订单号：%1</p><p>课程：%2</p><p>老师：%3</p>")
                .arg(purchaseId.toHtmlEscaped(),
                    lesson->value("subject").toString(QString("")).toHtmlEscaped(),
                    lesson->value("teacher_name").toString(QString("")).toHtmlEscaped()));
    }
    if (std::optional<ApiReply> page = serviceOrderCentrePage(r))
        return *page;
    return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"), 404);
}

}  // namespace

void registerLessonRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/app/lesson/mark.do"), A::SignedIn,
        [](ApiRequest &r) { return lessonRoutesMark(r); });
    server.route(QStringLiteral("/app/lesson/list.do"), A::SignedIn,
        [](ApiRequest &r) { return lessonRoutesList(r); });
    server.route(QStringLiteral("/app/lesson/search.do"), A::SignedIn,
        [](ApiRequest &r) { return lessonRoutesSearch(r); });
    server.route(QStringLiteral("/app/lesson/classDetail.do"), A::SignedIn,
        [](ApiRequest &r) { return lessonRoutesClassDetail(r); });
    server.route(
        QStringLiteral("/service/jumpOrderCenter.do"), A::SignedIn,
        [](ApiRequest &r) { return lessonRoutesOrderPage(r); }, S::None);
}

}  // namespace platformserver
