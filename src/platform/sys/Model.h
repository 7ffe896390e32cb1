// Model base whose classes list their fields once, in a static field table that the JSON
// adapter, the table mappers, equality, description and copying all work from.
#pragma once

#include "sys/Value.h"
#include "sys/ValueTransformer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace sys {

class Model;
class FieldTable;
using ModelPtr = std::shared_ptr<Model>;

enum class FieldKind : quint8 {
    Bool,
    Int32,
    Int64,
    UInt32,
    UInt64,
    Float,
    Double,
    String,
    Date,  // seconds since 1970, carried as a date value
    Value,  // any dynamic value
    Dictionary,
    Array,
    Model,  // a nested model of the field's model class
    ModelArray,  // a list of models of the field's model class
};

// Scalars (numbers and booleans) are never emptied by a nil value; every other kind is.
bool isScalarKind(FieldKind kind);
QString fieldKindName(FieldKind kind);

// One field of a model class: its name, kind, JSON key path(s), read and write.
struct Field {
    using Getter = std::function<Value(const Model &)>;
    using Setter = std::function<void(Model &, const Value &)>;
    using TableFn = const FieldTable &(*)();

    QString name;
    FieldKind kind = FieldKind::Value;
    // Empty: not mapped to JSON. One path may be dotted ("a.b") to walk nested objects;
    // with several, the field's converter sees an object holding just those paths.
    QStringList jsonKeyPaths;
    bool multiplePaths = false;
    // The class of a Model or ModelArray field.
    TableFn modelTable = nullptr;
    Getter get;
    // Receives a value that fits the kind; nil resets the field to its empty value.
    Setter set;
    // The class's own converter for the field (used when its table declares converters).
    ValueTransformerPtr transformer;
    // Or a converter looked up by name in the registry at use, so registration order
    // does not matter.
    QString transformerName;

    Field &json(const QString &keyPath);
    Field &json(const QStringList &keyPaths);
    Field &transform(ValueTransformerPtr t);
    Field &transform(const QString &registeredName);
    // Marks a double member as a date (seconds since 1970).
    Field &asDate();

    bool isJsonMapped() const { return !jsonKeyPaths.isEmpty(); }
    ValueTransformerPtr ownTransformer() const;
};

namespace detail {

template <class M, class = void> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static constexpr FieldKind kKind = FieldKind::Bool;
    static Value get(bool m) { return Value(m); }
    static void set(bool &m, const Value &v) { m = v.toBool(); }
};
template <> struct FieldTraits<int> {
    static constexpr FieldKind kKind = FieldKind::Int32;
    static Value get(int m) { return Value(m); }
    static void set(int &m, const Value &v) { m = int(v.toInt()); }
};
template <> struct FieldTraits<unsigned int> {
    static constexpr FieldKind kKind = FieldKind::UInt32;
    static Value get(unsigned int m) { return Value(m); }
    static void set(unsigned int &m, const Value &v) { m = (unsigned int)(v.toInt()); }
};
template <> struct FieldTraits<long long> {
    static constexpr FieldKind kKind = FieldKind::Int64;
    static Value get(long long m) { return Value(m); }
    static void set(long long &m, const Value &v) { m = v.toInt(); }
};
template <> struct FieldTraits<long> {
    static constexpr FieldKind kKind = FieldKind::Int64;
    static Value get(long m) { return Value(m); }
    static void set(long &m, const Value &v) { m = long(v.toInt()); }
};
template <> struct FieldTraits<unsigned long long> {
    static constexpr FieldKind kKind = FieldKind::UInt64;
    static Value get(unsigned long long m) { return Value(qint64(m)); }
    static void set(unsigned long long &m, const Value &v) { m = (unsigned long long)(v.toInt()); }
};
template <> struct FieldTraits<unsigned long> {
    static constexpr FieldKind kKind = FieldKind::UInt64;
    static Value get(unsigned long m) { return Value(qint64(m)); }
    static void set(unsigned long &m, const Value &v) { m = (unsigned long)(v.toInt()); }
};
template <> struct FieldTraits<float> {
    static constexpr FieldKind kKind = FieldKind::Float;
    static Value get(float m) { return Value(double(m)); }
    static void set(float &m, const Value &v) { m = float(v.toDouble()); }
};
template <> struct FieldTraits<double> {
    static constexpr FieldKind kKind = FieldKind::Double;
    static Value get(double m) { return Value(m); }
    static void set(double &m, const Value &v) { m = v.toDouble(); }
};
template <> struct FieldTraits<QString> {
    static constexpr FieldKind kKind = FieldKind::String;
    static Value get(const QString &m) { return m.isNull() ? Value() : Value(m); }
    static void set(QString &m, const Value &v) { m = v.isNothing() ? QString() : v.toString(); }
};
template <> struct FieldTraits<Value> {
    static constexpr FieldKind kKind = FieldKind::Value;
    static Value get(const Value &m) { return m; }
    static void set(Value &m, const Value &v) { m = v; }
};
template <> struct FieldTraits<DictionaryPtr> {
    static constexpr FieldKind kKind = FieldKind::Dictionary;
    static Value get(const DictionaryPtr &m) { return Value(m); }
    static void set(DictionaryPtr &m, const Value &v) { m = v.dictionary(); }
};
template <> struct FieldTraits<ArrayPtr> {
    static constexpr FieldKind kKind = FieldKind::Array;
    static Value get(const ArrayPtr &m) { return Value(m); }
    static void set(ArrayPtr &m, const Value &v) { m = v.array(); }
};
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Model, T>>> {
    static constexpr FieldKind kKind = FieldKind::Model;
    static Value get(const std::shared_ptr<T> &m) { return Value(ObjectPtr(m)); }
    static void set(std::shared_ptr<T> &m, const Value &v) { m = v.objectAs<T>(); }
    static Field::TableFn table() { return &T::fields; }
};
template <class L> struct ModelListTraits {
    using T = typename L::value_type::element_type;
    static constexpr FieldKind kKind = FieldKind::ModelArray;
    static Value get(const L &m)
    {
        auto a = Array::create();
        for (const auto &item : m)
            a->append(Value(ObjectPtr(item)));
        return Value(a);
    }
    static void set(L &m, const Value &v)
    {
        m.clear();
        if (auto a = v.array()) {
            for (const auto &item : a->items())
                if (auto t = item.objectAs<T>())
                    m.push_back(t);
        }
    }
    static Field::TableFn table() { return &T::fields; }
};
template <class T>
struct FieldTraits<std::vector<std::shared_ptr<T>>, std::enable_if_t<std::is_base_of_v<Model, T>>>
    : ModelListTraits<std::vector<std::shared_ptr<T>>> { };
template <class T>
struct FieldTraits<QList<std::shared_ptr<T>>, std::enable_if_t<std::is_base_of_v<Model, T>>>
    : ModelListTraits<QList<std::shared_ptr<T>>> { };

template <class M, class = void> struct HasTable : std::false_type { };
template <class M>
struct HasTable<M, std::void_t<decltype(FieldTraits<M>::table())>> : std::true_type { };

}  // namespace detail

// A field backed by a data member of model class C (the kind follows the member's type).
template <class C, class M> Field field(const QString &name, M C::*member)
{
    static_assert(std::is_base_of_v<Model, C>, "fields belong to model classes");
    using Traits = detail::FieldTraits<M>;
    Field f;
    f.name = name;
    f.kind = Traits::kKind;
    f.get = [member](const Model &m) { return Traits::get(static_cast<const C &>(m).*member); };
    f.set = [member](Model &m, const Value &v) { Traits::set(static_cast<C &>(m).*member, v); };
    if constexpr (detail::HasTable<M>::value)
        f.modelTable = Traits::table();
    return f;
}

// A field read and written through functions (computed or validated fields).
Field field(const QString &name, FieldKind kind, Field::Getter get, Field::Setter set,
    Field::TableFn modelTable = nullptr);

// The field table of one model class; built once per class (a function-local static).
class FieldTable {
public:
    using Factory = std::function<ModelPtr()>;
    struct Options {
        // Fields of the parent come first; a field listed again here replaces the parent's.
        const FieldTable *parent = nullptr;
        // The class chooses every field's converter itself: fields without one of their own
        // take JSON values as they are, and the adapter's converters by kind do not apply.
        // Inherited from the parent.
        bool declaresTransformers = false;
    };

    FieldTable(
        QString className, Factory factory, std::initializer_list<Field> fields, Options options);
    FieldTable(QString className, Factory factory, std::initializer_list<Field> fields);

    // Two overloads rather than a defaulted Options argument: clang does not take the default
    // member initializers of a nested struct in a default argument of the enclosing class.
    template <class C>
    static FieldTable of(
        const QString &className, std::initializer_list<Field> fields, Options options)
    {
        return FieldTable(
            className, [] { return ModelPtr(std::make_shared<C>()); }, fields, options);
    }
    template <class C>
    static FieldTable of(const QString &className, std::initializer_list<Field> fields)
    {
        return of<C>(className, fields, Options());
    }

    const QString &className() const { return _className; }
    const FieldTable *parent() const { return _parent; }
    bool declaresTransformers() const { return _declaresTransformers; }
    const std::vector<Field> &fields() const { return _fields; }
    const Field *field(const QString &name) const;
    // A fresh model of the class with every field at its default.
    ModelPtr create() const;
    // True when this is `other` or one of its descendants.
    bool isKindOf(const FieldTable &other) const;

private:
    QString _className;
    Factory _factory;
    std::vector<Field> _fields;
    const FieldTable *_parent = nullptr;
    bool _declaresTransformers = false;
};

// Base of the app's mapped models. A class adds `static const FieldTable &fields()` and
// returns it from fieldTable() (ModelOf below does the latter).
class Model : public Object {
public:
    virtual const FieldTable &fieldTable() const = 0;

    QString className() const override { return fieldTable().className(); }
    // Same class and every field equal.
    bool isEqualTo(const Object &other) const override;
    // "<Class> {field = value; ...}" in field order.
    QString description() const override;

    // A new model of the same class with the same field values (nested models shared).
    ModelPtr copy() const;
    template <class T> std::shared_ptr<T> copyAs() const
    {
        return std::dynamic_pointer_cast<T>(copy());
    }

    Value valueForKey(const QString &name) const;
    // False when the class has no such field. A nil value resets the field.
    bool setValueForKey(const QString &name, const Value &v);
    // Field name to value; fields without a value are left out.
    DictionaryPtr dictionaryValue() const;
};

// Supplies fieldTable() from Derived::fields(); Base is Model or another mapped model.
template <class Derived, class Base = Model> class ModelOf : public Base {
public:
    const FieldTable &fieldTable() const override { return Derived::fields(); }
};

}  // namespace sys
