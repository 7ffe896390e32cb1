// The payment module's JSON readers: a parsed answer is read through every typed accessor and
// mapped onto a model without a crash, mapping twice gives the same model, and the module's
// archive gives any tree back as it was.
#include "fuzz/FuzzSupport.h"
#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/ZQPDataModel.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "sys/Json.h"

namespace {

// A model with integer, floating-point, bool, string, dictionary and array members, so one mapping
// run takes JSON through the conversion to each of these types.
class FuzzOrder final : public sys::ModelOf<FuzzOrder, ZQPDataModel> {
public:
    static const sys::FieldTable &fields()
    {
        // Built on the first call and shared afterwards. Mapping, registration and archiving all
        // work from this one table, so a new member needs an entry here to be filled. "bank.name"
        // is a path: the name is read from inside a nested "bank" object.
        static const sys::FieldTable table
            = sys::FieldTable::of<FuzzOrder>(QStringLiteral("FuzzOrder"),
                {
                    sys::field(QStringLiteral("orderId"), &FuzzOrder::orderId).json("order_id"),
                    sys::field(QStringLiteral("title"), &FuzzOrder::title).json("title"),
                    sys::field(QStringLiteral("count"), &FuzzOrder::count).json("count"),
                    sys::field(QStringLiteral("units"), &FuzzOrder::units).json("units"),
                    sys::field(QStringLiteral("total"), &FuzzOrder::total).json("total"),
                    sys::field(QStringLiteral("ratio"), &FuzzOrder::ratio).json("ratio"),
                    sys::field(QStringLiteral("paid"), &FuzzOrder::paid).json("paid"),
                    sys::field(QStringLiteral("bank"), &FuzzOrder::bank).json("bank.name"),
                    sys::field(QStringLiteral("extra"), &FuzzOrder::extra).json("extra"),
                    sys::field(QStringLiteral("items"), &FuzzOrder::items).json("items"),
                },
                {.parent = &ZQPDataModel::fields()});
        return table;
    }

    // The numbers start at zero because isEqualTo would otherwise compare indeterminate values
    // wherever the mapper leaves a member unset.
    qint64 orderId = 0;
    QString title;
    int count = 0;
    unsigned long long units = 0;
    double total = 0;
    float ratio = 0;
    bool paid = false;
    QString bank;
    sys::DictionaryPtr extra;
    sys::ArrayPtr items;
};

// Most results are dropped, as those calls only have to return. The string, object, dictionary and
// array readers are checked against each other.
void readEverything(const sys::Value &d, const QString &key)
{
    using namespace NSDictionaryZQPJsonUtils;
    (void)zqp_jsonTypeForKey(d, key);
    (void)zqp_shouldDefalutValue(d, key);
    (void)zqp_intValueForkey(d, key, -1);
    (void)zqp_integerValueForKey(d, key, -1);
    (void)zqp_longLongValueForKey(d, key, -1);
    (void)zqp_boolValueForKey(d, key, true);
    (void)zqp_floatValueForKey(d, key, 1.5f);
    (void)zqp_doubleValueForKey(d, key, 1.5);
    (void)zqp_intValueForkeys(d, {QStringLiteral("absent"), key}, -1);
    (void)zqp_longLongValueForKeys(d, {key, QStringLiteral("absent")}, -1);
    // The default must not replace a string that is there: for {"a": ""} the text has to be "",
    // not "default".
    const QString text = zqp_stringValueForKey(d, key, QStringLiteral("default"));
    const sys::Value v = zqp_objectValueForKey(d, key);
    FUZZ_CHECK(!v.isNull());
    if (v.isString())
        FUZZ_CHECK(text == v.toString());
    // The typed readers give a pointer exactly when the value has that type, so an empty {} or []
    // still counts.
    FUZZ_CHECK(bool(zqp_dictionaryValueForKey(d, key)) == v.isDictionary());
    FUZZ_CHECK(bool(zqp_arrayValueForKey(d, key)) == v.isArray());
}

void walk(const sys::Value &v, int depth)
{
    // Bounds the recursion on deeply nested input. The root is depth 0, so values down to depth 64
    // are visited.
    if (depth > 64)
        return;
    if (const sys::DictionaryPtr d = v.dictionary()) {
        for (const auto &[key, item] : d->items()) {
            // Takes the dictionary v, not the item, because the readers look the key up
            // themselves.
            readEverything(v, key);
            walk(item, depth + 1);
        }
    } else if (const sys::ArrayPtr a = v.array()) {
        for (const sys::Value &item : a->items())
            walk(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    // Text that does not parse gives nil, which has nothing to walk but still goes through the
    // mapping below.
    walk(json, 0);

    ZQPError firstError;
    ZQPError secondError;
    const auto first = ZQPJSONAdapter::modelOfClass<FuzzOrder>(json, &firstError);
    const auto second = ZQPJSONAdapter::modelOfClass<FuzzOrder>(json, &secondError);
    // Must come before the comparison, which dereferences second.
    FUZZ_CHECK(bool(first) == bool(second));
    if (first)
        FUZZ_CHECK(first->isEqualTo(*second));
    else
        FUZZ_CHECK(firstError == secondError && firstError.reason() == secondError.reason());
    if (json.isArray())
        (void)ZQPJSONAdapter::modelsOfClass(FuzzOrder::fields(), json, &firstError);

    if (!json.isNil()) {
        // Runs again for each input that parses, so registering the same table repeatedly has to
        // be harmless.
        ZQPDataModel::registerModelClass(FuzzOrder::fields());
        // The root holds the parsed tree and, if it mapped, the model too, so one round trip
        // covers plain values and an object.
        auto root = sys::Array::create({json});
        if (first)
            root->append(sys::Value(sys::ObjectPtr(first)));
        QString error;
        const QByteArray archived
            = ZQPDataModel::archivedDataWithRootObject(sys::Value(root), &error);
        // An empty result means the tree was not archived, and the round trip is skipped.
        if (!archived.isEmpty())
            FUZZ_CHECK(ZQPDataModel::unarchiveObjectWithData(archived) == sys::Value(root));
    }
    (void)ZQPDataModel::unarchiveObjectWithData(fuzzsupport::bytes(data, size));
    return 0;
}
