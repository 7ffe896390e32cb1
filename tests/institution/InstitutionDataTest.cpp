// The institution's data pieces: the album's photo list, the float comparisons and the
// teacher row models.
#include "api/NSDictionaryModelArray.h"
#include "api/ZQListData.h"
#include "institution/AllTeacherListModel.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/MyPhotoList.h"
#include "institution/ZQFloatCompare.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"

#include <vector>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using testsupport::RecordedRequest;
using testsupport::Reply;

class InstitutionDataTest : public InstitutionFixture {
protected:
    // Wraps the data in an accepting answer. Calling it again changes what the next refresh gets.
    void answerPhotos(const QByteArray &data)
    {
        server.routeReply("POST", MyPhotoList::kPhotoListPath, Reply::json(okAnswer(data)));
    }
    // Turns the list's callback into a return value. The callback writes to locals by reference,
    // so the function waits for it before they go out of scope.
    qint64 refreshed(MyPhotoList &list)
    {
        // A value no test expects, so a callback that never came isn't read as the 0 of a success.
        qint64 error = -999;
        bool done = false;
        list.refresh(&context, [&](ZQListData *, qint64 e, qint64, const sys::Value &) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }));
        return error;
    }
    // Numbers start at 1, so the photo at index 1 has id 2 and url "u2". A count of 0 gives an
    // empty array.
    static QByteArray photos(int count)
    {
        QByteArray json = "[";
        for (int i = 1; i <= count; ++i) {
            json += (i > 1 ? "," : "") + QByteArray(R"({"id": )") + QByteArray::number(i)
                + R"(, "url": "u)" + QByteArray::number(i) + R"(", "audit_failed": 0})";
        }
        return json + "]";
    }
};

TEST_F(InstitutionDataTest, ThePhotoListPostsNothingAndKeepsTheAlbumLimits)
{
    // Ten photos and no "has_more": more pages are implied; no "additional": the limits are
    // read from "data" itself.
    answerPhotos(R"({"list": )" + photos(10) + R"(, "max_count": 30,
        "number_displayed_on_home": 3})");
    MyPhotoList list;
    EXPECT_EQ(list.getCacheKey(), QStringLiteral("MyPhotoList"));
    ASSERT_EQ(refreshed(list), 0);
    const RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.path, MyPhotoList::kPhotoListPath);
    // A first page has no cursor to continue from, so the field is empty.
    EXPECT_TRUE(sent.formField(QStringLiteral("next_cursor")).isEmpty());
    EXPECT_EQ(list.list()->count(), 10);
    EXPECT_TRUE(list.hasMore());
    EXPECT_EQ(list.mAdditional()["max_count"].toInt(), 30);
    EXPECT_EQ(list.mAdditional()["number_displayed_on_home"].toInt(), 3);

    // A list made later holds the stored answer at once, limits included.
    sys::FileWriteQueue::shared().drain();
    {
        // The queued write was drained first, since the stored answer is read back here. No
        // refresh is made, so what this list holds can only come from the store.
        MyPhotoList cached;
        EXPECT_EQ(cached.list()->count(), 10);
        EXPECT_EQ(cached.mAdditional()["max_count"].toInt(), 30);
    }

    // With "additional" its object holds the limits.
    answerPhotos(R"({"list": )" + photos(2) + R"(, "has_more": false,
        "additional": {"max_count": 50, "number_displayed_on_home": 4}, "max_count": 9})");
    // The same list is refreshed a second time: its ten photos are replaced by the two new ones,
    // not joined by them.
    ASSERT_EQ(refreshed(list), 0);
    EXPECT_EQ(list.list()->count(), 2);
    EXPECT_FALSE(list.hasMore());
    // 50 from "additional" is taken, and the 9 that stands beside it in the data is passed over.
    EXPECT_EQ(list.mAdditional()["max_count"].toInt(), 50);
    EXPECT_EQ(list.mAdditional()["number_displayed_on_home"].toInt(), 4);
    EXPECT_EQ(list.list()->at(1)["url"].toString(), QStringLiteral("u2"));
}

TEST_F(InstitutionDataTest, FloatsCompareWithinTheEpsilonInSinglePrecision)
{
    struct Case {
        const char *name;
        bool result;
        bool expected;
    };
    // The float comparisons allow a difference of 2^-23, about 0.00000012. Near 1.0 that is one
    // step between neighbouring floats: 1.00000005 rounds to 1.0 itself, while 1.0000003 lands
    // three steps away and is unequal. The pair 0.1 and 0.1000001 differs by about 0.0000001, so
    // it is equal for the float comparison but not for the double one, whose tolerance is
    // narrower.
    const Case cases[] = {
        {"double 0.1 vs 0.1000001", ZQFloatCompare::doubleIsEqualNumber1(0.1f, 0.1000001f), false},
        {"double equal", ZQFloatCompare::doubleIsEqualNumber1(0.85f, 0.85f), true},
        {"float 1.0 vs 1.00000005", ZQFloatCompare::floatIsEqualNumber1(1.0f, 1.00000005f), true},
        {"float 1.0 vs 1.0000003", ZQFloatCompare::floatIsEqualNumber1(1.0f, 1.0000003f), false},
        // Two floats apart, well within 2^-23.
        {"float 0.1 vs 0.1000001", ZQFloatCompare::floatIsEqualNumber1(0.1f, 0.1000001f), true},
        {"CGFloat 0 vs alpha 0", ZQFloatCompare::CGFloatIsEqualNumber1(0.0, 0.0f), true},
        {"CGFloat 0 vs alpha 1", ZQFloatCompare::CGFloatIsEqualNumber1(0.0, 1.0f), false},
        // Narrowed first: a double difference below single precision vanishes.
        {"CGFloat narrowed", ZQFloatCompare::CGFloatIsEqualNumber1(1.00000001, 1.0f), true},
    };
    // Results were worked out while the table was filled, so one failing case doesn't keep the
    // others from being reported.
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST_F(InstitutionDataTest, TeacherRowsReadIdsAsTextAndTimesInWholeSeconds)
{
    // The first row has its ids as numbers, one too large for 32 bits, and the second has them as
    // text. The second also leaves out most keys, to show what a row holds without them.
    const sys::Value answer = sys::Json::parse(R"({"list": [
        {"teacherId": 1234567890123, "teacherNumber": 88001, "teacherName": "王老师",
         "mobile": "13800000002", "avatar": "a.png", "summary": "钢琴十年",
         "teacherHomepageUrl": "home", "teacherUrl": "edit", "deliverCoursesCount": 4,
         "commentCount": 12, "createTime": 1700000000999, "isRecommend": 1},
        {"teacherId": "T-77", "teacherNumber": "0012", "createTime": 1700000000000}
    ]})");
    const sys::ArrayPtr rows
        = NSDictionaryModelArray::arrayValueForKey<AllTeacherListModel>(answer, "list");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->count(), 2);
    const auto first = rows->at(0).objectAs<AllTeacherListModel>();
    const auto second = rows->at(1).objectAs<AllTeacherListModel>();
    // Fatal, as both rows are dereferenced from here on.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->teacherId, QStringLiteral("1234567890123"));
    EXPECT_EQ(first->teacherNumber, QStringLiteral("88001"));
    EXPECT_EQ(first->name, QStringLiteral("王老师"));
    EXPECT_EQ(first->mobile, QStringLiteral("13800000002"));
    EXPECT_EQ(first->avatarUrl, QStringLiteral("a.png"));
    EXPECT_EQ(first->summary, QStringLiteral("钢琴十年"));
    EXPECT_EQ(first->homeUrl, QStringLiteral("home"));
    EXPECT_EQ(first->editUrl, QStringLiteral("edit"));
    EXPECT_EQ(first->courseNum, 4);
    EXPECT_EQ(first->commentNum, 12);
    // Milliseconds are divided by 1000 without rounding: 1700000000999 gives 1700000000, the same
    // as the second row's even value.
    EXPECT_DOUBLE_EQ(first->createDate, 1700000000) << "the 999 milliseconds are dropped";
    EXPECT_TRUE(first->isRecommend);
    EXPECT_EQ(second->teacherId, QStringLiteral("T-77"));
    // The leading zeros survive because the text never passes through a number, which would leave
    // 12.
    EXPECT_EQ(second->teacherNumber, QStringLiteral("0012")) << "a text stays as it is";
    EXPECT_DOUBLE_EQ(second->createDate, 1700000000);
    // A missing flag reads as false.
    EXPECT_FALSE(second->isRecommend);

    const sys::ArrayPtr recommended
        = NSDictionaryModelArray::arrayValueForKey<RecommendTeacherListModel>(
            sys::Json::parse(R"({"list": [{"user_id": 501, "id": 9,
            "photo": "p.png", "name": "李老师", "commentCount": 3, "createTime": 1999}]})"),
            "list");
    ASSERT_TRUE(recommended && recommended->count() == 1);
    const auto row = recommended->at(0).objectAs<RecommendTeacherListModel>();
    ASSERT_TRUE(row);
    // This model takes the teacher from "user_id" and keeps "id" apart as the id for deleting. The
    // values 501 and 9 differ, so a mix-up of the two would show.
    EXPECT_EQ(row->teacherId, QStringLiteral("501"));
    EXPECT_EQ(row->deleteId, QStringLiteral("9"));
    EXPECT_EQ(row->avaterUrl, QStringLiteral("p.png"));
    EXPECT_EQ(row->commentCount, 3);
    // 1999 milliseconds are 1 whole second; rounding would have given 2.
    EXPECT_DOUBLE_EQ(row->createDate, 1);
}

}  // namespace
