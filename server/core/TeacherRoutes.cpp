// The institution's teachers and the ones its public home page recommends: the teacher list,
// the recommended list page by page in home-page order, adding, removing and reordering, and
// the plain web pages the app opens for a teacher and for the rules of recommendation.
#include "server/core/PlatformServer.h"
#include "server/core/PublicPages.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace platformserver {

namespace {

const QString kTeachers = QStringLiteral("teachers");
const QString kTeacherRecommends = QStringLiteral("teacher_recommends");
constexpr qint64 kTeacherRecommendPageSize = 10;

// The recommendations in home-page order.
std::vector<sys::DictionaryPtr> teacherRoutesRecommends(const InstitutionData &data)
{
    std::vector<sys::DictionaryPtr> rows = data.recordsAfter(kTeacherRecommends);
    // The sort is stable, so rows with the same position keep the order they were read in.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a->value("position").toInt() < b->value("position").toInt();
    });
    return rows;
}

// A recommended-list row: the recommendation with its teacher's data.
sys::DictionaryPtr teacherRoutesRow(const InstitutionData &data, const sys::DictionaryPtr &rec)
{
    const sys::DictionaryPtr teacher = data.record(kTeachers, rec->value("user_id").toInt());
    // A recommendation whose teacher record is gone still gives a row: each of the teacher's
    // fields is then an empty string. The lambda holds the teacher by reference, so it must not
    // outlive this call.
    const auto field = [&teacher](const char *key) {
        return teacher ? teacher->value(QString::fromLatin1(key)) : sys::Value(QString(""));
    };
    // "id" is the recommendation's and "user_id" the teacher's; ordering works with the first,
    // adding with the second.
    return sys::Dictionary::create({
        {"id", rec->value("id")},
        {"user_id", rec->value("user_id")},
        {"name", field("teacherName")},
        {"mobile", field("mobile")},
        {"photo", field("avatar")},
        {"deliverCoursesCount", field("deliverCoursesCount")},
        {"commentCount", field("commentCount")},
        {"createTime", rec->value("createTime")},
        {"teacherUrl", field("teacherUrl")},
        {"teacherHomepageUrl", field("teacherHomepageUrl")},
    });
}

// Marks each teacher as recommended or not by collecting the recommended teachers' ids first, so
// one pass over each of the two kinds is enough. The mark is worked out per request and not stored
// with the teacher.
ApiReply teacherRoutesList(const ApiRequest &r)
{
    QSet<qint64> recommended;
    for (const sys::DictionaryPtr &rec : r.data.recordsAfter(kTeacherRecommends))
        recommended.insert(rec->value("user_id").toInt());
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &stored : r.data.recordsAfter(kTeachers)) {
        // The extra keys go on a copy, so that they do not end up in the stored record.
        const sys::DictionaryPtr teacher = stored->mutableCopy();
        teacher->set(QStringLiteral("teacherId"), stored->value("id"));
        teacher->set(
            QStringLiteral("isRecommend"), recommended.contains(stored->value("id").toInt()));
        list->append(teacher);
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

// Sorts the whole list and cuts one page out of it, so positions may have gaps: the page follows a
// row's place in the order, not its position value.
ApiReply teacherRoutesRecommendList(const ApiRequest &r)
{
    const qint64 page = r.page("next_cursor");
    const std::vector<sys::DictionaryPtr> rows = teacherRoutesRecommends(r.data);
    const sys::ArrayPtr list = sys::Array::create();
    // With 25 rows, page 2 starts at index 10 and answers rows 10 to 19; 20 is below 25, so more
    // follow. Page 3 answers rows 20 to 24 and has no more. A page past the end gives an empty
    // list.
    const qint64 first = (page - 1) * kTeacherRecommendPageSize;
    for (qint64 i = first; i < qint64(rows.size()) && i < first + kTeacherRecommendPageSize; ++i)
        list->append(teacherRoutesRow(r.data, rows[size_t(i)]));
    const bool more = first + kTeacherRecommendPageSize < qint64(rows.size());
    // The next cursor is the page plus one even on the last page; only "has_more" tells the reader
    // to stop.
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", more ? 1 : 0},
        {"next_cursor", page + 1},
        {"total_number", qint64(rows.size())},
    }));
}

// Appends teachers to the end of the home-page order, in the order the request names them.
ApiReply teacherRoutesAdd(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("teacherIds"));
    if (!ids)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    // Every id is checked before the first write, so one unknown teacher refuses the whole request
    // and nothing is added.
    for (const qint64 id : *ids) {
        if (!r.data.record(kTeachers, id))
            return ApiReply::error(kCodeNotFound, QStringLiteral("老师不存在"));
    }
    const std::vector<sys::DictionaryPtr> rows = teacherRoutesRecommends(r.data);
    // The rows are sorted, so the last one holds the highest position. If that is 4, two new
    // teachers get 5 and 6; a skipped one uses up no position, and an empty list starts at 1.
    qint64 position = rows.empty() ? 0 : rows.back()->value("position").toInt();
    QSet<qint64> recommended;
    for (const sys::DictionaryPtr &rec : rows)
        recommended.insert(rec->value("user_id").toInt());
    for (const qint64 id : *ids) {
        // Adding a teacher who is already recommended changes nothing.
        if (recommended.contains(id))
            continue;
        // Noting the id here also catches a teacher named twice in the same request.
        recommended.insert(id);
        r.data.addRecord(kTeacherRecommends,
            sys::Dictionary::create({
                {"user_id", id},
                {"position", ++position},
                {"createTime", QDateTime::currentMSecsSinceEpoch()},
            }));
    }
    return ApiReply::ok();
}

// The teachers list removes by the teacher's id, the recommended list by the recommendation's:
// the two id ranges are apart, so a removal names either.
ApiReply teacherRoutesDel(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("teacherIds"));
    if (!ids)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    // Ids that match nothing are ignored as long as at least one other id removes a
    // recommendation. The positions of the remaining rows are left as they are, since sorting and
    // adding both cope with gaps.
    const QSet<qint64> named(ids->begin(), ids->end());
    bool removed = false;
    for (const sys::DictionaryPtr &rec : r.data.recordsAfter(kTeacherRecommends)) {
        const qint64 id = rec->value("id").toInt();
        // The removal stands left of the "or" so that it still runs once an earlier one has
        // succeeded; the other way round, only the first match would be removed.
        if (named.contains(id) || named.contains(rec->value("user_id").toInt()))
            removed = r.data.removeRecord(kTeacherRecommends, id) || removed;
    }
    if (!removed)
        return ApiReply::error(kCodeNotFound, QStringLiteral("推荐老师不存在"));
    return ApiReply::ok();
}

// The whole order at once: every recommendation exactly once.
ApiReply teacherRoutesOrder(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("teacherIds"));
    const std::vector<sys::DictionaryPtr> rows = teacherRoutesRecommends(r.data);
    // As many ids as rows and none twice: for three rows, "7,7,9" has the right count but only two
    // different ids and is refused. Together with the lookup below, this proves that the request
    // names every recommendation.
    if (!ids || ids->size() != qsizetype(rows.size())
        || QSet<qint64>(ids->begin(), ids->end()).size() != ids->size())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("排序参数错误"));
    // All ids are looked up before any position is written. The loop that saves relies on this and
    // uses the record without a null check.
    for (qsizetype i = 0; i < ids->size(); ++i) {
        const sys::DictionaryPtr rec = r.data.record(kTeacherRecommends, ids->at(i));
        if (!rec)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("排序参数错误"));
    }
    for (qsizetype i = 0; i < ids->size(); ++i) {
        const sys::DictionaryPtr rec = r.data.record(kTeacherRecommends, ids->at(i))->mutableCopy();
        // Positions are renumbered from 1 without gaps: "9,7,8" gives recommendation 9 position 1,
        // 7 position 2 and 8 position 3.
        rec->set(QStringLiteral("position"), qint64(i + 1));
        r.data.saveRecord(kTeacherRecommends, ids->at(i), rec);
    }
    return ApiReply::ok();
}

// "/web/teacher/<id>" is the teacher's public home page (its QR code is handed to students),
// ".../edit" the institution's edit page, which only the signed-in institution sees of its own
// teachers.
ApiReply teacherRoutesPage(const ApiRequest &r)
{
    // The pattern must cover the whole path, and twelve digits at most keep the id well within a
    // 64-bit integer.
    static const QRegularExpression pattern(
        QStringLiteral("\\A/web/teacher/([0-9]{1,12})(/edit)?\\z"));
    const auto match = pattern.match(r.path);
    if (match.hasMatch() && match.captured(2).isEmpty())
        return publicTeacherPage(r, match.captured(1).toLongLong());
    // Only an edit address or a path that did not match gets this far. No match, no signed-in
    // account and no such teacher all end in the same 404, so the answer does not tell them apart.
    const sys::DictionaryPtr teacher = match.hasMatch() && r.account
        ? r.data.record(kTeachers, match.captured(1).toLongLong())
        : nullptr;
    if (!teacher)
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    const QString name = teacher->value("teacherName").toString();
    const QString summary = teacher->value("summary").toString().toHtmlEscaped();
    return plainPage(
        QStringLiteral("编辑老师：%1").arg(name), QStringLiteral("<p>简介：%1</p>").arg(summary));
}

}  // namespace

void registerTeacherRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/service/getTeacherList.do"), A::SignedIn,
        [](ApiRequest &r) { return teacherRoutesList(r); });
    server.route(QStringLiteral("/app/teacher/recommend/list.do"), A::SignedIn,
        [](ApiRequest &r) { return teacherRoutesRecommendList(r); });
    // Adding, removing and reordering check first and then may write several records, so each is
    // wrapped as one transaction: an order saved halfway would mix old and new positions.
    server.route(QStringLiteral("/app/teacher/recommend/add.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return teacherRoutesAdd(r); }));
    server.route(QStringLiteral("/app/teacher/recommend/del.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return teacherRoutesDel(r); }));
    server.route(QStringLiteral("/app/teacher/recommend/order.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return teacherRoutesOrder(r); }));
    server.route(
        QStringLiteral("/mobileapp/recommend.html"), A::Public,
        [](ApiRequest &) {
            return plainPage(QStringLiteral("推荐规则"),
                QStringLiteral(
                    "<p>一、机构可在主页推荐本机构的老师，推荐数量以应用中的上限为准。</p>"
                    "<p>二、推荐老师按机构设置的顺序展示。</p>"
                    "<p>三、老师离开机构后自动取消推荐。</p>"));
        },
        S::None);
    // The route ends in a slash because the id follows it; the handler takes the path apart
    // itself. It also checks the account for the edit page, as the public page under the same
    // route needs none.
    server.route(
        QStringLiteral("/web/teacher/"), A::Page,
        [](ApiRequest &r) { return teacherRoutesPage(r); }, S::None);
}

}  // namespace platformserver
