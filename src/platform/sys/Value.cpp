#include "sys/Value.h"

#include "sys/NumericText.h"

#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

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

// Allocates a shared container's control block (with the container in it) and room for its
// elements right after, so that one allocation and one free serve all of them. The address of
// the room is left in *trailing.
template <class T> struct TrailingAllocator {
    using value_type = T;

    TrailingAllocator(size_t extraBytes, void **trailingRoom)
        : extra(extraBytes), trailing(trailingRoom)
    { }
    template <class U>
    TrailingAllocator(const TrailingAllocator<U> &other) noexcept
        : extra(other.extra), trailing(other.trailing)
    { }
    T *allocate(size_t n)
    {
        constexpr size_t kAlign = alignof(std::max_align_t);
        const size_t head = (n * sizeof(T) + kAlign - 1) / kAlign * kAlign;
        void *block = ::operator new(head + extra);
        *trailing = static_cast<char *>(block) + head;
        return static_cast<T *>(block);
    }
    void deallocate(T *p, size_t) noexcept { ::operator delete(p); }
    template <class U> bool operator==(const TrailingAllocator<U> &other) const noexcept
    {
        return extra == other.extra && trailing == other.trailing;
    }

    size_t extra;
    void **trailing;
};

// A new container with uninitialised room for `n` elements after it, in *room.
template <class C, class E> std::shared_ptr<C> makeWithRoomFor(size_t n, E **room)
{
    static_assert(alignof(E) <= alignof(std::max_align_t));
    void *trailing = nullptr;
    auto container = std::allocate_shared<C>(TrailingAllocator<C>(n * sizeof(E), &trailing));
    *room = static_cast<E *>(trailing);
    return container;
}

}  // namespace

// Made in place rather than assigned: an assignment to the empty value first dispatches over
// its kinds to destroy it, and parsing makes a container value for every object and array.
Value::Value(DictionaryPtr d)
    : _v(d ? decltype(_v)(std::in_place_type<DictionaryPtr>, std::move(d)) : decltype(_v)())
{ }

Value::Value(ArrayPtr a)
    : _v(a ? decltype(_v)(std::in_place_type<ArrayPtr>, std::move(a)) : decltype(_v)())
{ }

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
        return Array::createMovingFrom(items, mutableContainers);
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

// QString's own order (UTF-16 code units, then length), compared in line: keys are short and
// mostly differ in their first unit, and this runs for every key of every parsed object.
inline bool keysLess(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *p = QStringView(a).utf16();
    const char16_t *q = QStringView(b).utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != q[i])
            return p[i] < q[i];
    }
    return a.size() < b.size();
}

bool keyLess(const Dictionary::Entry &e, const QString &key)
{
    return keysLess(e.first, key);
}

}  // namespace

Dictionary::~Dictionary()
{
    if (_inline)
        std::destroy_n(_inline, _inlineCount);
}

Dictionary::Map &Dictionary::editableItems()
{
    if (_inline) {
        // One more than now: most edits add a key.
        _items.reserve(_inlineCount + 1);
        for (size_t i = 0; i < _inlineCount; ++i)
            _items.push_back(std::move(_inline[i]));
        std::destroy_n(_inline, _inlineCount);
        _inline = nullptr;
        _inlineCount = 0;
    }
    return _items;
}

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
    const auto less = [&entries](uint32_t a, uint32_t b) {
        return keysLess(entries[a].first, entries[b].first);
    };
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

namespace {

// How the entries reach the new container: moved (the sources stay, emptied, for their owner to
// destroy) or relocated (the bytes taken as they are and the sources left as raw storage, so the
// ones not taken are destroyed here). A key, a value and what they hold (Qt's implicitly shared
// data, shared pointers) keep no pointer into themselves, so their bytes can move as they are.
struct MoveInto {
    template <class T> static void take(T *to, T &from) { new (to) T(std::move(from)); }
    template <class T> static void drop(T &) { }
};
struct RelocateInto {
    template <class T> static void take(T *to, T &from)
    {
        memcpy(static_cast<void *>(to), static_cast<const void *>(&from), sizeof(T));
    }
    template <class T> static void drop(T &from) { std::destroy_at(&from); }
};

}  // namespace

template <class Transfer>
DictionaryPtr Dictionary::createTaking(std::span<Entry> entries, bool isMutable)
{
    const size_t n = entries.size();
    if (n == 0)
        return create(isMutable);
    Entry *room = nullptr;
    DictionaryPtr d = makeWithRoomFor<Dictionary>(n, &room);
    d->_mutable = isMutable;
    d->_inline = room;
    const auto take = [&d, room](Entry &e) {
        if (e.second.isNil())
            Transfer::drop(e);
        else
            Transfer::take(room + d->_inlineCount++, e);
    };
    OrderMemo *memo = nullptr;
    const uint32_t *order = nullptr;
    if (n >= kMinMemoKeys && n <= kMaxMemoKeys) {
        memo = &memoSlotFor(entries);
        if (memo->matches(entries))
            order = memo->order.data();
    }
    // Keys that come in order (objects written by a sorting writer, our own among them, and
    // most small ones) move straight across; strictly ascending also means no key repeats.
    if (!order) {
        bool ascending = true;
        for (size_t i = 1; i < n && ascending; ++i)
            ascending = keysLess(entries[i - 1].first, entries[i].first);
        if (ascending) {
            for (Entry &e : entries)
                take(e);
            return d;
        }
    }
    // Positions are sorted rather than entries, so each entry moves once, straight into place;
    // an object of ordinary size sorts them on the stack.
    constexpr size_t kStackPositions = 64;
    uint32_t onStack[kStackPositions];
    std::vector<uint32_t> onHeap;
    if (!order) {
        uint32_t *positions = onStack;
        if (n > kStackPositions) {
            onHeap.resize(n);
            positions = onHeap.data();
        }
        sortPositions(entries, positions);
        if (memo) {
            memo->keys.clear();
            for (const Entry &e : entries)
                memo->keys.push_back(e.first);
            memo->order.assign(positions, positions + n);
        }
        order = positions;
    }
    for (size_t i = 0; i < n; ++i) {
        Entry &e = entries[order[i]];
        // Of equal keys (adjacent, in input order) the last one wins.
        if (i + 1 < n && e.first == entries[order[i + 1]].first)
            Transfer::drop(e);
        else
            take(e);
    }
    return d;
}

DictionaryPtr Dictionary::createMovingFrom(std::span<Entry> entries, bool isMutable)
{
    return createTaking<MoveInto>(entries, isMutable);
}

DictionaryPtr Dictionary::createRelocatingFrom(std::span<Entry> entries, bool isMutable)
{
    return createTaking<RelocateInto>(entries, isMutable);
}

const Value *Dictionary::find(const QString &key) const
{
    const Entry *end = data() + size();
    const Entry *it = std::lower_bound(data(), end, key, keyLess);
    if (it == end || it->first != key)
        return nullptr;
    return &it->second;
}

Dictionary::Map::iterator Dictionary::lowerBound(const QString &key)
{
    Map &items = editableItems();
    return std::lower_bound(items.begin(), items.end(), key, keyLess);
}

void Dictionary::insertOrAssign(const QString &key, const Value &v)
{
    // A new value for a present key is set where it stands, wherever the entries are.
    if (const Value *present = find(key)) {
        *const_cast<Value *>(present) = v;
        return;
    }
    _items.emplace(lowerBound(key), key, v);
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
    for (const auto &it : items())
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
        if (find(key))
            _items.erase(lowerBound(key));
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
    if (find(key))
        _items.erase(lowerBound(key));
    return true;
}

bool Dictionary::clear()
{
    if (!_mutable)
        return false;
    editableItems().clear();
    return true;
}

bool Dictionary::addEntries(const Dictionary &other)
{
    if (!_mutable)
        return false;
    if (&other == this)
        return true;
    // Both sides are sorted: one merge, the other side winning on equal keys.
    Map &own = editableItems();
    const ElementView<Entry> theirs = other.items();
    Map merged;
    merged.reserve(own.size() + theirs.size());
    auto a = own.begin();
    const Entry *b = theirs.begin();
    while (a != own.end() || b != theirs.end()) {
        if (b == theirs.end() || (a != own.end() && keysLess(a->first, b->first))) {
            merged.push_back(std::move(*a++));
        } else {
            if (a != own.end() && a->first == b->first)
                ++a;
            merged.push_back(*b++);
        }
    }
    own = std::move(merged);
    return true;
}

DictionaryPtr Dictionary::mutableCopy() const
{
    auto d = create(true);
    d->_items.assign(items().begin(), items().end());
    return d;
}

DictionaryPtr Dictionary::copy() const
{
    auto d = create(false);
    d->_items.assign(items().begin(), items().end());
    return d;
}

// ---- Array ----

Array::~Array()
{
    if (_inline)
        std::destroy_n(_inline, _inlineCount);
}

std::vector<Value> &Array::editableItems()
{
    if (_inline) {
        _items.reserve(_inlineCount + 1);
        for (size_t i = 0; i < _inlineCount; ++i)
            _items.push_back(std::move(_inline[i]));
        std::destroy_n(_inline, _inlineCount);
        _inline = nullptr;
        _inlineCount = 0;
    }
    return _items;
}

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

template <class Transfer> ArrayPtr Array::createTaking(std::span<Value> items, bool isMutable)
{
    const size_t n = size_t(
        std::count_if(items.begin(), items.end(), [](const Value &v) { return !v.isNil(); }));
    if (n == 0) {
        for (Value &v : items)
            Transfer::drop(v);
        return createEmpty(isMutable);
    }
    Value *room = nullptr;
    ArrayPtr a = makeWithRoomFor<Array>(n, &room);
    a->_mutable = isMutable;
    a->_inline = room;
    for (Value &v : items) {
        if (v.isNil())
            Transfer::drop(v);
        else
            Transfer::take(room + a->_inlineCount++, v);
    }
    return a;
}

ArrayPtr Array::createMovingFrom(std::span<Value> items, bool isMutable)
{
    return createTaking<MoveInto>(items, isMutable);
}

ArrayPtr Array::createRelocatingFrom(std::span<Value> items, bool isMutable)
{
    return createTaking<RelocateInto>(items, isMutable);
}

Value Array::at(qsizetype i) const
{
    if (i < 0 || i >= count())
        return {};
    return data()[i];
}

bool Array::append(const Value &v)
{
    if (!_mutable || v.isNil())
        return false;
    editableItems().push_back(v);
    return true;
}

bool Array::insert(qsizetype i, const Value &v)
{
    if (!_mutable || v.isNil() || i < 0 || i > count())
        return false;
    std::vector<Value> &items = editableItems();
    items.insert(items.begin() + i, v);
    return true;
}

bool Array::replace(qsizetype i, const Value &v)
{
    if (!_mutable || v.isNil() || i < 0 || i >= count())
        return false;
    // In place, wherever the items are.
    const_cast<Value *>(data())[i] = v;
    return true;
}

bool Array::removeAt(qsizetype i)
{
    if (!_mutable || i < 0 || i >= count())
        return false;
    std::vector<Value> &items = editableItems();
    items.erase(items.begin() + i);
    return true;
}

bool Array::removeAll(const Value &v)
{
    if (!_mutable)
        return false;
    std::erase(editableItems(), v);
    return true;
}

bool Array::clear()
{
    if (!_mutable)
        return false;
    editableItems().clear();
    return true;
}

qsizetype Array::indexOf(const Value &v) const
{
    const ElementView<Value> all = items();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == v)
            return qsizetype(i);
    }
    return -1;
}

ArrayPtr Array::mutableCopy() const
{
    auto a = create(true);
    a->_items.assign(items().begin(), items().end());
    return a;
}

ArrayPtr Array::copy() const
{
    auto a = create(false);
    a->_items.assign(items().begin(), items().end());
    return a;
}

}  // namespace sys
