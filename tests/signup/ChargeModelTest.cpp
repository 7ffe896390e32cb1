// The lesson way codes and the fee the form proposes: exact amounts, capped by the limit.
#include "framework/ZQParamsObject.h"
#include "signup/FacePayViewController.h"
#include "signup/LessonWayExchangeModel.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// Matching is exact and case-sensitive: "Online", an unknown word and an empty code all fall back
// to type 1, the same result as "discuss".
TEST(ChargeModelTest, LessonWayCodesTypesAndNames)
{
    struct Case {
        const char *code;
        quint64 type;
        const char *name;
    };
    const Case cases[] = {
        {"discuss", 1, "协商地点"},
        {"online", 2, "在线授课"},
        {"student", 4, "学生上门"},
        {"teacher", 8, "老师上门"},
        {"", 1, "协商地点"},
        {"Online", 1, "协商地点"},
        {"boat", 1, "协商地点"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(
            LessonWayExchangeModel::lessonWayTypeWithString(QString::fromUtf8(c.code)), c.type);
        EXPECT_EQ(LessonWayExchangeModel::lessonNameWithString(QString::fromUtf8(c.code)),
            QString::fromUtf8(c.name));
    }
    // The types are powers of two, but a name belongs to a single one: 3, which is 1 and 2
    // together, gets the fallback name just as 0 and 16 do.
    for (quint64 other : {0ULL, 3ULL, 16ULL})
        EXPECT_EQ(
            LessonWayExchangeModel::lessonNameWithLessonType(other), QStringLiteral("协商地点"));
}

// The fee is the price of the lesson way times the hours, cut down to the limit. A way without a
// price, or a course without any, counts as 100 an hour: "student" for 1.5 hours gives 150,
// although "online" is priced at 80.
TEST(ChargeModelTest, FeeOfACourseIsExactAndCapped)
{
    struct Case {
        const char *course;
        const char *way;
        const char *hours;
        qint64 limit;
        // Null means that no fee may be proposed.
        const char *fee;
    };
    // The three teacher rows surround the limit of 1000: 250 times 4 meets it exactly, while 300
    // times 4 is 1200 and 300 times 6 is 1800, and both are cut to 1000. 99.9 times 0.5 must be
    // exactly 49.95, and a price written as the string "88.8" counts like a number, giving 266.4
    // for three hours.
    const Case cases[] = {
        {R"({"price": {"online": 80, "discuss": 100}})", "online", "1", 1000, "80"},
        {R"({"price": {"online": 80, "discuss": 100}})", "discuss", "1", 1000, "100"},
        {R"({"price": {"online": 80, "discuss": 100}})", "discuss", "1", 50, "50"},
        {R"({"price": {"online": 80}})", "student", "1.5", 1000, "150"},
        {R"({"name": "no price"})", "online", "2", 1000, "200"},
        {R"({"price": {"teacher": 300}})", "teacher", "6", 1000, "1000"},
        {R"({"price": {"teacher": 250}})", "teacher", "4", 1000, "1000"},
        {R"({"price": {"teacher": 300}})", "teacher", "4", 1000, "1000"},
        {R"({"price": {"discuss": 99.9}})", "discuss", "0.5", 1000, "49.95"},
        {R"({"price": {"discuss": "88.8"}})", "discuss", "3", 1000, "266.4"},
        // A price that is there but not an amount gives no fee, never the default or 0.
        {R"({"price": {"discuss": "88.8元"}})", "discuss", "3", 1000, nullptr},
        {R"({"price": {"discuss": true}})", "discuss", "3", 1000, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        const sys::Value course = sys::Json::parse(c.course);
        // The hours are dereferenced unchecked, so each row of the table must hold a text that
        // parses as a decimal.
        const std::optional<sys::Decimal> fee
            = FacePayViewController::feeForCourse(course, QString::fromUtf8(c.way),
                *sys::Decimal::fromString(QString::fromUtf8(c.hours)), c.limit);
        // Handled before the comparison below, which would otherwise build a string from a null
        // pointer and dereference the result.
        if (!c.fee) {
            EXPECT_FALSE(fee);
            continue;
        }
        // An empty optional compares unequal to a value, so a missing fee fails the check without
        // being dereferenced.
        EXPECT_EQ(fee, *sys::Decimal::fromString(QString::fromUtf8(c.fee)));
    }
    // The fee keeps its exact value through the holder's number, as the draft stores it.
    const sys::Decimal cents = *sys::Decimal::fromString(QStringLiteral("49.95"));
    const auto price = FacePayViewController::priceParamWithFee(cents);
    EXPECT_EQ(price->name(), QStringLiteral("￥49.95"));
    EXPECT_EQ(FacePayViewController::decimalOfNumber(price->number()), cents);
}

// The rows are half an hour apart: index 0 is 0.5, index 1 is 1.0 and index 11 is 12 times 0.5, or
// 6.0. The ID checked at index 1 is "2", one more than the index.
TEST(ChargeModelTest, PickerRowsOfHoursAndLessonWays)
{
    const sys::ArrayPtr hours = FacePayViewController::getLengthParamsList();
    // Must stop the test on a wrong count, because index 11 is read below.
    ASSERT_EQ(hours->count(), 12);
    const auto first = FacePayViewController::paramsAt(hours->at(0));
    const auto preselected = FacePayViewController::paramsAt(hours->at(1));
    const auto last = FacePayViewController::paramsAt(hours->at(11));
    EXPECT_EQ(first->name(), QStringLiteral("0.5小时"));
    EXPECT_EQ(preselected->name(), QStringLiteral("1.0小时"));
    EXPECT_EQ(preselected->ID(), QStringLiteral("2"));
    EXPECT_EQ(last->name(), QStringLiteral("6.0小时"));
    EXPECT_EQ(last->number().toDouble(), 6.0);

    const sys::ArrayPtr ways = FacePayViewController::getLessonWayParamsList(
        sys::Json::parse(R"({"price": {"online": 80, "teacher": 120}})"));
    ASSERT_EQ(ways->count(), 2);
    QStringList names;
    for (const sys::Value &way : ways->items()) {
        const auto row = FacePayViewController::paramsAt(way);
        EXPECT_EQ(row->ID(), row->string());
        names << row->name();
    }
    // Sorted so that the check does not depend on the order in which the ways are listed.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("在线授课"), QStringLiteral("老师上门")}));
    // A course without prices offers no ways to pick, though feeForCourse still proposes a fee for
    // one.
    EXPECT_EQ(FacePayViewController::getLessonWayParamsList(sys::Json::parse("{}"))->count(), 0);
}

}  // namespace
