// The institution's class courses as the class-course manager sees them: the search by status
// tab, class type and keyword, page by page; the seat count, deletion, pausing and resuming of
// enrolment, the share texts, and the students signed up for one class course. Every change
// checks the class course's state here, whatever the app's menu offered.
#include "server/core/PlatformServer.h"

#include <algorithm>

namespace platformserver {

namespace {

const QString kClassCourses = QStringLiteral("classes");
const QString kClassCourseSignups = QStringLiteral("class_course_signups");
constexpr qint64 kClassCourseMaxPageSize = 100;
constexpr qint64 kClassSignupPageSize = 10;
// The status tabs: enrolling (paused ones included), full, and the folder of every class.
constexpr qint64 kClassQueryEnrolling = 2;
// Tab numbers are kept apart from the status numbers although 2 and 4 occur in both, because tab 2
// also covers the paused status 3.
constexpr qint64 kClassQueryFull = 4;
constexpr qint64 kClassStatusEnrolling = 2;
constexpr qint64 kClassStatusPaused = 3;
constexpr qint64 kClassStatusFull = 4;
constexpr qint64 kClassStatusDeleted = 7;
constexpr qint64 kClassStatusReview = 8;
constexpr qint64 kClassStatusOffSale = 14;
// Compared with `auditStatus`, and only for courses whose status is 8.
constexpr qint64 kClassAuditRejected = 2;
constexpr qint64 kClassTypeOneToOne = 11;
constexpr qint64 kClassTypeClass = 12;
// Classes are capped at 3000 seats; those of lesson way 4 at 9000.
constexpr qint64 kClassSeatMax = 3000;
constexpr qint64 kClassWideSeatMax = 9000;
constexpr qint64 kClassWideSeatWay = 4;

// Applies three filters in turn: tab, class type and keyword. A tab or type value that is not one
// of the known constants, such as the default 0, leaves that filter out.
bool classCourseMatches(
    const sys::DictionaryPtr &c, qint64 queryStatus, qint64 classType, const QString &content)
{
    const qint64 status = c->value("status").toInt();
    if (queryStatus == kClassQueryEnrolling && status != kClassStatusEnrolling
        && status != kClassStatusPaused)
        return false;
    if (queryStatus == kClassQueryFull && status != kClassStatusFull)
        return false;
    // Only type 11 counts as one-to-one. A course with another type or none is treated as a class,
    // so each course falls under exactly one of the two filters.
    const bool oneToOne = c->value("classType").toInt() == kClassTypeOneToOne;
    if ((classType == kClassTypeOneToOne && !oneToOne)
        || (classType == kClassTypeClass && oneToOne))
        return false;
    if (content.isEmpty())
        return true;
    // One matching field is enough, and case is ignored. The keyword may stand anywhere in the
    // class name, the course name or the institution's own number.
    for (const char *field : {"className", "courseName", "definedNumber"}) {
        if (c->value(field).toString(QString("")).contains(content, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// On the last page next_page repeats the current number: page 3 with more to come gives 4, without
// more it stays 3.
sys::DictionaryPtr classCoursePager(const Page &found, qint64 page)
{
    return sys::Dictionary::create(
        {{"has_more", found.hasMore}, {"next_page", found.hasMore ? page + 1 : page}});
}

ApiReply classCourseSearch(const ApiRequest &r)
{
    const qint64 page = r.page("pageNum");
    // Sizes out of range are pulled in rather than refused: 0 becomes 1 and 500 becomes 100, while
    // a missing size means 20.
    const qint64 pageSize
        = std::clamp<qint64>(r.integer("pageSize", 20), 1, kClassCourseMaxPageSize);
    const qint64 queryStatus = r.integer("queryStatus", 0);
    const qint64 classType = r.integer("classType", 0);
    const QString content = r.text("content").trimmed();
    const Page found
        = r.data.records(kClassCourses, page, pageSize, [&](const sys::DictionaryPtr &c) {
              return classCourseMatches(c, queryStatus, classType, content);
          });
    const sys::ArrayPtr rows = sys::Array::create();
    for (const sys::DictionaryPtr &c : found.items)
        rows->append(c);
    return ApiReply::ok(
        sys::Dictionary::create({{"pager", classCoursePager(found, page)}, {"data", rows}}));
}

// Returns null both for an empty number and for one not on file; the handlers answer either with
// "not found".
sys::DictionaryPtr classCourseOf(const ApiRequest &r)
{
    const QString number = r.text("courseNumber").trimmed();
    return number.isEmpty()
        ? nullptr
        : r.data.recordWhere(kClassCourses, QStringLiteral("courseNumber"), number);
}

// Runs `change` on the request's class course when `allowed` says its state permits it.
ApiReply classCourseChange(const ApiRequest &r, const std::function<bool(qint64, qint64)> &allowed,
    const QString &refusal,
    const std::function<std::optional<ApiReply>(sys::DictionaryPtr &)> &change)
{
    // The shared path of every change: find the course, check status and audit state, change a
    // copy, save it. A new operation supplies only its rule, its refusal text and its edit.
    sys::DictionaryPtr c = classCourseOf(r);
    if (!c)
        return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
    if (!allowed(c->value("status").toInt(), c->value("auditStatus").toInt()))
        return ApiReply::error(kCodeBadRequest, refusal);
    // `change` works on this copy, so a refusal halfway through leaves the stored course as it
    // was.
    c = c->mutableCopy();
    // An empty result means go ahead and save; a reply means that the edit was refused and is
    // passed on to the client.
    if (const std::optional<ApiReply> refused = change(c))
        return *refused;
    r.data.saveRecord(kClassCourses, c->value("id").toInt(), c);
    return ApiReply::ok();
}

// Covers statuses 2, 3 and 4. The audit state has no influence, though callers have to pass one.
bool classCourseOnSale(qint64 status, qint64)
{
    return status == kClassStatusEnrolling || status == kClassStatusPaused
        || status == kClassStatusFull;
}

// Sets the number of seats. Text that is not a whole number, such as "" or "12a", is refused
// before the course is looked up.
ApiReply classCourseEditSeats(const ApiRequest &r)
{
    bool number = false;
    const qint64 seats = r.text("editNumber").trimmed().toLongLong(&number);
    if (!number)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    return classCourseChange(
        r,
        [](qint64 status, qint64 audit) {
            // Wider than the rule for deletion: courses off sale may be edited too. One in review
            // qualifies only after its audit was rejected.
            return classCourseOnSale(status, audit) || status == kClassStatusOffSale
                || (status == kClassStatusReview && audit == kClassAuditRejected);
        },
        QStringLiteral("该课程当前不能编辑名额"),
        [seats](sys::DictionaryPtr &c) -> std::optional<ApiReply> {
            // The new number must lie between the students already signed up and the cap, both
            // included. With 25 signed up and lesson way 4, 25 and 9000 pass, while 24 and 9001
            // are refused.
            const qint64 signedUp = c->value("studentCount").toInt();
            const qint64 max = c->value("lessonWay").toInt() == kClassWideSeatWay
                ? kClassWideSeatMax
                : kClassSeatMax;
            if (seats < signedUp)
                return ApiReply::error(
                    kCodeBadRequest, QStringLiteral("人数不能低于%1人").arg(signedUp));
            if (seats > max)
                return ApiReply::error(
                    kCodeBadRequest, QStringLiteral("人数不能超过%1人").arg(max));
            // Both fields hold the same seat count and have to be written together.
            c->set(QStringLiteral("planStudent"), seats);
            c->set(QStringLiteral("maxStudent"), seats);
            return std::nullopt;
        });
}

// Moves a course from exactly one status to another. A repeated request is refused: after a pause
// the status is 3, so a second pause no longer finds the 2 it needs.
ApiReply classCourseSetStatus(const ApiRequest &r, qint64 from, qint64 to, const QString &refusal)
{
    return classCourseChange(
        r, [from](qint64 status, qint64) { return status == from; }, refusal,
        [to](sys::DictionaryPtr &c) -> std::optional<ApiReply> {
            c->set(QStringLiteral("status"), to);
            return std::nullopt;
        });
}

ApiReply classCourseDelete(const ApiRequest &r)
{
    return classCourseChange(
        r,
        [](qint64 status, qint64 audit) {
            return classCourseOnSale(status, audit)
                || (status == kClassStatusReview && audit == kClassAuditRejected);
        },
        QStringLiteral("该课程当前不能删除"),
        [](sys::DictionaryPtr &c) -> std::optional<ApiReply> {
            // Deletion only marks the course; the record stays in the collection. Status 7 passes
            // none of the state rules here, so a deleted course cannot be edited, paused, shared
            // or deleted again.
            c->set(QStringLiteral("status"), kClassStatusDeleted);
            return std::nullopt;
        });
}

ApiReply classCourseShare(const ApiRequest &r)
{
    const sys::DictionaryPtr c = classCourseOf(r);
    if (!c)
        return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
    // The 0 merely fills the audit parameter, which classCourseOnSale does not read.
    if (!classCourseOnSale(c->value("status").toInt(), 0))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("该课程当前不能推广"));
    return courseShareTexts(c->value("className").toString(QString("")),
        c->value("courseDetailUrl"), c->value("pothoUrl"));
}

ApiReply classCourseSignedList(const ApiRequest &r)
{
    // Looked up first so that an unknown course gives "not found" instead of an empty student
    // list.
    const sys::DictionaryPtr c = classCourseOf(r);
    if (!c)
        return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
    const QString number = c->value("courseNumber").toString(QString(""));
    const qint64 page = r.page("pageNum");
    // The page size is fixed and not taken from the request: 23 sign-ups come as pages of 10, 10
    // and 3.
    const Page found = r.data.records(
        kClassCourseSignups, page, kClassSignupPageSize, [&number](const sys::DictionaryPtr &s) {
            return s->value("courseNumber").toString(QString("")) == number;
        });
    const sys::ArrayPtr students = sys::Array::create();
    for (const sys::DictionaryPtr &s : found.items)
        students->append(s);
    return ApiReply::ok(sys::Dictionary::create(
        {{"pager", classCoursePager(found, page)}, {"studentList", students}}));
}

}  // namespace

// The routes that change a course run through inOneTransaction, because classCourseChange reads
// the state, checks it and then saves. Search, sharing and the student list only read and are
// registered directly.
void registerClassCourseRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/appClassCourse/search.do"), A::SignedIn,
        [](ApiRequest &r) { return classCourseSearch(r); });
    server.route(QStringLiteral("/appClassCourse/editCourseStuNum.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return classCourseEditSeats(r); }));
    server.route(QStringLiteral("/appClassCourse/deleteClassCourse.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return classCourseDelete(r); }));
    server.route(QStringLiteral("/appClassCourse/shareCourse.do"), A::SignedIn,
        [](ApiRequest &r) { return classCourseShare(r); });
    // The platform's names are the other way round: "suspendEnrolled" pauses enrolment,
    // "suspendEnrolling" resumes it.
    server.route(QStringLiteral("/appClassCourse/suspendEnrolled.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) {
            // Pausing requires status 2, so a full class, status 4, cannot be paused.
            return classCourseSetStatus(r, kClassStatusEnrolling, kClassStatusPaused,
                QStringLiteral("只有招生中的课程可以暂停招生"));
        }));
    server.route(QStringLiteral("/appClassCourse/suspendEnrolling.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) {
            // Resuming is the exact reverse and leads back to status 2 from status 3 alone.
            return classCourseSetStatus(r, kClassStatusPaused, kClassStatusEnrolling,
                QStringLiteral("只有暂停招生的课程可以恢复招生"));
        }));
    server.route(QStringLiteral("/appClassCourse/getSignedList.do"), A::SignedIn,
        [](ApiRequest &r) { return classCourseSignedList(r); });
}

}  // namespace platformserver
