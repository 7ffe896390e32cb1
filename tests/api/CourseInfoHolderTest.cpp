// The course and teacher settings: how an answer maps, and the holder never handing out null.
#include "api/ModelManager.h"
#include "api/TeacherCourseInfoModel.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// Fragments are allowed so that a bare text, null or number parses as a document of its own. The
// last test needs such values to reach fromAnswer().
sys::Value parsed(const char *json)
{
    return sys::Json::parse(QByteArray(json), {.allowFragments = true});
}

class CourseInfoHolderTest : public ::testing::Test {
protected:
    // The holder is shared by the whole process, so a model left by one test would be the starting
    // state of the next. Null puts back the state in which the holder makes an empty model on
    // demand.
    void TearDown() override { ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr); }
};

TEST_F(CourseInfoHolderTest, BeforeAnyAnswerTheHolderGivesAnEmptyModelAndKeepsIt)
{
    ModelManager &holder = ModelManager::defaultManager();
    const TeacherCourseInfoModelPtr first = holder.teacherCourseInfoModel();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isInWhiteList);
    EXPECT_EQ(first->courseCount, 0);
    EXPECT_TRUE(first->teacherEditUrl.isNull());
    EXPECT_TRUE(first->courseQRs.isNull());
    // Asking again must give the same object; a getter that built a new model on every call would
    // pass all the checks above.
    EXPECT_EQ(holder.teacherCourseInfoModel(), first);

    holder.setTeacherCourseInfoModel(nullptr);
    const TeacherCourseInfoModelPtr fresh = holder.teacherCourseInfoModel();
    ASSERT_NE(fresh, nullptr);
    // Setting null drops the held model, and the next call makes another one instead of bringing
    // the first back.
    EXPECT_NE(fresh, first);
    EXPECT_FALSE(fresh->isInWhiteList);
}

TEST_F(CourseInfoHolderTest, AnAnswerMapsWithNumbersAsTextAndIsHeldUntilReplaced)
{
    // auth counts as set for both 1 and true. Counts may come as numbers or as text, so "12" gives
    // 12, and a missing count gives 0.
    const struct {
        const char *json;
        bool whiteList;
        qint64 courses;
        qint64 teachers;
    } cases[] = {
        {R"({"auth": 1, "cCount": "12", "tCount": 3})", true, 12, 3},
        {R"({"auth": true, "cCount": 0})", true, 0, 0},
        {R"({"auth": 0, "cCount": 5, "tCount": "7"})", false, 5, 7},
        {R"({})", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const TeacherCourseInfoModelPtr model = TeacherCourseInfoModel::fromAnswer(parsed(c.json));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->isInWhiteList, c.whiteList);
        EXPECT_EQ(model->courseCount, c.courses);
        EXPECT_EQ(model->teacherCount, c.teachers);
    }

    const TeacherCourseInfoModelPtr model = TeacherCourseInfoModel::fromAnswer(
        parsed(R"({"auth": 1, "teacherEditUrl": "https://h/t/edit", "courseEditUrl":
            "https://h/c/edit", "courseQRs": "https://h/qr", "teacherUrl": "https://h/t",
            "courseUrl": "https://h/c"})"));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isInWhiteList);
    EXPECT_EQ(model->teacherEditUrl, QStringLiteral("https://h/t/edit"));
    EXPECT_EQ(model->courseEditUrl, QStringLiteral("https://h/c/edit"));
    EXPECT_EQ(model->courseQRs, QStringLiteral("https://h/qr"));
    EXPECT_EQ(model->teacherUrl, QStringLiteral("https://h/t"));
    EXPECT_EQ(model->courseUrl, QStringLiteral("https://h/c"));

    ModelManager::defaultManager().setTeacherCourseInfoModel(model);
    // Compares pointers: the holder hands back the very model it was given, not an equal one.
    EXPECT_EQ(ModelManager::defaultManager().teacherCourseInfoModel(), model);
}

TEST_F(CourseInfoHolderTest, AnAnswerThatIsNoObjectMapsToNothing)
{
    // All four parse without error but are no objects, and the result is null. An empty object is
    // different: it gives a model with default values, as the table above shows.
    for (const char *json : {"[]", "\"auth\"", "null", "3"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(TeacherCourseInfoModel::fromAnswer(parsed(json)), nullptr);
    }
}

}  // namespace
