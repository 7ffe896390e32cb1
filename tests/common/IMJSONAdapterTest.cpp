/*
 * Checks how IMJSONAdapter turns JSON into model objects and back. Each model class publishes a
 * table that ties its fields to JSON key paths; the tests parse a text, hand the value to the
 * adapter and get either a filled model or a null pointer with an Error. Sample lets the adapter
 * pick converters by field kind, while Declared supplies its own, so the same input can be refused
 * by one and accepted by the other. The last tests cover lists, writing a model out and looking up
 * converters by name.
 */
#include "common/IMJSONAdapter.h"
#include "sys/Format.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

#include <limits>

using sys::Array;
using sys::Dictionary;
using sys::Error;
using sys::Value;

namespace {

// Serves as the nested object inside Sample, so that conversions and errors can be followed one
// level down.
class Inner : public sys::ModelOf<Inner> {
public:
    static const sys::FieldTable &fields()
    {
        // A function-local static is built once, on the first call, and the same table is returned
        // after that.
        static const sys::FieldTable table = sys::FieldTable::of<Inner>(QStringLiteral("Inner"),
            {sys::field(QStringLiteral("n"), &Inner::n).json(QStringLiteral("n"))});
        return table;
    }
    qint64 n = 0;
};

// Converters come from the adapter by field kind.
class Sample : public sys::ModelOf<Sample> {
public:
    static const sys::FieldTable &fields()
    {
        using sys::field;
        // "user.name" is a path: the value is looked up under "name" inside the object "user". The
        // local field has no JSON key, so it takes part in neither reading nor writing.
        static const sys::FieldTable table = sys::FieldTable::of<Sample>(QStringLiteral("Sample"),
            {
                field(QStringLiteral("i"), &Sample::i).json(QStringLiteral("i")),
                field(QStringLiteral("q"), &Sample::q).json(QStringLiteral("q")),
                field(QStringLiteral("u"), &Sample::u).json(QStringLiteral("u")),
                field(QStringLiteral("ul"), &Sample::ul).json(QStringLiteral("ul")),
                field(QStringLiteral("f"), &Sample::f).json(QStringLiteral("f")),
                field(QStringLiteral("d"), &Sample::d).json(QStringLiteral("d")),
                field(QStringLiteral("b"), &Sample::b).json(QStringLiteral("b")),
                field(QStringLiteral("s"), &Sample::s).json(QStringLiteral("s")),
                field(QStringLiteral("name"), &Sample::name).json(QStringLiteral("user.name")),
                field(QStringLiteral("dict"), &Sample::dict).json(QStringLiteral("dict")),
                field(QStringLiteral("arr"), &Sample::arr).json(QStringLiteral("arr")),
                field(QStringLiteral("any"), &Sample::any).json(QStringLiteral("any")),
                field(QStringLiteral("inner"), &Sample::inner).json(QStringLiteral("inner")),
                field(QStringLiteral("local"), &Sample::local),
            });
        return table;
    }
    int i = 0;
    // A start value other than zero shows whether a null in the JSON left the field alone or
    // overwrote it.
    qint64 q = 42;
    unsigned int u = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    // Stays in place when the key is absent, which tells that case from a null, which empties the
    // text.
    QString s = QStringLiteral("initial");
    QString name;
    sys::DictionaryPtr dict;
    sys::ArrayPtr arr;
    Value any;
    std::shared_ptr<Inner> inner;
    qint64 local = 0;
};

// A class that chooses its converters itself: only `code` has one.
class Declared : public sys::ModelOf<Declared> {
public:
    static const sys::FieldTable &fields()
    {
        using sys::field;
        // With declaresTransformers set, the fields without a transform get no converter from the
        // adapter and take their values by the plain assignment rules of the field.
        static const sys::FieldTable table
            = sys::FieldTable::of<Declared>(QStringLiteral("Declared"),
                {
                    field(QStringLiteral("count"), &Declared::count).json(QStringLiteral("count")),
                    field(QStringLiteral("title"), &Declared::title).json(QStringLiteral("title")),
                    field(QStringLiteral("on"), &Declared::on).json(QStringLiteral("on")),
                    field(QStringLiteral("code"), &Declared::code)
                        .json(QStringLiteral("code"))
                        .transform(sys::ValueTransformer::create([](const Value &v) {
                            // Pads with zeros to eleven digits, so both the text "123" and the
                            // number 123 become "00000000123".
                            return sys::TransformResult(Value(sys::format("%011ld", v.toInt())));
                        })),
                },
                {.declaresTransformers = true});
        return table;
    }
    qint64 count = 0;
    QString title;
    QString code;
    // Starts as true, so a false after reading must come from the JSON.
    bool on = true;
};

// A parse error is reported together with the text but does not stop the test, as the check is
// non-fatal; callers still receive the value the parser returned.
Value json(const char *text)
{
    QString error;
    const Value v = sys::Json::parse(text, {}, &error);
    EXPECT_TRUE(error.isEmpty()) << text << ": " << error.toStdString();
    return v;
}

// Gives a null pointer when the record is refused, so callers assert on the result before using
// it.
std::shared_ptr<Sample> readSample(const char *text, Error *error = nullptr)
{
    return IMJSONAdapter::modelOfClass<Sample>(json(text), error);
}

}  // namespace

TEST(IMJSONAdapter, NumbersFromNumbersOrNumericStrings)
{
    // Numeric texts are read from the front: leading blanks are skipped and trailing letters
    // ignored, so "  -7x" gives -7. An exponent is understood, so "2.5e1" gives 25. Any number
    // other than zero would be expected to read as true; here it is 2.
    auto m = readSample(R"({"i":"12abc","q":"  -7x","u":"5","ul":"8","f":"2.5e1","d":"3.9",
        "b":2,"s":"text"})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->i, 12);
    EXPECT_EQ(m->q, -7);
    EXPECT_EQ(m->u, 5u);
    EXPECT_EQ(m->ul, 8ul);
    EXPECT_FLOAT_EQ(m->f, 25);
    EXPECT_DOUBLE_EQ(m->d, 3.9);
    EXPECT_TRUE(m->b);
    EXPECT_EQ(m->s, QStringLiteral("text"));

    // A number too large for int stops at the largest int instead of wrapping around, and a text
    // without digits gives 0 rather than an error.
    m = readSample(R"({"i":"99999999999","q":"abc","f":1.5,"d":-2,"b":false})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->i, std::numeric_limits<int>::max());
    EXPECT_EQ(m->q, 0);
    EXPECT_FLOAT_EQ(m->f, 1.5);
    EXPECT_DOUBLE_EQ(m->d, -2);
    EXPECT_FALSE(m->b);
}

TEST(IMJSONAdapter, TextsFromTextsOrNumbersOtherKindsEmpty)
{
    struct Case {
        const char *json;
        QString expected;
    };
    // Numbers and truth values become text, with true written as "1". Containers and null give a
    // null text without failing the record, and only the absent key keeps the initial value.
    const Case cases[] = {
        {R"({"s":"abc"})", "abc"},
        {R"({"s":""})", ""},
        {R"({"s":12})", "12"},
        {R"({"s":2.5})", "2.5"},
        {R"({"s":true})", "1"},
        {R"({"s":{"a":1}})", QString()},
        {R"({"s":[1]})", QString()},
        {R"({"s":null})", QString()},
        {R"({})", "initial"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        auto m = readSample(c.json);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->s, c.expected);
        // Separates null from empty, which the equality check above treats as the same.
        EXPECT_EQ(m->s.isNull(), c.expected.isNull());
    }
}

TEST(IMJSONAdapter, WrongKindsFailTheRecord)
{
    struct Case {
        const char *json;
        QString domain;
        QString reason;  // empty: not checked
    };
    const QString transformer = sys::kValueTransformerErrorDomain;
    const Case cases[] = {
        {R"({"i":{"a":1}})", transformer, "Expected an i, got: {a = 1;}."},
        {R"({"q":[1]})", transformer, "Expected an q, got: (1)."},
        {R"({"u":true,"ul":{}})", transformer, "Expected an Q, got: {}."},
        {R"({"u":[]})", transformer, "Expected an I, got: ()."},
        {R"({"f":{}})", transformer, "Expected an f, got: {}."},
        {R"({"d":[]})", transformer, "Expected an d, got: ()."},
        {R"({"b":"yes"})", transformer, {}},
        {R"({"dict":[1]})", transformer, {}},
        {R"({"arr":{"a":1}})", transformer, {}},
        {R"({"arr":"x"})", transformer, {}},
        {R"({"inner":"x"})", transformer, {}},
        {R"({"inner":{"n":{}}})", transformer, "Expected an q, got: {}."},
        {R"({"user":"x"})", sys::kJsonAdapterErrorDomain, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        Error error;
        EXPECT_FALSE(readSample(c.json, &error));
        EXPECT_EQ(error.domain, c.domain);
        // Rows without a reason check the domain alone.
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(error.code, sys::kValueTransformerErrorInvalidInput);
            EXPECT_EQ(error.message, QStringLiteral("Could not convert to number or vice-versa"));
            EXPECT_EQ(error.failureReason, c.reason);
        }
    }
}

TEST(IMJSONAdapter, NullsAbsentKeysAndObjects)
{
    // A null at "user" is accepted and gives a null name, unlike the text refused in the test
    // above. The value for "local" is ignored because that field has no key.
    auto m = readSample(R"({"i":null,"q":null,"b":null,"dict":null,"user":null,
        "any":{"k":[1]},"local":5})");
    ASSERT_TRUE(m);
    // A null leaves a number at its value and empties an object field.
    EXPECT_EQ(m->q, 42);
    EXPECT_FALSE(m->dict);
    EXPECT_TRUE(m->name.isNull());
    // A field of type Value keeps nested JSON as it is, without conversion.
    EXPECT_EQ(m->any["k"].at(0), Value(1));
    EXPECT_EQ(m->local, 0);

    m = readSample(R"({"user":{"name":7},"dict":{"a":1},"arr":[1,"x"],"inner":{"n":"9"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, QStringLiteral("7"));
    EXPECT_EQ(Value(m->dict), Value(Dictionary::create({{"a", Value(1)}})));
    EXPECT_EQ(Value(m->arr), Value(Array::create({Value(1), Value("x")})));
    ASSERT_TRUE(m->inner);
    // The nested object gets the same conversions, so the text "9" becomes the number 9.
    EXPECT_EQ(m->inner->n, 9);

    Error error;
    // The top level has to be a dictionary; an array is refused with an error code of its own.
    EXPECT_FALSE(IMJSONAdapter::modelOfClass<Sample>(Value(Array::create()), &error));
    EXPECT_EQ(error.code, sys::kJsonAdapterErrorInvalidJsonDictionary);
}

TEST(IMJSONAdapter, DeclaringClassTakesValuesAsTheyAre)
{
    auto m = IMJSONAdapter::modelOfClass<Declared>(
        json(R"({"count":"12abc","title":12,"code":"123"})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->count, 12);
    EXPECT_EQ(m->title, QStringLiteral("12"));
    EXPECT_EQ(m->code, QStringLiteral("00000000123"));

    // An object given for a text field leaves it null and the record still succeeds.
    m = IMJSONAdapter::modelOfClass<Declared>(json(R"({"title":{"a":1},"code":123})"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->title.isNull());
    EXPECT_EQ(m->code, QStringLiteral("00000000123"));

    Error error;
    // A number field is stricter than a text field: a list makes the whole read fail.
    EXPECT_FALSE(IMJSONAdapter::modelOfClass<Declared>(json(R"({"count":[1]})"), &error));
    EXPECT_FALSE(error.domain.isEmpty());
}

// Without a converter a truth value reads a number or the leading character of a text.
TEST(IMJSONAdapter, DeclaringClassReadsTruthValuesFromTexts)
{
    struct Case {
        const char *json;
        bool on;
    };
    // Blanks, a sign and leading zeros are skipped before the deciding character is looked at, so
    // " +007" is true because of the 7, while "-00" has nothing left and is false. Sample refuses
    // "yes" for its boolean field, but here it counts as true.
    const Case cases[] = {
        {R"({"on":"yes"})", true},
        {R"({"on":"True"})", true},
        {R"({"on":" +007"})", true},
        {R"({"on":"no"})", false},
        {R"({"on":"0"})", false},
        {R"({"on":"-00"})", false},
        {R"({"on":""})", false},
        {R"({"on":2})", true},
        {R"({"on":0})", false},
        {R"({"on":null})", true},  // a null leaves the field as it was
        {R"({})", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        auto m = IMJSONAdapter::modelOfClass<Declared>(json(c.json));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->on, c.on);
    }
    Error error;
    // An object cannot be read as a truth value and fails the record, as with the number field.
    EXPECT_FALSE(IMJSONAdapter::modelOfClass<Declared>(json(R"({"on":{"a":1}})"), &error));
    EXPECT_FALSE(error.domain.isEmpty());
}

TEST(IMJSONAdapter, ListFailsAsAWhole)
{
    auto list = IMJSONAdapter::modelsOfClass(Sample::fields(), json(R"([{"i":1},{"i":"2"}])"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The list holds pointers to the common base, so the cast is needed; it is valid because the
    // objects were built from Sample's table.
    EXPECT_EQ(std::static_pointer_cast<Sample>(list->at(1))->i, 2);

    Error error;
    // One bad element discards the whole list, including the good one before it, and its error is
    // passed on.
    EXPECT_FALSE(
        IMJSONAdapter::modelsOfClass(Sample::fields(), json(R"([{"i":1},{"i":[]}])"), &error));
    EXPECT_EQ(error.failureReason, QStringLiteral("Expected an i, got: ()."));
    // A single object is not accepted in place of a list.
    EXPECT_FALSE(IMJSONAdapter::modelsOfClass(Sample::fields(), json(R"({"i":1})")));
}

TEST(IMJSONAdapter, WritingKeepsNumbersBooleansAndNullObjects)
{
    Sample m;
    m.i = -3;
    // Needs more than 32 bits, so any narrowing to int on the way would change it.
    m.q = 1LL << 40;
    // One half is exact in both float and double, so it can be compared with a double without
    // rounding trouble.
    m.f = 0.5f;
    m.b = true;
    // A null text here and an empty one in the next field show that writing treats the two
    // differently.
    m.s = QString();
    m.name = QStringLiteral("");
    m.local = 9;
    const sys::DictionaryPtr out = IMJSONAdapter::JSONDictionaryFromModel(m);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->value("i"), Value(-3));
    EXPECT_EQ(out->value("q"), Value(1LL << 40));
    EXPECT_EQ(out->value("f"), Value(0.5));
    // Checks the kind first, as a truth value written as the number 1 would lose its type.
    EXPECT_TRUE(out->value("b").isBool());
    EXPECT_TRUE(out->value("b").toBool());
    // A null text is left out, an empty one written; empty objects are written as null.
    EXPECT_FALSE(out->contains("s"));
    // The key path is rebuilt as a nested dictionary on writing.
    EXPECT_EQ(Value(out)["user"]["name"], Value(""));
    EXPECT_TRUE(out->value("dict").isNull());
    EXPECT_TRUE(out->value("arr").isNull());
    EXPECT_TRUE(out->value("any").isNull());
    EXPECT_TRUE(out->value("inner").isNull());
    EXPECT_FALSE(out->contains("local"));
    // Fields that are still zero, such as "d" and "u", are written all the same. Both "s" and
    // "local" are missing, and "user" stands for the path to the name.
    EXPECT_EQ(out->keys(),
        (QStringList{"any", "arr", "b", "d", "dict", "f", "i", "inner", "q", "u", "ul", "user"}));

    // What is written reads back to the same values.
    auto back = IMJSONAdapter::modelOfClass<Sample>(Value(out));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->q, m.q);
    EXPECT_EQ(back->name, QStringLiteral(""));
    // The null text was left out when writing, so reading meets an absent key and the new object
    // keeps its initial value; a null text does not survive the round trip.
    EXPECT_EQ(back->s, QStringLiteral("initial"));
}

TEST(IMJSONAdapter, ConvertersByKindAndRegistry)
{
    using sys::FieldKind;
    using sys::ValueTransformer;
    // Registering first means the lookups by name below do not depend on another test having run
    // before.
    IMJSONAdapter::registerNumberTransformers();
    for (const QString &name :
        {IMJSONAdapter::kIntTransformerName, IMJSONAdapter::kFloatTransformerName,
            IMJSONAdapter::kDoubleTransformerName, IMJSONAdapter::kLongTransformerName,
            IMJSONAdapter::kLongLongTransformerName, IMJSONAdapter::kUnsignedLongTransformerName,
            IMJSONAdapter::kUnsignedIntTransformerName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ValueTransformer::valueTransformerForName(name));
    }
    // The lookup by kind and the registry have to agree on the converter for 64-bit and boolean
    // fields.
    EXPECT_EQ(IMJSONAdapter::transformerForModelPropertiesOfObjCType(FieldKind::Int64),
        ValueTransformer::valueTransformerForName(IMJSONAdapter::kLongLongTransformerName));
    EXPECT_EQ(IMJSONAdapter::transformerForModelPropertiesOfObjCType(FieldKind::Bool),
        ValueTransformer::valueTransformerForName(sys::kBooleanTransformerName));
    // Texts and dictionaries get no converter from this lookup; the one for texts is obtained
    // separately below.
    EXPECT_FALSE(IMJSONAdapter::transformerForModelPropertiesOfObjCType(FieldKind::String));
    EXPECT_FALSE(IMJSONAdapter::transformerForModelPropertiesOfObjCType(FieldKind::Dictionary));

    // The long converter reads 64 bits, the int converter 32.
    auto longT = ValueTransformer::valueTransformerForName(IMJSONAdapter::kLongTransformerName);
    // 5000000000 is above 2147483647, so it passes through the long converter unchanged and is cut
    // to the largest int by the int converter.
    EXPECT_EQ(longT->transformedValue(Value("5000000000")).value, Value(5000000000LL));
    auto intT = ValueTransformer::valueTransformerForName(IMJSONAdapter::kIntTransformerName);
    EXPECT_EQ(
        intT->transformedValue(Value("5000000000")).value, Value(std::numeric_limits<int>::max()));
    // Nil passes through as nil instead of becoming 0.
    EXPECT_TRUE(intT->transformedValue(Value()).value.isNil());

    auto text = IMJSONAdapter::NSStringJSONTransformer();
    EXPECT_EQ(text->transformedValue(Value(7)).value, Value("7"));
    // A wrong kind is a success with a nil value, not an error. That is why a list given for a
    // text field empties it while the record still reads.
    EXPECT_TRUE(text->transformedValue(Value(Array::create())).ok);
    EXPECT_TRUE(text->transformedValue(Value(Array::create())).value.isNil());
    EXPECT_EQ(text->reverseTransformedValue(Value("x")).value, Value("x"));
}
