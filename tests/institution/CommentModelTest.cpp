// The review model read from the review list's JSON: texts from texts or numbers, flags from
// every form the server sends, nested students and follow-ups, and the local change a reply
// makes.
#include "institution/CommentModel.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// The model reads only lists, so a single object is wrapped in brackets first. The result is null
// unless exactly one review comes out, which lets the callers assert on the pointer alone.
CommentModelPtr commentFromJson(const QByteArray &json)
{
    const std::optional<QList<CommentModelPtr>> list
        = CommentModel::initWithNSArrayDic(sys::Json::parse("[" + json + "]"));
    return list && list->size() == 1 ? list->first() : nullptr;
}

// A number turns into its shortest text, so 5 reads as "5" and not "5.0", and a missing score is
// an empty text. For the flag, 1, true and "yes" count as set, also as texts, while 0, "false",
// "no", null and a missing member do not.
TEST(CommentModelTest, TextsAndFlagsAcceptEveryFormTheServerSends)
{
    const struct {
        const char *json;
        const char *score;
        bool canReply;
    } cases[] = {
        {R"({"total_score": 4.5, "if_can_reply": 1})", "4.5", true},
        {R"({"total_score": "4.5", "if_can_reply": "1"})", "4.5", true},
        {R"({"total_score": 5, "if_can_reply": true})", "5", true},
        {R"({"total_score": "5", "if_can_reply": "true"})", "5", true},
        {R"({"if_can_reply": "yes"})", "", true},
        {R"({"if_can_reply": 0})", "", false},
        {R"({"if_can_reply": "0"})", "", false},
        {R"({"if_can_reply": "false"})", "", false},
        {R"({"if_can_reply": "no"})", "", false},
        {R"({"if_can_reply": null})", "", false},
        {R"({})", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const CommentModelPtr model = commentFromJson(c.json);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->total_score, QString::fromLatin1(c.score));
        EXPECT_EQ(model->if_can_reply, c.canReply);
    }
}

// Of the four elements only the two objects become reviews. The number and the text are dropped
// without failing the whole list, so the second review moves up to index 1.
TEST(CommentModelTest, ReadsAWholeReviewAndSkipsWhatIsNoObject)
{
    const QByteArray json = R"([
        7,
        {"comment_id": 31, "info": "很好", "create_time": "2026-11-02", "fr": 2,
         "total_score_desc": "好评", "course": "钢琴",
         "user": {"avatar_url": "https://img.test/a.png", "display_name": "林妈妈",
                  "detail_url": "https://web.test/u/1"},
         "photo_list": ["https://img.test/1.png", "https://img.test/2.png"],
         "if_can_delete": "1",
         "additional": [{"info": "追评", "type": 1}, "x", {"info": "其他", "type": 5},
                        {"info": "谢谢", "type": "3"}]},
        "text",
        {"info": "没有学生", "user": "nobody", "additional": {"type": 1}}
    ])";
    const std::optional<QList<CommentModelPtr>> list
        = CommentModel::initWithNSArrayDic(sys::Json::parse(json));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);

    const CommentModelPtr review = list->at(0);
    EXPECT_EQ(review->comment_id, QStringLiteral("31"));
    EXPECT_EQ(review->fr, CommentModel::kInvitedOrigin) << "a number compares as its text";
    EXPECT_EQ(review->info, QStringLiteral("很好"));
    EXPECT_EQ(review->course, QStringLiteral("钢琴"));
    ASSERT_TRUE(review->user);
    EXPECT_EQ(review->user->display_name, QStringLiteral("林妈妈"));
    EXPECT_EQ(review->user->detail_url, QStringLiteral("https://web.test/u/1"));
    EXPECT_EQ(review->photoUrls(),
        (QStringList{
            QStringLiteral("https://img.test/1.png"), QStringLiteral("https://img.test/2.png")}));
    EXPECT_TRUE(review->if_can_delete);
    EXPECT_FALSE(review->if_can_reply);
    // Four elements go in and three come out. Only something that is no object is dropped, an
    // unknown type is left for the caller to judge.
    ASSERT_EQ(review->additional.size(), 3) << "type 5 is kept, the text element is not";
    EXPECT_EQ(review->additional.at(0)->typeValue(), AdditionalModel::kFollowUpType);
    EXPECT_EQ(review->additional.at(1)->typeValue(), 5);
    // This type came as the text "3" and the first one as the number 1. typeValue() gives a number
    // for both.
    EXPECT_EQ(review->additional.at(2)->typeValue(), AdditionalModel::kInstitutionReplyType);

    const CommentModelPtr lone = list->at(1);
    // This review has a text where the student belongs and a single object where the follow-ups
    // need a list. Each reads as absent, and the review itself is kept.
    EXPECT_FALSE(lone->user) << "no student object: no student";
    EXPECT_TRUE(lone->additional.isEmpty());
    EXPECT_TRUE(lone->photoUrls().isEmpty());

    // No value at all, or an object in place of the list, gives no result, which callers can tell
    // from a list that is merely empty.
    EXPECT_FALSE(CommentModel::initWithNSArrayDic(sys::Value()));
    EXPECT_FALSE(CommentModel::initWithNSArrayDic(sys::Json::parse(R"({"a": 1})")));
    const auto classes = CommentModel::modelContainerPropertyGenericClass();
    // Maps a nested member's name to the function that describes the fields of its type.
    EXPECT_EQ(classes.value(QStringLiteral("user")), &ComUser::fields);
    EXPECT_EQ(classes.value(QStringLiteral("additional")), &AdditionalModel::fields);
}

// The reply is added after the entries already there, and the model is given a new list while the
// entries themselves are shared with the old one.
TEST(CommentModelTest, AReplyReplacesTheEntriesAndEndsReplying)
{
    const CommentModelPtr model
        = commentFromJson(R"({"if_can_reply": 1, "additional": [{"info": "追评", "type": 1}]})");
    ASSERT_TRUE(model);
    // Keeps the list as it was before the reply. Had the model changed its entries in place, this
    // one would grow to 2 as well.
    const QList<AdditionalModelPtr> before = model->additional;
    model->addInstitutionReply(QStringLiteral("感谢您的评价"));
    EXPECT_FALSE(model->if_can_reply);
    ASSERT_EQ(model->additional.size(), 2);
    EXPECT_EQ(model->additional.first(), before.first());
    EXPECT_EQ(model->additional.last()->info, QStringLiteral("感谢您的评价"));
    // Stored as text like a type read from the server, so typeValue() treats both the same.
    EXPECT_EQ(model->additional.last()->type, QStringLiteral("3"));
    EXPECT_EQ(before.size(), 1) << "a list handed out earlier is not changed";
}

}  // namespace
