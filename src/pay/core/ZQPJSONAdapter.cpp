/*
 * Chooses and supplies the converters with which the library's adapter fills model fields from
 * loosely typed JSON. For each field transformerForField takes the model's own converter first,
 * then one by type code for scalars, then the text or library converter. The named converters live
 * in the library's registry, so they must be registered before a lookup by name. A failure in a
 * numeric converter ends the mapping and comes out of modelOfClass or modelsOfClass as a ZQPError;
 * the quiet converters turn it into nil instead.
 */
#include "pay/core/ZQPJSONAdapter.h"

#include "common/ValueReading.h"
#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "sys/Bundle.h"
#include "sys/Format.h"

#include <QHash>

#include <mutex>

void ZQPJSONAdapter::registerValueTransformers()
{
    static std::once_flag once;
    // A second thread arriving during the first call waits here until the whole set is registered,
    // so it cannot look up a name too early.
    std::call_once(once, [] {
        registerValueTransformerWithName(kIntValueTransformerName, QStringLiteral("i"));
        registerValueTransformerWithName(kFloatValueTransformerName, QStringLiteral("f"));
        registerValueTransformerWithName(kDoubleValueTransformerName, QStringLiteral("d"));
        registerValueTransformerWithName(kLongValueTransformerName, QStringLiteral("q"));
        registerValueTransformerWithName(kLongLongValueTransformerName, QStringLiteral("q"));
        registerValueTransformerWithName(kUnsignLongValueTransformerName, QStringLiteral("Q"));
        registerValueTransformerWithName(kUnsignIntValueTransformerName, QStringLiteral("I"));
    });
}

std::shared_ptr<const ZQPJSONAdapter> ZQPJSONAdapter::shared()
{
    registerValueTransformers();
    static const auto adapter = std::make_shared<const ZQPJSONAdapter>();
    return adapter;
}

sys::ValueTransformerPtr ZQPJSONAdapter::NSStringJSONTransformer()
{
    static const sys::ValueTransformerPtr t = sys::ValueTransformer::createReversible(
        [](const sys::Value &v) -> sys::TransformResult {
            if (v.isString() || v.isNumber())
                return sys::Value(sys::format("%@", v));
            return sys::Value();
        },
        [](const sys::Value &v) -> sys::TransformResult { return v; });
    return t;
}

sys::ValueTransformerPtr ZQPJSONAdapter::transformerForModelPropertiesOfObjCType(
    const QString &typeCode)
{
    // Lookup below is by name, so the registry has to be filled even when no adapter has been
    // created yet.
    registerValueTransformers();
    using sys::ValueTransformer;
    if (typeCode == u"B")
        return ValueTransformer::valueTransformerForName(sys::kBooleanTransformerName);
    // "q" leads to the long long converter. The long one is registered with the same code but is
    // reached only by its name.
    static const QHash<QString, QString> names{
        {QStringLiteral("f"), kFloatValueTransformerName},
        {QStringLiteral("d"), kDoubleValueTransformerName},
        {QStringLiteral("i"), kIntValueTransformerName},
        {QStringLiteral("q"), kLongLongValueTransformerName},
        {QStringLiteral("Q"), kUnsignLongValueTransformerName},
        {QStringLiteral("I"), kUnsignIntValueTransformerName},
    };
    const QString name = names.value(typeCode);
    return name.isEmpty() ? nullptr : ValueTransformer::valueTransformerForName(name);
}

QString ZQPJSONAdapter::objCTypeOfFieldKind(sys::FieldKind kind)
{
    switch (kind) {
    case sys::FieldKind::Bool:
        return QStringLiteral("B");
    case sys::FieldKind::Int32:
        return QStringLiteral("i");
    case sys::FieldKind::UInt32:
        return QStringLiteral("I");
    case sys::FieldKind::Int64:
        return QStringLiteral("q");
    case sys::FieldKind::UInt64:
        return QStringLiteral("Q");
    case sys::FieldKind::Float:
        return QStringLiteral("f");
    case sys::FieldKind::Double:
        return QStringLiteral("d");
    default:
        return QString("");
    }
}

void ZQPJSONAdapter::registerValueTransformerWithName(const QString &name, const QString &typeCode)
{
    // The type code is captured by value because the registered converter outlives this call.
    sys::ValueTransformer::setValueTransformerForName(name,
        sys::ValueTransformer::create([typeCode](const sys::Value &v) -> sys::TransformResult {
            // Numbers pass as they are, whatever the type code: 2.5 for "i" leaves here still as
            // 2.5.
            if (v.isNil() || v.isNumber())
                return v;
            if (!v.isString())
                return sys::TransformResult::failure(transformerErrorWithValue(v, typeCode));
            const QString text = v.toString();
            // Narrowed to float and widened again, so the text "0.1" gives about 0.100000001, the
            // value a float property can hold, and not the nearest double.
            if (typeCode == u"f")
                return sys::Value(double(float(ValueReading::leadingDouble(text))));
            if (typeCode == u"d")
                return sys::Value(ValueReading::leadingDouble(text));
            if (typeCode == u"i")
                return sys::Value(ValueReading::leadingInt32(text));
            // Serves "q", "Q" and "I". An unsigned 32-bit value can reach 4294967295, which the
            // signed 32-bit reader above could not return.
            return sys::Value(ValueReading::leadingInt64(text));
        }));
}

sys::Error ZQPJSONAdapter::transformerErrorWithValue(
    const sys::Value &value, const QString &typeCode)
{
    return sys::mappingError(sys::kValueTransformerErrorDomain,
        sys::kValueTransformerErrorInvalidInput,
        sys::Bundle::localizedStringForKey(kConversionDescription),
        sys::format(sys::Bundle::localizedStringForKey(kConversionReason), typeCode, value), value);
}

sys::ModelPtr ZQPJSONAdapter::modelOfClass(
    const sys::FieldTable &cls, const sys::Value &json, ZQPError *error)
{
    sys::Error mappingError;
    sys::ModelPtr model = shared()->modelFromJson(cls, json, &mappingError);
    // Written only on failure, so the caller's error keeps its former value on success; the
    // returned pointer is what tells the two apart.
    if (!model && error)
        *error = ZQPError::errorWithError(mappingError);
    return model;
}

std::optional<std::vector<sys::ModelPtr>> ZQPJSONAdapter::modelsOfClass(
    const sys::FieldTable &cls, const sys::Value &jsonArray, ZQPError *error)
{
    sys::Error mappingError;
    auto models = shared()->modelsFromJsonArray(cls, jsonArray, &mappingError);
    // Tests the optional, not its size: a list without elements is a result, not a failure.
    if (!models && error)
        *error = ZQPError::errorWithError(mappingError);
    return models;
}

sys::ValueTransformerPtr ZQPJSONAdapter::transformerForField(const sys::Field &field) const
{
    // A model's converter for one of its properties wins over the choice by kind.
    if (sys::ValueTransformerPtr own = field.ownTransformer())
        return own;
    // Scalars are settled before the switch, which therefore deals only with text, models and the
    // remaining kinds.
    if (sys::isScalarKind(field.kind))
        return transformerForModelPropertiesOfObjCType(objCTypeOfFieldKind(field.kind));
    switch (field.kind) {
    case sys::FieldKind::String:
        return NSStringJSONTransformer();
    case sys::FieldKind::Model:
    case sys::FieldKind::ModelArray:
        return sys::JsonAdapter::transformerForField(field);
    default:  // the library assigns other values as they come
        return nullptr;
    }
}

sys::ValueTransformerPtr ZQPJSONAdapter::quietModelTransformer(
    const sys::FieldTable &cls, std::shared_ptr<const sys::JsonAdapter> adapter)
{
    // The converter keeps a bare pointer, so the table must outlive it. Tables returned by the
    // models' fields() are function statics and meet this.
    const sys::FieldTable *table = &cls;
    return sys::ValueTransformer::create(
        [table, adapter](const sys::Value &v) -> sys::TransformResult {
            if (!v.isDictionary())
                return sys::Value();
            // Without a given adapter the shared one is fetched at conversion time, inside
            // modelOfClass. No error pointer is passed on either path, so the reason of a failed
            // mapping is dropped.
            const sys::ModelPtr model
                = adapter ? adapter->modelFromJson(*table, v) : modelOfClass(*table, v);
            return model ? sys::Value(sys::ObjectPtr(model)) : sys::Value();
        });
}

sys::ValueTransformerPtr ZQPJSONAdapter::quietModelArrayTransformer(const sys::FieldTable &cls)
{
    const sys::FieldTable *table = &cls;
    return sys::ValueTransformer::create([table](const sys::Value &v) -> sys::TransformResult {
        if (!v.isArray())
            return sys::Value();
        // All or nothing: two good elements and a bad one give nil, not a list of two.
        const auto models = modelsOfClass(*table, v);
        if (!models)
            return sys::Value();
        auto list = sys::Array::create();
        for (const sys::ModelPtr &model : *models)
            list->append(sys::Value(sys::ObjectPtr(model)));
        return sys::Value(list);
    });
}

sys::ValueTransformerPtr ZQPJSONAdapter::integerValueTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // The reader works on a dictionary and a key, so the value is wrapped under a
              // throwaway key to share its rules. Unlike the named converters this one does not
              // fail: an array gives 0 and the rest of the model is still mapped.
              const auto holder = sys::Dictionary::create({{QStringLiteral("v"), v}});
              return sys::Value(NSDictionaryZQPJsonUtils::zqp_integerValueForKey(
                  sys::Value(holder), QStringLiteral("v"), 0));
          });
    return t;
}

sys::ValueTransformerPtr ZQPJSONAdapter::boolValueTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // Wrapped for the same reason as in integerValueTransformer; here the fallback is
              // false, so "yes" gives true while "no" or an object gives false.
              const auto holder = sys::Dictionary::create({{QStringLiteral("v"), v}});
              return sys::Value(NSDictionaryZQPJsonUtils::zqp_boolValueForKey(
                  sys::Value(holder), QStringLiteral("v"), false));
          });
    return t;
}
