/*
 * Copies models field by field through their field tables, and reads JSON key paths and converters
 * out of such a table. deepCopy and deepCopyValue call each other, which is how a model inside an
 * array inside a dictionary gets its own copy too; the recursion relies on the values forming a
 * tree.
 */
#include "im/core/IMModel.h"

IMCopyExtras::~IMCopyExtras() = default;

namespace IMModelSupport {

sys::Value deepCopyValue(const sys::Value &value)
{
    if (auto model = value.objectAs<sys::Model>()) {
        sys::ModelPtr copy = deepCopy(*model);
        // When the table creates no instance, the copy keeps pointing at the source's own model.
        return copy ? sys::Value(sys::ObjectPtr(copy)) : value;
    }
    if (auto dict = value.dictionary()) {
        // Built mutable so that it can be filled, then frozen below if the source was.
        auto out = sys::Dictionary::create(true);
        for (const QString &key : dict->keys())
            out->set(key, deepCopyValue(dict->value(key)));
        if (!dict->isMutable())
            out->freeze();
        return sys::Value(out);
    }
    if (auto array = value.array()) {
        auto out = sys::Array::create(true);
        for (qsizetype i = 0; i < array->count(); ++i)
            out->append(deepCopyValue(array->at(i)));
        if (!array->isMutable())
            out->freeze();
        return sys::Value(out);
    }
    return value;
}

sys::ModelPtr deepCopy(const sys::Model &model)
{
    sys::ModelPtr out = model.fieldTable().create();
    if (!out)
        return nullptr;
    for (const sys::Field &f : model.fieldTable().fields())
        f.set(*out, deepCopyValue(f.get(model)));
    // Extras come last, so copyExtrasTo receives a copy whose fields are already set.
    if (const auto *extras = dynamic_cast<const IMCopyExtras *>(&model))
        extras->copyExtrasTo(*out);
    return out;
}

QMap<QString, QStringList> keyPathsOf(const sys::FieldTable &table)
{
    QMap<QString, QStringList> out;
    for (const sys::Field &f : table.fields())
        if (f.isJsonMapped())
            out.insert(f.name, f.jsonKeyPaths);
    return out;
}

sys::ValueTransformerPtr transformerOf(const sys::FieldTable &table, const QString &key)
{
    if (!table.declaresTransformers())
        return nullptr;
    const sys::Field *f = table.field(key);
    return f ? f->ownTransformer() : nullptr;
}

}  // namespace IMModelSupport
