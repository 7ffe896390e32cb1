// Generic adapter between JSON dictionaries (sys::Value) and mapped models, driven by each
// class's field table. Subclasses adjust the converters chosen by field kind.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"
#include "sys/ValueTransformer.h"

#include <memory>
#include <vector>

namespace sys {

inline const QString kJsonAdapterErrorDomain = QStringLiteral("JsonAdapterErrorDomain");
// The input was not a dictionary (or an array of dictionaries where a list was asked for).
inline constexpr qint64 kJsonAdapterErrorInvalidJsonDictionary = 3;
// A value in the middle of a key path was neither an object nor null.
inline constexpr qint64 kJsonAdapterErrorInvalidJsonMapping = 2;
// The class has no factory.
inline constexpr qint64 kJsonAdapterErrorNoClassFound = 1;
// The value written for a field with several key paths was not a dictionary.
inline constexpr qint64 kJsonAdapterErrorInvalidJsonValue = 4;

// Reading, field by field of the table (fields without a JSON key path are skipped):
//  1. the value at the key path; an absent key leaves the field at its default, a null or
//     absent object midway gives null or absent, any other value midway fails the record;
//  2. the converter: the class's own when its table declares converters (none means "as
//     is"), else the adapter's by field kind (transformerForField);
//  3. a converter receives nil for a JSON null and its failure fails the record;
//  4. the result is stored with coercion: numbers and booleans take numbers or numeric
//     strings (anything else fails the record), strings take strings or numbers (as their
//     text), other kinds take a value of their kind (anything else leaves them empty);
//  5. nil or null empties a non-scalar field and leaves a scalar field unchanged.
// Writing: every mapped field through the reverse of its converter, under its key path
// (nested objects made as needed); a field without a value is left out unless
// nilValueForWriting says otherwise.
class JsonAdapter {
public:
    JsonAdapter() = default;
    virtual ~JsonAdapter();

    // The adapter with the library's own choice of converters.
    static std::shared_ptr<const JsonAdapter> standard();

    // A new model of the class, or nullptr with *error set.
    ModelPtr modelFromJson(
        const FieldTable &table, const Value &json, Error *error = nullptr) const;
    template <class T>
    std::shared_ptr<T> modelOfClass(const Value &json, Error *error = nullptr) const
    {
        return std::static_pointer_cast<T>(modelFromJson(T::fields(), json, error));
    }
    // One model for each element, in order; fails as a whole when any element fails.
    std::optional<std::vector<ModelPtr>> modelsFromJsonArray(
        const FieldTable &table, const Value &json, Error *error = nullptr) const;

    // nullptr with *error when a reverse converter fails.
    DictionaryPtr jsonFromModel(const Model &model, Error *error = nullptr) const;
    ArrayPtr jsonArrayFromModels(const std::vector<ModelPtr> &models, Error *error = nullptr) const;

    // Converters between a JSON object (array of objects) and a model (list of models) of
    // the class, mapped with `adapter`. JSON null and nil give nil; other input fails.
    static ValueTransformerPtr dictionaryTransformerWithModelClass(
        const FieldTable &table, std::shared_ptr<const JsonAdapter> adapter = standard());
    static ValueTransformerPtr arrayTransformerWithModelClass(
        const FieldTable &table, std::shared_ptr<const JsonAdapter> adapter = standard());

    // The value at a key path ("a.b"): nil when absent; false when a value midway is neither
    // an object nor null.
    static bool valueForKeyPath(const Value &json, const QString &keyPath, Value *out);

protected:
    // The adapter's converter for a field of a class that does not declare its own
    // converters. Default: booleans, nested models and lists of models; none otherwise.
    // Converters returned here may refer to this adapter and are used only during one call.
    virtual ValueTransformerPtr transformerForField(const Field &field) const;
    // What a field without a value is written as; nil leaves it out.
    virtual Value nilValueForWriting(const Field &field) const;

private:
    ValueTransformerPtr chooseTransformer(const FieldTable &table, const Field &field) const;
    std::shared_ptr<const JsonAdapter> unownedSelf() const;
};

}  // namespace sys
