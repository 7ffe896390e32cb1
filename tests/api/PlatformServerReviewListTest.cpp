// The local platform server's review list: pages by tag with the summary and the mark of the
// newest review, and the deletion of invited reviews only.
#include "api/PlatformServerTestSupport.h"

#include <gtest/gtest.h>

using namespace platformserver;

namespace {

class PlatformServerReviewListTest : public platformtest::PlatformServerFixture { };

// The five comments of a fresh store fit on one page, so has_more is 0 and page 2 is empty.
// Nothing here writes, so the counts hold throughout.
TEST_F(PlatformServerReviewListTest, PagesByTagWithTheSummary)
{
    const QString path = QStringLiteral("/service/getCommentContent.do");
    const QString token = signIn();
    // Hands back only the answer's data, or a null pointer when no answer came, so a caller that
    // needs the code posts for itself.
    const auto page = [&](const std::string &type, const std::string &cursor) {
        const sys::DictionaryPtr answer
            = signedPost(path, token, {{"type", type}, {"next_cursor", cursor}});
        return answer ? answer->value("data").dictionary() : sys::DictionaryPtr();
    };
    const sys::DictionaryPtr all = page("0", "1");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->value("comment_list").array()->count(), 5);
    EXPECT_EQ(all->value("has_more").toInt(), 0);
    EXPECT_EQ(all->value("pre_time").toString(), QStringLiteral("2026-11-15 09:12"));
    const sys::DictionaryPtr addition = all->value("addition").dictionary();
    ASSERT_TRUE(addition);
    EXPECT_EQ(addition->value("total").toInt(), 5);
    EXPECT_EQ(addition->value("face_type")["great"].toInt(), 4);
    EXPECT_EQ(addition->value("face_type")["middle"].toInt(), 1);
    const sys::ArrayPtr tags = all->value("navigation").array();
    ASSERT_TRUE(tags);
    ASSERT_GE(tags->count(), 2);
    EXPECT_EQ(tags->at(0)["type"].toInt(), 0);

    const struct {
        std::string type;
        qint64 count;
    } filters[] = {{"1", 4}, {"2", 1}, {"3", 0}, {"4", 3}};
    // Types 1 and 2 match the summary's 4 great and 1 middle. With type 4's three, the counts add
    // up to 8 over 5 reviews, so one review can appear under several types. Type 3 matches none
    // and must still answer with an empty list.
    for (const auto &f : filters) {
        SCOPED_TRACE(f.type);
        const sys::DictionaryPtr data = page(f.type, "1");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->value("comment_list").array()->count(), f.count);
    }
    EXPECT_EQ(page("0", "2")->value("comment_list").array()->count(), 0) << "past the end";
    const sys::DictionaryPtr unknown
        = signedPost(path, token, {{"type", "99"}, {"next_cursor", "1"}});
    EXPECT_NE(unknown->value("code").toInt(), 0);
}

TEST_F(PlatformServerReviewListTest, OnlyInvitedReviewsAreDeleted)
{
    const QString path = QStringLiteral("/service/delInviteComment.do");
    // Sent before signing in, at the very review that is deleted below: its later code 0 shows
    // that this refusal left it in place.
    EXPECT_NE(signedPost(path, QString(), {{"comment_id", "4"}})->value("code").toInt(), 0)
        << "no session, no deletion";
    const QString token = signIn();
    const struct {
        std::string id;
        qint64 code;
    } cases[] = {{"1", 400}, {"999", 404}, {"4", 0}, {"4", 404}};
    // The order matters: the first request for 4 removes it, so the second gets the 404 of an id
    // that never existed. Review 1 exists but is refused with 400.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(signedPost(path, token, {{"comment_id", c.id}})->value("code").toInt(), c.code);
    }
    EXPECT_FALSE(_server->store().record(Store::kSeedInstitution, QStringLiteral("comments"), 4));
    EXPECT_TRUE(_server->store().record(Store::kSeedInstitution, QStringLiteral("comments"), 1));
}

}  // namespace
