/*
 * Builds models from JSON dictionaries and writes them back, with the field table deciding which
 * key paths and converters apply. Reading looks up each mapped field's value, runs the converter
 * chosen for it and stores the result with coercion by kind; writing runs the converter backwards
 * and rebuilds the nested dictionaries. Nested models recurse, because the converters made here
 * call the same adapter's modelFromJson and jsonFromModel. The adapter holds no state of its own,
 * and the first failure at any depth ends the whole conversion and passes its error outwards.
 */
#include "sys/JsonAdapter.h"

namespace sys {

namespace {

// Fixes the error domain for this adapter. `input` carries the offending value along and stays nil
// when there is none to show, as when a class has no factory.
Error adapterError(
    qint64 code, const QString &description, const QString &reason, const Value &input = Value())
{
    return mappingError(kJsonAdapterErrorDomain, code, description, reason, input);
}

// Attaches the whole dictionary that was searched, not the value that blocked the path, so the
// path in the message can be followed from its root.
Error unresolvedKeyPathError(const QString &path, const Value &json)
{
    return adapterError(kJsonAdapterErrorInvalidJsonMapping,
        QStringLiteral("Invalid JSON dictionary"),
        QStringLiteral("JSON key path %1 could not be resolved because an "
                       "incompatible JSON dictionary was supplied.")
            .arg(path),
        json);
}

// Callers may pass no error pointer. The failure then shows only in their return value.
void reportAdapterError(Error *out, Error e)
{
    if (out)
        *out = std::move(e);
}

// Stores a converted JSON value into a field, coercing between strings and numbers; false
// when a scalar field is handed a value that is neither.
bool storeValue(Model &model, const Field &field, const Value &v, Error *error)
{
    if (v.isNothing()) {
        // A missing number keeps its current value rather than becoming 0.
        if (!isScalarKind(field.kind))
            field.set(model, Value());
        return true;
    }
    if (isScalarKind(field.kind)) {
        if (!v.isNumber() && !v.isString()) {
            reportAdapterError(error,
                adapterError(kJsonAdapterErrorInvalidJsonMapping,
                    QStringLiteral("Could not set the value of %1").arg(field.name),
                    QStringLiteral("Expected a %1, got: %2.")
                        .arg(fieldKindName(field.kind), v.description()),
                    v));
            return false;
        }
        field.set(model, v);
        return true;
    }
    // Unlike the scalar kinds above, a value of the wrong kind is no failure here: the field is
    // emptied and the record goes on.
    switch (field.kind) {
    case FieldKind::String:
        field.set(model, (v.isString() || v.isInt() || v.isDouble()) ? v : Value());
        return true;
    case FieldKind::Date:
        // An int or double goes through toDate as well, so the field is handed either a date value
        // or nil, not a bare number.
        field.set(
            model, (v.isDate() || v.isInt() || v.isDouble()) ? Value::date(v.toDate()) : Value());
        return true;
    case FieldKind::Value:
        field.set(model, v);
        return true;
    case FieldKind::Dictionary:
        field.set(model, v.isDictionary() ? v : Value());
        return true;
    case FieldKind::Array:
    case FieldKind::ModelArray:
        field.set(model, v.isArray() ? v : Value());
        return true;
    case FieldKind::Model: {
        auto m = v.objectAs<Model>();
        // The model may be of a subclass of the declared class. The modelTable check comes first
        // because the next term calls it.
        const bool fits = m && field.modelTable && m->fieldTable().isKindOf(field.modelTable());
        field.set(model, fits ? v : Value());
        return true;
    }
    default:  // the scalar kinds, stored above
        return true;
    }
}

QStringList components(const QString &keyPath)
{
    return keyPath.split(u'.');
}

// Walks to the dictionary that holds the last key, making the levels on the way. For "a.b.c" the
// loop handles "a" and "b", and the final set writes "c". Paths sharing a prefix merge: "a.b" and
// then "a.c" end up in one dictionary under "a".
void setValueAtKeyPath(const DictionaryPtr &root, const QString &keyPath, const Value &v)
{
    const QStringList parts = components(keyPath);
    DictionaryPtr dict = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        DictionaryPtr child = dict->value(parts[i]).dictionary();
        // A frozen child is replaced by a mutable copy, so whoever else holds it sees no change. A
        // child that is not a dictionary gives a null pointer here and is replaced by an empty
        // one: writing "a" = 1 and then "a.b" = 2 leaves only {"a": {"b": 2}}.
        if (!child || !child->isMutable()) {
            child = child ? child->mutableCopy() : Dictionary::create();
            dict->set(parts[i], child);
        }
        dict = child;
    }
    dict->set(parts.last(), v);
}

}  // namespace

JsonAdapter::~JsonAdapter() = default;

// One shared instance, created on the first call. Sharing it works because the adapter has no
// state to change.
std::shared_ptr<const JsonAdapter> JsonAdapter::standard()
{
    static const auto adapter = std::make_shared<const JsonAdapter>();
    return adapter;
}

std::shared_ptr<const JsonAdapter> JsonAdapter::unownedSelf() const
{
    // Aliasing constructor without an owner: the converters that capture it live only for
    // the call that made them, which this adapter outlives.
    return std::shared_ptr<const JsonAdapter>(std::shared_ptr<const JsonAdapter>(), this);
}

bool JsonAdapter::valueForKeyPath(const Value &json, const QString &keyPath, Value *out)
{
    // The test for a dictionary runs before each step down, so the value at the end of the path
    // may be of any kind. For "a.b", {"a": {"b": 5}} gives 5, {"a": null} gives null, {} gives
    // nil, and {"a": 5} returns false.
    Value current = json;
    for (const QString &key : components(keyPath)) {
        if (current.isNothing())
            break;
        if (!current.isDictionary()) {
            *out = Value();
            return false;
        }
        current = current.dictionary()->value(key);
    }
    *out = current;
    return true;
}

ValueTransformerPtr JsonAdapter::transformerForField(const Field &field) const
{
    // Nested converters get this adapter rather than standard(), so a subclass's overrides hold at
    // every depth. Model and ModelArray fields need modelTable set, since it is called here
    // without a check.
    switch (field.kind) {
    case FieldKind::Bool:
        return ValueTransformer::valueTransformerForName(kBooleanTransformerName);
    case FieldKind::Model:
        return dictionaryTransformerWithModelClass(field.modelTable(), unownedSelf());
    case FieldKind::ModelArray:
        return arrayTransformerWithModelClass(field.modelTable(), unownedSelf());
    default:
        return nullptr;
    }
}

Value JsonAdapter::nilValueForWriting(const Field &) const
{
    return Value();
}

ValueTransformerPtr JsonAdapter::chooseTransformer(
    const FieldTable &table, const Field &field) const
{
    // The two sources are not mixed. Once a table declares converters, a field without one gets
    // none, even a Model field; its raw dictionary would then reach storeValue, which empties the
    // field.
    if (table.declaresTransformers())
        return field.ownTransformer();
    return transformerForField(field);
}

// Fields are filled in table order into a fresh model, which is handed out only when all of them
// succeed. A failure midway drops the partly filled model.
ModelPtr JsonAdapter::modelFromJson(const FieldTable &table, const Value &json, Error *error) const
{
    if (!json.isDictionary()) {
        reportAdapterError(error,
            adapterError(kJsonAdapterErrorInvalidJsonDictionary,
                QStringLiteral("Missing JSON dictionary"),
                QStringLiteral("%1 could not be created because an invalid JSON dictionary was "
                               "provided: %2")
                    .arg(table.className(), json.description()),
                json));
        return nullptr;
    }
    ModelPtr model = table.create();
    if (!model) {
        reportAdapterError(error,
            adapterError(kJsonAdapterErrorNoClassFound, QStringLiteral("Could not create model"),
                QStringLiteral("%1 has no factory.").arg(table.className())));
        return nullptr;
    }
    for (const Field &field : table.fields()) {
        if (!field.isJsonMapped())
            continue;
        Value value;
        if (field.multiplePaths) {
            // The holder is flat and keyed by the full path text, so "a.b" is one key in it.
            // Absent paths are left out and nulls are kept. The holder itself is not nil even when
            // every path is absent, so such a field still reaches its converter and is stored.
            auto holder = Dictionary::create();
            for (const QString &path : field.jsonKeyPaths) {
                Value part;
                if (!valueForKeyPath(json, path, &part)) {
                    reportAdapterError(error, unresolvedKeyPathError(path, json));
                    return nullptr;
                }
                if (!part.isNil())
                    holder->set(path, part);
            }
            value = holder;
        } else {
            const QString &path = field.jsonKeyPaths.first();
            if (!valueForKeyPath(json, path, &value)) {
                reportAdapterError(error, unresolvedKeyPathError(path, json));
                return nullptr;
            }
            // Skipping before the converter and the store keeps the default that create() gave. A
            // JSON null does not stop here and goes on to both.
            if (value.isNil())
                continue;
        }
        if (ValueTransformerPtr t = chooseTransformer(table, field)) {
            // Converters see null as nil, so they have a single empty case to handle. Without a
            // converter the null goes to storeValue as it is.
            const TransformResult r = t->transformedValue(value.isNull() ? Value() : value);
            if (!r.ok) {
                reportAdapterError(error, r.error);
                return nullptr;
            }
            value = r.value;
        }
        if (!storeValue(*model, field, value, error))
            return nullptr;
    }
    return model;
}

// An empty array gives an empty list, which differs from the nullopt of a failure.
std::optional<std::vector<ModelPtr>> JsonAdapter::modelsFromJsonArray(
    const FieldTable &table, const Value &json, Error *error) const
{
    auto array = json.array();
    if (!array) {
        reportAdapterError(error,
            adapterError(kJsonAdapterErrorInvalidJsonDictionary,
                QStringLiteral("Missing JSON array"),
                QStringLiteral("%1 could not be created because an invalid JSON array was "
                               "provided: %2")
                    .arg(table.className(), json.description()),
                json));
        return std::nullopt;
    }
    std::vector<ModelPtr> out;
    out.reserve(size_t(array->count()));
    for (const Value &item : array->items()) {
        // A null element fails the whole list here, because modelFromJson requires a dictionary.
        // The converter from arrayTransformerWithModelClass keeps nulls instead.
        ModelPtr m = modelFromJson(table, item, error);
        if (!m)
            return std::nullopt;
        out.push_back(std::move(m));
    }
    return out;
}

// Uses the model's own table, so an instance of a subclass is written with the fields of its
// actual class.
DictionaryPtr JsonAdapter::jsonFromModel(const Model &model, Error *error) const
{
    const FieldTable &table = model.fieldTable();
    auto out = Dictionary::create();
    for (const Field &field : table.fields()) {
        if (!field.isJsonMapped())
            continue;
        Value value = field.get(model);
        ValueTransformerPtr t = chooseTransformer(table, field);
        // With a one-way converter the stored value is written unconverted.
        if (t && t->allowsReverseTransformation()) {
            const TransformResult r = t->reverseTransformedValue(value.isNull() ? Value() : value);
            if (!r.ok) {
                reportAdapterError(error, r.error);
                return nullptr;
            }
            value = r.value;
        }
        // Asked after the converter has run, so a converter that answers nil also gets the
        // substitute. For a field with several paths the substitute must be a dictionary, or the
        // check below fails the write.
        if (value.isNil())
            value = nilValueForWriting(field);
        if (value.isNil())
            continue;
        if (!field.multiplePaths) {
            setValueAtKeyPath(out, field.jsonKeyPaths.first(), value);
            continue;
        }
        auto parts = value.dictionary();
        if (!parts) {
            reportAdapterError(error,
                adapterError(kJsonAdapterErrorInvalidJsonValue,
                    QStringLiteral("Could not write field %1").arg(field.name),
                    QStringLiteral("A field with several JSON key paths must give a dictionary, "
                                   "got: %1.")
                        .arg(value.description()),
                    value));
            return nullptr;
        }
        for (const QString &path : field.jsonKeyPaths) {
            // The converter may answer in either shape: flat, {"a.b": 1}, as reading hands it
            // over, or nested, {"a": {"b": 1}}. The flat key wins, and a path found in neither is
            // left out.
            Value part = parts->value(path);
            if (part.isNil())
                valueForKeyPath(value, path, &part);
            if (!part.isNil())
                setValueAtKeyPath(out, path, part);
        }
    }
    return out;
}

ArrayPtr JsonAdapter::jsonArrayFromModels(const std::vector<ModelPtr> &models, Error *error) const
{
    auto out = Array::create();
    for (const ModelPtr &m : models) {
        // Null models are skipped, so the result can be shorter than the input and positions need
        // not match.
        if (!m)
            continue;
        DictionaryPtr d = jsonFromModel(*m, error);
        if (!d)
            return nullptr;
        out->append(d);
    }
    return out;
}

ValueTransformerPtr JsonAdapter::dictionaryTransformerWithModelClass(
    const FieldTable &table, std::shared_ptr<const JsonAdapter> adapter)
{
    // The table is captured by address, so it must outlive the converter. The adapter is captured
    // as a shared pointer, which keeps it alive unless it came from unownedSelf.
    const FieldTable *cls = &table;
    return ValueTransformer::createReversible(
        [cls, adapter](const Value &v) -> TransformResult {
            if (v.isNothing())
                return Value();
            if (!v.isDictionary())
                return TransformResult::invalidInput(v,
                    QStringLiteral("Could not convert JSON dictionary to model object"),
                    QStringLiteral("Expected a dictionary, got: %1").arg(v.description()));
            Error e;
            ModelPtr m = adapter->modelFromJson(*cls, v, &e);
            // The inner error is passed on as it is, so the caller sees the fault of the nested
            // record itself.
            if (!m)
                return TransformResult::failure(e);
            return Value(ObjectPtr(m));
        },
        [adapter](const Value &v) -> TransformResult {
            if (v.isNothing())
                return Value();
            auto m = v.objectAs<Model>();
            if (!m)
                return TransformResult::invalidInput(v,
                    QStringLiteral("Could not convert model object to JSON dictionary"),
                    QStringLiteral("Expected a model object, got: %1.").arg(v.description()));
            Error e;
            DictionaryPtr d = adapter->jsonFromModel(*m, &e);
            if (!d)
                return TransformResult::failure(e);
            return Value(d);
        });
}

ValueTransformerPtr JsonAdapter::arrayTransformerWithModelClass(
    const FieldTable &table, std::shared_ptr<const JsonAdapter> adapter)
{
    ValueTransformerPtr one = dictionaryTransformerWithModelClass(table, adapter);
    // Serves both directions; `forward` picks the element converter's direction and the wording of
    // the error. The first element that fails ends the list with that element's error.
    auto each = [one](const Value &v, bool forward) -> TransformResult {
        if (v.isNothing())
            return Value();
        auto in = v.array();
        if (!in)
            return TransformResult::invalidInput(v,
                forward ? QStringLiteral("Could not convert JSON array to model array")
                        : QStringLiteral("Could not convert model array to JSON array"),
                QStringLiteral("Expected an array, got: %1.").arg(v.description()));
        auto out = Array::create();
        for (const Value &item : in->items()) {
            // A null element stays null; the model list of the field leaves it out.
            if (item.isNull()) {
                out->append(item);
                continue;
            }
            TransformResult r
                = forward ? one->transformedValue(item) : one->reverseTransformedValue(item);
            if (!r.ok)
                return r;
            out->append(r.value);
        }
        return Value(out);
    };
    return ValueTransformer::createReversible([each](const Value &v) { return each(v, true); },
        [each](const Value &v) { return each(v, false); });
}

}  // namespace sys
