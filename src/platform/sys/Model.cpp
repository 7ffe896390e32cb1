/*
 * Gives field tables and the model base their behaviour. A Field couples a name and kind with a
 * getter and a setter; json(), transform() and asDate() refine it in place, and FieldTable merges
 * a parent's fields with its own into one ordered list. Equality, description, copying, access by
 * name and the dictionary form all work from that list, so a member left out of the table is
 * invisible to them. No method alters the list after construction, which keeps the pointers handed
 * out by field() valid.
 */
#include "sys/Model.h"

namespace sys {

bool isScalarKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Bool:
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::UInt32:
    case FieldKind::UInt64:
    case FieldKind::Float:
    case FieldKind::Double:
        return true;
    // A new FieldKind counts as not scalar until it is listed above.
    default:
        return false;
    }
}

QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Bool:
        return QStringLiteral("bool");
    case FieldKind::Int32:
        return QStringLiteral("int32");
    case FieldKind::Int64:
        return QStringLiteral("int64");
    case FieldKind::UInt32:
        return QStringLiteral("uint32");
    case FieldKind::UInt64:
        return QStringLiteral("uint64");
    case FieldKind::Float:
        return QStringLiteral("float");
    case FieldKind::Double:
        return QStringLiteral("double");
    case FieldKind::String:
        return QStringLiteral("string");
    case FieldKind::Date:
        return QStringLiteral("date");
    case FieldKind::Value:
        return QStringLiteral("value");
    case FieldKind::Dictionary:
        return QStringLiteral("dictionary");
    case FieldKind::Array:
        return QStringLiteral("array");
    case FieldKind::Model:
        return QStringLiteral("model");
    case FieldKind::ModelArray:
        return QStringLiteral("model array");
    }
    return {};
}

// ---- Field ----

Field &Field::json(const QString &keyPath)
{
    jsonKeyPaths = QStringList{keyPath};
    multiplePaths = false;
    return *this;
}

Field &Field::json(const QStringList &keyPaths)
{
    // The overload sets multiplePaths, not the number of paths, so a list holding one path still
    // counts as multiple.
    jsonKeyPaths = keyPaths;
    multiplePaths = true;
    return *this;
}

Field &Field::transform(ValueTransformerPtr t)
{
    transformer = std::move(t);
    transformerName.clear();
    return *this;
}

Field &Field::transform(const QString &registeredName)
{
    // Each transform() overload clears what the other one set, so the last call wins. A
    // transformer left here would hide the name, since ownTransformer() looks at the pointer
    // first.
    transformer.reset();
    transformerName = registeredName;
    return *this;
}

// Wraps the accessors already present, so get and set must be filled before this call. The member
// itself stays a double: 86400.0 is read as a date value of 86400 seconds, and writing that date
// stores 86400.0 again.
Field &Field::asDate()
{
    kind = FieldKind::Date;
    Getter plainGet = std::move(get);
    Setter plainSet = std::move(set);
    get = [plainGet](const Model &m) { return Value::date(plainGet(m).toDouble()); };
    set = [plainSet](Model &m, const Value &v) { plainSet(m, Value(v.toDate())); };
    return *this;
}

ValueTransformerPtr Field::ownTransformer() const
{
    if (transformer)
        return transformer;
    if (!transformerName.isEmpty())
        return ValueTransformer::valueTransformerForName(transformerName);
    return nullptr;
}

Field field(const QString &name, FieldKind kind, Field::Getter get, Field::Setter set,
    Field::TableFn modelTable)
{
    Field f;
    f.name = name;
    f.kind = kind;
    f.get = std::move(get);
    f.set = std::move(set);
    f.modelTable = modelTable;
    return f;
}

// ---- FieldTable ----

FieldTable::FieldTable(
    QString className, Factory factory, std::initializer_list<Field> fields, Options options)
    : _className(std::move(className)), _factory(std::move(factory)), _parent(options.parent)
{
    // A child can switch this on but never off: one declaring ancestor is enough for all tables
    // below it.
    _declaresTransformers
        = options.declaresTransformers || (_parent && _parent->declaresTransformers());
    if (_parent)
        _fields = _parent->fields();
    for (const Field &f : fields) {
        Q_ASSERT_X(f.get && f.set, "FieldTable", "a field needs a getter and a setter");
        Q_ASSERT_X(!(f.kind == FieldKind::Model || f.kind == FieldKind::ModelArray) || f.modelTable,
            "FieldTable", "a model field needs its model class");
        // A field with a known name takes over the earlier one's position. With parent fields id,
        // name and own fields name, age the result is id, the new name, age.
        auto same = std::find_if(_fields.begin(), _fields.end(),
            [&f](const Field &existing) { return existing.name == f.name; });
        if (same != _fields.end())
            *same = f;
        else
            _fields.push_back(f);
    }
}

FieldTable::FieldTable(QString className, Factory factory, std::initializer_list<Field> fields)
    : FieldTable(std::move(className), std::move(factory), fields, Options{})
{ }

const Field *FieldTable::field(const QString &name) const
{
    for (const Field &f : _fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

ModelPtr FieldTable::create() const
{
    return _factory ? _factory() : nullptr;
}

bool FieldTable::isKindOf(const FieldTable &other) const
{
    // Compared by address, so this relies on each class returning one static table.
    for (const FieldTable *t = this; t; t = t->_parent)
        if (t == &other)
            return true;
    return false;
}

// ---- Model ----

bool Model::isEqualTo(const Object &other) const
{
    if (this == &other)
        return true;
    // A parent and a child model are never equal, even with the same values, because their tables
    // are different objects.
    const auto *m = dynamic_cast<const Model *>(&other);
    if (!m || &m->fieldTable() != &fieldTable())
        return false;
    for (const Field &f : fieldTable().fields())
        if (f.get(*this) != f.get(*m))
            return false;
    return true;
}

QString Model::description() const
{
    QStringList parts;
    for (const Field &f : fieldTable().fields()) {
        const Value v = f.get(*this);
        QString text = v.description();
        if (v.isString())
            text = QLatin1Char('"') + text + QLatin1Char('"');
        // Both arguments are filled in one pass, so a "%1" inside a field's text stays as it is.
        parts << QStringLiteral("%1 = %2;").arg(f.name, text);
    }
    return QStringLiteral("<%1> {%2}").arg(className(), parts.join(u' '));
}

ModelPtr Model::copy() const
{
    // The factory decides the class, so a copy made through a Model reference keeps its derived
    // type.
    ModelPtr out = fieldTable().create();
    if (!out)
        return nullptr;
    for (const Field &f : fieldTable().fields()) {
        // Containers are copied one level deep so that editing the copy's list or dictionary
        // never shows through in the original.
        Value v = f.get(*this);
        // Immutable containers are shared with the original, as no edit can reach them.
        if (auto d = v.dictionary())
            v = d->isMutable() ? d->mutableCopy() : d;
        else if (auto a = v.array())
            v = a->isMutable() ? a->mutableCopy() : a;
        f.set(*out, v);
    }
    return out;
}

// Nil stands both for an unknown name and for an empty field.
Value Model::valueForKey(const QString &name) const
{
    const Field *f = fieldTable().field(name);
    return f ? f->get(*this) : Value();
}

bool Model::setValueForKey(const QString &name, const Value &v)
{
    const Field *f = fieldTable().field(name);
    if (!f)
        return false;
    f->set(*this, v);
    return true;
}

DictionaryPtr Model::dictionaryValue() const
{
    auto d = Dictionary::create();
    for (const Field &f : fieldTable().fields())
        d->set(f.name, f.get(*this));
    return d;
}

}  // namespace sys
