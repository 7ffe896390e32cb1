// The institution's review list, page by page under a filter tag, and the deletion of reviews
// the institution invited. "pre_time" is the newest review's time the answer covers: the home
// screen sends it back to learn how many reviews came after.
#include "server/core/PlatformServer.h"

#include <QDateTime>

namespace platformserver {

namespace {

const QString kReviewListKind = QStringLiteral("comments");
constexpr qint64 kReviewPageSize = 10;
// The "fr" value of a review the institution invited. The deletion route accepts it as the number
// 2 and as the text "2", so a change here needs the text there changed with it.
constexpr qint64 kInvitedReviewFrom = 2;

// One filter of the list. The request picks it by `type`, and `match` both selects the page's
// reviews and gives the count shown beside `name`, so the two follow the same rule.
struct ReviewTag {
    qint64 type;
    const char *name;
    std::function<bool(const sys::DictionaryPtr &)> match;
};

double reviewScore(const sys::DictionaryPtr &review)
{
    return review->value("total_score").toDouble();
}

// The order here is the order of the navigation entries. Types 1 to 3 split the scores without a
// gap (3.9 is still type 2, 4 is type 1), while 0 and 4 overlap them, so the counts don't add up
// to the total. The route repeats the limits 4 and 3 for its own figures, and both places must
// change together.
const std::vector<ReviewTag> &reviewTags()
{
    static const std::vector<ReviewTag> tags{
        {0, "全部", [](const sys::DictionaryPtr &) { return true; }},
        {1, "好评", [](const sys::DictionaryPtr &r) { return reviewScore(r) >= 4; }},
        {2, "中评",
            [](const sys::DictionaryPtr &r) { return reviewScore(r) >= 3 && reviewScore(r) < 4; }},
        {3, "差评", [](const sys::DictionaryPtr &r) { return reviewScore(r) < 3; }},
        {4, "有图",
            [](const sys::DictionaryPtr &r) {
                // A review without a photo array counts as one without photos.
                const sys::ArrayPtr photos = r->value("photo_list").array();
                return photos && photos->count() > 0;
            }},
    };
    return tags;
}

}  // namespace

void registerReviewListRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/service/getCommentContent.do"), A::SignedIn, [](ApiRequest &r) {
        const qint64 type = r.integer("type", 0);
        const auto &tags = reviewTags();
        const auto tag = std::find_if(
            tags.begin(), tags.end(), [type](const ReviewTag &t) { return t.type == type; });
        if (tag == tags.end())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        const qint64 cursor = r.page("next_cursor");
        const Page page = r.data.records(kReviewListKind, cursor, kReviewPageSize, tag->match);

        // Read without the tag's filter, so that the counts, the rates and "pre_time" stay the
        // same whichever tag is open.
        const std::vector<sys::DictionaryPtr> all = r.data.recordsAfter(kReviewListKind);
        const sys::ArrayPtr navigation = sys::Array::create();
        for (const ReviewTag &t : tags) {
            const auto count = std::count_if(all.begin(), all.end(), t.match);
            navigation->append(sys::Dictionary::create(
                {{"name", QStringLiteral("%1 %2").arg(QString::fromUtf8(t.name)).arg(count)},
                    {"type", t.type}}));
        }
        qint64 great = 0, middle = 0, lower = 0;
        double scoreSum = 0;
        // Times are compared as text, so "create_time" must keep a format whose text order is its
        // time order. With no reviews the answer is an empty text.
        QString newest = QStringLiteral("");
        // Scores 5, 4, 3.5 and 2 give two great, one middle and one lower with a sum of 14.5,
        // hence a rate of "50%" and an average of "3.6".
        for (const sys::DictionaryPtr &review : all) {
            const double score = reviewScore(review);
            scoreSum += score;
            (score >= 4 ? great : score >= 3 ? middle : lower) += 1;
            newest = std::max(newest, review->value("create_time").toString(""));
        }
        const qint64 total = qint64(all.size());
        // Both quotients are guarded by `total`, as an institution without reviews would otherwise
        // divide by zero.
        const sys::DictionaryPtr addition = sys::Dictionary::create({{"total", total},
            {"greate_rate",
                total ? QStringLiteral("%1%").arg(qRound(100.0 * double(great) / double(total)))
                      : QStringLiteral("0%")},
            {"total_score",
                total ? QString::number(scoreSum / double(total), 'f', 1) : QStringLiteral("0.0")},
            {"face_type",
                sys::Dictionary::create(
                    {{"total", total}, {"great", great}, {"middle", middle}, {"lower", lower}})}});
        const sys::ArrayPtr list = sys::Array::create();
        for (const sys::DictionaryPtr &review : page.items)
            list->append(review);
        // On the last page "next_cursor" repeats the cursor that was asked for, so the end shows
        // in "has_more" alone.
        return ApiReply::ok(
            sys::Dictionary::create({{"comment_list", list}, {"navigation", navigation},
                {"addition", addition}, {"next_cursor", page.hasMore ? cursor + 1 : cursor},
                {"has_more", page.hasMore ? 1 : 0}, {"pre_time", newest}}));
    });
    server.route(QStringLiteral("/service/delInviteComment.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr review = r.data.recordWhere(
            kReviewListKind, QStringLiteral("comment_id"), r.text("comment_id"));
        if (!review)
            return ApiReply::error(kCodeNotFound, QStringLiteral("评价不存在"));
        // Only a review the institution invited may go; students' own reviews stay.
        if (review->value("fr").toInt() != kInvitedReviewFrom
            && review->value("fr").toString("") != QStringLiteral("2"))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("只能删除邀请评价"));
        // The request names the review by "comment_id", but removal goes by the record's own "id",
        // which can differ.
        if (!r.data.removeRecord(kReviewListKind, review->value("id").toInt()))
            return ApiReply::error(kCodeServerError, QStringLiteral("删除失败，请稍后重试"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
