/*
 * Pins down how loosely typed JSON becomes typed values, by two routes. ZQPJSONAdapter maps a
 * whole object, or a list of them, onto a small model with a field of each kind, and the zqp_
 * accessors read single keys out of a dictionary. Both turn numbers into text and text into
 * numbers, but they part on containers: an array where a number belongs fails the entire mapping,
 * while an accessor quietly returns the caller's default. The tests share no state and can run in
 * any order.
 */
#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/ZQPDataModel.h"
#include "pay/core/ZQPJSONAdapter.h"

#include "sys/Format.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

using namespace NSDictionaryZQPJsonUtils;

namespace {

// A model made for these tests, with one field for each C++ type the adapter has to fill. Its
// initial values are chosen so that a field left alone can be told from one that was converted to
// zero.
class MappedOrder final : public sys::ModelOf<MappedOrder, ZQPDataModel> {
public:
    // The table is a function-local static, built once at the first call. It names the parent's
    // table, so inherited fields stay part of the model. `note` has no json() key and therefore
    // has to keep its initial text whatever the JSON holds.
    static const sys::FieldTable &fields()
    {
        static const sys::FieldTable table = sys::FieldTable::of<MappedOrder>("MappedOrder",
            {
                sys::field("price", &MappedOrder::price).json("price"),
                sys::field("title", &MappedOrder::title).json("title"),
                sys::field("count", &MappedOrder::count).json("count"),
                sys::field("orderId", &MappedOrder::orderId).json("order_id"),
                sys::field("ratio", &MappedOrder::ratio).json("ratio"),
                sys::field("paid", &MappedOrder::paid).json("paid"),
                sys::field("note", &MappedOrder::note),
            },
            {.parent = &ZQPDataModel::fields()});
        return table;
    }

    double price = 0;
    QString title;
    // Starts at -1 because 0 is a real outcome: "abc" converts to 0, while null leaves the field
    // untouched at -1.
    int count = -1;
    qint64 orderId = 0;
    float ratio = 0;
    bool paid = false;
    QString note = QStringLiteral("unmapped");
};

// Parses with mutable containers, which matters for the type codes in the last test: the same
// array parsed without the option gets another code.
sys::Value json(const char *text)
{
    return sys::Json::parse(text, {.mutableContainers = true});
}

}  // namespace

TEST(ZQPJSONAdapter, ServerNumbersAndTextsMapEitherWay)
{
    // Each row maps a document with a single key and tests just that field. Text is read up to
    // where the number ends (" 42 apples" gives 42), and a container in a text field gives a null
    // string without failing. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // detour through floating point would show. The ratio is compared with 0.1f because the float
    // nearest to 0.1 differs from the double.
    const struct {
        const char *json;
        std::function<bool(const MappedOrder &)> holds;
    } cases[] = {
        {R"({"price": "12.5"})", [](const MappedOrder &m) { return m.price == 12.5; }},
        {R"({"price": 12.5})", [](const MappedOrder &m) { return m.price == 12.5; }},
        {R"({"title": 12.5})", [](const MappedOrder &m) { return m.title == "12.5"; }},
        {R"({"title": 7})", [](const MappedOrder &m) { return m.title == "7"; }},
        {R"({"title": [1]})", [](const MappedOrder &m) { return m.title.isNull(); }},
        {R"({"title": {"a": 1}})", [](const MappedOrder &m) { return m.title.isNull(); }},
        {R"({"count": "abc"})", [](const MappedOrder &m) { return m.count == 0; }},
        {R"({"count": " 42 apples"})", [](const MappedOrder &m) { return m.count == 42; }},
        {R"({"count": null})", [](const MappedOrder &m) { return m.count == -1; }},
        {R"({"order_id": "9007199254740993"})",
            [](const MappedOrder &m) { return m.orderId == 9007199254740993LL; }},
        {R"({"ratio": "0.1"})", [](const MappedOrder &m) { return m.ratio == 0.1f; }},
        {R"({"paid": true})", [](const MappedOrder &m) { return m.paid; }},
        {R"({"note": "x"})", [](const MappedOrder &m) { return m.note == "unmapped"; }},
    };
    for (const auto &c : cases) {
        ZQPError error;
        const auto model = ZQPJSONAdapter::modelOfClass<MappedOrder>(json(c.json), &error);
        // Stops here on a failed mapping, since the check below dereferences the model.
        ASSERT_TRUE(model) << c.json << " " << error.reason().toStdString();
        EXPECT_TRUE(c.holds(*model)) << c.json;
    }
}

TEST(ZQPJSONAdapter, ANumberGivenAContainerFailsTheWholeMapping)
{
    // The value that both inputs wrongly give to `count`; the error message below has to quote it.
    const sys::Value one = json("[1]");
    // The second input is a list whose first element is valid, to show that one bad element costs
    // the whole list and no partial result comes back.
    for (const char *text :
        {R"({"count": [1], "price": 3})", R"([{"price": 1}, {"count": [1]}])"}) {
        ZQPError error;
        const sys::Value input = json(text);
        // A list goes through modelsOfClass with the field table and an object through
        // modelOfClass; both results are reduced to whether there is one.
        const bool mapped = input.isArray()
            ? ZQPJSONAdapter::modelsOfClass(MappedOrder::fields(), input, &error).has_value()
            : bool(ZQPJSONAdapter::modelOfClass<MappedOrder>(input, &error));
        EXPECT_FALSE(mapped) << text;
        // The error carries two codes: the module's own here, and the converter's 1, kept as the
        // original code.
        EXPECT_EQ(error.code(), 1003010001) << text;
        EXPECT_EQ(error.domain(), sys::kValueTransformerErrorDomain);
        // "i" is the Objective-C type code of the int field; the double field below reports "d" in
        // the same sentence.
        EXPECT_EQ(error.reason(), sys::format("Expected an %s, got: %@.", "i", one));
        EXPECT_EQ(error.originalCode(), 1);
    }
    ZQPError error;
    EXPECT_FALSE(ZQPJSONAdapter::modelOfClass<MappedOrder>(json(R"({"price": {}})"), &error));
    EXPECT_TRUE(error.reason().startsWith("Expected an d, got: "));

    // The named converters on their own: nil stays nil and counts as success.
    const auto intConverter
        = sys::ValueTransformer::valueTransformerForName(ZQPJSONAdapter::kIntValueTransformerName);
    // ASSERT, because the converter looked up by name is dereferenced next.
    ASSERT_TRUE(intConverter);
    EXPECT_TRUE(intConverter->transformedValue(sys::Value()).ok);
    EXPECT_EQ(intConverter->transformedValue("12").value, sys::Value(12));
    EXPECT_FALSE(intConverter->transformedValue(one).ok);
    // An object type ("@") has no converter of its own and gives null, while "B" gives the boolean
    // transformer itself.
    EXPECT_EQ(ZQPJSONAdapter::transformerForModelPropertiesOfObjCType("@"), nullptr);
    EXPECT_EQ(ZQPJSONAdapter::transformerForModelPropertiesOfObjCType("B"),
        sys::ValueTransformer::booleanTransformer());
}

TEST(NSDictionaryZQPJsonUtils, AccessorsNeverFailAndDefaultOnTheWrongKind)
{
    // One key for each kind of value the accessors have to tell apart. The defaults passed below
    // differ from the values expected of a conversion, so a default returned by mistake would
    // show.
    const sys::Value d = json(R"({"five": 5, "text": "12.5", "obj": {}, "arr": [], "nul": null,
        "yes": "true", "no": "no", "abc": "abc", "neg": " -3x", "real": 3.9, "flag": true,
        "exp": "1e3"})");
    EXPECT_EQ(zqp_stringValueForKey(d, "five", "def"), "5");
    EXPECT_EQ(zqp_stringValueForKey(d, "text", "def"), "12.5");
    EXPECT_EQ(zqp_stringValueForKey(d, "real", "def"), "3.9");
    EXPECT_EQ(zqp_stringValueForKey(d, "obj", "def"), "def");
    EXPECT_EQ(zqp_stringValueForKey(d, "nul", "def"), "def");
    EXPECT_EQ(zqp_stringValueForKey(d, "missing", "def"), "def");
    EXPECT_TRUE(zqp_boolValueForKey(d, "yes", false));
    // The text "no" is converted to false although the default is true; the null on the next line
    // is not converted and gives the default.
    EXPECT_FALSE(zqp_boolValueForKey(d, "no", true));
    EXPECT_TRUE(zqp_boolValueForKey(d, "nul", true));
    EXPECT_TRUE(zqp_boolValueForKey(d, "flag", false));
    EXPECT_EQ(zqp_intValueForkey(d, "abc", 9), 0);  // a string without digits reads 0
    EXPECT_EQ(zqp_intValueForkey(d, "neg", 9), -3);
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(zqp_intValueForkey(d, "real", 9), 3);
    EXPECT_EQ(zqp_intValueForkey(d, "arr", 9), 9);
    EXPECT_EQ(zqp_integerValueForKey(d, "five", 9), 5);
    EXPECT_EQ(zqp_longLongValueForKey(d, "obj", 9), 9);
    // The double accessor understands exponents: "1e3" is 1000.
    EXPECT_EQ(zqp_doubleValueForKey(d, "exp", 9), 1000);
    EXPECT_FLOAT_EQ(zqp_floatValueForKey(d, "text", 9), 12.5f);
    EXPECT_FALSE(zqp_dictionaryValueForKey(d, "arr"));
    // An empty dictionary still counts as found: the result tells whether the kind is right, not
    // whether there is content. The same holds for the empty array below.
    EXPECT_TRUE(zqp_dictionaryValueForKey(d, "obj"));
    EXPECT_FALSE(zqp_arrayValueForKey(d, "obj"));
    EXPECT_TRUE(zqp_arrayValueForKey(d, "arr"));
    // A JSON null comes back as nil, just as the typed accessors treat it as no value.
    EXPECT_TRUE(zqp_objectValueForKey(d, "nul").isNil());
    EXPECT_EQ(zqp_objectValueForKey(d, "five"), sys::Value(5));
    EXPECT_TRUE(zqp_shouldDefalutValue(d, "obj"));
    EXPECT_FALSE(zqp_shouldDefalutValue(d, "text"));
    // A value that is no dictionary at all also gives the default, so callers need no check
    // beforehand.
    EXPECT_EQ(zqp_stringValueForKey(sys::Value("not a dictionary"), "a", "def"), "def");

    const QStringList keys{"x", "y"};
    // With several keys, a null is skipped and the next key is read, giving 7.
    EXPECT_EQ(zqp_intValueForkeys(json(R"({"x": null, "y": "7"})"), keys, -1), 7);
    // A container under the first key ends the search: the default comes back although "y" holds a
    // usable 7.
    EXPECT_EQ(zqp_intValueForkeys(json(R"({"x": [], "y": "7"})"), keys, -1), -1);
    EXPECT_EQ(zqp_intValueForkeys(json(R"({"z": 1})"), keys, -1), -1);
    // 8589934592 is 2^33, beyond 32 bits, so a narrower conversion on the way would be seen.
    EXPECT_EQ(zqp_longLongValueForKeys(json(R"({"y": "8589934592"})"), keys, -1), 8589934592LL);
}

TEST(NSDictionaryZQPJsonUtils, JsonTypesInTheirOrder)
{
    // Parsed without mutable containers, to set against `editable`, which holds the same two
    // containers.
    const sys::Value frozen = sys::Json::parse(R"({"a": [], "d": {}})");
    const sys::Value editable = json(R"({"a": [], "d": {}, "s": "", "n": 0, "b": false,
        "z": null})");
    // The pairs hold references, so both dictionaries must stay named locals that outlive the
    // array.
    const std::pair<const sys::Value &, const char *> values[]
        = {{editable, "missing"}, {editable, "z"}, {editable, "s"}, {editable, "a"},
            {editable, "d"}, {frozen, "a"}, {frozen, "d"}, {editable, "n"}, {editable, "b"}};
    // Runs parallel to `values`, so extend both together. A missing key and null share 0, text is
    // 1, and numbers and booleans share 4; a fixed array and dictionary are 2 and 3, their mutable
    // forms 5 and 6.
    const int expected[] = {0, 0, 1, 5, 6, 2, 3, 4, 4};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(zqp_jsonTypeForKey(values[i].first, values[i].second), expected[i])
            << values[i].second;
}
