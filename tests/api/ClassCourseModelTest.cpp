// The class-course record: its fields by name, and the status, type and price texts every
// class-course screen shows.
#include "api/ZQCourseModel.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// Wraps one object in an array, the form initWithNSArrayDic() takes. Returns null unless exactly
// one record comes out, so callers must check before they use it.
ZQCourseModelPtr classCourse(const QByteArray &json)
{
    const auto list = ZQCourseModel::initWithNSArrayDic(sys::Json::parse("[" + json + "]"));
    return list && list->size() == 1 ? list->front() : nullptr;
}

struct StatusCase {
    const char *json;
    QString text;
    bool rejected;
};

class ClassCourseStatus : public ::testing::TestWithParam<StatusCase> { };

TEST_P(ClassCourseStatus, ReadsTheEnrolmentStateThenTheReview)
{
    const StatusCase c = GetParam();
    const ZQCourseModelPtr course = classCourse(c.json);
    // Ends the test on a null record, which the lines below would dereference.
    ASSERT_TRUE(course) << c.json;
    EXPECT_EQ(course->statusText(), c.text) << c.json;
    EXPECT_EQ(course->isStatusRejected(), c.rejected) << c.json;
}

// Status 2, 3, 4, 7 and 14 have texts of their own, and the review does not change them: status 4
// with auditStatus 2 still reads as full and not rejected. Status 8 goes on to auditStatus, where
// 2 is the rejected case, 4 means editing, 3 gives an empty text and a missing value reads as
// under review. Status 5 and a missing status, both without auditStatus here, read as under review
// too.
INSTANTIATE_TEST_SUITE_P(States, ClassCourseStatus,
    ::testing::Values(StatusCase{R"({"status": 2})", "正在招生", false},
        StatusCase{R"({"status": "3"})", "暂停招生", false},
        StatusCase{R"({"status": 4, "auditStatus": 2})", "已报满", false},
        StatusCase{R"({"status": 7})", "已删除", false},
        StatusCase{R"({"status": 14})", "已下架", false},
        StatusCase{R"({"status": 8})", "审核中", false},
        StatusCase{R"({"status": 8, "auditStatus": 2})", "审核未通过", true},
        StatusCase{R"({"status": 8, "auditStatus": 4})", "编辑中", false},
        StatusCase{R"({"status": 8, "auditStatus": 3})", "", false},
        StatusCase{R"({"status": 5})", "审核中", false}, StatusCase{R"({})", "审核中", false}));

struct LookCase {
    const char *json;
    QString type;
    QString price;
};

class ClassCourseLook : public ::testing::TestWithParam<LookCase> { };

TEST_P(ClassCourseLook, ShowsTheTypeWordsAndTheExactPrice)
{
    const LookCase c = GetParam();
    const ZQCourseModelPtr course = classCourse(c.json);
    ASSERT_TRUE(course) << c.json;
    EXPECT_EQ(course->typeText(), c.type) << c.json;
    EXPECT_EQ(course->priceText(), c.price) << c.json;
}

// Only lessonWay 2 gives the live-lesson words here; 4 and a missing value both read as offline.
// classType 11 means one-to-one, as number or as text, and a missing one reads as a group class. A
// price that is missing or cannot be read shows as 0.00, unlike Amount::display(), which shows
// "--". 254.745 rounds up to 254.75.
INSTANTIATE_TEST_SUITE_P(Rows, ClassCourseLook,
    ::testing::Values(
        LookCase{R"({"lessonWay": 2, "price": "12.5"})", "班课    |    直播课", "￥12.50"},
        LookCase{R"({"lessonWay": 4, "classType": 11, "price": 12.5})", "1对1    |    线下课",
            "￥12.50"},
        LookCase{R"({"classType": "11", "price": "abc"})", "1对1    |    线下课", "￥0.00"},
        LookCase{R"({"price": "254.745"})", "班课    |    线下课", "￥254.75"},
        LookCase{R"({})", "班课    |    线下课", "￥0.00"}));

TEST(ClassCourseRecords, MapEveryFieldByNameInTheArraysOrder)
{
    // Some values come in the other form on purpose: courseNumber is a number read as text, and
    // studentCount is text read as a number. The bare 7 is no record and is skipped, so three
    // entries give two records and "second" moves up to index 1.
    const auto list = ZQCourseModel::initWithNSArrayDic(sys::Json::parse(R"([
        {"className": "周六钢琴班", "courseName": "钢琴", "courseNumber": 9001,
         "definedNumber": "D-1", "price": "99", "planStudent": 12, "studentCount": "5",
         "classType": 12, "lessonWay": 1, "status": 2, "auditStatus": 0,
         "pothoUrl": "https://img/p.png", "courseQrCode": "https://qr",
         "courseDetailUrl": "https://detail"},
        7,
        {"className": "second"}])"));
    ASSERT_TRUE(list);
    // Guards the access to front() and at(1) below.
    ASSERT_EQ(list->size(), 2);
    const ZQCourseModelPtr first = list->front();
    EXPECT_EQ(first->className, QStringLiteral("周六钢琴班"));
    EXPECT_EQ(first->courseNumber, QStringLiteral("9001"));
    EXPECT_EQ(first->definedNumber, QStringLiteral("D-1"));
    EXPECT_EQ(first->planStudent, 12);
    EXPECT_EQ(first->studentCount, 5);
    EXPECT_EQ(first->pothoUrl, QStringLiteral("https://img/p.png"));
    EXPECT_EQ(first->courseQrCode, QStringLiteral("https://qr"));
    EXPECT_EQ(first->courseDetailUrl, QStringLiteral("https://detail"));
    EXPECT_EQ(list->at(1)->className, QStringLiteral("second"));
    // A text field missing from the JSON stays null and does not become an empty string.
    EXPECT_TRUE(list->at(1)->courseName.isNull());
    // The top level must itself be an array; an object gives no list, even when it holds one.
    EXPECT_FALSE(ZQCourseModel::initWithNSArrayDic(sys::Json::parse(R"({"list": []})")));
}

}  // namespace
