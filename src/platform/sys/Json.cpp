#include "sys/Json.h"

#include "sys/WriteTrail.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sys::Json {

namespace {

// Deeper trees are refused: both the value tree's destructor and the writer recurse.
constexpr int kMaxJsonDepth = 512;

// Builds the value tree from the reader's events with an explicit stack, so nesting depth costs
// no native stack.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(bool mutableContainers) : _mutable(mutableContainers) { }

    bool Null() { return add(Value::null()); }
    bool Bool(bool b) { return add(Value(b)); }
    bool Int(int i) { return add(Value(qint64(i))); }
    bool Uint(unsigned u) { return add(Value(qint64(u))); }
    bool Int64(int64_t i) { return add(Value(qint64(i))); }
    bool Uint64(uint64_t u)
    {
        if (u > uint64_t(std::numeric_limits<qint64>::max()))
            return add(Value(double(u)));
        return add(Value(qint64(u)));
    }
    bool Double(double d) { return add(Value(d)); }
    bool String(const char *s, rapidjson::SizeType length, bool)
    {
        return add(Value(QString::fromUtf8(s, qsizetype(length))));
    }
    bool Key(const char *s, rapidjson::SizeType length, bool)
    {
        _stack.back().key = internedKey(std::string_view(s, length));
        return true;
    }
    bool StartObject()
    {
        if (!enter())
            return false;
        _stack.push_back({Dictionary::create(true), nullptr, {}});
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return leave(); }
    bool StartArray()
    {
        if (!enter())
            return false;
        _stack.push_back({nullptr, Array::create(true), {}});
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return leave(); }

    bool tooDeep() const { return _tooDeep; }
    Value takeRoot() { return std::move(_root); }

private:
    struct Frame {
        DictionaryPtr dictionary;
        ArrayPtr array;
        QString key;
    };

    bool enter()
    {
        if (int(_stack.size()) >= kMaxJsonDepth) {
            _tooDeep = true;
            return false;
        }
        return true;
    }

    bool leave()
    {
        Frame frame = std::move(_stack.back());
        _stack.pop_back();
        // Children are complete before their parent, so freezing here never blocks an edit.
        if (frame.dictionary) {
            if (!_mutable)
                frame.dictionary->freeze();
            return add(Value(std::move(frame.dictionary)));
        }
        if (!_mutable)
            frame.array->freeze();
        return add(Value(std::move(frame.array)));
    }

    bool add(Value v)
    {
        if (_stack.empty()) {
            _root = std::move(v);
            return true;
        }
        Frame &top = _stack.back();
        if (top.dictionary)
            top.dictionary->set(top.key, v);
        else
            top.array->append(v);
        return true;
    }

    // Replies repeat the same few keys thousands of times; sharing one QString per key saves a
    // decode and an allocation for each repetition.
    QString internedKey(std::string_view utf8)
    {
        if (utf8.size() > kMaxInternedKey)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        auto it = _keys.find(utf8);
        if (it != _keys.end())
            return it->second;
        QString key = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (_keys.size() < kMaxInternedKeys)
            _keys.emplace(std::string(utf8), key);
        return key;
    }

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    static constexpr size_t kMaxInternedKey = 64;
    static constexpr size_t kMaxInternedKeys = 4096;
    std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> _keys;
    std::vector<Frame> _stack;
    Value _root;
    bool _mutable;
    bool _tooDeep = false;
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

}  // namespace

Value parse(const QByteArray &json, const ReadOptions &options, QString *error)
{
    const char *begin = json.constData();
    size_t size = size_t(json.size());
    size_t skipped = 0;
    if (size >= 3 && json.startsWith("\xEF\xBB\xBF")) {
        begin += 3;
        size -= 3;
        skipped = 3;
    }
    rapidjson::MemoryStream stream(begin, size);
    TreeBuilder builder(options.mutableContainers);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag
        | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result.IsError()) {
        const QString why = builder.tooDeep()
            ? QStringLiteral("nesting deeper than %1").arg(kMaxJsonDepth)
            : QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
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
    Value root = builder.takeRoot();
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
