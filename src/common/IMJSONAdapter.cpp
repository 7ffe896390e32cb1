/*
 * Picks a converter for a model field from the field's kind and hands it to the JSON adapter base,
 * which does the mapping itself. The static entry points go through one shared instance, whose
 * overrides supply the converter and the value written for an empty field. Number converters live
 * in a process-wide registry under fixed names, so they must be registered before the first
 * lookup; shared() and the lookup by kind both see to that. Text fields take what they can and
 * empty the rest, while numbers, containers and dates reject a value of the wrong type.
 */
#include "common/IMJSONAdapter.h"

#include "common/ValueReading.h"
#include "sys/Format.h"

#include <mutex>

const QString IMJSONAdapter::kIntTransformerName = QStringLiteral("IMJSONAdapterIntTransformer");
const QString IMJSONAdapter::kFloatTransformerName
    = QStringLiteral("IMJSONAdapterFloatTransformer");
const QString IMJSONAdapter::kDoubleTransformerName
    = QStringLiteral("IMJSONAdapterDoubleTransformer");
const QString IMJSONAdapter::kLongTransformerName = QStringLiteral("IMJSONAdapterLongTransformer");
const QString IMJSONAdapter::kLongLongTransformerName
    = QStringLiteral("IMJSONAdapterLongLongTransformer");
const QString IMJSONAdapter::kUnsignedLongTransformerName
    = QStringLiteral("IMJSONAdapterUnsignedLongTransformer");
const QString IMJSONAdapter::kUnsignedIntTransformerName
    = QStringLiteral("IMJSONAdapterUnsignedIntTransformer");

namespace {

// How a numeric string is read, not the field's exact type: the unsigned kinds share Int64, and
// float shares Floating with double.
enum class NumberReading { Int32, Int64, Floating };

// A number stays as it is; a string is read as a number of the field's kind; nil stays nil;
// anything else fails with the type letter of the field in the reason.
sys::ValueTransformerPtr numberTransformer(NumberReading reading, const char *typeLetter)
{
    return sys::ValueTransformer::createReversible(
        [reading, typeLetter](const sys::Value &v) -> sys::TransformResult {
            // A number passes as it is, with no rounding or range check here, so 3.7 bound for an
            // Int32 field leaves this converter as 3.7.
            if (v.isNil() || v.isNumber())
                return v;
            if (v.isString()) {
                // Each reading returns from its case, so the error below is reached only by values
                // that are neither nil, number nor string.
                switch (reading) {
                case NumberReading::Int32:
                    return sys::Value(ValueReading::leadingInt32(v.toString()));
                case NumberReading::Int64:
                    return sys::Value(ValueReading::leadingInt64(v.toString()));
                case NumberReading::Floating:
                    return sys::Value(ValueReading::leadingDouble(v.toString()));
                }
            }
            return sys::TransformResult::invalidInput(v,
                QStringLiteral("Could not convert to number or vice-versa"),
                sys::format("Expected an %s, got: %@.", typeLetter, v));
        },
        [](const sys::Value &v) -> sys::TransformResult { return v; });
}

QString kindTypeName(sys::FieldKind kind)
{
    switch (kind) {
    case sys::FieldKind::Dictionary:
        return QStringLiteral("NSDictionary");
    case sys::FieldKind::Array:
        return QStringLiteral("NSArray");
    // Stands for Date, since validatingTransformer is created just for dictionaries, arrays and
    // dates.
    default:
        return QStringLiteral("NSDate");
    }
}

QString valueTypeName(const sys::Value &v)
{
    switch (v.type()) {
    case sys::Value::Type::String:
        return QStringLiteral("NSString");
    case sys::Value::Type::Dictionary:
        return QStringLiteral("NSDictionary");
    case sys::Value::Type::Array:
        return QStringLiteral("NSArray");
    case sys::Value::Type::Object:
        return v.object()->className();
    case sys::Value::Type::Bytes:
        return QStringLiteral("NSData");
    case sys::Value::Type::Date:
        return QStringLiteral("NSDate");
    // Numbers end here. Nil would as well, but validatingTransformer returns it before asking for
    // a name.
    default:
        return QStringLiteral("NSNumber");
    }
}

// Containers and dates are taken only when the JSON value already is of their kind.
sys::ValueTransformerPtr validatingTransformer(sys::FieldKind kind)
{
    // The kind is captured by value because the converter outlives this call.
    return sys::ValueTransformer::create([kind](const sys::Value &v) -> sys::TransformResult {
        if (v.isNil())
            return v;
        // No conversion is tried: a date field given the string "2020-01-01" is an error, as a
        // String value is not a Date value.
        const bool fits = (kind == sys::FieldKind::Dictionary && v.isDictionary())
            || (kind == sys::FieldKind::Array && v.isArray())
            || (kind == sys::FieldKind::Date && v.isDate());
        if (fits)
            return v;
        return sys::TransformResult::invalidInput(v,
            QStringLiteral("Value did not match expected type"),
            sys::format("Expected %@ to be of class %@ but got %@", v, kindTypeName(kind),
                valueTypeName(v)));
    });
}

}  // namespace

void IMJSONAdapter::registerNumberTransformers()
{
    static std::once_flag once;
    // Threads that arrive during the first registration wait for it to finish, so nobody returns
    // from here with a half-filled registry.
    std::call_once(once, [] {
        using sys::ValueTransformer;
        ValueTransformer::setValueTransformerForName(
            kIntTransformerName, numberTransformer(NumberReading::Int32, "i"));
        ValueTransformer::setValueTransformerForName(
            kFloatTransformerName, numberTransformer(NumberReading::Floating, "f"));
        ValueTransformer::setValueTransformerForName(
            kDoubleTransformerName, numberTransformer(NumberReading::Floating, "d"));
        // long and long long are both 64 bits wide and share one reading.
        ValueTransformer::setValueTransformerForName(
            kLongTransformerName, numberTransformer(NumberReading::Int64, "q"));
        ValueTransformer::setValueTransformerForName(
            kLongLongTransformerName, numberTransformer(NumberReading::Int64, "q"));
        ValueTransformer::setValueTransformerForName(
            kUnsignedLongTransformerName, numberTransformer(NumberReading::Int64, "Q"));
        // The 64-bit reading is needed because 4294967295, the largest 32-bit unsigned value, does
        // not fit in a signed 32-bit integer.
        ValueTransformer::setValueTransformerForName(
            kUnsignedIntTransformerName, numberTransformer(NumberReading::Int64, "I"));
    });
}

std::shared_ptr<const IMJSONAdapter> IMJSONAdapter::shared()
{
    registerNumberTransformers();
    // Built on the first call and kept for the rest of the process; C++ makes this initialisation
    // thread-safe.
    static const auto adapter = std::make_shared<const IMJSONAdapter>();
    return adapter;
}

sys::ValueTransformerPtr IMJSONAdapter::transformerForModelPropertiesOfObjCType(sys::FieldKind kind)
{
    // Repeated here because this function is static and can be called without going through
    // shared().
    registerNumberTransformers();
    using sys::FieldKind;
    using sys::ValueTransformer;
    switch (kind) {
    case FieldKind::Bool:
        return ValueTransformer::valueTransformerForName(sys::kBooleanTransformerName);
    case FieldKind::Float:
        return ValueTransformer::valueTransformerForName(kFloatTransformerName);
    case FieldKind::Double:
        return ValueTransformer::valueTransformerForName(kDoubleTransformerName);
    case FieldKind::Int32:
        return ValueTransformer::valueTransformerForName(kIntTransformerName);
    case FieldKind::Int64:
        return ValueTransformer::valueTransformerForName(kLongLongTransformerName);
    case FieldKind::UInt64:
        return ValueTransformer::valueTransformerForName(kUnsignedLongTransformerName);
    case FieldKind::UInt32:
        return ValueTransformer::valueTransformerForName(kUnsignedIntTransformerName);
    default:
        return nullptr;
    }
}

sys::ValueTransformerPtr IMJSONAdapter::NSStringJSONTransformer()
{
    static const sys::ValueTransformerPtr t = sys::ValueTransformer::createReversible(
        [](const sys::Value &v) -> sys::TransformResult {
            if (v.isString())
                return v;
            // A JSON number 42 fills the text field as "42".
            if (v.isNumber())
                return sys::Value(sys::format("%@", v));
            // Returning an empty value rather than invalidInput means a dictionary sent for a text
            // field clears that field without a conversion error.
            return sys::Value();
        },
        [](const sys::Value &v) -> sys::TransformResult { return v; });
    return t;
}

sys::ModelPtr IMJSONAdapter::modelOfClass(
    const sys::FieldTable &cls, const sys::Value &json, sys::Error *error)
{
    return shared()->modelFromJson(cls, json, error);
}

std::optional<std::vector<sys::ModelPtr>> IMJSONAdapter::modelsOfClass(
    const sys::FieldTable &cls, const sys::Value &jsonArray, sys::Error *error)
{
    return shared()->modelsFromJsonArray(cls, jsonArray, error);
}

sys::DictionaryPtr IMJSONAdapter::JSONDictionaryFromModel(
    const sys::Model &model, sys::Error *error)
{
    return shared()->jsonFromModel(model, error);
}

sys::ValueTransformerPtr IMJSONAdapter::transformerForField(const sys::Field &field) const
{
    using sys::FieldKind;
    // Has to come before the switch, which has no scalar cases: a number field would fall to its
    // default and get no converter.
    if (sys::isScalarKind(field.kind))
        return transformerForModelPropertiesOfObjCType(field.kind);
    switch (field.kind) {
    case FieldKind::String:
        return NSStringJSONTransformer();
    case FieldKind::Dictionary:
    case FieldKind::Array:
    case FieldKind::Date:
        return validatingTransformer(field.kind);
    case FieldKind::Model:
    case FieldKind::ModelArray:
        // The qualified name calls the base version; a plain call would re-enter this override
        // without end.
        return sys::JsonAdapter::transformerForField(field);
    default:  // a plain value field takes the JSON as it comes
        return nullptr;
    }
}

sys::Value IMJSONAdapter::nilValueForWriting(const sys::Field &field) const
{
    // An empty Value is nil and leaves the key out, while Value::null() is written as an explicit
    // null, so the two are not interchangeable.
    if (field.kind == sys::FieldKind::String)
        return sys::Value();
    return sys::Value::null();
}
