#include "sys/Json.h"

#include "sys/WriteTrail.h"

#include <QStringDecoder>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>
#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace sys::Json {

namespace {

// Deeper trees are refused: both the value tree's destructor and the writer recurse.
constexpr int kMaxJsonDepth = 512;

// Strings keep every character: QString::fromUtf8 would drop a leading U+FEFF, so "\uFEFFa"
// and "a" would read as the same key.
QString stringFromUtf8(const char *s, size_t length)
{
    if (length >= 3 && memcmp(s, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(s, qsizetype(length)));
    }
    return QString::fromUtf8(s, qsizetype(length));
}

// A JSON number's text (already checked against the grammar) as a value: integers that fit
// 64 bits exactly, every other number as the correctly rounded double. False when the number
// is beyond the range of a double.
bool numberFromText(const char *s, size_t length, Value *out)
{
    const char *end = s + length;
    const bool integral
        = std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
    if (integral) {
        qint64 i = 0;
        const auto r = std::from_chars(s, end, i);
        if (r.ec == std::errc() && r.ptr == end) {
            *out = Value(i);
            return true;
        }
    }
    double d = 0;
    const auto r = std::from_chars(s, end, d);
    if (r.ec == std::errc::result_out_of_range) {
        // Either beyond the largest double or below half the smallest: strtod tells which
        // (infinity or a signed zero), read in the C form whatever the process locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        const std::string text(s, length);
        d = strtod_l(text.c_str(), nullptr, cLocale);
    } else if (r.ec != std::errc() || r.ptr != end) {
        return false;
    }
    if (std::isinf(d))
        return false;
    *out = Value(d);
    return true;
}

// Object keys of the process, each decoded once into memory that is never freed, so that the
// QStrings over them (QString::fromRawData) are copied and destroyed without touching a
// reference count: a reply holds the same few keys tens of thousands of times, and the atomic
// count of a shared buffer was a tenth of a parse and of a tree's destruction. The keys of an
// app are a small vocabulary; the total is capped all the same, and past the cap keys are
// ordinary strings.
class JsonKeyTable {
public:
    static JsonKeyTable &shared()
    {
        // Never destroyed: strings over its memory live in values that outlive static
        // destruction.
        static auto *table = new JsonKeyTable;
        return *table;
    }

    // The key's immortal string, or a null one once the cap is reached.
    QString intern(const QString &key)
    {
        std::lock_guard lock(_mutex);
        const auto found = _keys.find(QStringView(key));
        if (found != _keys.end())
            return QString::fromRawData(
                reinterpret_cast<const QChar *>(found->data()), found->size());
        const size_t units = size_t(key.size());
        if (_usedUnits + units > kMaxUnits)
            return {};
        if (_chunks.empty() || _chunkUsed + units > kChunkUnits) {
            _chunks.push_back(std::make_unique<char16_t[]>(std::max(kChunkUnits, units)));
            _chunkUsed = 0;
        }
        char16_t *at = _chunks.back().get() + _chunkUsed;
        std::copy_n(key.utf16(), units, at);
        _chunkUsed += units;
        _usedUnits += units;
        _keys.emplace(at, qsizetype(units));
        return QString::fromRawData(reinterpret_cast<const QChar *>(at), qsizetype(units));
    }

private:
    static constexpr size_t kChunkUnits = 4096;
    static constexpr size_t kMaxUnits = 128 * 1024;  // 256 KB of text at most

    struct ViewHash {
        size_t operator()(QStringView v) const { return qHash(v); }
    };
    std::mutex _mutex;
    std::vector<std::unique_ptr<char16_t[]>> _chunks;
    size_t _chunkUsed = 0;
    size_t _usedUnits = 0;
    std::unordered_set<QStringView, ViewHash> _keys;
};

// Replies repeat the same keys thousands of times, and many short texts too (statuses, names,
// tags). Each thread keeps the short texts it decoded last in small direct-mapped tables, so
// a repeat costs a hash and a compare of its bytes instead of a decode and an allocation, and
// the repeats share one buffer (keys share the key table's). The tables outlive a parse: the
// next reply of the same shape finds its keys already there. Keys have a table of their own:
// sharing one, a key and a text of the same slot pushed each other out on every object, and
// the key was decoded and looked up in the key table again each time. One slot is one cache
// line and both tables 24 KB, so they stay in the first-level cache beside the parse's data.
class JsonTextCache {
public:
    JsonTextCache()
        : _textSlots(std::make_unique<Slot[]>(kTextSlots)),
          _keySlots(std::make_unique<Slot[]>(kKeySlots)),
          _longSlots(std::make_unique<LongSlot[]>(kLongSlots))
    { }

    QString text(std::string_view utf8) { return lookUp(utf8, false); }
    QString key(std::string_view utf8) { return lookUp(utf8, true); }

private:
    QString lookUp(std::string_view utf8, bool isKey)
    {
        const size_t n = utf8.size();
        if (n > kMaxCached)
            return isKey ? stringFromUtf8(utf8.data(), n) : longText(utf8);
        const uint32_t h = hash(utf8);
        Slot &slot = isKey ? _keySlots[h & (kKeySlots - 1)] : _textSlots[h & (kTextSlots - 1)];
        if (slot.hash == h && slot.lengthPlusOne == n + 1 && sameBytes(slot.bytes, utf8))
            return slot.text;
        slot.text = stringFromUtf8(utf8.data(), n);
        if (isKey)
            intern(slot);
        slot.hash = h;
        slot.lengthPlusOne = uint32_t(n + 1);
        memcpy(slot.bytes, utf8.data(), n);
        return slot.text;
    }

    // Longer texts (a course's description, a fixed remark) repeat too, and each one decoded
    // cost a conversion and an allocation; they have a small table of their own whose slots keep
    // the bytes on the heap. A text too long for it is decoded every time: hashing and comparing
    // a long text costs about as much as decoding it.
    QString longText(std::string_view utf8)
    {
        const size_t n = utf8.size();
        if (n > kMaxLongCached)
            return stringFromUtf8(utf8.data(), n);
        const uint32_t h = hash(utf8);
        LongSlot &slot = _longSlots[h & (kLongSlots - 1)];
        if (slot.hash == h && std::string_view(slot.bytes) == utf8)
            return slot.text;
        slot.text = stringFromUtf8(utf8.data(), n);
        slot.hash = h;
        slot.bytes.assign(utf8);
        return slot.text;
    }

    struct Slot;
    static void intern(Slot &slot)
    {
        QString immortal = JsonKeyTable::shared().intern(slot.text);
        if (immortal.isNull())
            return;
        slot.text = std::move(immortal);
    }

    // Up to 32 bytes, a word at a time (the tail word overlapping the one before).
    static bool sameBytes(const char *kept, std::string_view utf8)
    {
        const size_t n = utf8.size();
        const auto *a = reinterpret_cast<const unsigned char *>(kept);
        const auto *b = reinterpret_cast<const unsigned char *>(utf8.data());
        if (n >= 8) {
            size_t i = 0;
            for (; i + 8 < n; i += 8) {
                if (load64(a + i) != load64(b + i))
                    return false;
            }
            return load64(a + n - 8) == load64(b + n - 8);
        }
        if (n >= 4)
            return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

public:
    // Eight bytes at a time, the last (up to) eight read as one word too: texts are short, and
    // only a slot index is needed.
    static uint32_t hash(std::string_view utf8)
    {
        constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
        const size_t n = utf8.size();
        const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
        uint64_t h = uint64_t(n) * kMul;
        auto mix = [&h](uint64_t w) {
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        };
        if (n >= 8) {
            size_t i = 0;
            for (; i + 8 < n; i += 8)
                mix(load64(p + i));
            // The last eight bytes, overlapping the word before when the length is no
            // multiple of eight.
            mix(load64(p + n - 8));
        } else if (n >= 4) {
            mix(uint64_t(load32(p)) << 32 | load32(p + n - 4));
        } else if (n > 0) {
            mix(uint64_t(p[0]) << 16 | uint64_t(p[n / 2]) << 8 | p[n - 1]);
        }
        return uint32_t(h >> 32);
    }

    static JsonTextCache &forThisThread()
    {
        thread_local JsonTextCache cache;
        return cache;
    }

private:
    static uint64_t load64(const unsigned char *p)
    {
        uint64_t w;
        memcpy(&w, p, 8);
        return w;
    }
    static uint32_t load32(const unsigned char *p)
    {
        uint32_t w;
        memcpy(&w, p, 4);
        return w;
    }

    static constexpr size_t kTextSlots = 256;
    static constexpr size_t kKeySlots = 128;
    static constexpr size_t kMaxCached = 31;
    struct alignas(64) Slot {
        QString text;
        uint32_t hash = 0;
        uint32_t lengthPlusOne = 0;  // 0: empty slot
        char bytes[kMaxCached];
    };
    static_assert(sizeof(Slot) == 64, "one slot, one cache line");
    static constexpr size_t kLongSlots = 64;
    static constexpr size_t kMaxLongCached = 256;
    struct LongSlot {
        QString text;
        uint32_t hash = 0;
        std::string bytes;  // empty: an empty slot, as no text this long is empty
    };
    std::unique_ptr<Slot[]> _textSlots;
    std::unique_ptr<Slot[]> _keySlots;
    std::unique_ptr<LongSlot[]> _longSlots;
};

// Members and items of the open containers while the fast reader builds, innermost last. They
// wait in raw storage: a closing bracket relocates them into their container's block (see
// Dictionary::createRelocatingFrom) and forgets them, where a vector would move each one and
// then destroy what the move left, a dispatch over the value's kinds twice per scalar. Kept by
// the thread between parses (a parse leaves it empty), so a reply allocates no stack of its own.
template <class T> class PendingStack {
public:
    PendingStack() = default;
    ~PendingStack()
    {
        dropFrom(0);
        ::operator delete(_data);
    }
    PendingStack(const PendingStack &) = delete;
    PendingStack &operator=(const PendingStack &) = delete;

    size_t size() const { return _size; }
    template <class... A> void emplace(A &&...args)
    {
        if (_size == _capacity)
            grow();
        new (_data + _size) T(std::forward<A>(args)...);
        ++_size;
    }
    // The elements from `base` on, for a container to relocate.
    std::span<T> from(size_t base) { return {_data + base, _size - base}; }
    // Forgets the elements from `base` on, which a container has taken.
    void forgetFrom(size_t base) { _size = base; }
    // Destroys the elements from `base` on (a refused text leaves some behind).
    void dropFrom(size_t base)
    {
        std::destroy(_data + base, _data + _size);
        _size = base;
    }

private:
    void grow()
    {
        const size_t capacity = std::max<size_t>(256, _capacity * 2);
        T *data = static_cast<T *>(::operator new(capacity * sizeof(T)));
        if (_size > 0)
            memcpy(static_cast<void *>(data), static_cast<const void *>(_data), _size * sizeof(T));
        ::operator delete(_data);
        _data = data;
        _capacity = capacity;
    }

    T *_data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

// The fast reader: simdjson checks the whole text (UTF-8, grammar, numbers read correctly
// rounded) into its compact tape, and the tree is built by walking the tape's words directly,
// each container's extent known from its opening word. It refuses what the exact reader below
// refuses, and more (integers beyond 64 bits, unpaired surrogates); anything it refuses goes to
// the exact reader, which decides and names the fault.
//
// Every value is made once, in the place it waits in: a member or item on the pending stacks,
// the root in the answer. Made elsewhere and moved there, a value cost a move and a
// destruction more (each a dispatch over the value's kinds) for every scalar of a reply.
class JsonTapeBuilder {
public:
    JsonTapeBuilder(const simdjson::dom::document &document, bool mutableContainers)
        : _tape(document.tape.get()),
          _strings(document.string_buf.get()),
          _mutable(mutableContainers),
          _entriesBase(_entries.size()),
          _itemsBase(_items.size())
    { }
    // A refused text leaves members and items behind.
    ~JsonTapeBuilder()
    {
        _entries.dropFrom(_entriesBase);
        _items.dropFrom(_itemsBase);
    }
    JsonTapeBuilder(const JsonTapeBuilder &) = delete;
    JsonTapeBuilder &operator=(const JsonTapeBuilder &) = delete;

    // False when nesting goes past the limit. The tape's first word opens the root; its value
    // is the second.
    bool buildRoot(Value &out) { return build(1, 0, IntoRoot{&out}) != 0; }

private:
    using Tape = simdjson::internal::tape_type;

    // Where build() makes the value it reads: a value made from the arguments given.
    struct IntoRoot {
        Value *out;
        template <class... A> void operator()(A &&...args) const
        {
            *out = Value(std::forward<A>(args)...);
        }
    };
    struct AsMember {
        PendingStack<Dictionary::Entry> *entries;
        QString *key;
        template <class... A> void operator()(A &&...args) const
        {
            entries->emplace(std::piecewise_construct, std::forward_as_tuple(std::move(*key)),
                std::forward_as_tuple(std::forward<A>(args)...));
        }
    };
    struct AsItem {
        PendingStack<Value> *items;
        template <class... A> void operator()(A &&...args) const
        {
            items->emplace(std::forward<A>(args)...);
        }
    };

    static Tape kindOf(uint64_t word) { return Tape(word >> 56); }
    // A container's opening word holds the index of the word after its closing one.
    static size_t afterContainer(uint64_t word) { return uint32_t(word); }
    // A string's word holds where its length (32 bits) and bytes start in the string buffer.
    std::string_view stringOf(uint64_t word) const
    {
        const uint8_t *at = _strings + (word & simdjson::internal::JSON_VALUE_MASK);
        uint32_t length = 0;
        memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char *>(at + sizeof length), length};
    }
    template <class T> T payloadAfter(size_t at) const
    {
        static_assert(sizeof(T) == sizeof(uint64_t));
        T x;
        memcpy(&x, &_tape[at + 1], sizeof x);
        return x;
    }

    // Builds the value whose word is at `at`; the index of the word after it, 0 when the text
    // is refused.
    template <class Place> size_t build(size_t at, int depth, const Place &place)
    {
        const uint64_t word = _tape[at];
        switch (kindOf(word)) {
        case Tape::START_OBJECT: {
            if (depth >= kMaxJsonDepth)
                return 0;
            // Members wait on one shared stack, so an object costs one allocation for its
            // entries, made exactly once they are sorted.
            const size_t base = _entries.size();
            const size_t close = afterContainer(word) - 1;
            size_t i = at + 1;
            while (i < close) {
                QString key = _texts.key(stringOf(_tape[i]));
                i = build(i + 1, depth + 1, AsMember{&_entries, &key});
                if (i == 0)
                    return 0;
            }
            DictionaryPtr made = Dictionary::createRelocatingFrom(_entries.from(base), _mutable);
            _entries.forgetFrom(base);
            place(std::move(made));
            return close + 1;
        }
        case Tape::START_ARRAY: {
            if (depth >= kMaxJsonDepth)
                return 0;
            // Items wait on a shared stack too: an array is one allocation, sized exactly.
            const size_t base = _items.size();
            const size_t close = afterContainer(word) - 1;
            size_t i = at + 1;
            while (i < close) {
                i = build(i, depth + 1, AsItem{&_items});
                if (i == 0)
                    return 0;
            }
            ArrayPtr made = Array::createRelocatingFrom(_items.from(base), _mutable);
            _items.forgetFrom(base);
            place(std::move(made));
            return close + 1;
        }
        case Tape::STRING:
            place(_texts.text(stringOf(word)));
            return at + 1;
        case Tape::INT64:
            place(qint64(payloadAfter<int64_t>(at)));
            return at + 2;
        case Tape::UINT64:
            // Only integers beyond the signed range come as unsigned: a double, as the exact
            // reader gives them.
            place(double(payloadAfter<uint64_t>(at)));
            return at + 2;
        case Tape::DOUBLE:
            place(payloadAfter<double>(at));
            return at + 2;
        case Tape::TRUE_VALUE:
            place(true);
            return at + 1;
        case Tape::FALSE_VALUE:
            place(false);
            return at + 1;
        case Tape::NULL_VALUE:
            place(Value::null());
            return at + 1;
        case Tape::ROOT:
        case Tape::END_ARRAY:
        case Tape::END_OBJECT:
            break;
        }
        return 0;
    }

    static PendingStack<Dictionary::Entry> &threadEntries()
    {
        thread_local PendingStack<Dictionary::Entry> entries;
        return entries;
    }
    static PendingStack<Value> &threadItems()
    {
        thread_local PendingStack<Value> items;
        return items;
    }

    const uint64_t *_tape;
    const uint8_t *_strings;
    JsonTextCache &_texts = JsonTextCache::forThisThread();
    PendingStack<Dictionary::Entry> &_entries = threadEntries();
    PendingStack<Value> &_items = threadItems();
    bool _mutable;
    // Where this parse's pending elements start on the thread's stacks.
    size_t _entriesBase;
    size_t _itemsBase;
};

// Nil when the fast reader refuses the text.
Value parseFast(const char *data, size_t size, bool mutableContainers)
{
    // The parser keeps its buffers for the next reply on this thread; a text larger than this
    // gets a parser of its own, so no thread holds on to that much.
    constexpr size_t kKeptParserBytes = size_t(4) << 20;
    thread_local simdjson::dom::parser kept;
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser &parser = size <= kKeptParserBytes ? kept : own.emplace();
    // The tree is built from the parser's document (its tape), not through the element API.
    if (parser.parse(data, size, true).error() != simdjson::SUCCESS)
        return {};
    JsonTapeBuilder builder(parser.doc, mutableContainers);
    Value out;
    if (!builder.buildRoot(out))
        return {};
    return out;
}

// Builds the value tree from the reader's events. Members and items of the open containers
// wait on one shared stack; a closing bracket moves its members into a container sized
// exactly, so nesting costs no native stack and parsing allocates once per container.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(bool mutableContainers) : _mutable(mutableContainers)
    {
        _entries.reserve(256);
    }

    bool Null() { return add(Value::null()); }
    bool Bool(bool b) { return add(Value(b)); }
    bool RawNumber(const char *s, rapidjson::SizeType length, bool)
    {
        Value v;
        if (!numberFromText(s, length, &v)) {
            _numberTooBig = true;
            return false;
        }
        return add(std::move(v));
    }
    bool String(const char *s, rapidjson::SizeType length, bool)
    {
        return add(Value(_texts.text(std::string_view(s, length))));
    }
    bool Key(const char *s, rapidjson::SizeType length, bool)
    {
        _entries.emplace_back(internedKey(std::string_view(s, length)), Value());
        return true;
    }
    bool StartObject() { return enter(true); }
    bool EndObject(rapidjson::SizeType count)
    {
        const std::span<Dictionary::Entry> members(_entries.end() - count, _entries.end());
        Value d(Dictionary::createMovingFrom(members, _mutable));
        _entries.resize(_entries.size() - count);
        return leave(std::move(d));
    }
    bool StartArray() { return enter(false); }
    bool EndArray(rapidjson::SizeType count)
    {
        std::vector<Value> items;
        items.reserve(count);
        for (auto it = _entries.end() - count; it != _entries.end(); ++it)
            items.push_back(std::move(it->second));
        _entries.resize(_entries.size() - count);
        return leave(Value(Array::createFrom(std::move(items), _mutable)));
    }

    bool tooDeep() const { return _tooDeep; }
    bool numberTooBig() const { return _numberTooBig; }
    Value takeRoot() { return std::move(_root); }

private:
    bool enter(bool isObject)
    {
        if (_open.size() >= size_t(kMaxJsonDepth)) {
            _tooDeep = true;
            return false;
        }
        _open.push_back(isObject);
        return true;
    }

    bool leave(Value container)
    {
        _open.pop_back();
        return add(std::move(container));
    }

    bool add(Value v)
    {
        if (_open.empty())
            _root = std::move(v);
        else if (_open.back())
            _entries.back().second = std::move(v);  // the member its key opened
        else
            _entries.emplace_back(QString(), std::move(v));
        return true;
    }

    QString internedKey(std::string_view utf8) { return _texts.key(utf8); }

    JsonTextCache &_texts = JsonTextCache::forThisThread();
    // Members (with their keys) and items (keyless) of the open containers, innermost last.
    std::vector<Dictionary::Entry> _entries;
    // Per open container: an object (true) or an array.
    std::vector<bool> _open;
    Value _root;
    bool _mutable;
    bool _tooDeep = false;
    bool _numberTooBig = false;
};

void setJsonError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Writes a value tree; on a fault answers false and leaves the message and the path to it.
class JsonWriter {
public:
    explicit JsonWriter(bool pretty) : _pretty(pretty) { }

    bool write(const Value &v, int depth)
    {
        switch (v.type()) {
        case Value::Type::Null:
            _out += "null";
            return true;
        case Value::Type::Bool:
            _out += v.toBool() ? "true" : "false";
            return true;
        case Value::Type::Int: {
            char buf[32];
            const auto r = v.isLargeUnsigned()
                ? std::to_chars(buf, buf + sizeof buf, v.toUnsigned())
                : std::to_chars(buf, buf + sizeof buf, v.toInt());
            _out.append(buf, r.ptr - buf);
            return true;
        }
        case Value::Type::Double:
            return writeDouble(v.toDouble());
        case Value::Type::String:
            writeString(v.toString());
            return true;
        case Value::Type::Dictionary:
            return writeDictionary(*v.dictionary(), depth);
        case Value::Type::Array:
            return writeArray(*v.array(), depth);
        case Value::Type::Nil:
            return fail(QStringLiteral("nil cannot be written as JSON"));
        case Value::Type::Bytes:
            return fail(QStringLiteral("bytes cannot be written as JSON"));
        case Value::Type::Date:
            return fail(QStringLiteral("a date cannot be written as JSON"));
        case Value::Type::Object:
            return fail(QStringLiteral("an object of class %1 cannot be written as JSON")
                            .arg(v.object()->className()));
        }
        return fail(QStringLiteral("unknown value type"));
    }

    QByteArray takeOutput() { return std::move(_out); }
    QString errorText() const { return _trail.text(QStringLiteral("")); }

private:
    bool fail(const QString &message) { return _trail.fail(message); }

    bool writeDouble(double d)
    {
        if (!std::isfinite(d))
            return fail(QStringLiteral("a non-finite number cannot be written as JSON"));
        // "-0" would read back as the integer 0: the sign of a negative zero needs a fraction.
        if (d == 0 && std::signbit(d)) {
            _out += "-0.0";
            return true;
        }
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        _out.append(buf, r.ptr - buf);
        return true;
    }

    void writeString(const QString &s)
    {
        static const char kHex[] = "0123456789abcdef";
        const QByteArray utf8 = s.toUtf8();
        _out += '"';
        for (const char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && c != '"' && c != '\\') {
                _out += c;
                continue;
            }
            _out += '\\';
            switch (c) {
            case '"':
                _out += '"';
                break;
            case '\\':
                _out += '\\';
                break;
            case '\b':
                _out += 'b';
                break;
            case '\f':
                _out += 'f';
                break;
            case '\n':
                _out += 'n';
                break;
            case '\r':
                _out += 'r';
                break;
            case '\t':
                _out += 't';
                break;
            default:
                _out += "u00";
                _out += kHex[u >> 4];
                _out += kHex[u & 0xf];
            }
        }
        _out += '"';
    }

    void newline(int depth)
    {
        if (!_pretty)
            return;
        _out += '\n';
        _out.append(QByteArray(depth * 2, ' '));
    }

    bool enter(int depth)
    {
        // Containers are shared references, so a tree can hold itself.
        if (depth >= kMaxJsonDepth)
            return fail(QStringLiteral("nesting deeper than %1 (or a cycle)").arg(kMaxJsonDepth));
        return true;
    }

    bool writeDictionary(const Dictionary &d, int depth)
    {
        if (!enter(depth))
            return false;
        _out += '{';
        bool first = true;
        for (const auto &[key, value] : d.items()) {
            if (!first)
                _out += ',';
            first = false;
            newline(depth + 1);
            writeString(key);
            _out += _pretty ? " : " : ":";
            if (!write(value, depth + 1)) {
                _trail.addKey(key);
                return false;
            }
        }
        if (!first)
            newline(depth);
        _out += '}';
        return true;
    }

    bool writeArray(const Array &a, int depth)
    {
        if (!enter(depth))
            return false;
        _out += '[';
        const auto &items = a.items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                _out += ',';
            newline(depth + 1);
            if (!write(items[i], depth + 1)) {
                _trail.addIndex(i);
                return false;
            }
        }
        if (!items.empty())
            newline(depth);
        _out += ']';
        return true;
    }

    QByteArray _out;
    bool _pretty;
    WriteTrail _trail;
};

// The exact reader: RapidJSON's tokenizer with numbers converted here; it names the first
// fault in the text with its byte offset.
Value parseExact(const QByteArray &json, size_t skipped, const ReadOptions &options, QString *error)
{
    // Parsed in place in a private copy: strings and numbers are read where they stand instead
    // of through the reader's scratch stack.
    QByteArray buffer(json.constData() + skipped, json.size() - qsizetype(skipped));
    const size_t size = size_t(buffer.size());
    // The reader takes a UTF-8 sequence's continuation bytes before it checks them, so a
    // sequence cut off by the end would read past the text; NULs after it stop it safely.
    buffer.append(4, '\0');
    rapidjson::InsituStringStream stream(buffer.data());
    TreeBuilder builder(options.mutableContainers);
    rapidjson::Reader reader;
    // Numbers come as text and are converted here: the reader's own full-precision conversion
    // misreads or crashes on some inputs.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag
        | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result.IsError()) {
        QString why;
        if (builder.tooDeep())
            why = QStringLiteral("nesting deeper than %1").arg(kMaxJsonDepth);
        else if (builder.numberTooBig())
            why = QString::fromUtf8(
                rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
        else
            why = QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
        setJsonError(error,
            QStringLiteral("Invalid JSON at offset %1: %2")
                .arg(result.Offset() + skipped)
                .arg(why));
        return {};
    }
    // The stream reads a NUL as its end, so text after an embedded NUL would pass unseen.
    if (stream.Tell() < size) {
        setJsonError(error,
            QStringLiteral("Invalid JSON at offset %1: unexpected NUL character")
                .arg(stream.Tell() + skipped));
        return {};
    }
    return builder.takeRoot();
}

}  // namespace

Value parse(const QByteArray &json, const ReadOptions &options, QString *error)
{
    size_t skipped = 0;
    if (json.startsWith("\xEF\xBB\xBF"))
        skipped = 3;
    Value root = parseFast(
        json.constData() + skipped, size_t(json.size()) - skipped, options.mutableContainers);
    if (root.isNil())
        root = parseExact(json, skipped, options, error);
    if (root.isNil())
        return {};
    if (!options.allowFragments && !root.isDictionary() && !root.isArray()) {
        setJsonError(error,
            QStringLiteral("Invalid JSON: the top-level value is not an array or object and "
                           "fragments are not allowed"));
        return {};
    }
    if (error)
        error->clear();
    return root;
}

QByteArray serialize(const Value &value, const WriteOptions &options, QString *error)
{
    JsonWriter writer(options.pretty);
    if (!writer.write(value, 0)) {
        setJsonError(error, QStringLiteral("JSON write failed: ") + writer.errorText());
        return {};
    }
    if (error)
        error->clear();
    return writer.takeOutput();
}

}  // namespace sys::Json
