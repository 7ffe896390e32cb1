#include "sys/Value.h"

#include "sys/NumericText.h"

#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace sys {

Object::~Object() = default;

QString Object::description() const
{
    return QStringLiteral("<%1>").arg(className());
}

namespace {

QString shortestNumber(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

Value::Value(DictionaryPtr d)
{
    if (d)
        _v = std::move(d);
}

Value::Value(ArrayPtr a)
{
    if (a)
        _v = std::move(a);
}

Value::Value(ObjectPtr o)
{
    if (o)
        _v = std::move(o);
}

Value Value::null()
{
    Value v;
    v._v = NullTag{};
    return v;
}

Value Value::bytes(QByteArray data)
{
    Value v;
    v._v = std::move(data);
    return v;
}

Value Value::date(double secondsSince1970)
{
    Value v;
    v._v = DateTag{secondsSince1970};
    return v;
}

Value Value::unsignedInt(quint64 u)
{
    static_assert(std::variant_size_v<decltype(_v)> == kLargeUnsigned + 1);
    Value v;
    if (u <= quint64(std::numeric_limits<qint64>::max()))
        v._v = qint64(u);
    else
        v._v = u;
    return v;
}

bool Value::toBool(bool def) const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(_v);
    case Type::Int:
        return isLargeUnsigned() || std::get<qint64>(_v) != 0;
    case Type::Double:
        return std::get<double>(_v) != 0;
    case Type::String: {
        return NumericText::leadingBool(std::get<QString>(_v));
    }
    case Type::Nil:
    case Type::Null:
        return false;
    default:
        return def;
    }
}

qint64 Value::toInt(qint64 def) const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(_v) ? 1 : 0;
    case Type::Int:
        if (isLargeUnsigned())
            return std::numeric_limits<qint64>::max();
        return std::get<qint64>(_v);
    case Type::Double:
        return NumericText::saturatedInteger(std::get<double>(_v));
    case Type::String:
        return NumericText::leadingInteger(std::get<QString>(_v));
    case Type::Nil:
    case Type::Null:
        return 0;
    default:
        return def;
    }
}

quint64 Value::toUnsigned(quint64 def) const
{
    if (isLargeUnsigned())
        return std::get<quint64>(_v);
    if (isNumber() || isString() || isNothing())
        return quint64(toInt());
    return def;
}

double Value::toDouble(double def) const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(_v) ? 1 : 0;
    case Type::Int:
        if (isLargeUnsigned())
            return double(std::get<quint64>(_v));
        return double(std::get<qint64>(_v));
    case Type::Double:
        return std::get<double>(_v);
    case Type::String:
        return NumericText::leadingDouble(std::get<QString>(_v));
    case Type::Date:
        return std::get<DateTag>(_v).seconds;
    case Type::Nil:
    case Type::Null:
        return 0;
    default:
        return def;
    }
}

QString Value::toString(const QString &def) const
{
    switch (type()) {
    case Type::String:
        return std::get<QString>(_v);
    case Type::Int:
        if (isLargeUnsigned())
            return QString::number(std::get<quint64>(_v));
        return QString::number(std::get<qint64>(_v));
    case Type::Double:
        return shortestNumber(std::get<double>(_v));
    case Type::Bool:
        return std::get<bool>(_v) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return def;
    }
}

QByteArray Value::toBytes() const
{
    if (type() == Type::Bytes)
        return std::get<QByteArray>(_v);
    if (type() == Type::String)
        return std::get<QString>(_v).toUtf8();
    return {};
}

double Value::toDate(double def) const
{
    if (type() == Type::Date)
        return std::get<DateTag>(_v).seconds;
    return def;
}

DictionaryPtr Value::dictionary() const
{
    if (type() == Type::Dictionary)
        return std::get<DictionaryPtr>(_v);
    return nullptr;
}

ArrayPtr Value::array() const
{
    if (type() == Type::Array)
        return std::get<ArrayPtr>(_v);
    return nullptr;
}

ObjectPtr Value::object() const
{
    if (type() == Type::Object)
        return std::get<ObjectPtr>(_v);
    return nullptr;
}

Value Value::operator[](const QString &key) const
{
    if (auto d = dictionary())
        return d->value(key);
    return {};
}

Value Value::at(qsizetype index) const
{
    if (auto a = array())
        return a->at(index);
    return {};
}

bool Value::operator==(const Value &other) const
{
    const Type a = type();
    const Type b = other.type();
    if ((a == Type::Int || a == Type::Double) && (b == Type::Int || b == Type::Double)) {
        if (a == Type::Int && b == Type::Int)
            return _v == other._v;  // a large unsigned never equals a signed integer
        return toDouble() == other.toDouble();
    }
    if (a != b)
        return false;
    switch (a) {
    case Type::Dictionary: {
        const auto &x = std::get<DictionaryPtr>(_v);
        const auto &y = std::get<DictionaryPtr>(other._v);
        return x == y || x->items() == y->items();
    }
    case Type::Array: {
        const auto &x = std::get<ArrayPtr>(_v);
        const auto &y = std::get<ArrayPtr>(other._v);
        return x == y || x->items() == y->items();
    }
    case Type::Object: {
        const auto &x = std::get<ObjectPtr>(_v);
        const auto &y = std::get<ObjectPtr>(other._v);
        return x == y || x->isEqualTo(*y);
    }
    default:
        return _v == other._v;
    }
}

Value Value::deepCopy(bool mutableContainers) const
{
    if (auto d = dictionary()) {
        std::vector<Dictionary::Entry> entries;
        entries.reserve(size_t(d->count()));
        for (const auto &[k, v] : d->items())
            entries.emplace_back(k, v.deepCopy(mutableContainers));
        return Dictionary::createMovingFrom(entries, mutableContainers);
    }
    if (auto a = array()) {
        std::vector<Value> items;
        items.reserve(size_t(a->count()));
        for (const auto &v : a->items())
            items.push_back(v.deepCopy(mutableContainers));
        return Array::createFrom(std::move(items), mutableContainers);
    }
    return *this;
}

QString Value::description() const
{
    switch (type()) {
    case Type::Nil:
        return QStringLiteral("(null)");
    case Type::Null:
        return QStringLiteral("<null>");
    case Type::Bool:
        return std::get<bool>(_v) ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Int:
    case Type::Double:
    case Type::String:
        return toString();
    case Type::Bytes:
        return QStringLiteral("<%1>").arg(QString::fromLatin1(std::get<QByteArray>(_v).toHex()));
    case Type::Date:
        return QString::number(std::get<DateTag>(_v).seconds, 'f', 3);
    case Type::Dictionary: {
        QStringList parts;
        for (const auto &[k, v] : std::get<DictionaryPtr>(_v)->items())
            parts << QStringLiteral("%1 = %2;").arg(k, v.description());
        return QStringLiteral("{") + parts.join(u' ') + QStringLiteral("}");
    }
    case Type::Array: {
        QStringList parts;
        for (const auto &v : std::get<ArrayPtr>(_v)->items())
            parts << v.description();
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    case Type::Object:
        return std::get<ObjectPtr>(_v)->description();
    }
    return {};
}

// ---- Dictionary ----

namespace {

bool keyLess(const Dictionary::Entry &e, const QString &key)
{
    return e.first < key;
}

}  // namespace

DictionaryPtr Dictionary::create(bool isMutable)
{
    auto d = std::make_shared<Dictionary>();
    d->_mutable = isMutable;
    return d;
}

DictionaryPtr Dictionary::create(
    std::initializer_list<std::pair<const QString, Value>> items, bool isMutable)
{
    auto d = std::make_shared<Dictionary>();
    d->_items.reserve(items.size());
    for (const auto &it : items) {
        if (!it.second.isNil())
            d->insertOrAssign(it.first, it.second);
    }
    d->_mutable = isMutable;
    return d;
}

namespace {

// The key order of objects recently sorted on this thread, recognised by the identity of their
// keys: replies repeat one shape thousands of times and the JSON reader shares one QString per
// key, so a repeat costs pointer comparisons instead of a sort. A memo holds its keys, so a
// buffer it compares with can neither be freed and reused nor change (shared text is never
// written in place): the same buffer and length mean the same text.
struct OrderMemo {
    std::vector<QString> keys;
    std::vector<uint32_t> order;

    bool matches(std::span<const Dictionary::Entry> entries) const
    {
        if (keys.size() != entries.size())
            return false;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].constData() != entries[i].first.constData()
                || keys[i].size() != entries[i].first.size())
                return false;
        }
        return true;
    }
};

constexpr size_t kMemoSlots = 16;
constexpr size_t kMinMemoKeys = 4;  // smaller objects sort as fast as they are recognised
constexpr size_t kMaxMemoKeys = 64;
thread_local std::array<OrderMemo, kMemoSlots> t_orderMemo;

OrderMemo &memoSlotFor(std::span<const Dictionary::Entry> entries)
{
    const auto first = reinterpret_cast<quintptr>(entries.front().first.constData());
    return t_orderMemo[(first / sizeof(void *) + entries.size() * 31) % kMemoSlots];
}

// Positions of the entries in stable key order.
void sortPositions(std::span<const Dictionary::Entry> entries, uint32_t *order)
{
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i)
        order[i] = uint32_t(i);
    const auto less
        = [&entries](uint32_t a, uint32_t b) { return entries[a].first < entries[b].first; };
    // Objects are small: an insertion sort is stable and cheap there.
    if (n <= 32) {
        for (size_t i = 1; i < n; ++i) {
            const uint32_t x = order[i];
            size_t j = i;
            for (; j > 0 && less(x, order[j - 1]); --j)
                order[j] = order[j - 1];
            order[j] = x;
        }
    } else {
        std::stable_sort(order, order + n, less);
    }
}

}  // namespace

DictionaryPtr Dictionary::createMovingFrom(std::span<Entry> entries, bool isMutable)
{
    auto d = std::make_shared<Dictionary>();
    d->_mutable = isMutable;
    const size_t n = entries.size();
    if (n == 0)
        return d;
    // Positions are sorted rather than entries, so each entry moves once, straight into place.
    std::vector<uint32_t> storage;
    const uint32_t *order = nullptr;
    OrderMemo *memo = nullptr;
    if (n >= kMinMemoKeys && n <= kMaxMemoKeys) {
        memo = &memoSlotFor(entries);
        if (memo->matches(entries))
            order = memo->order.data();
    }
    if (!order) {
        storage.resize(n);
        sortPositions(entries, storage.data());
        if (memo) {
            memo->keys.clear();
            for (const Entry &e : entries)
                memo->keys.push_back(e.first);
            memo->order = storage;
        }
        order = storage.data();
    }
    d->_items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Of equal keys (adjacent, in input order) the last one wins.
        if (i + 1 < n && entries[order[i]].first == entries[order[i + 1]].first)
            continue;
        Entry &e = entries[order[i]];
        if (!e.second.isNil())
            d->_items.push_back(std::move(e));
    }
    return d;
}

const Value *Dictionary::find(const QString &key) const
{
    auto it = std::lower_bound(_items.begin(), _items.end(), key, keyLess);
    if (it == _items.end() || it->first != key)
        return nullptr;
    return &it->second;
}

Dictionary::Map::iterator Dictionary::lowerBound(const QString &key)
{
    return std::lower_bound(_items.begin(), _items.end(), key, keyLess);
}

void Dictionary::insertOrAssign(const QString &key, const Value &v)
{
    auto it = lowerBound(key);
    if (it != _items.end() && it->first == key)
        it->second = v;
    else
        _items.emplace(it, key, v);
}

Value Dictionary::value(const QString &key) const
{
    const Value *v = find(key);
    return v ? *v : Value();
}

QStringList Dictionary::keys() const
{
    QStringList out;
    out.reserve(count());
    for (const auto &it : _items)
        out << it.first;
    return out;
}

bool Dictionary::set(const QString &key, const Value &v)
{
    if (!_mutable) {
        qWarning("sys::Dictionary: edit of a frozen dictionary refused");
        return false;
    }
    if (v.isNil()) {
        auto it = lowerBound(key);
        if (it != _items.end() && it->first == key)
            _items.erase(it);
    } else {
        insertOrAssign(key, v);
    }
    return true;
}

bool Dictionary::remove(const QString &key)
{
    if (!_mutable) {
        qWarning("sys::Dictionary: edit of a frozen dictionary refused");
        return false;
    }
    auto it = lowerBound(key);
    if (it != _items.end() && it->first == key)
        _items.erase(it);
    return true;
}

bool Dictionary::clear()
{
    if (!_mutable)
        return false;
    _items.clear();
    return true;
}

bool Dictionary::addEntries(const Dictionary &other)
{
    if (!_mutable)
        return false;
    if (&other == this)
        return true;
    // Both sides are sorted: one merge, the other side winning on equal keys.
    Map merged;
    merged.reserve(_items.size() + other._items.size());
    auto a = _items.begin();
    auto b = other._items.begin();
    while (a != _items.end() || b != other._items.end()) {
        if (b == other._items.end() || (a != _items.end() && a->first < b->first)) {
            merged.push_back(std::move(*a++));
        } else {
            if (a != _items.end() && a->first == b->first)
                ++a;
            merged.push_back(*b++);
        }
    }
    _items = std::move(merged);
    return true;
}

DictionaryPtr Dictionary::mutableCopy() const
{
    auto d = create(true);
    d->_items = _items;
    return d;
}

DictionaryPtr Dictionary::copy() const
{
    auto d = create(false);
    d->_items = _items;
    return d;
}

// ---- Array ----

ArrayPtr Array::createEmpty(bool isMutable)
{
    auto a = std::make_shared<Array>();
    a->_mutable = isMutable;
    return a;
}

ArrayPtr Array::create(std::initializer_list<Value> items, bool isMutable)
{
    auto a = std::make_shared<Array>();
    a->_items.assign(items.begin(), items.end());
    a->_mutable = isMutable;
    return a;
}

ArrayPtr Array::createFrom(std::vector<Value> &&items, bool isMutable)
{
    auto a = std::make_shared<Array>();
    a->_items = std::move(items);
    std::erase_if(a->_items, [](const Value &v) { return v.isNil(); });
    a->_mutable = isMutable;
    return a;
}

Value Array::at(qsizetype i) const
{
    if (i < 0 || i >= count())
        return {};
    return _items[size_t(i)];
}

bool Array::append(const Value &v)
{
    if (!_mutable || v.isNil())
        return false;
    _items.push_back(v);
    return true;
}

bool Array::insert(qsizetype i, const Value &v)
{
    if (!_mutable || v.isNil() || i < 0 || i > count())
        return false;
    _items.insert(_items.begin() + i, v);
    return true;
}

bool Array::replace(qsizetype i, const Value &v)
{
    if (!_mutable || v.isNil() || i < 0 || i >= count())
        return false;
    _items[size_t(i)] = v;
    return true;
}

bool Array::removeAt(qsizetype i)
{
    if (!_mutable || i < 0 || i >= count())
        return false;
    _items.erase(_items.begin() + i);
    return true;
}

bool Array::removeAll(const Value &v)
{
    if (!_mutable)
        return false;
    std::erase(_items, v);
    return true;
}

bool Array::clear()
{
    if (!_mutable)
        return false;
    _items.clear();
    return true;
}

qsizetype Array::indexOf(const Value &v) const
{
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i] == v)
            return qsizetype(i);
    }
    return -1;
}

ArrayPtr Array::mutableCopy() const
{
    auto a = create(true);
    a->_items = _items;
    return a;
}

ArrayPtr Array::copy() const
{
    auto a = create(false);
    a->_items = _items;
    return a;
}

}  // namespace sys
