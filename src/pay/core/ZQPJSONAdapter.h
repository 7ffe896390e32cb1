// The payment module's JSON-to-model adapter over the shared field-table adapter: texts from
// strings or numbers, numbers from numbers or numeric strings, through seven named converters
// chosen by the property's type code ("i", "I", "q", "Q", "f", "d"). A numeric property given
// an array or an object fails the whole mapping; a text property given one becomes empty.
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

protected:
    sys::ValueTransformerPtr transformerForField(const sys::Field &field) const override;
};
