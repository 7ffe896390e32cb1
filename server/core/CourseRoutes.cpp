// The institution's courses as the course screens see them: the filter choices, the courses
// recommended on the public home page (listed, added up to the limit, removed), the share
// texts of a course, and the plain pages a course row opens.
#include "server/core/PlatformServer.h"
#include "server/core/PublicPages.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace platformserver {

namespace {

const QString kCourses = QStringLiteral("courses");
const QString kCourseRecommends = QStringLiteral("course_recommends");
// The home page shows at most this many recommended courses; the app checks the same limit
// before it asks, but only the server sees two devices recommending at once.
constexpr qint64 kCourseRecommendMax = 10;

// The recommendations in home-page order.
std::vector<sys::DictionaryPtr> courseRoutesRecommends(const InstitutionData &data)
{
    std::vector<sys::DictionaryPtr> rows = data.recordsAfter(kCourseRecommends);
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a->value("position").toInt() < b->value("position").toInt();
    });
    return rows;
}

// A course row: the stored course with whether (and by which recommendation) the home page
// shows it.
sys::DictionaryPtr courseRoutesRow(const sys::DictionaryPtr &course, qint64 recommendId)
{
    const sys::DictionaryPtr row = course->mutableCopy();
    row->set(QStringLiteral("recommend"), recommendId > 0);
    row->set(QStringLiteral("recommendId"), recommendId);
    return row;
}

ApiReply courseRoutesSearchParam(const ApiRequest &r)
{
    const auto choice = [](qint64 id, const QString &name) {
        return sys::Value(sys::Dictionary::create({{"id", id}, {"name", name}}));
    };
    const sys::ArrayPtr subjects = sys::Array::create();
    QSet<qint64> seen;
    for (const sys::DictionaryPtr &course : r.data.recordsAfter(kCourses)) {
        const qint64 id = course->value("subjectId").toInt();
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            subjects->append(choice(id, course->value("subjectName").toString(QString(""))));
        }
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"courseStatus",
            sys::Array::create({choice(1, QStringLiteral("招生中")),
                choice(2, QStringLiteral("已开课")), choice(3, QStringLiteral("已结课"))})},
        {"subjects", subjects},
        {"lessonWays",
            sys::Array::create(
                {choice(1, QStringLiteral("协商地点")), choice(2, QStringLiteral("在线授课")),
                    choice(4, QStringLiteral("学生上门")), choice(8, QStringLiteral("老师上门"))})},
    }));
}

// All recommended courses in one answer: the app counts this list against its limit.
ApiReply courseRoutesRecommendList(const ApiRequest &r)
{
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &rec : courseRoutesRecommends(r.data)) {
        if (const sys::DictionaryPtr course
            = r.data.record(kCourses, rec->value("courseId").toInt()))
            list->append(courseRoutesRow(course, rec->value("id").toInt()));
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", 0},
        {"next_cursor", r.page("next_cursor") + 1},
        {"total_number", list->count()},
    }));
}

ApiReply courseRoutesRecommendAdd(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("courseIds"));
    if (!ids)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    for (const qint64 id : *ids) {
        if (!r.data.record(kCourses, id))
            return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
    }
    const std::vector<sys::DictionaryPtr> rows = courseRoutesRecommends(r.data);
    QSet<qint64> recommended;
    for (const sys::DictionaryPtr &rec : rows)
        recommended.insert(rec->value("courseId").toInt());
    QList<qint64> added;
    for (const qint64 id : *ids) {
        // Recommending a course twice changes nothing.
        if (!recommended.contains(id) && !added.contains(id))
            added << id;
    }
    if (qint64(rows.size()) + added.size() > kCourseRecommendMax)
        return ApiReply::error(kCodeBadRequest,
            QStringLiteral("推荐课程数量已达最大数量限制%1个").arg(kCourseRecommendMax));
    qint64 position = rows.empty() ? 0 : rows.back()->value("position").toInt();
    for (const qint64 id : added) {
        r.data.addRecord(kCourseRecommends,
            sys::Dictionary::create({
                {"courseId", id},
                {"position", ++position},
                {"createTime", QDateTime::currentMSecsSinceEpoch()},
            }));
    }
    return ApiReply::ok();
}

ApiReply courseRoutesRecommendDel(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("recommendIds"));
    if (!ids)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    bool removed = false;
    for (const qint64 id : *ids)
        removed = r.data.removeRecord(kCourseRecommends, id) || removed;
    if (!removed)
        return ApiReply::error(kCodeNotFound, QStringLiteral("推荐课程不存在"));
    return ApiReply::ok();
}

ApiReply courseRoutesShare(const ApiRequest &r)
{
    const qint64 id = decimalIds(r.text("courseId")).value_or(QList<qint64>{0}).value(0);
    const sys::DictionaryPtr course = id > 0 ? r.data.record(kCourses, id) : nullptr;
    if (!course)
        return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
    return courseShareTexts(
        course->value("name").toString(QString("")), course->value("url"), course->value("photo"));
}

// "/web/course/<id>" is the course's public page (its link and QR code are handed to students),
// ".../edit" its edit page and ".../students" its students, which only the signed-in
// institution sees of its own courses.
ApiReply courseRoutesPage(const ApiRequest &r)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A/web/course/([0-9]{1,12})(/edit|/students)?\\z"));
    const auto match = pattern.match(r.path);
    if (match.hasMatch() && match.captured(2).isEmpty())
        return publicCoursePage(r, match.captured(1).toLongLong());
    const sys::DictionaryPtr course = match.hasMatch() && r.account
        ? r.data.record(kCourses, match.captured(1).toLongLong())
        : nullptr;
    if (!course)
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    const QString name = course->value("name").toString(QString(""));
    const QString teacher = course->value("teacherName").toString(QString("")).toHtmlEscaped();
    if (match.captured(2) == QLatin1String("/edit"))
        return plainPage(QStringLiteral("编辑课程：%1").arg(name),
            QStringLiteral("<p>老师：%1</p>").arg(teacher));
    return plainPage(QStringLiteral("报名学员：%1").arg(name),
        QStringLiteral("<p>已报%1人，共%2个名额</p>")
            .arg(course->value("purchaseStudent").toInt())
            .arg(course->value("maxStudent").toInt()));
}

}  // namespace

// The same texts for every platform; the app shows the panel with WeChat's.
ApiReply courseShareTexts(const QString &name, const sys::Value &url, const sys::Value &picture)
{
    const auto entry = [&] {
        return sys::Value(sys::Dictionary::create({
            {"title", name},
            {"content", QStringLiteral("%1，名额有限，快来报名吧！").arg(name)},
            {"url", url},
            {"pic", picture},
        }));
    };
    return ApiReply::ok(sys::Dictionary::create({
        {"weixin_friend", entry()},
        {"weixin_circle", entry()},
        {"qq", entry()},
        {"qzone", entry()},
        {"sina_weibo", entry()},
        {"sms", entry()},
    }));
}

void registerCourseRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/app/course/searchParam.do"), A::SignedIn,
        [](ApiRequest &r) { return courseRoutesSearchParam(r); });
    server.route(QStringLiteral("/app/course/recommend/list.do"), A::SignedIn,
        [](ApiRequest &r) { return courseRoutesRecommendList(r); });
    server.route(QStringLiteral("/app/course/recommend/add.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseRoutesRecommendAdd(r); }));
    server.route(QStringLiteral("/app/course/recommend/del.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseRoutesRecommendDel(r); }));
    server.route(QStringLiteral("/app/course/share.do"), A::SignedIn,
        [](ApiRequest &r) { return courseRoutesShare(r); });
    server.route(
        QStringLiteral("/web/course/"), A::Page, [](ApiRequest &r) { return courseRoutesPage(r); },
        S::None);
}

}  // namespace platformserver
