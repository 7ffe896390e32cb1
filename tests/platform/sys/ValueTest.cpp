#include "sys/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sys;

TEST(Value, NilAndNullAreDistinctButBothReadAsNothing)
{
    const Value nil;
    const Value null = Value::null();
    EXPECT_TRUE(nil.isNil());
    EXPECT_TRUE(null.isNull());
    EXPECT_NE(nil, null);
    for (const Value &v : {nil, null}) {
        EXPECT_TRUE(v.isNothing());
        EXPECT_EQ(v.toInt(7), 0);
        EXPECT_EQ(v.toString(), QString());
        EXPECT_FALSE(v.toBool(true));
        EXPECT_TRUE(v["key"].isNil());
        EXPECT_EQ(v.dictionary(), nullptr);
    }
}

TEST(Value, NumbersAndStringsConvertLikeThePlatformReads)
{
    struct Case {
        Value v;
        qint64 i;
        double d;
        bool b;
        QString s;
    };
    const Case cases[] = {
        {Value(qint64(9007199254740993)), 9007199254740993, 9007199254740992.0, true,
            "9007199254740993"},
        {Value(2.5), 2, 2.5, true, "2.5"},
        {Value(true), 1, 1, true, "1"},
        {Value("  42abc"), 42, 42, true, "  42abc"},
        {Value("-3.75e1x"), -3, -37.5, true, "-3.75e1x"},
        {Value(" 0x"), 0, 0, false, " 0x"},
        {Value("yes"), 0, 0, true, "yes"},
        {Value("abc"), 0, 0, false, "abc"},
        {Value(3.0), 3, 3, true, "3"},
        // An exponent without a fraction: doubles read it, integers stop before it.
        {Value("1e5"), 1, 100000, true, "1e5"},
        {Value(" -2E+3 "), -2, -2000, true, " -2E+3 "},
        {Value("7e"), 7, 7, true, "7e"},
        {Value("5e-1"), 5, 0.5, true, "5e-1"},
        {Value(".5"), 0, 0.5, false, ".5"},
        // Beyond 64 bits integers saturate; doubles overflow to infinity, underflow to 0.
        {Value("99999999999999999999"), std::numeric_limits<qint64>::max(), 1e20, true,
            "99999999999999999999"},
        {Value("-99999999999999999999.5"), std::numeric_limits<qint64>::min(), -1e20, true,
            "-99999999999999999999.5"},
        {Value("9223372036854775807"), std::numeric_limits<qint64>::max(), 9223372036854775807.0,
            true, "9223372036854775807"},
        {Value("-9223372036854775808"), std::numeric_limits<qint64>::min(), -9223372036854775808.0,
            true, "-9223372036854775808"},
        {Value("9223372036854775808"), std::numeric_limits<qint64>::max(), 9223372036854775808.0,
            true, "9223372036854775808"},
        {Value("1e400"), 1, HUGE_VAL, true, "1e400"},
        {Value("-1e400"), -1, -HUGE_VAL, true, "-1e400"},
        {Value("0.001e-400"), 0, 0, false, "0.001e-400"},
        {Value("1000e-310"), 1000, 1e-307, true, "1000e-310"},
        // One optional sign, then zeros, then the deciding character.
        {Value("-+0-1"), 0, 0, false, "-+0-1"},
        {Value("+-1"), 0, 0, false, "+-1"},
        {Value("--1"), 0, 0, false, "--1"},
        {Value(" -007"), -7, -7, true, " -007"},
        {Value("+0y"), 0, 0, true, "+0y"},
        {Value("00T"), 0, 0, true, "00T"},
        {Value("-0"), 0, 0, false, "-0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v.description().toStdString());
        EXPECT_EQ(c.v.toInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d);
        EXPECT_EQ(c.v.toBool(), c.b);
        EXPECT_EQ(c.v.toString(), c.s);
    }
    // Containers are not numbers: the default answers.
    EXPECT_EQ(Value(Array::create()).toInt(5), 5);
}

TEST(Value, EqualityIsDeepAndKeepsBooleansApartFromNumbers)
{
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    auto a = Dictionary::create({{"x", 1}, {"y", Array::create({"a", 2})}});
    auto b = Dictionary::create({{"x", 1.0}, {"y", Array::create({"a", 2})}});
    EXPECT_EQ(Value(a), Value(b));
    b->value("y").array()->append(3);
    EXPECT_NE(Value(a), Value(b));
}

TEST(Value, FrozenContainersRefuseEditsAndCopiesShareNestedValues)
{
    auto inner = Array::create({1, 2});
    auto frozen = Dictionary::create({{"list", inner}, {"name", "n"}}, false);
    EXPECT_FALSE(frozen->isMutable());
    EXPECT_FALSE(frozen->set("name", "m"));
    EXPECT_FALSE(frozen->remove("name"));
    EXPECT_EQ(frozen->value("name").toString(), "n");

    auto copy = frozen->mutableCopy();
    EXPECT_TRUE(copy->set("name", "m"));
    EXPECT_EQ(frozen->value("name").toString(), "n");
    // Shallow: the nested array is the same object in both.
    copy->value("list").array()->append(3);
    EXPECT_EQ(frozen->value("list").array()->count(), 3);

    // A deep copy cuts the sharing, and can freeze the whole tree.
    Value deep = Value(frozen).deepCopy(false);
    frozen->value("list").array()->append(4);
    EXPECT_EQ(deep["list"].array()->count(), 3);
    EXPECT_FALSE(deep["list"].array()->isMutable());
    EXPECT_FALSE(deep["list"].array()->append(5));
}

TEST(Value, SettingNilRemovesAndArraysIgnoreNil)
{
    auto d = Dictionary::create({{"a", 1}});
    d->set("a", Value());
    EXPECT_FALSE(d->contains("a"));
    auto arr = Array::create();
    EXPECT_FALSE(arr->append(Value()));
    EXPECT_TRUE(arr->append(Value::null()));
    EXPECT_EQ(arr->count(), 1);
    EXPECT_TRUE(arr->at(5).isNil());
    EXPECT_FALSE(arr->removeAt(3));
}

namespace {
struct Point final : Object {
    int x = 0;
    explicit Point(int v) : x(v) { }
    QString className() const override { return "Point"; }
    bool isEqualTo(const Object &o) const override
    {
        auto p = dynamic_cast<const Point *>(&o);
        return p && p->x == x;
    }
};
}  // namespace

TEST(Value, CarriesModelObjects)
{
    Value v(ObjectPtr(std::make_shared<Point>(3)));
    ASSERT_TRUE(v.isObject());
    ASSERT_NE(v.objectAs<Point>(), nullptr);
    EXPECT_EQ(v.objectAs<Point>()->x, 3);
    EXPECT_EQ(v, Value(ObjectPtr(std::make_shared<Point>(3))));
    EXPECT_EQ(v.description(), "<Point>");
}

TEST(Value, UnsignedIntegersBeyondTheSignedRangeAreExactIntegers)
{
    const Value top = Value::unsignedInt(18446744073709551615ULL);
    EXPECT_TRUE(top.isInt());
    EXPECT_TRUE(top.isLargeUnsigned());
    EXPECT_EQ(top.toUnsigned(), 18446744073709551615ULL);
    EXPECT_EQ(top.toInt(), std::numeric_limits<qint64>::max());  // saturates
    EXPECT_EQ(top.toDouble(), 18446744073709551615.0);
    EXPECT_EQ(top.toString(), "18446744073709551615");
    EXPECT_TRUE(top.toBool());
    EXPECT_EQ(top, Value::unsignedInt(18446744073709551615ULL));
    EXPECT_NE(top, Value(-1));
    EXPECT_NE(top, Value::unsignedInt(18446744073709551614ULL));
    // Within the signed range it is an ordinary integer.
    EXPECT_FALSE(Value::unsignedInt(7).isLargeUnsigned());
    EXPECT_EQ(Value::unsignedInt(7), Value(7));
    EXPECT_EQ(Value(-1).toUnsigned(), 18446744073709551615ULL);
}
