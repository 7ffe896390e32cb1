// Student reviews of the institution: the institution's one public reply to a review.
#include "server/core/PlatformServer.h"

#include <mutex>

namespace platformserver {

namespace {

const QString kReviewKind = QStringLiteral("comments");
constexpr qsizetype kReviewReplyMin = 15;
constexpr qsizetype kReviewReplyMax = 500;
constexpr qint64 kInstitutionReplyType = 3;

}  // namespace

void registerReviewRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/service/repStuComment.do"), A::SignedIn, [](ApiRequest &r) {
        const QString info = r.text("info");
        if (info.trimmed().isEmpty() || info.length() < kReviewReplyMin
            || info.length() > kReviewReplyMax)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入15-500字的评价回复"));
        // Two replies sent at once must not both pass the check below.
        static std::mutex replyMutex;
        std::lock_guard lock(replyMutex);
        // A review is named by its "comment_id", which is not its record's id for the reviews
        // that arrive after the seed.
        const QString commentId = r.text("comment_id").trimmed();
        const sys::DictionaryPtr stored = commentId.isEmpty()
            ? nullptr
            : r.data.recordWhere(kReviewKind, QStringLiteral("comment_id"), commentId);
        if (!stored)
            return ApiReply::error(kCodeNotFound, QStringLiteral("评价不存在"));
        if (!stored->value("if_can_reply").toBool())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("该评价已回复，不能重复回复"));
        const sys::DictionaryPtr review = stored->mutableCopy();
        const sys::ArrayPtr before = review->value("additional").array();
        const sys::ArrayPtr entries = before ? before->mutableCopy() : sys::Array::create();
        entries->append(sys::Dictionary::create({{"info", info}, {"type", kInstitutionReplyType}}));
        review->set(QStringLiteral("additional"), entries);
        review->set(QStringLiteral("if_can_reply"), false);
        if (!r.data.saveRecord(kReviewKind, review->value("id").toInt(), review))
            return ApiReply::error(kCodeServerError, QStringLiteral("回复失败，请稍后重试"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
