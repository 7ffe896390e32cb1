#include "sys/Value.h"

#include "sys/Format.h"
#include "sys/NumericText.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Value, ManyKeysStayFindableAndSortedWhileEditedThroughASharedReference)
{
    const auto dict = Dictionary::create();
    const Value shared(dict);
    // Keys set in a scrambled order, then read back through the other reference.
    constexpr int kCount = 600;
    for (int i = 0; i < kCount; ++i) {
        const int n = (i * 7919) % kCount;
        ASSERT_TRUE(dict->set(QStringLiteral("key%1").arg(n, 4, 10, QChar(u'0')), n));
    }
    ASSERT_EQ(shared.dictionary()->count(), kCount);
    for (int n = 0; n < kCount; ++n)
        EXPECT_EQ(shared[QStringLiteral("key%1").arg(n, 4, 10, QChar(u'0'))].toInt(-1), n);
    EXPECT_TRUE(shared["key"].isNil());
    EXPECT_TRUE(shared["key9999"].isNil());

    // Overwrites, removals (also by nil) and merges through the shared value.
    auto edit = shared.dictionary();
    EXPECT_TRUE(edit->set("key0001", "one"));
    EXPECT_TRUE(edit->remove("key0002"));
    EXPECT_TRUE(edit->set("key0003", Value()));
    EXPECT_TRUE(edit->remove("absent"));
    EXPECT_TRUE(edit->addEntries(*Dictionary::create({{"key0004", 44}, {"zzz", true}, {"a", 1}})));
    EXPECT_EQ(dict->count(), kCount - 2 + 2);
    EXPECT_EQ(dict->value("key0001").toString(), "one");
    EXPECT_FALSE(dict->contains("key0002"));
    EXPECT_FALSE(dict->contains("key0003"));
    EXPECT_EQ(dict->value("key0004").toInt(), 44);
    EXPECT_TRUE(dict->value("zzz").toBool());

    const QStringList keys = dict->keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.front(), "a");
    EXPECT_EQ(keys.back(), "zzz");
    EXPECT_EQ(keys.size(), dict->count());

    // A frozen copy keeps the entries and refuses edits; the original stays editable.
    const auto frozen = dict->copy();
    EXPECT_FALSE(frozen->set("key0005", 5));
    EXPECT_EQ(frozen->value("key0005").toInt(), 5);
    EXPECT_TRUE(dict->set("key0005", 55));
    EXPECT_EQ(frozen->value("key0005").toInt(), 5);
    EXPECT_EQ(Value(frozen).deepCopy(true), Value(frozen));
}

TEST(Value, BracedArraysHoldTheirElementsWithEveryCompiler)
{
    const auto one = Array::create({1});
    ASSERT_EQ(one->count(), 1);
    EXPECT_TRUE(one->at(0).isInt());
    EXPECT_EQ(one->at(0).toInt(), 1);
    EXPECT_TRUE(one->isMutable());

    const auto truth = Array::create({true});
    ASSERT_EQ(truth->count(), 1);
    EXPECT_TRUE(truth->at(0).isBool());

    const auto frozenPair = Array::create({0, "x"}, false);
    EXPECT_EQ(frozenPair->count(), 2);
    EXPECT_FALSE(frozenPair->isMutable());

    const auto frozenEmpty = Array::create(false);
    EXPECT_TRUE(frozenEmpty->isEmpty());
    EXPECT_FALSE(frozenEmpty->isMutable());
    EXPECT_TRUE(Array::create()->isMutable());
}

TEST(Value, DoublesBecomeIntegersBySaturating)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        double d;
        qint64 i;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {9007199254740993.0, 9007199254740992},
        {9223372036854774784.0, 9223372036854774784},  // the largest double below 2^63
        {9223372036854775808.0, kMax},
        {-9223372036854775808.0, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(NumericText::saturatedInteger(c.d), c.i);
        // The value reader and the formatter share the rule.
        EXPECT_EQ(Value(c.d).toInt(), c.i);
        EXPECT_EQ(format("%lld", c.d), QString::number(c.i));
    }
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

// A dictionary made from entries takes them in any order: in order (moved straight across),
// reversed, scrambled, with repeats (the last one wins) and nils (left out), at the sizes the
// maker treats apart (a few keys, a repeated shape it remembers, more than it sorts on the
// stack), and again from the same key strings (the remembered order). Keys sort as QString
// does, by UTF-16 unit: U+FFFD before the surrogates of U+1F600.
TEST(Value, DictionariesFromEntriesInAnyOrderSortAsQStringDoes)
{
    for (const int size : {1, 3, 6, 40, 70}) {
        QStringList keys;
        for (int i = 0; i < size; ++i)
            keys << QStringLiteral("k%1").arg(i, 3, 10, QChar(u'0'));
        if (size >= 3) {
            keys[1] = QString(QChar(0xFFFD));
            keys[2] = QString::fromUtf8("\xf0\x9f\x98\x80");
        }
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        QStringList reversed = sorted;
        std::reverse(reversed.begin(), reversed.end());
        QStringList scrambled;
        for (int i = 0; i < size; ++i)
            scrambled << sorted[(i * 7) % size];
        if (size % 7 == 0)
            scrambled = reversed;
        for (const QStringList *order : {&sorted, &reversed, &scrambled, &scrambled}) {
            SCOPED_TRACE(size);
            std::vector<Dictionary::Entry> entries;
            for (const QString &k : *order)
                entries.emplace_back(k, Value(k));
            // A repeat of the first key with a new value, and a nil that must not appear.
            entries.emplace_back((*order)[0], Value(QStringLiteral("again")));
            entries.emplace_back(QStringLiteral("zz-nil"), Value());
            const DictionaryPtr d = Dictionary::createMovingFrom(entries, false);
            ASSERT_EQ(d->count(), size);
            EXPECT_EQ(d->keys(), sorted);
            EXPECT_FALSE(d->isMutable());
            for (const QString &k : keys)
                EXPECT_EQ(d->value(k).toString(), k == (*order)[0] ? QStringLiteral("again") : k);
            EXPECT_FALSE(d->contains(QStringLiteral("zz-nil")));
        }
    }
}
