// The institution's teachers on the local platform server, through the app's own calls: the
// seeded list with its two recommended teachers, the recommended list by cursor, and adding,
// removing (by the teacher's or the recommendation's id) and reordering, which last.
#include "api/APIInstitutionWrapper.h"
#include "api/PlatformServerTestSupport.h"

using namespace platformserver;
using namespace platformtest;

namespace {

class PlatformServerTeacherTest : public PlatformServerFixture {
protected:
    ServerOutcome call(const std::function<void(APISuccessBlock, APIFailureBlock)> &send)
    {
        ServerOutcome o;
        send(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        return o;
    }
    ServerOutcome teachers()
    {
        return call([this](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::getTeacherListSuccess(std::move(s), std::move(f), &_context);
        });
    }
    ServerOutcome page(const QString &cursor)
    {
        return call([this, &cursor](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::POSTHttp(QStringLiteral("/app/teacher/recommend/list.do"),
                sys::Dictionary::create({{"next_cursor", cursor}}), std::move(s), std::move(f),
                &_context);
        });
    }
    using Change = void (*)(const QString &, APISuccessBlock, APIFailureBlock, QObject *);
    ServerOutcome change(Change operation, const QString &ids)
    {
        return call([this, operation, &ids](APISuccessBlock s, APIFailureBlock f) {
            operation(ids, std::move(s), std::move(f), &_context);
        });
    }
    // The recommended list's teacher ids in home-page order.
    // A field of every row of the recommended list's first page, in home-page order.
    QStringList recommended(const char *key)
    {
        QStringList values;
        const ServerOutcome o = page(QStringLiteral("1"));
        if (const sys::ArrayPtr rows = o.data["list"].array()) {
            for (const sys::Value &row : rows->items())
                values << row[QString::fromLatin1(key)].toString();
        }
        return values;
    }
};

TEST_F(PlatformServerTeacherTest, TheSeedHasEightTeachersTwoOfThemRecommended)
{
    signIn();
    const ServerOutcome o = teachers();
    ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
    const sys::ArrayPtr list = o.data["list"].array();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 8);
    QStringList recommended;
    for (const sys::Value &t : list->items()) {
        EXPECT_FALSE(t["teacherName"].toString().isEmpty());
        EXPECT_TRUE(t["avatar"].toString().startsWith(_server->baseUrl() + "/images/"));
        EXPECT_TRUE(t["teacherHomepageUrl"].toString().startsWith(_server->baseUrl()));
        EXPECT_TRUE(t["teacherUrl"].toString().endsWith("/edit"));
        if (t["isRecommend"].toBool())
            recommended << t["teacherId"].toString();
    }
    EXPECT_EQ(recommended, (QStringList{"3002", "3005"}));

    const ServerOutcome first = page(QStringLiteral("1"));
    ASSERT_TRUE(first.succeeded);
    EXPECT_EQ(first.data["list"].array()->count(), 2);
    EXPECT_EQ(first.data["has_more"].toInt(), 0);
    EXPECT_EQ(first.data["list"].array()->at(0)["name"].toString(), QStringLiteral("林子航"));
    const ServerOutcome second = page(QStringLiteral("2"));
    ASSERT_TRUE(second.succeeded);
    // The app's reply reading drops an empty array.
    EXPECT_TRUE(second.data["list"].isNothing());
}

TEST_F(PlatformServerTeacherTest, AddRemoveAndOrderChangeTheRecommendedList)
{
    signIn();
    ASSERT_TRUE(
        change(&APIInstitutionWrapper::addRecommendTeacherWithTeacherIds, "3001,3007").succeeded);
    EXPECT_EQ(recommended("user_id"), (QStringList{"3002", "3005", "3001", "3007"}));
    // Adding one already recommended changes nothing; an unknown teacher is refused.
    ASSERT_TRUE(
        change(&APIInstitutionWrapper::addRecommendTeacherWithTeacherIds, "3002").succeeded);
    EXPECT_EQ(recommended("user_id").size(), 4);
    EXPECT_FALSE(
        change(&APIInstitutionWrapper::addRecommendTeacherWithTeacherIds, "9999").succeeded);
    EXPECT_FALSE(
        change(&APIInstitutionWrapper::addRecommendTeacherWithTeacherIds, "1 OR 1=1").succeeded);

    QStringList ids = recommended("id");
    ASSERT_EQ(ids.size(), 4);
    const QStringList reordered{ids[3], ids[0], ids[2], ids[1]};
    ASSERT_TRUE(
        change(&APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds, reordered.join(','))
            .succeeded);
    EXPECT_EQ(recommended("user_id"), (QStringList{"3007", "3002", "3001", "3005"}));
    // An order that leaves a row out or names one twice is refused.
    EXPECT_FALSE(change(&APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds,
        QStringList{ids[0], ids[0], ids[1], ids[2]}.join(','))
                     .succeeded);
    EXPECT_FALSE(change(&APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds,
        QStringList{ids[0], ids[1]}.join(','))
                     .succeeded);

    // The teachers screen removes by the teacher's id, the recommended list by the row's.
    ASSERT_TRUE(
        change(&APIInstitutionWrapper::delRecommendTeacherWithTeacherIds, "3002").succeeded);
    ASSERT_TRUE(
        change(&APIInstitutionWrapper::delRecommendTeacherWithTeacherIds, ids[3]).succeeded);
    EXPECT_EQ(recommended("user_id"), (QStringList{"3001", "3005"}));
    EXPECT_FALSE(
        change(&APIInstitutionWrapper::delRecommendTeacherWithTeacherIds, "3002").succeeded);
    QStringList flags;
    // Held here: a loop over the view of a temporary array would read freed elements.
    const sys::ArrayPtr list = teachers().data["list"].array();
    ASSERT_TRUE(list);
    for (const sys::Value &t : list->items()) {
        if (t["isRecommend"].toBool())
            flags << t["teacherId"].toString();
    }
    EXPECT_EQ(flags, (QStringList{"3001", "3005"}));
}

}  // namespace
