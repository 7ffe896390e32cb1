// Dynamic value of the app's JSON, property lists and caches: nil, null, scalars, and shared
// dictionaries and arrays that are either mutable or frozen.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace sys {

class Value;
class Dictionary;
class Array;

using DictionaryPtr = std::shared_ptr<Dictionary>;
using ArrayPtr = std::shared_ptr<Array>;

// The elements of a dictionary or an array, read-only and contiguous, compared element by
// element. Valid while the container lives and is not edited.
template <class T> class ElementView {
public:
    using value_type = T;
    using iterator = const T *;
    using const_iterator = const T *;

    ElementView() = default;
    ElementView(const T *data, size_t size) : _data(data), _size(size) { }
    const T *begin() const { return _data; }
    const T *end() const { return _data + _size; }
    const T *data() const { return _data; }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const T &operator[](size_t i) const { return _data[i]; }
    const T &front() const { return _data[0]; }
    const T &back() const { return _data[_size - 1]; }
    friend bool operator==(const ElementView &a, const ElementView &b)
    {
        if (a._size != b._size)
            return false;
        for (size_t i = 0; i < a._size; ++i) {
            if (!(a._data[i] == b._data[i]))
                return false;
        }
        return true;
    }

private:
    const T *_data = nullptr;
    size_t _size = 0;
};

// Base of any model object a Value can carry (JSON-mapped models, archived objects).
class Object {
public:
    virtual ~Object();
    // Name under which archives and descriptions know the class.
    virtual QString className() const = 0;
    // Identity unless a model says otherwise.
    virtual bool isEqualTo(const Object &other) const { return this == &other; }
    virtual QString description() const;
};
using ObjectPtr = std::shared_ptr<Object>;

class Value {
public:
    enum class Type : quint8 {
        Nil,  // absent
        Null,  // JSON null, distinct from absent
        Bool,
        Int,
        Double,
        String,
        Bytes,
        Date,  // seconds since 1970
        Dictionary,
        Array,
        Object,
    };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b) : _v(b) { }
    Value(int i) : _v(qint64(i)) { }
    Value(unsigned int i) : _v(qint64(i)) { }
    Value(long i) : _v(qint64(i)) { }
    Value(long long i) : _v(qint64(i)) { }
    Value(unsigned long i) : _v(qint64(i)) { }
    Value(unsigned long long i) : _v(qint64(i)) { }
    Value(double d) : _v(d) { }
    Value(const QString &s) : _v(s) { }
    Value(QString &&s) : _v(std::move(s)) { }
    Value(const char *utf8) : _v(QString::fromUtf8(utf8)) { }
    Value(DictionaryPtr d);
    Value(ArrayPtr a);
    Value(ObjectPtr o);

    static Value null();
    static Value bytes(QByteArray data);
    static Value date(double secondsSince1970);
    // An integer from the full unsigned 64-bit range (property lists carry 2^63..2^64-1). Values
    // beyond the signed range stay exact: isInt() holds, toInt() saturates, toDouble() rounds
    // and toUnsigned() gives them back.
    static Value unsignedInt(quint64 u);

    Type type() const { return _v.index() == kLargeUnsigned ? Type::Int : Type(_v.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isNull() const { return type() == Type::Null; }
    // Nil or null: "nothing" for every reader.
    bool isNothing() const { return isNil() || isNull(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    // An integer above the signed 64-bit range, held exactly.
    bool isLargeUnsigned() const { return _v.index() == kLargeUnsigned; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble() || isBool(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isDate() const { return type() == Type::Date; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads. Numbers convert among themselves; a string is read like the platform's
    // numeric string reads (leading number, else 0); anything else gives the default.
    bool toBool(bool def = false) const;
    qint64 toInt(qint64 def = 0) const;
    // A large unsigned integer as it is; anything else is toInt() taken as unsigned.
    quint64 toUnsigned(quint64 def = 0) const;
    double toDouble(double def = 0) const;
    // Strings as they are, numbers in their shortest form; anything else gives the default.
    QString toString(const QString &def = QString()) const;
    // The string itself, without a copy; nullptr unless a string.
    const QString *stringIf() const { return std::get_if<QString>(&_v); }
    QByteArray toBytes() const;
    double toDate(double def = 0) const;
    DictionaryPtr dictionary() const;  // nullptr unless a dictionary
    ArrayPtr array() const;  // nullptr unless an array
    ObjectPtr object() const;  // nullptr unless an object
    template <class T> std::shared_ptr<T> objectAs() const
    {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Lookup that answers nil for anything that is not a dictionary or array.
    Value operator[](const QString &key) const;
    Value operator[](const char *key) const { return (*this)[QString::fromUtf8(key)]; }
    Value at(qsizetype index) const;

    // Deep equality; integers and doubles compare by value, booleans only with booleans.
    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const { return !(*this == other); }

    // Copy of the whole tree with fresh containers, all mutable or all frozen.
    Value deepCopy(bool mutableContainers) const;

    // Readable text for logs and "%@".
    QString description() const;

private:
    struct NullTag {
        bool operator==(const NullTag &) const { return true; }
    };
    struct DateTag {
        double seconds = 0;
        bool operator==(const DateTag &o) const { return seconds == o.seconds; }
    };
    // The alternatives follow Type; the last one holds integers above the signed range.
    static constexpr size_t kLargeUnsigned = 11;
    std::variant<std::monostate, NullTag, bool, qint64, double, QString, QByteArray, DateTag,
        DictionaryPtr, ArrayPtr, ObjectPtr, quint64>
        _v;
};

// String-keyed map with reference semantics; keys iterate in sorted order, so output that
// walks a dictionary is deterministic. Stored as one array of entries sorted by key, so lookups
// are a binary search over contiguous keys. A dictionary made at its final size (a parsed
// object) keeps its entries in the block allocated with it: one allocation in all, freed in
// one; the first edit moves them into a vector of their own.
class Dictionary {
public:
    using Entry = std::pair<QString, Value>;
    using Map = std::vector<Entry>;

    Dictionary() = default;
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    static DictionaryPtr create(bool isMutable = true);
    static DictionaryPtr create(
        std::initializer_list<std::pair<const QString, Value>> items, bool isMutable = true);
    // Takes the entries (moved out of `entries`) in any order; a repeated key keeps its last
    // value and a nil value is left out, as a run of set() calls would.
    static DictionaryPtr createMovingFrom(std::span<Entry> entries, bool isMutable = true);
    // The same, relocating: the entries' bytes are taken as they are and the ones left out are
    // destroyed, so afterwards `entries` is raw storage its owner must not destroy again. For
    // readers that keep their pending entries in raw storage.
    static DictionaryPtr createRelocatingFrom(std::span<Entry> entries, bool isMutable = true);

    bool isMutable() const { return _mutable; }
    // Freezes the container (parsers build mutable, then freeze). Cannot be undone.
    void freeze() { _mutable = false; }

    qsizetype count() const { return qsizetype(size()); }
    bool isEmpty() const { return size() == 0; }
    bool contains(const QString &key) const { return find(key) != nullptr; }
    Value value(const QString &key) const;
    QStringList keys() const;
    ElementView<Entry> items() const { return {data(), size()}; }

    // Edits fail (and change nothing) on a frozen dictionary. Setting nil removes the key.
    bool set(const QString &key, const Value &v);
    bool remove(const QString &key);
    bool clear();
    bool addEntries(const Dictionary &other);

    // Shallow copies: the nested values are shared with this one.
    DictionaryPtr mutableCopy() const;
    DictionaryPtr copy() const;

private:
    template <class Transfer>
    static DictionaryPtr createTaking(std::span<Entry> entries, bool isMutable);
    const Entry *data() const { return _inline ? _inline : _items.data(); }
    size_t size() const { return _inline ? _inlineCount : _items.size(); }
    const Value *find(const QString &key) const;
    // The entries as a vector of their own, for an edit.
    Map &editableItems();
    Map::iterator lowerBound(const QString &key);
    void insertOrAssign(const QString &key, const Value &v);

    // Entries in the block allocated with the dictionary, until the first edit.
    Entry *_inline = nullptr;
    size_t _inlineCount = 0;
    Map _items;
    bool _mutable = true;
};

// Array with reference semantics and a mutable flag. Like a dictionary, an array made at its
// final size keeps its items in the block allocated with it until the first edit.
class Array {
public:
    Array() = default;
    ~Array();
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;

    static ArrayPtr create() { return createEmpty(true); }
    // Only a real bool picks this overload: a braced list such as create({1}) must build [1]
    // with every compiler, never an empty array flagged by a converted element.
    template <std::same_as<bool> Bool> static ArrayPtr create(Bool isMutable)
    {
        return createEmpty(isMutable);
    }
    static ArrayPtr create(std::initializer_list<Value> items, bool isMutable = true);
    // Takes the items; nil items are left out, as append() would.
    static ArrayPtr createFrom(std::vector<Value> &&items, bool isMutable = true);
    // The same, moving the items out of `items` into one allocation with the array.
    static ArrayPtr createMovingFrom(std::span<Value> items, bool isMutable = true);
    // The same, relocating the items' bytes: afterwards `items` is raw storage (see
    // Dictionary::createRelocatingFrom).
    static ArrayPtr createRelocatingFrom(std::span<Value> items, bool isMutable = true);

    bool isMutable() const { return _mutable; }
    void freeze() { _mutable = false; }

    qsizetype count() const { return qsizetype(size()); }
    bool isEmpty() const { return size() == 0; }
    Value at(qsizetype i) const;  // nil when out of range
    ElementView<Value> items() const { return {data(), size()}; }

    bool append(const Value &v);
    bool insert(qsizetype i, const Value &v);
    bool replace(qsizetype i, const Value &v);
    bool removeAt(qsizetype i);
    bool removeAll(const Value &v);
    bool clear();
    qsizetype indexOf(const Value &v) const;  // -1 when absent

    ArrayPtr mutableCopy() const;
    ArrayPtr copy() const;

private:
    static ArrayPtr createEmpty(bool isMutable);
    template <class Transfer> static ArrayPtr createTaking(std::span<Value> items, bool isMutable);
    const Value *data() const { return _inline ? _inline : _items.data(); }
    size_t size() const { return _inline ? _inlineCount : _items.size(); }
    // The items as a vector of their own, for an edit.
    std::vector<Value> &editableItems();

    // Items in the block allocated with the array, until the first edit.
    Value *_inline = nullptr;
    size_t _inlineCount = 0;
    std::vector<Value> _items;
    bool _mutable = true;
};

}  // namespace sys
