// The local platform server's review reply and service telephone: one reply per review, and
// the one stored telephone text read and written by type.
#include "api/PlatformServerTestSupport.h"
#include "server/core/Commands.h"

#include <gtest/gtest.h>

using namespace platformserver;

namespace {

class PlatformServerReviewTest : public platformtest::PlatformServerFixture { };

TEST_F(PlatformServerReviewTest, AReviewTakesOneReplyOfFifteenTo500Characters)
{
    const QString path = QStringLiteral("/service/repStuComment.do");
    // 21 characters, well inside the limits, though 63 bytes in UTF-8.
    const std::string reply = "感谢您的认可，我们会继续努力上好每一节课！";
    // Aimed at review 1 while it is still unanswered. Had this request stored its reply, the
    // "first reply" case below would be refused.
    const sys::DictionaryPtr refused
        = signedPost(path, QString(), {{"comment_id", "1"}, {"info", reply}});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->value("code").toInt(), 0) << "no session, no reply";

    const QString token = signIn();
    // A review that arrives later is named by its own comment id, not by its record's id.
    const qint64 later
        = addReview(_server->store(), QStringLiteral("林妈妈"), QStringLiteral("老师很用心"));
    ASSERT_GT(later, 0);
    // The platform's notices tell of it, with the link to the review list.
    const sys::ArrayPtr notices
        = dataOf(QStringLiteral("/app/im/getSysMsg.do"), token, {{"eid", "0"}})["list"].array();
    ASSERT_TRUE(notices && notices->count() > 0);
    // The review's notice is expected at the head of the list, so another notice made between
    // addReview and this read could take its place and fail these checks.
    EXPECT_EQ(notices->at(0)["ext_type"].toString(), QStringLiteral("评论"));
    EXPECT_EQ(
        notices->at(0)["ext_url"].toString(), QStringLiteral("nuvoorg://open?a=comment_list"));
    EXPECT_TRUE(notices->at(0)["msg"].toString().contains(QStringLiteral("老师很用心")));
    const std::string laterId
        = _server->store()
              .record(Store::kSeedInstitution, QStringLiteral("comments"), later)
              ->value("comment_id")
              .toString()
              .toStdString();
    const struct {
        const char *name;
        std::string id;
        std::string info;
        qint64 code;
    } cases[] = {
        {"too short", "1", "谢谢", 400},
        {"too long", "1", std::string(501, 'a'), 400},
        {"unknown review", "999", reply, 404},
        {"no review named", "", reply, 404},
        {"already answered", "3", reply, 400},
        {"first reply", "1", reply, 0},
        {"second reply", "1", reply, 400},
        {"a later review", laterId, reply, 0},
        {"its record id names no review", std::to_string(later), reply, 404},
    };
    // The cases share one store and run in order. Both wrong lengths are tried on review 1 before
    // its first reply, so their 400 can't come from an earlier answer; the second reply, of a
    // valid length, is refused because the first was kept.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const sys::DictionaryPtr answer
            = signedPost(path, token, {{"comment_id", c.id}, {"info", c.info}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), c.code)
            << qPrintable(sys::Value(answer).description());
    }
    const sys::DictionaryPtr review
        = _server->store().record(Store::kSeedInstitution, QStringLiteral("comments"), 1);
    ASSERT_TRUE(review);
    EXPECT_FALSE(review->value("if_can_reply").toBool());
    const sys::ArrayPtr entries = review->value("additional").array();
    ASSERT_TRUE(entries);
    // One entry holding the accepted text shows that neither the wrong lengths nor the second
    // reply left anything behind.
    ASSERT_EQ(entries->count(), 1);
    EXPECT_EQ(entries->at(0)["type"].toInt(), 3);
    EXPECT_EQ(entries->at(0)["info"].toString(), QString::fromStdString(reply));
}

TEST_F(PlatformServerReviewTest, TheTelephoneIsReadAndWrittenAsOneText)
{
    const QString path = QStringLiteral("/app/auth/mobile.do");
    const QString token = signIn();
    // Type 1 reads and type 2 writes. The fallback text keeps a missing answer from passing as an
    // empty telephone, which is a valid value here.
    const auto read = [&] {
        const sys::DictionaryPtr answer = signedPost(path, token, {{"mobileOptType", "1"}});
        return answer ? answer->value("data")["mobile"].toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(read(), QString(""));
    const struct {
        std::string type;
        std::string mobile;
        qint64 code;
    } writes[] = {
        {"2", "0571-88886666", 0},
        {"2", "0571 8888", 400},
        {"2", "123456789012345678901", 400},
        {"3", "1", 400},
    };
    // The valid number goes first so that the refused writes have something to overwrite: one with
    // a space, one of 21 digits, and one with a type that is neither read nor write.
    for (const auto &w : writes) {
        SCOPED_TRACE(w.mobile);
        const sys::DictionaryPtr answer
            = signedPost(path, token, {{"mobileOptType", w.type}, {"mobile", w.mobile}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), w.code);
    }
    EXPECT_EQ(read(), QStringLiteral("0571-88886666")) << "refused writes change nothing";
    // An empty text is accepted and clears the stored number, unlike the malformed ones above.
    ASSERT_EQ(
        signedPost(path, token, {{"mobileOptType", "2"}, {"mobile", ""}})->value("code").toInt(),
        0);
    EXPECT_EQ(read(), QString(""));
}

}  // namespace
