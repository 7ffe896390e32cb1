// The institution's course lists as the course screens page them (filtered by type, status,
// subject, way of teaching, category and name, sorted by start time, enrolment or remaining
// places), and the order of the courses its public home page recommends.
#include "server/core/PlatformServer.h"

#include <QSet>

#include <algorithm>

namespace platformserver {

namespace {

// Serves the filtered, sorted and paged course list, and stores a new order for the home-page
// recommendations. For the list, request values become a CourseListQuery, courseListMatches picks
// the rows, courseListBefore sorts them and only then is a page cut out, so totals and paging
// refer to the filtered result. The recommendations are shared by both handlers: the list marks
// its rows with them, the other renumbers their positions.
const QString kListCourses = QStringLiteral("courses");
const QString kListRecommends = QStringLiteral("course_recommends");
constexpr qint64 kCoursePageSize = 10;
// The type whose "courseStatus" filter is the shelf state rather than the enrolment state.
constexpr qint64 kShelvedType = 4;

// Filter and sort choices of one list request. The defaults are repeated as fallbacks in
// courseListRoutesList, so change both together.
struct CourseListQuery {
    qint64 courseType = 2;
    qint64 courseStatus = 0;
    qint64 subjectId = 0;
    qint64 lessonWay = 0;
    qint64 groupId = 0;
    qint64 orderBy = 0;
    bool ascending = false;
    QString key;
};

// A course must pass every filter that is set. A courseType of -1 admits all types; for the other
// numeric filters 0 or less means no restriction, except for the status of shelved types.
bool courseListMatches(const CourseListQuery &q, const sys::DictionaryPtr &course)
{
    const qint64 type = course->value("courseType").toInt();
    if (q.courseType != -1 && type != q.courseType)
        return false;
    // This tests the requested type, not the course's own: when all types are listed, a course of
    // type 4 goes through the enrolment status check instead. Within the type, status 1 selects
    // courses taken down and any other value those on sale.
    if (q.courseType == kShelvedType) {
        // Courses of this type are only on sale ("0") or taken down ("1").
        if (course->value("offShelf").toBool() != (q.courseStatus == 1))
            return false;
    } else if (q.courseStatus > 0 && course->value("courseStatus").toInt() != q.courseStatus) {
        return false;
    }
    if (q.subjectId > 0 && course->value("subjectId").toInt() != q.subjectId)
        return false;
    if (q.lessonWay > 0 && course->value("lessonWay").toInt() != q.lessonWay)
        return false;
    if (q.groupId > 0 && course->value("groupId").toInt() != q.groupId)
        return false;
    return q.key.isEmpty()
        || course->value("name").toString(QString("")).contains(q.key, Qt::CaseInsensitive);
}

// Courses without a start date sort after every dated one, whichever the direction.
bool courseListBefore(
    const CourseListQuery &q, const sys::DictionaryPtr &a, const sys::DictionaryPtr &b)
{
    // Start times are compared as text, which follows the calendar only while they share one
    // year-first, zero-padded format. Two empty times count as equal and keep their stored order.
    if (q.orderBy == 0) {
        const QString x = a->value("beginTime").toString(QString(""));
        const QString y = b->value("beginTime").toString(QString(""));
        if (x.isEmpty() || y.isEmpty())
            return !x.isEmpty() && y.isEmpty();
        return q.ascending ? x < y : y < x;
    }
    // For orderBy 1 the measure is the enrolment, otherwise the places left: 30 places with 12
    // enrolled give 18.
    const auto measure = [&q](const sys::DictionaryPtr &c) {
        const qint64 enrolled = c->value("purchaseStudent").toInt();
        return q.orderBy == 1 ? enrolled : c->value("maxStudent").toInt() - enrolled;
    };
    // Descending swaps the operands instead of negating the result; negation would make equal
    // courses come before each other, which std::stable_sort does not allow.
    return q.ascending ? measure(a) < measure(b) : measure(b) < measure(a);
}

ApiReply courseListRoutesList(const ApiRequest &r)
{
    CourseListQuery q;
    q.courseType = r.integer("courseType", 2);
    q.courseStatus = r.integer("courseStatus", 0);
    q.subjectId = r.integer("subjectId", 0);
    q.lessonWay = r.integer("lessonWay", 0);
    q.groupId = r.integer("groupId", 0);
    // Out-of-range values go to the nearest sort, so 7 sorts by remaining places and -3 by start
    // time.
    q.orderBy = std::clamp<qint64>(r.integer("orderBy", 0), 0, 2);
    q.ascending = r.integer("order", 0) == 1;
    q.key = r.text("key").trimmed();

    // Maps course id to recommendation id once, so that rows need no search of their own; 0 later
    // stands for not recommended.
    QHash<qint64, qint64> recommendOf;
    for (const sys::DictionaryPtr &rec : r.data.recordsAfter(kListRecommends))
        recommendOf.insert(rec->value("courseId").toInt(), rec->value("id").toInt());
    std::vector<sys::DictionaryPtr> rows;
    for (const sys::DictionaryPtr &course : r.data.recordsAfter(kListCourses)) {
        if (courseListMatches(q, course))
            rows.push_back(course);
    }
    std::stable_sort(rows.begin(), rows.end(),
        [&q](const auto &a, const auto &b) { return courseListBefore(q, a, b); });

    const qint64 page = r.page("next_cursor");
    // Both bounds are capped at the row count. With 23 rows, page 3 covers indexes 20 to 22 and
    // has_more is 0; page 4 starts and ends at 23 and is empty.
    const qint64 first = std::min<qint64>((page - 1) * kCoursePageSize, qint64(rows.size()));
    const qint64 end = std::min<qint64>(first + kCoursePageSize, qint64(rows.size()));
    const sys::ArrayPtr list = sys::Array::create();
    for (qint64 i = first; i < end; ++i) {
        // The recommendation fields are set on a copy, as they belong to this reply and not to the
        // stored course.
        const sys::DictionaryPtr row = rows[size_t(i)]->mutableCopy();
        const qint64 recommendId = recommendOf.value(row->value("id").toInt(), 0);
        row->set(QStringLiteral("recommend"), recommendId > 0);
        row->set(QStringLiteral("recommendId"), recommendId);
        list->append(sys::Value(row));
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", end < qint64(rows.size()) ? 1 : 0},
        {"next_cursor", page + 1},
        {"total_number", qint64(rows.size())},
    }));
}

// The course ids in their new home-page order; every id must be a recommended course, and
// recommendations left out keep their places after the named ones.
ApiReply courseListRoutesOrder(const ApiRequest &r)
{
    // Despite the parameter's name these are matched against courseId, whereas
    // courseRoutesRecommendDel uses the same parameter for the ids of the recommendation records.
    const auto ids = decimalIds(r.text("recommendIds"));
    if (!ids || QSet<qint64>(ids->begin(), ids->end()).size() != ids->size())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    std::vector<sys::DictionaryPtr> recs = r.data.recordsAfter(kListRecommends);
    std::stable_sort(recs.begin(), recs.end(), [](const auto &a, const auto &b) {
        return a->value("position").toInt() < b->value("position").toInt();
    });
    std::vector<sys::DictionaryPtr> ordered;
    for (const qint64 courseId : *ids) {
        const auto found = std::find_if(recs.begin(), recs.end(),
            [courseId](const auto &rec) { return rec->value("courseId").toInt() == courseId; });
        if (found == recs.end())
            return ApiReply::error(kCodeNotFound, QStringLiteral("推荐课程不存在"));
        ordered.push_back(*found);
    }
    for (const sys::DictionaryPtr &rec : recs) {
        if (std::find(ordered.begin(), ordered.end(), rec) == ordered.end())
            ordered.push_back(rec);
    }
    // Nothing is saved until all ids are found. Positions then run from 1 without gaps, and
    // courseRoutesRecommendAdd continues from the last one.
    qint64 position = 0;
    for (const sys::DictionaryPtr &rec : ordered) {
        const sys::DictionaryPtr changed = rec->mutableCopy();
        changed->set(QStringLiteral("position"), ++position);
        r.data.saveRecord(kListRecommends, changed->value("id").toInt(), changed);
    }
    return ApiReply::ok();
}

}  // namespace

void registerCourseListRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/course/list.do"), A::SignedIn,
        [](ApiRequest &r) { return courseListRoutesList(r); });
    server.route(QStringLiteral("/app/course/recommend/order.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseListRoutesOrder(r); }));
}

}  // namespace platformserver
