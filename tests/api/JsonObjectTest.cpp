/*
 * Checks the helpers that read, edit, decode and encode JSON held in sys::Value trees. The first
 * tests put one stored value at a time under a key and compare what the typed readers answer. The
 * next ones follow containers from a parent to its children, where the parent's mutability decides
 * whether an edit reaches the tree. Then come the setters, the decoder and encoder, and the
 * conversion of a list of dictionaries into model objects. Each test builds its own values, but
 * the decode test also hooks a sink into the shared logger and has to unhook it.
 */
#include "api/JsonUtils.h"
#include "api/NSArrayJsonObject.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSDictionaryModelArray.h"
#include "api/NSStringJsonObject.h"
#include "sys/Logger.h"
#include "sys/Model.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NSDictionaryJsonObject;
using sys::Array;
using sys::Dictionary;
using sys::Value;

namespace {

// A dictionary {a: value}, frozen unless asked otherwise.
Value dictWithA(const Value &v, bool isMutable = false)
{
    // It has to start mutable to take its value, so freezing comes last.
    auto d = Dictionary::create(true);
    d->set(QStringLiteral("a"), v);
    if (!isMutable)
        d->freeze();
    return d;
}

Value emptyArray()
{
    return Array::create(false);
}

Value emptyDictionary()
{
    return Dictionary::create(false);
}

}  // namespace

// The readers against every kind of stored value.
TEST(JsonObjectReaders, TypedReadersTable)
{
    // The defaults D, 5 and 7.5 are results no convertible row gives, so a fallback shows. For
    // booleans the default is true, so only the false rows prove that the stored value was read.
    struct Case {
        const char *what;
        Value stored;
        QString string;  // stringValueForKey with default "D"
        qint64 integer;  // integerValueForKey with default 5
        bool boolean;  // boolValueForKey with default true
        double dbl;  // doubleValueForKey with default 7.5
        int type;
    };
    const QString d = QStringLiteral("D");
    // Numbers lose their fraction toward zero (-3.9 gives -3), yet 0.5 is true although its
    // integer is 0, so the boolean does not come from the truncated integer. Text is read by its
    // leading part: 12abc gives 12, and 1e3 gives the integer 1 but the double 1000. The text yes
    // is true with the integer 0, while abc and -0 are false.
    const Case cases[] = {
        {"number 12", Value(12), "12", 12, true, 12, kJsonTypeNumber},
        {"true", Value(true), "1", 1, true, 1, kJsonTypeNumber},
        {"false", Value(false), "0", 0, false, 0, kJsonTypeNumber},
        {"0", Value(0), "0", 0, false, 0, kJsonTypeNumber},
        {"3.9", Value(3.9), "3.9", 3, true, 3.9, kJsonTypeNumber},
        {"-3.9", Value(-3.9), "-3.9", -3, true, -3.9, kJsonTypeNumber},
        {"0.5", Value(0.5), "0.5", 0, true, 0.5, kJsonTypeNumber},
        {"text abc", Value("abc"), "abc", 0, false, 0, kJsonTypeString},
        {"text 12abc", Value("12abc"), "12abc", 12, true, 12, kJsonTypeString},
        {"text ' -7'", Value(" -7"), " -7", -7, true, -7, kJsonTypeString},
        {"text 3.9", Value("3.9"), "3.9", 3, true, 3.9, kJsonTypeString},
        {"text false", Value("false"), "false", 0, false, 0, kJsonTypeString},
        {"text yes", Value("yes"), "yes", 0, true, 0, kJsonTypeString},
        {"text 2", Value("2"), "2", 2, true, 2, kJsonTypeString},
        {"text 007", Value("007"), "007", 7, true, 7, kJsonTypeString},
        {"text -0", Value("-0"), "-0", 0, false, 0, kJsonTypeString},
        {"text 1e3", Value("1e3"), "1e3", 1, true, 1000, kJsonTypeString},
        {"empty text", Value(""), "", 0, false, 0, kJsonTypeString},
        {"null", Value::null(), d, 5, true, 7.5, kJsonTypeNone},
        {"absent", Value(), d, 5, true, 7.5, kJsonTypeNone},
        {"empty array", emptyArray(), d, 5, true, 7.5, kJsonTypeArray},
        {"empty dictionary", emptyDictionary(), d, 5, true, 7.5, kJsonTypeDictionary},
        {"bytes", Value::bytes("12"), d, 5, true, 7.5, kJsonTypeNone},
        {"date", Value::date(12), d, 5, true, 7.5, kJsonTypeNone},
    };
    const QString a = QStringLiteral("a");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Value dict = dictWithA(c.stored);
        EXPECT_EQ(stringValueForKey(dict, a, d), c.string);
        EXPECT_EQ(integerValueForKey(dict, a, 5), c.integer);
        EXPECT_EQ(longLongValueForKey(dict, a, 5), c.integer);
        EXPECT_EQ(intValueForkey(dict, a, 5), int(c.integer));
        EXPECT_EQ(boolValueForKey(dict, a, true), c.boolean);
        EXPECT_DOUBLE_EQ(doubleValueForKey(dict, a, 7.5), c.dbl);
        EXPECT_FLOAT_EQ(floatValueForKey(dict, a, 7.5f), float(c.dbl));
        EXPECT_EQ(jsonTypeForKey(dict, a), c.type);
        // A default is due for whatever is neither text nor number. Bytes and dates fall under
        // this too, and report kJsonTypeNone just as an absent key does.
        EXPECT_EQ(
            shouldDefalutValue(dict, a), c.type != kJsonTypeString && c.type != kJsonTypeNumber);
    }
}

TEST(JsonObjectReaders, IntegersSaturateAndNullDefaultMayBeNull)
{
    const QString a = QStringLiteral("a");
    // The number exceeds even the 64-bit maximum of about 9.2e18, so each reader must stop at the
    // limit of its own result type.
    const Value big = dictWithA(Value("99999999999999999999"));
    EXPECT_EQ(integerValueForKey(big, a, 0), std::numeric_limits<qint64>::max());
    EXPECT_EQ(intValueForkey(big, a, 0), std::numeric_limits<int>::max());
    EXPECT_EQ(
        intValueForkey(dictWithA(Value("-3000000000")), a, 0), std::numeric_limits<int>::min());
    // This fits in 64 bits but not in 32. A plain cast would wrap it to 705032704, where the
    // reader must answer 2147483647.
    EXPECT_EQ(intValueForkey(dictWithA(Value(qint64(5000000000))), a, 0),
        std::numeric_limits<int>::max());
    EXPECT_EQ(
        integerValueForKey(dictWithA(Value(1e300)), a, 0), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(stringValueForKey(dictWithA(Value::null()), a, QString()).isNull());
    // A reader on something that is not a dictionary answers the default.
    EXPECT_EQ(integerValueForKey(Value(Array::create({Value(1)})), a, 9), 9);
    EXPECT_EQ(integerValueForKey(Value(), a, 9), 9);
}

TEST(JsonObjectReaders, ObjectValueAndGetError)
{
    const QString a = QStringLiteral("a");
    EXPECT_TRUE(objectValueForKey(dictWithA(Value::null()), a).isNil());
    EXPECT_EQ(objectValueForKey(dictWithA(Value::bytes("x")), a), Value::bytes("x"));
    EXPECT_EQ(objectValueForKey(dictWithA(emptyArray()), a), emptyArray());

    const QString msg = QStringLiteral("msg");
    auto withMsg = [&msg](const Value &v) {
        auto d = Dictionary::create();
        d->set(msg, v);
        return Value(d);
    };
    // Only non-empty text under msg is taken as the error. The number 12 gives the no-network
    // text, although stringValueForKey would turn it into text.
    EXPECT_EQ(getError(withMsg(Value("账号不存在"))), QStringLiteral("账号不存在"));
    EXPECT_EQ(getError(withMsg(Value(""))), QStringLiteral("现在连不上网络，请稍后重试"));
    EXPECT_EQ(getError(withMsg(Value(12))), kNoNetworkErrorText);
    EXPECT_EQ(getError(emptyDictionary()), kNoNetworkErrorText);
}

// Reads through a chain of containers from a mutable root and edits at the end are seen from
// the root; a frozen parent keeps its own container.
TEST(JsonObjectContainers, ReadsFromMutableRootWriteBack)
{
    // The decoder makes only the outermost container mutable; the ones inside start frozen, which
    // the type checks before the reads rely on.
    const Value root = JsonUtils::decode(R"({"a":{"b":{"c":1}},"list":[{"x":1},2]})");
    ASSERT_TRUE(root.isDictionary());
    EXPECT_EQ(jsonTypeForKey(root, "a"), kJsonTypeDictionary);

    // Reading from a mutable parent puts a mutable container in place of the frozen one under the
    // same key. That is why a mere read changes the stored type, and why b has to be fetched
    // through a for its edits to show under root.
    auto a = dictionaryValueForKey(root, "a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isMutable());
    EXPECT_EQ(jsonTypeForKey(root, "a"), kJsonTypeMutableDictionary);
    auto b = dictionaryValueForKey(Value(a), "b");
    setIntValue(Value(b), 2, "c");
    setObject(Value(b), Value("new"), "d");
    EXPECT_EQ(root["a"]["b"]["c"], Value(2));
    EXPECT_EQ(root["a"]["b"]["d"], Value("new"));

    auto list = arrayValueForKey(root, "list");
    ASSERT_TRUE(list);
    EXPECT_EQ(jsonTypeForKey(root, "list"), kJsonTypeMutableArray);
    EXPECT_EQ(NSArrayJsonObject::jsonTypeAtIndex(Value(list), 0), kJsonTypeDictionary);
    // An element read from a mutable array is replaced in the same way, at its index.
    auto first = NSArrayJsonObject::dictionaryValueAtIndex(Value(list), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(NSArrayJsonObject::jsonTypeAtIndex(Value(list), 0), kJsonTypeMutableDictionary);
    setBoolValue(Value(first), true, "seen");
    EXPECT_EQ(root["list"].at(0)["seen"], Value(true));
    EXPECT_EQ(JsonUtils::jsonToString(root).count(QStringLiteral("\"seen\" : true")), 1);

    // A frozen parent hands out an editable copy but keeps its own container.
    const Value frozen = dictWithA(dictWithA(Value(1)));
    auto copy = dictionaryValueForKey(frozen, "a");
    ASSERT_TRUE(copy);
    copy->set("a", Value(9));
    EXPECT_EQ(frozen["a"]["a"], Value(1));
    EXPECT_EQ(jsonTypeForKey(frozen, "a"), kJsonTypeDictionary);
}

TEST(JsonObjectContainers, WrongKindOrAbsentGivesNil)
{
    const Value root = JsonUtils::decode(R"({"arr":[],"dict":{},"n":null,"s":"x"})");
    EXPECT_FALSE(dictionaryValueForKey(root, "arr"));
    EXPECT_FALSE(arrayValueForKey(root, "dict"));
    EXPECT_FALSE(dictionaryValueForKey(root, "n"));
    EXPECT_FALSE(arrayValueForKey(root, "s"));
    EXPECT_FALSE(dictionaryValueForKey(root, "missing"));
    // The failed reads leave the stored values as they were.
    EXPECT_EQ(jsonTypeForKey(root, "arr"), kJsonTypeArray);
    EXPECT_TRUE(root["n"].isNull());

    // Index 0 holds a number, and 2 equals the count, so it is the first index past the end. A
    // negative index does not count from the back.
    const Value list = Value(Array::create({Value(1), emptyDictionary()}));
    EXPECT_FALSE(NSArrayJsonObject::dictionaryValueAtIndex(list, 0));
    EXPECT_FALSE(NSArrayJsonObject::dictionaryValueAtIndex(list, -1));
    EXPECT_FALSE(NSArrayJsonObject::dictionaryValueAtIndex(list, 2));
    EXPECT_EQ(NSArrayJsonObject::jsonTypeAtIndex(list, 2), kJsonTypeNone);
    EXPECT_EQ(NSArrayJsonObject::jsonTypeAtIndex(list, -1), kJsonTypeNone);
}

TEST(JsonObjectEdits, SettersStoreTheirKindOnlyIntoMutableDictionaries)
{
    const Value d = JsonUtils::newJsonObject(false);
    ASSERT_EQ(jsonTypeOfObject(d), kJsonTypeMutableDictionary);
    EXPECT_EQ(d.dictionary()->count(), 0);
    setIntValue(d, -3, "i");
    // This value needs more than 32 bits, so a setter that narrowed it to int would lose it.
    setIntegerValue(d, qint64(1) << 40, "n");
    setLongValue(d, 7, "l");
    setLongLongValue(d, -8, "ll");
    setBoolValue(d, 2, "b");
    setFloatValue(d, 0.1f, "f");
    setDoubleValue(d, 2.5, "x");
    EXPECT_EQ(d["i"], Value(-3));
    EXPECT_EQ(d["n"], Value(qint64(1) << 40));
    EXPECT_EQ(d["l"], Value(7));
    EXPECT_EQ(d["ll"], Value(-8));
    EXPECT_TRUE(d["b"].isBool());
    EXPECT_TRUE(d["b"].toBool());
    // Read back as text, since 0.1f widened to double would print as 0.10000000149011612; the
    // float's short form has to survive.
    EXPECT_EQ(stringValueForKey(d, "f", {}), QStringLiteral("0.1"));
    EXPECT_EQ(d["x"], Value(2.5));
    removeValueForKey(d, "x");
    EXPECT_FALSE(d.dictionary()->contains("x"));
    // Setting nil takes the key out instead of storing a nil.
    setObject(d, Value(), "i");
    EXPECT_FALSE(d.dictionary()->contains("i"));

    const Value frozen = dictWithA(Value(1));
    // On a frozen dictionary these four edits have no effect, and addObject must not create its
    // list either. Comparing all the items afterwards would reveal an extra key as well as a
    // changed value.
    setIntValue(frozen, 5, "a");
    setObject(frozen, Value("z"), "z");
    removeValueForKey(frozen, "a");
    addObject(frozen, Value(1), "list");
    EXPECT_EQ(frozen.dictionary()->items(), dictWithA(Value(1)).dictionary()->items());
}

TEST(JsonObjectEdits, ArrayUnderKey)
{
    struct Case {
        const char *what;
        Value stored;  // under "k" of a mutable dictionary; nil: key absent
        bool atHead;
        Value expected;  // the value under "k" afterwards
    };
    // A value of another kind under the key gives way to a new array holding just the added
    // object, so the old text, null or dictionary is lost. The arrays in the last two rows are
    // stored frozen, yet the result must be mutable, so the edit has to put a mutable array under
    // the key.
    const Case cases[] = {
        {"text replaced", Value("x"), false, Value(Array::create({Value("o")}))},
        {"null replaced", Value::null(), false, Value(Array::create({Value("o")}))},
        {"dictionary replaced", emptyDictionary(), true, Value(Array::create({Value("o")}))},
        {"absent created", Value(), false, Value(Array::create({Value("o")}))},
        {"appended", Value(Array::create({Value(1)}, false)), false,
            Value(Array::create({Value(1), Value("o")}))},
        {"inserted at head", Value(Array::create({Value(1)}, false)), true,
            Value(Array::create({Value("o"), Value(1)}))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Value d = dictWithA(Value(), true);
        if (!c.stored.isNil())
            setObject(d, c.stored, "k");
        if (c.atHead)
            insertObjectHead(d, Value("o"), "k");
        else
            addObject(d, Value("o"), "k");
        EXPECT_EQ(d["k"], c.expected);
        EXPECT_EQ(jsonTypeForKey(d, "k"), kJsonTypeMutableArray);
    }

    const Value d = dictWithA(Value(), true);
    // Adding nil must not create the array; otherwise the key would now hold an empty one.
    addObject(d, Value(), "k");
    EXPECT_FALSE(d.dictionary()->contains("k"));

    // With two elements, index 2 is just past the end; it and -1 are ignored. Removing index 0
    // then turns [1, 2] into [2], even though the array was stored frozen.
    setObject(d, Value(Array::create({Value(1), Value(2)}, false)), "k");
    removeObjectAt(d, 2, "k");
    removeObjectAt(d, -1, "k");
    EXPECT_EQ(d["k"].array()->count(), 2);
    removeObjectAt(d, 0, "k");
    EXPECT_EQ(d["k"], Value(Array::create({Value(2)})));
}

TEST(JsonObjectEdits, ArrayEditsOnlyOnMutableArrays)
{
    const Value a = JsonUtils::newJsonObject(true);
    ASSERT_EQ(jsonTypeOfObject(a), kJsonTypeMutableArray);
    // Step by step: 1 is appended, nil is skipped, 0 goes in front, and the indexes 5 and -1
    // remove nothing, which leaves [0, 1].
    NSArrayJsonObject::addObject(a, Value(1));
    NSArrayJsonObject::addObject(a, Value());
    NSArrayJsonObject::insertobjectHead(a, Value(0));
    NSArrayJsonObject::removeObjectAt(a, 5);
    NSArrayJsonObject::removeObjectAt(a, -1);
    EXPECT_EQ(a, Value(Array::create({Value(0), Value(1)})));
    NSArrayJsonObject::removeObjectAt(a, 0);
    EXPECT_EQ(a, Value(Array::create({Value(1)})));

    const Value frozen = Value(Array::create({Value(1)}, false));
    NSArrayJsonObject::addObject(frozen, Value(2));
    NSArrayJsonObject::insertobjectHead(frozen, Value(0));
    NSArrayJsonObject::removeObjectAt(frozen, 0);
    EXPECT_EQ(frozen, Value(Array::create({Value(1)})));
    // A frozen array hands out a copy of its dictionary but keeps the element.
    const Value holder = Value(Array::create({emptyDictionary()}, false));
    ASSERT_TRUE(NSArrayJsonObject::dictionaryValueAtIndex(holder, 0));
    EXPECT_EQ(NSArrayJsonObject::jsonTypeAtIndex(holder, 0), kJsonTypeDictionary);
}

TEST(JsonUtils, DecodeEncodeAndConvert)
{
    // The logger is shared, so the sink is removed again below; otherwise it would go on
    // collecting lines after this test.
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);

    const Value list = JsonUtils::decode("[1,2]");
    EXPECT_EQ(jsonTypeOfObject(list), kJsonTypeMutableArray);
    EXPECT_EQ(list, Value(Array::create({Value(1), Value(2)})));
    const Value nested = JsonUtils::decode(R"({"a":{"b":[]}})");
    EXPECT_EQ(jsonTypeOfObject(nested), kJsonTypeMutableDictionary);
    EXPECT_EQ(jsonTypeForKey(nested, "a"), kJsonTypeDictionary);
    // Well-formed JSON with a bare text, number or null at the top gives nil without a log line,
    // and so does empty input.
    EXPECT_TRUE(JsonUtils::decode(R"("text")").isNil());
    EXPECT_TRUE(JsonUtils::decode("12").isNil());
    EXPECT_TRUE(JsonUtils::decode("null").isNil());
    EXPECT_TRUE(JsonUtils::decode(QByteArray()).isNil());
    sys::Logger::shared().flush();
    EXPECT_TRUE(sink->lines().isEmpty()) << sink->lines().join('\n').toStdString();

    // Malformed input is logged. This has to follow the emptiness check above, because the sink
    // keeps its lines and must end up with exactly this one.
    EXPECT_TRUE(JsonUtils::decode("{").isNil());
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    EXPECT_EQ(sink->lines(), QStringList{QStringLiteral("decode 解析json失败")});

    const QByteArray encoded = JsonUtils::encode(nested);
    // The layout is fixed to the byte: two spaces per level, a space on both sides of the colon,
    // and an empty array on one line.
    EXPECT_EQ(encoded, QByteArray("{\n  \"a\" : {\n    \"b\" : []\n  }\n}"));
    EXPECT_EQ(JsonUtils::decode(encoded), nested);
    EXPECT_EQ(JsonUtils::jsonToString(nested), QString::fromUtf8(encoded));
    // Only a container can be encoded, and a date or bytes inside one makes the whole result null
    // instead of being left out.
    EXPECT_TRUE(JsonUtils::encode(Value("bare")).isNull());
    EXPECT_TRUE(JsonUtils::encode(Value(Array::create({Value::date(1)}))).isNull());
    EXPECT_TRUE(JsonUtils::jsonToString(Value(Array::create({Value::bytes("x")}))).isNull());

    const Value frozen = dictWithA(dictWithA(Value(1)));
    // The conversion is shallow: the outer dictionary becomes mutable, while the inner one is the
    // very same object as in the frozen source, which the pointer comparison below shows.
    const Value converted = JsonUtils::convertJsonObject(frozen);
    EXPECT_EQ(jsonTypeOfObject(converted), kJsonTypeMutableDictionary);
    EXPECT_EQ(converted.dictionary()->value("a").dictionary(), frozen["a"].dictionary());
    EXPECT_EQ(jsonTypeOfObject(JsonUtils::convertJsonObject(emptyArray())), kJsonTypeMutableArray);
    // Bytes are parsed as JSON, but the same characters given as text are not.
    EXPECT_EQ(JsonUtils::convertJsonObject(Value::bytes("[3]")), Value(Array::create({Value(3)})));
    EXPECT_TRUE(JsonUtils::convertJsonObject(Value("[3]")).isNil());
}

TEST(JsonUtils, StringJsonValueParsesContainersOnly)
{
    // The result is mutable at the top, as with decode, and non-ASCII keys and values have to come
    // through intact.
    const Value d = NSStringJsonObject::jsonValue(QStringLiteral(R"({"名":"值"})"));
    EXPECT_EQ(jsonTypeOfObject(d), kJsonTypeMutableDictionary);
    EXPECT_EQ(d["名"], Value("值"));
    EXPECT_EQ(jsonTypeOfObject(NSStringJsonObject::jsonValue("[]")), kJsonTypeMutableArray);
    EXPECT_TRUE(NSStringJsonObject::jsonValue(QStringLiteral("12")).isNil());
    EXPECT_TRUE(NSStringJsonObject::jsonValue(QStringLiteral("{")).isNil());
    EXPECT_TRUE(NSStringJsonObject::jsonValue(QString()).isNil());
}

namespace {

// A small model for the array test. Its table ties members to JSON keys, so id in a reply fills
// teacherId.
class Teacher : public sys::ModelOf<Teacher> {
public:
    static const sys::FieldTable &fields()
    {
        static const sys::FieldTable table = sys::FieldTable::of<Teacher>(QStringLiteral("Teacher"),
            {
                sys::field(QStringLiteral("teacherId"), &Teacher::teacherId).json("id"),
                sys::field(QStringLiteral("name"), &Teacher::name).json("name"),
            });
        return table;
    }
    qint64 teacherId = 0;
    QString name;
};

}  // namespace

TEST(JsonModelArray, ElementsBecomeModelsAndFailuresAreLeftOut)
{
    // Two of the four elements survive: the array under id cannot become an integer, and the bare
    // text is no dictionary. They are left out without failing the rest, so indexes shift: the
    // reply's third element lands at index 1.
    const Value reply = JsonUtils::decode(R"({"list":[{"id":"12","name":"王"},{"id":[1]},
        {"id":3,"name":4},"text"],"empty":[],"n":null,"s":"x"})");
    auto models = NSDictionaryModelArray::arrayValueForKey<Teacher>(reply, "list");
    ASSERT_TRUE(models);
    ASSERT_EQ(models->count(), 2);
    auto first = models->at(0).objectAs<Teacher>();
    auto second = models->at(1).objectAs<Teacher>();
    ASSERT_TRUE(first && second);
    // Scalars are converted on the way in: the text 12 becomes an integer, and the number 4
    // becomes text.
    EXPECT_EQ(first->teacherId, 12);
    EXPECT_EQ(first->name, QStringLiteral("王"));
    EXPECT_EQ(second->teacherId, 3);
    EXPECT_EQ(second->name, QStringLiteral("4"));

    // An empty array gives an empty result, while null, text or a missing key gives no array at
    // all, so a caller can tell the two apart.
    auto empty = NSDictionaryModelArray::arrayValueForKey<Teacher>(reply, "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_FALSE(NSDictionaryModelArray::arrayValueForKey<Teacher>(reply, "n"));
    EXPECT_FALSE(NSDictionaryModelArray::arrayValueForKey<Teacher>(reply, "s"));
    EXPECT_FALSE(NSDictionaryModelArray::arrayValueForKey<Teacher>(reply, "missing"));
}
