/*
 * Tests the reading and writing of JSON: which type each number becomes, how texts and keys
 * survive, and how bad input is refused. Reading gives a nil value and a message on failure, while
 * a JSON null gives a value of its own, so the two can be told apart. Writing gives empty output
 * and a message that names the place in the tree. Many tests read a text, write it and compare the
 * bytes, which works because object keys are written in sorted order. The last tests aim at texts
 * and keys that the reader shares between parses and threads.
 */
#include "sys/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace sys;

namespace {

// Reads text that must be valid. Nil is the sign of failure, so a text that holds just null still
// passes here, and the error must have stayed empty.
Value parseOk(const QByteArray &text, Json::ReadOptions options = {})
{
    QString error;
    Value v = Json::parse(text, options, &error);
    EXPECT_FALSE(v.isNil()) << text.toStdString() << ": " << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return v;
}

// Writes a value that must be writable. Success is judged by the empty error text; callers compare
// the output themselves.
QByteArray writeOk(const Value &v, bool pretty = false)
{
    QString error;
    QByteArray out = Json::serialize(v, {pretty}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return out;
}

// An object that is neither a container nor a scalar, so the writer has no JSON form for it and
// can just name its class.
class TestModel final : public Object {
public:
    QString className() const override { return QStringLiteral("TestModel"); }
};

}  // namespace

TEST(Json, IntegersKeepAll64BitsAndUnsignedOverflowBecomesDouble)
{
    // The first two numbers are the ends of the signed 64-bit range, and the next two lie past it.
    // A fraction or an exponent makes a number a double even when its value is whole, as in 1.0
    // and 1e2.
    const Value v = parseOk("[9223372036854775807,-9223372036854775808,9223372036854775808,"
                            "18446744073709551615,0,-0,1.0,1e2,9007199254740993]");
    ASSERT_EQ(v.array()->count(), 9);
    EXPECT_TRUE(v.at(0).isInt());
    EXPECT_EQ(v.at(0).toInt(), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(v.at(1).isInt());
    EXPECT_EQ(v.at(1).toInt(), std::numeric_limits<qint64>::min());
    EXPECT_TRUE(v.at(2).isDouble());
    EXPECT_EQ(v.at(2).toDouble(), 9223372036854775808.0);
    EXPECT_TRUE(v.at(3).isDouble());
    // 2^64 - 1 does not fit a double exactly. Both the text and the literal here round to 2^64, so
    // they compare equal.
    EXPECT_EQ(v.at(3).toDouble(), 18446744073709551615.0);
    EXPECT_TRUE(v.at(4).isInt());
    EXPECT_EQ(v.at(5).toDouble(), 0.0);
    EXPECT_TRUE(v.at(6).isDouble());
    EXPECT_TRUE(v.at(7).isDouble());
    EXPECT_EQ(v.at(7).toDouble(), 100.0);
    // Beyond 2^53: a detour through double would end in ...992.
    EXPECT_TRUE(v.at(8).isInt());
    EXPECT_EQ(v.at(8).toInt(), 9007199254740993);

    // The ends of the range and 2^53 + 1 must be written digit for digit, which fails if the
    // writer goes through double.
    const QByteArray extremes = "[-9223372036854775808,9007199254740993,9223372036854775807]";
    EXPECT_EQ(writeOk(parseOk(extremes)), extremes);
}

TEST(Json, BooleansNullAndNumbersStayApart)
{
    const Value v = parseOk(R"({"t":true,"f":false,"one":1,"zero":0,"n":null})");
    EXPECT_TRUE(v["t"].isBool());
    EXPECT_TRUE(v["f"].isBool());
    EXPECT_TRUE(v["one"].isInt());
    // true is not equal to 1 and false is not equal to 0: the type is part of the comparison.
    EXPECT_NE(v["t"], v["one"]);
    EXPECT_NE(v["f"], v["zero"]);
    EXPECT_TRUE(v["n"].isNull());
    // A member whose value is null is still a member, unlike a key that is absent.
    EXPECT_TRUE(v.dictionary()->contains("n"));
    // The keys come out sorted whatever their order in the text: t, f, one, zero, n becomes f, n,
    // one, t, zero.
    EXPECT_EQ(writeOk(v), R"({"f":false,"n":null,"one":1,"t":true,"zero":0})");
}

TEST(Json, UnicodeLiteralAndEscapedIncludingSurrogatePairs)
{
    const QString expected = QStringLiteral("中文 😀 é");
    const Value literal = parseOk(QByteArray(R"(["中文 😀 é"])"));
    EXPECT_EQ(literal.at(0).toString(), expected);
    const Value escaped = parseOk(R"(["\u4e2d\u6587 \ud83d\ude00 \u00e9"])");
    EXPECT_EQ(escaped.at(0).toString(), expected);
    // Written back as raw UTF-8, never as escapes.
    EXPECT_EQ(writeOk(escaped), QByteArray(R"(["中文 😀 é"])"));

    const Value keyed = parseOk(R"({"名字":"\u0000x"})");
    // The text is two units long and starts with a zero, so it must not be treated as ending
    // there. Being a control character, the zero is written back as an escape.
    EXPECT_EQ(keyed["名字"].toString(), QString(QChar(0)) + u'x');
    EXPECT_EQ(writeOk(keyed), QByteArray(R"({"名字":"\u0000x"})"));
}

TEST(Json, FragmentsOnlyWhenAllowed)
{
    struct Case {
        QByteArray text;
        Value expected;
    };
    const Case cases[] = {
        {"5", Value(5)},
        {" \"s\" ", Value("s")},
        {"null", Value::null()},
        {"true", Value(true)},
        {"-2.5", Value(-2.5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        // By default the top level has to be an array or an object, so valid scalars are refused
        // too.
        EXPECT_TRUE(Json::parse(c.text, {}, &error).isNil());
        EXPECT_TRUE(error.contains("fragments")) << error.toStdString();
        const Value v = parseOk(c.text, {.allowFragments = true});
        EXPECT_EQ(v, c.expected);
        // The type is compared as well as the value, so 5 has to come back as an integer and -2.5
        // as a double.
        EXPECT_EQ(v.type(), c.expected.type());
    }
}

TEST(Json, BadInputGivesNilAndAnErrorWithTheOffset)
{
    struct Case {
        QByteArray text;
        QString mentions;
    };
    // Offsets count bytes from 0 and point to where reading stopped: in [1,] the bracket at 3
    // stands where a value was due, and in [tru] the fourth letter is missing at 4. A number out
    // of range is reported where it starts, so [1e400] gives 1.
    const Case cases[] = {
        {"", "offset 0"},
        {"   ", "offset 3"},
        {"{", "offset 1"},
        {"[1,]", "offset 3"},
        {"{\"a\" 1}", "offset 5"},
        {"{\"a\":1,}", "offset 7"},
        {"[1] [2]", "offset 4"},
        {"[tru]", "offset 4"},
        {"[\"abc]", "offset"},
        {"[1e400]", "offset 1"},
        {"[\"\\ud83d\"]", "surrogate"},
        {"[\"\\ude00\\ud83d\"]", "surrogate"},
        {"[\"\xff\xfe\"]", "encoding"},
        {"[\"\xe4\xb8\"]", "encoding"},
        {"[\"a\nb\"]", "offset"},
        {"[01]", "offset"},
        {"[NaN]", "offset 1"},
        {QByteArray("[1]\0[2]", 7), "NUL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        // Both options are on, so none of these texts can fail merely for being a fragment.
        const Value v
            = Json::parse(c.text, {.mutableContainers = true, .allowFragments = true}, &error);
        EXPECT_TRUE(v.isNil());
        EXPECT_TRUE(error.startsWith("Invalid JSON")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}

TEST(Json, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    QString error;
    // One stack frame or more for each of 200,000 levels could overflow the stack, so a depth
    // limit has to stop the reader long before the text ends.
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_TRUE(Json::parse(deep, {}, &error).isNil());
    EXPECT_TRUE(error.contains("nesting")) << error.toStdString();

    const QByteArray fine = QByteArray(400, '[') + QByteArray(400, ']');
    EXPECT_TRUE(Json::parse(fine, {}, &error).isArray()) << error.toStdString();

    // Refused part-way down, with members and items of every level still pending: they are
    // let go, and the next text on the thread reads as it should.
    QByteArray mixed;
    // Each round opens an object and a list, so 300 rounds are 600 levels. That is past the limit,
    // while the 400 levels above are within it.
    for (int i = 0; i < 300; ++i)
        mixed += R"({"text":"a text long enough to be kept on the heap, level )"
            + QByteArray::number(i) + R"(","list":[1,"two",)";
    mixed += "null";
    for (int i = 0; i < 300; ++i)
        mixed += "]}";
    EXPECT_TRUE(Json::parse(mixed, {}, &error).isNil());
    EXPECT_TRUE(error.contains("nesting")) << error.toStdString();
    EXPECT_EQ(Json::parse(R"({"b":[1,{"c":"d"}],"a":"x"})"),
        Value(Dictionary::create(
            {{"a", "x"}, {"b", Array::create({1, Dictionary::create({{"c", "d"}}, false)}, false)}},
            false)));
}

TEST(Json, ByteOrderMarkIsSkipped)
{
    // The three bytes of the mark are dropped before the first token. A mark inside a string or
    // key is part of the text and is kept, as a later test checks.
    EXPECT_EQ(parseOk("\xEF\xBB\xBF{\"a\":1}")["a"].toInt(), 1);
}

TEST(Json, ContainersAreFrozenOrMutableThroughout)
{
    const QByteArray text = R"({"list":[{"k":[1]}],"inner":{"x":1}})";
    for (const bool isMutable : {false, true}) {
        SCOPED_TRACE(isMutable);
        const Value v = parseOk(text, {.mutableContainers = isMutable});
        const auto list = v["list"].array();
        const auto item = list->at(0).dictionary();
        const auto innermost = item->value("k").array();
        // The flag has to hold at each depth, so all five containers in the text are asked, not
        // just the outermost.
        for (const bool flag : {v.dictionary()->isMutable(), list->isMutable(), item->isMutable(),
                 innermost->isMutable(), v["inner"].dictionary()->isMutable()})
            EXPECT_EQ(flag, isMutable);
        // Changing a frozen container returns false and leaves it as it was, so the innermost list
        // still counts 1 item. The mutable one accepts the append and counts 2.
        EXPECT_EQ(v.dictionary()->set("new", 1), isMutable);
        EXPECT_EQ(innermost->append(2), isMutable);
        EXPECT_EQ(innermost->count(), isMutable ? 2 : 1);
    }
}

TEST(Json, DuplicateKeysKeepTheLastValue)
{
    EXPECT_EQ(parseOk(R"({"a":1,"a":2})")["a"].toInt(), 2);
}

TEST(Json, WritesSortedCompactAndPrettyText)
{
    const Value v = parseOk(R"({"b":[1,{"z":null,"a":"x"}],"a":{},"c":[],"d":"/"})");
    // Sorting applies to nested objects too, and a slash is written without a backslash.
    EXPECT_EQ(writeOk(v), R"({"a":{},"b":[1,{"a":"x","z":null}],"c":[],"d":"/"})");
    // Pretty text indents by two spaces a level and puts a space on both sides of the colon. Empty
    // containers stay on one line.
    EXPECT_EQ(writeOk(v, true),
        "{\n"
        "  \"a\" : {},\n"
        "  \"b\" : [\n"
        "    1,\n"
        "    {\n"
        "      \"a\" : \"x\",\n"
        "      \"z\" : null\n"
        "    }\n"
        "  ],\n"
        "  \"c\" : [],\n"
        "  \"d\" : \"/\"\n"
        "}");
    // Pretty text reads back to the same tree.
    EXPECT_EQ(parseOk(writeOk(v, true)), v);
}

TEST(Json, EscapesControlCharactersQuotesAndBackslashesOnly)
{
    const QString s = QStringLiteral("q\" b\\ s/ \b\f\n\r\t") + QChar(0x01) + QChar(0x1f)
        + QChar(0x7f) + QStringLiteral("中");
    const QByteArray out = writeOk(Array::create({s}));
    EXPECT_EQ(out, QByteArray("[\"q\\\" b\\\\ s/ \\b\\f\\n\\r\\t\\u0001\\u001f\x7f中\"]"));
    EXPECT_EQ(parseOk(out).at(0).toString(), s);
}

TEST(Json, DoublesUseTheShortestTextThatReadsBackExactly)
{
    struct Case {
        double d;
        QByteArray text;
    };
    // The exponent has at least two digits, so 1e-7 is written as 1e-07. The smallest double needs
    // a single digit, 5e-324, because no other double lies closer to that text.
    const Case cases[] = {
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e-7, "1e-07"},
        {1e21, "1e+21"},
        {123456789.125, "123456789.125"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray out = writeOk(Array::create({c.d}));
        EXPECT_EQ(out, "[" + c.text + "]");
        EXPECT_EQ(parseOk(out).at(0).toDouble(), c.d);
    }
    // A third has no exact form in binary or decimal, so it comes back unchanged only if enough
    // digits are written.
    const double third = 1.0 / 3.0;
    EXPECT_EQ(parseOk(writeOk(Array::create({third}))).at(0).toDouble(), third);
}

TEST(Json, UnwritableValuesAreRefusedWithTheirPath)
{
    struct Case {
        Value value;
        QString mentions;
    };
    // The path starts with $ for the root and adds .key for a member and [index] for an item, so
    // $.a[0] is the first item of the list under a. The last case is nil, which cannot be written,
    // unlike null.
    const Case cases[] = {
        {Array::create({1, std::nan("")}), "non-finite number cannot be written as JSON at $[1]"},
        {Dictionary::create({{"a", Array::create({std::numeric_limits<double>::infinity()})}}),
            "non-finite number cannot be written as JSON at $.a[0]"},
        {Dictionary::create({{"blob", Value::bytes("x")}}),
            "bytes cannot be written as JSON at $.blob"},
        {Array::create({Value::date(5)}), "date cannot be written as JSON at $[0]"},
        {Array::create({ObjectPtr(std::make_shared<TestModel>())}), "class TestModel"},
        {Value(), "nil cannot be written as JSON at $"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mentions.toStdString());
        QString error;
        // A refused tree gives no output at all, not the part written before the bad value.
        EXPECT_TRUE(Json::serialize(c.value, {}, &error).isEmpty());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}

TEST(Json, ACyclicTreeIsRefusedInsteadOfRecursingForever)
{
    auto d = Dictionary::create();
    auto a = Array::create();
    // The dictionary holds the array and the array holds the dictionary, so a walk down the tree
    // would never come to an end by itself.
    d->set("a", a);
    a->append(d);
    QString error;
    EXPECT_TRUE(Json::serialize(d, {}, &error).isEmpty());
    EXPECT_TRUE(error.contains("cycle")) << error.toStdString();
    a->clear();  // breaks the cycle so the test frees its memory
}

TEST(Json, TopLevelScalarsAreWrittenAsFragments)
{
    // Unlike reading, writing needs no option for a scalar at the top level.
    EXPECT_EQ(writeOk(Value("a")), "\"a\"");
    EXPECT_EQ(writeOk(Value(7)), "7");
    EXPECT_EQ(writeOk(Value::null()), "null");
    // An unsigned integer beyond the signed range (read from a property list) is written whole.
    EXPECT_EQ(writeOk(Value::unsignedInt(18446744073709551615ULL)), "18446744073709551615");
}

TEST(Json, NumbersAreReadExactlyOrRefusedNeverMisreadOrCrashing)
{
    enum Kind { Int, Double, TooBig };
    struct Case {
        QByteArray text;
        Kind kind;
        // Just one of these two counts, chosen by the kind; a number that is too big uses neither.
        qint64 i = 0;
        double d = 0;
    };
    // More zeros than the smallest double has decimal places, so a 1 after them stands for 1e-331
    // and rounds to 0.
    const QByteArray zeros330(330, '0');
    // 2.4703282292062328e-324 is just over half the smallest double and rounds up to it, while
    // 2e-324 is under half and becomes 0. 9007199254740993.0 lies midway between two doubles and
    // goes to the even one, ending in 992; without the .0 it would stay an exact integer. Too
    // small gives zero, but too big is an error, not infinity.
    const Case cases[] = {
        // Inputs that once crashed the reader or came back as wrong numbers.
        {"128.74836467836484838364836483643636483648e-336", Double, 0, 0.0},
        {"0." + zeros330 + "1", Double, 0, 0.0},
        {"0." + zeros330, Double, 0, 0.0},
        {"1." + zeros330 + "1", Double, 0, 1.0},
        {"0e50", Double, 0, 0.0},
        {"0E-23", Double, 0, 0.0},
        {"0." + QByteArray(23, '0'), Double, 0, 0.0},
        {"1844674407370955161561", Double, 0, 1844674407370955161561.0},
        {"-1844674407370955161561", Double, 0, -1844674407370955161561.0},
        {"2e308", TooBig},
        {"-2e308", TooBig},
        {"1" + QByteArray(309, '0'), TooBig},
        {"1.7976931348623159e308", TooBig},
        // Correct rounding at the edges of the range and of the significand.
        {"1.7976931348623157e308", Double, 0, 1.7976931348623157e308},
        {"2.2250738585072011e-308", Double, 0, 2.2250738585072011e-308},
        {"4.9e-324", Double, 0, 4.9406564584124654e-324},
        {"2.4703282292062328e-324", Double, 0, 4.9406564584124654e-324},
        {"2e-324", Double, 0, 0.0},
        {"1e-400", Double, 0, 0.0},
        {"9007199254740993.0", Double, 0, 9007199254740992.0},
        {"9007199254740993e0", Double, 0, 9007199254740992.0},
        {"0.1", Double, 0, 0.1},
        {"123456789012345678901234567890e-10", Double, 0, 12345678901234567890.1234567890},
        // Integers keep all 64 bits; beyond them they become doubles.
        {"-9223372036854775808", Int, std::numeric_limits<qint64>::min()},
        {"9223372036854775807", Int, std::numeric_limits<qint64>::max()},
        {"-9223372036854775809", Double, 0, -9223372036854775808.0},
        {"-0", Int, 0},
    };
    for (const auto &c : cases) {
        // Some of these texts run to over 300 digits, so the trace shows the first 60 characters.
        SCOPED_TRACE(c.text.left(60).toStdString());
        QString error;
        // Wrapped in a list because a bare number is refused by default, which puts the number
        // itself at offset 1.
        const Value v = Json::parse("[" + c.text + "]", {}, &error);
        if (c.kind == TooBig) {
            EXPECT_TRUE(v.isNil());
            EXPECT_TRUE(error.contains("offset 1")) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(v.isArray()) << error.toStdString();
        const Value n = v.at(0);
        if (c.kind == Int) {
            EXPECT_TRUE(n.isInt());
            EXPECT_EQ(n.toInt(), c.i);
        } else {
            EXPECT_TRUE(n.isDouble());
            // Compared exactly, with no tolerance, since the rounding is what is tested. 0.0 and
            // -0.0 compare equal here, so the sign of a vanished number gets a check of its own
            // after the loop.
            EXPECT_EQ(n.toDouble(), c.d);
        }
    }
    // A negative number too small for a double keeps its sign.
    EXPECT_TRUE(std::signbit(parseOk("[-1e-400]").at(0).toDouble()));
}

TEST(Json, StringsAndKeysKeepALeadingByteOrderMark)
{
    // The literal is split before the b because b is a hex digit and would be taken into the
    // escape \xBF. The y further on is not one, so no split is needed there.
    const Value v = parseOk("{\"\\uFEFFa\":1,\"a\":2,\"\xEF\xBB\xBF"
                            "b\":3,\"s\":\"\\uFEFFx\",\"t\":\"\xEF\xBB\xBFy\"}");
    const auto d = v.dictionary();
    // Five members: the key a and the same key with a mark in front stay apart.
    ASSERT_EQ(d->count(), 5);
    EXPECT_EQ(d->value(QString(QChar(0xFEFF)) + "a").toInt(), 1);
    EXPECT_EQ(d->value("a").toInt(), 2);
    EXPECT_EQ(d->value(QString(QChar(0xFEFF)) + "b").toInt(), 3);
    EXPECT_EQ(v["s"].toString(), QString(QChar(0xFEFF)) + "x");
    EXPECT_EQ(v["t"].toString(), QString(QChar(0xFEFF)) + "y");
    EXPECT_EQ(parseOk(writeOk(v)), v);
}

TEST(Json, DuplicateKeysKeepTheLastValueInLargeObjects)
{
    // Past the size where objects are sorted differently, and with the repeats apart.
    QByteArray text = "{";
    // The keys run from k99 down to k0 with the values 0 to 99, so k5 first holds 94 and k50 holds
    // 49 before the repeats at the end replace them.
    for (int i = 0; i < 100; ++i)
        text += "\"k" + QByteArray::number(99 - i) + "\":" + QByteArray::number(i) + ",";
    text += R"("k5":"last","k50":null})";
    const Value v = parseOk(text);
    // The two repeats replace values and add no members. k0 was not repeated and keeps its 99.
    EXPECT_EQ(v.dictionary()->count(), 100);
    EXPECT_EQ(v["k5"].toString(), "last");
    EXPECT_TRUE(v["k50"].isNull());
    EXPECT_EQ(v["k0"].toInt(), 99);
}

// Texts and keys are shared through per-thread tables of the ones read last: texts that land
// on the same slot, a thousand more than a table holds, texts that differ only in their last
// byte or only in length, texts just past each size kept (short ones in the slot, longer ones
// on the heap), and texts that are also keys (read as a key here and as a text there) must all
// read back as written, parse after parse.
TEST(Json, RepeatedAndCollidingTextsReadBackExactly)
{
    QByteArray text = "{";
    QList<QPair<QString, QString>> expected;
    for (int i = 0; i < 1500; ++i) {
        const QString key = QStringLiteral("键%1").arg(i);
        // The first rule that fits decides. 6 gives the text of key 42, since 6 * 7 is 42. 9 gives
        // v and nine x, and such texts grow to 298 characters. The rest are numbered modulo 700,
        // so 4 and 704 share one text.
        const QString value = i % 5 == 1 ? QStringLiteral("键%1").arg((i * 7) % 1500)
            : i % 3 == 0                 ? QStringLiteral("v") + QString(i % 300, QChar(u'x'))
                                         : QStringLiteral("值-%1").arg(i % 700);
        text += "\"" + key.toUtf8() + "\":\"" + value.toUtf8() + "\",";
        expected.append({key, value});
    }
    text += "\"last\":[\"ab\",\"ac\",\"ab\",\"\",\"\"]}";
    // The second round starts with the tables as the first one left them, so wrong sharing between
    // parses would show here.
    for (int round = 0; round < 2; ++round) {
        const Value v = parseOk(text);
        // The 1500 numbered keys and the one named last.
        ASSERT_EQ(v.dictionary()->count(), 1501);
        for (const auto &[key, value] : expected)
            ASSERT_EQ(v[key].toString(), value) << key.toStdString();
        EXPECT_EQ(v["last"], Value(Array::create({"ab", "ac", "ab", "", ""})));
    }
}

// Keys are kept once per process in memory that is never freed: a key read on a thread that
// has ended still reads back, a copy edited later leaves the dictionary's key alone, and the
// keys compare and hash as the same text made any other way.
TEST(Json, KeysOutliveTheirThreadAndActLikeAnyOtherText)
{
    // Declared outside the thread, so the tree and its keys are still in use when the thread that
    // read them is gone.
    Value parsed;
    std::thread reader(
        [&parsed] { parsed = Json::parse(R"({"学员":{"名字":"王芳","\ud83d\ude00":1},"id":7})"); });
    // Joining before the value is touched makes sure the parse is complete and that the thread has
    // ended, which is what the test is about.
    reader.join();
    ASSERT_TRUE(parsed.isDictionary());
    const QStringList keys = parsed.dictionary()->keys();
    ASSERT_EQ(keys, (QStringList{QStringLiteral("id"), QStringLiteral("学员")}));
    // The copy may share its characters with the dictionary's key. Appending must give it
    // characters of its own and leave the key as it was.
    QString edited = keys.back();
    edited += QStringLiteral("们");
    EXPECT_EQ(parsed.dictionary()->keys().back(), QStringLiteral("学员"));
    EXPECT_EQ(edited, QStringLiteral("学员们"));
    EXPECT_EQ(qHash(keys.back()), qHash(QStringLiteral("学员")));
    EXPECT_EQ(parsed["学员"]["名字"].toString(), QStringLiteral("王芳"));
    // The key was read from a pair of escapes and is looked up by its four UTF-8 bytes; both have
    // to be the same text.
    EXPECT_EQ(parsed["学员"][QString::fromUtf8("\xf0\x9f\x98\x80")].toInt(), 1);
    // The same keys read again, here, are the same texts.
    EXPECT_EQ(Json::parse(R"({"id":8})").dictionary()->keys(), QStringList{QStringLiteral("id")});
}

// The kept keys are capped; past the cap keys are ordinary texts and read back all the same.
TEST(Json, KeysPastTheKeptAmountStillReadBack)
{
    QByteArray text = "{";
    constexpr int kKeys = 40000;  // 40,000 keys of 8 and more units: past the 128k units kept
    // Each key is nine characters, key- and five hex digits, from key-00000 to key-09c3f, which
    // makes 360,000 units in all.
    for (int i = 0; i < kKeys; ++i)
        text += "\"key-" + QByteArray::number(i, 16).rightJustified(5, '0')
            + "\":" + QByteArray::number(i) + ",";
    text += "\"end\":true}";
    const Value v = parseOk(text);
    ASSERT_EQ(v.dictionary()->count(), kKeys + 1);
    // Steps of 997 sample 41 keys from the first to near the last, so keys from before and after
    // the cap are both read. The default of -1 keeps a missing key from passing as the 0 stored
    // under the first one.
    for (int i = 0; i < kKeys; i += 997)
        EXPECT_EQ(v[QStringLiteral("key-%1").arg(i, 5, 16, QChar(u'0'))].toInt(-1), i);
    EXPECT_TRUE(v["end"].toBool());
}
