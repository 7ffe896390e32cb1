// The payment module's JSON-to-model adapter over the shared field-table adapter: texts from
// strings or numbers, numbers from numbers or numeric strings, through seven named converters
// chosen by the property's type code ("i", "I", "q", "Q", "f", "d"). A numeric property given
// an array or an object fails the whole mapping; a text property given one becomes empty. A
// property with a converter of its own in its class's table is read through that one.
#pragma once

#include "pay/core/ZQPError.h"
#include "sys/JsonAdapter.h"
#include "sys/Model.h"
#include "sys/ValueTransformer.h"

#include <memory>
#include <optional>
#include <vector>

class ZQPJSONAdapter : public sys::JsonAdapter {
public:
    static inline const QString kIntValueTransformerName
        = QStringLiteral("ZQPIntValueTransformerName");
    static inline const QString kFloatValueTransformerName
        = QStringLiteral("ZQPFloatValueTransformerName");
    static inline const QString kDoubleValueTransformerName
        = QStringLiteral("ZQPDoubleValueTransformerName");
    static inline const QString kLongValueTransformerName
        = QStringLiteral("ZQPLongValueTransformerName");
    static inline const QString kLongLongValueTransformerName
        = QStringLiteral("ZQPLongLongValueTransformerName");
    static inline const QString kUnsignLongValueTransformerName
        = QStringLiteral("ZQPUnsignLongValueTransformerName");
    static inline const QString kUnsignIntValueTransformerName
        = QStringLiteral("ZQPUnsignIntValueTransformerName");

    static inline const QString kConversionDescription
        = QStringLiteral("Could not convert to number or vice-versa");
    static inline const QString kConversionReason = QStringLiteral("Expected an %s, got: %@.");

    // Registers the seven converters once; every entry below does it before its first use.
    static void registerValueTransformers();
    static std::shared_ptr<const ZQPJSONAdapter> shared();

    // Text properties: a string or a number becomes its text ("%@"), anything else nil;
    // written back unchanged.
    static sys::ValueTransformerPtr NSStringJSONTransformer();
    // The converter of a scalar property by its type code: the library's boolean converter for
    // "B", one of the seven named ones for "f", "d", "i", "q", "Q", "I", none otherwise.
    static sys::ValueTransformerPtr transformerForModelPropertiesOfObjCType(
        const QString &typeCode);
    // The type code of a field kind ("" for kinds that are not scalars).
    static QString objCTypeOfFieldKind(sys::FieldKind kind);
    // Registers under `name` a forward-only converter to numbers of the type code: nil stays
    // nil, a number stays, a string is read by its leading number, anything else fails.
    static void registerValueTransformerWithName(const QString &name, const QString &typeCode);
    // The failure of such a converter: the converter error domain, invalid input (1), the two
    // texts through the app's string table, and the value under the input key.
    static sys::Error transformerErrorWithValue(const sys::Value &value, const QString &typeCode);

    // A new model of the class mapped from the dictionary, or nullptr with *error set to the
    // module's form of the mapping error.
    static sys::ModelPtr modelOfClass(
        const sys::FieldTable &cls, const sys::Value &json, ZQPError *error = nullptr);
    template <class T>
    static std::shared_ptr<T> modelOfClass(const sys::Value &json, ZQPError *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelOfClass(T::fields(), json, error));
    }
    // One model per element; fails as a whole when one element fails.
    static std::optional<std::vector<sys::ModelPtr>> modelsOfClass(
        const sys::FieldTable &cls, const sys::Value &jsonArray, ZQPError *error = nullptr);

    // Converters that models declare for single properties. The two model converters map a
    // nested object (array of objects) through this adapter and leave the property empty,
    // without an error, when it cannot be mapped; `adapter` picks another adapter.
    static sys::ValueTransformerPtr quietModelTransformer(
        const sys::FieldTable &cls, std::shared_ptr<const sys::JsonAdapter> adapter = nullptr);
    static sys::ValueTransformerPtr quietModelArrayTransformer(const sys::FieldTable &cls);
    // A string's leading integer or a number's integer part; anything else 0.
    static sys::ValueTransformerPtr integerValueTransformer();
    // Yes for a number other than 0 or a string whose first significant character is "Y", "y",
    // "T", "t" or a digit 1 to 9; anything else no.
    static sys::ValueTransformerPtr boolValueTransformer();

protected:
    sys::ValueTransformerPtr transformerForField(const sys::Field &field) const override;
};
