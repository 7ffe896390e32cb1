// The IM module's JSON-to-model adapter: the shared adapter with converters chosen by field
// kind (numbers from numbers or numeric strings, texts from texts or numbers, containers and
// dates only from their own kind) and writing that keeps empty object fields as null.
#pragma once

#include "sys/JsonAdapter.h"
#include "sys/Model.h"
#include "sys/ValueTransformer.h"

#include <memory>
#include <optional>
#include <vector>

class IMJSONAdapter : public sys::JsonAdapter {
public:
    // Names of the numeric converters in the process-wide converter registry.
    static const QString kIntTransformerName;
    static const QString kFloatTransformerName;
    static const QString kDoubleTransformerName;
    static const QString kLongTransformerName;
    static const QString kLongLongTransformerName;
    static const QString kUnsignedLongTransformerName;
    static const QString kUnsignedIntTransformerName;

    // Registers the seven numeric converters once; every entry point below does it before
    // its first read, so calling it at start-up is optional.
    static void registerNumberTransformers();

    static std::shared_ptr<const IMJSONAdapter> shared();

    // The boolean converter for boolean fields, the registered numeric converter for the
    // numeric kinds, none for any other kind.
    static sys::ValueTransformerPtr transformerForModelPropertiesOfObjCType(sys::FieldKind kind);
    // Text fields: a string stays, a number becomes its text, anything else empties the field;
    // written back unchanged.
    static sys::ValueTransformerPtr NSStringJSONTransformer();

    // A new model of the class filled from the JSON dictionary, or nullptr with *error set.
    static sys::ModelPtr modelOfClass(
        const sys::FieldTable &cls, const sys::Value &json, sys::Error *error = nullptr);
    template <class T>
    static std::shared_ptr<T> modelOfClass(const sys::Value &json, sys::Error *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelOfClass(T::fields(), json, error));
    }
    // One model for each element of the JSON array; fails as a whole when one element fails.
    static std::optional<std::vector<sys::ModelPtr>> modelsOfClass(
        const sys::FieldTable &cls, const sys::Value &jsonArray, sys::Error *error = nullptr);
    // Every mapped field under its key: texts as strings (a null text left out), numbers and
    // booleans as such, other fields as they are or null when empty.
    static sys::DictionaryPtr JSONDictionaryFromModel(
        const sys::Model &model, sys::Error *error = nullptr);

protected:
    sys::ValueTransformerPtr transformerForField(const sys::Field &field) const override;
    sys::Value nilValueForWriting(const sys::Field &field) const override;
};
