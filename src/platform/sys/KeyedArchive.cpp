/*
 * Turns a tree of Values into a checksummed block of bytes and back. The encoder walks the tree
 * depth first and writes a tag for each value; a container or object met again becomes a number
 * that points to the first one, so sharing survives the round trip. The decoder gives out the same
 * numbers in the same order while it checks lengths, depth and total expansion. Objects pass
 * through encode and decode functions kept by class name in a locked registry. The file functions
 * add only atomic writing and whole-file reading around this.
 */
#include "sys/KeyedArchive.h"

#include "sys/WriteTrail.h"

#include "sys/AtomicWrite.h"

#include <QHash>
#include <QLoggingCategory>
#include <QReadWriteLock>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcArchive, "orbilo.sys.archive")

namespace sys::KeyedArchive {

namespace {

// Layout: magic (8) | format version (u32 LE) | payload length (u64 LE) | CRC-32 of the
// payload (u32 LE) | payload. The payload is one value in the tagged form below.
constexpr char kMagic[8] = {'O', 'R', 'B', 'K', 'A', 'R', 'C', '\x1a'};
// unarchive() accepts this number only, so raising it makes existing archives unreadable unless
// the old form is still handled.
constexpr quint32 kVersion = 1;
// 24 bytes: magic at 0, version at 8, payload length at 12, CRC at 20, payload from 24. archive()
// and unarchive() must agree on these offsets.
constexpr qsizetype kHeaderSize = 8 + 4 + 8 + 4;
// Deeper trees are refused: encoding, decoding and freeing a tree all recurse.
constexpr int kMaxArchiveDepth = 512;
// Shared containers come back shared, but whoever walks the tree (a description, JSON, a
// copy) visits a shared container once per reference: a few hundred bytes of nested
// back-references expand to billions of values. An archive may expand to this many values
// (text and bytes count one per byte) plus a few per payload byte, and no more.
constexpr quint64 kMaxExpandedBase = 4 * 1024 * 1024;
// A payload of 100 bytes may expand to 4194304 + 400 = 4194704 values.
constexpr quint64 kMaxExpandedPerByte = 4;

// These numbers are stored in archives. Give a new kind of value a new number, and never renumber
// or reuse one.
enum Tag : quint8 {
    kNull = 1,
    kFalse = 2,
    kTrue = 3,
    kInt = 4,  // zigzag varint
    kDouble = 5,  // IEEE bits, u64 LE
    kString = 6,  // varint length, UTF-8
    kBytes = 7,  // varint length, raw
    kDate = 8,  // like kDouble
    kDictionary = 9,  // flags, varint count, (key as kString body, value) * count
    kArray = 10,  // flags, varint count, value * count
    kObject = 11,  // class name as kString body, encoded value
    kReference = 12,  // varint index of an earlier container or object
};
constexpr quint8 kFlagMutable = 1;

// Either function may be empty. Such a class works in one direction only, and the other is treated
// as if the class were not registered.
struct ClassEntry {
    Encoder encode;
    Decoder decode;
};

QReadWriteLock &registryLock()
{
    static QReadWriteLock lock;
    return lock;
}

QHash<QString, ClassEntry> &archiveRegistry()
{
    static QHash<QString, ClassEntry> classes;
    return classes;
}

// Hands out a copy, so the caller runs the class's functions after the lock is released. They may
// then use the registry themselves, and a class unregistered meanwhile does not pull them away.
std::optional<ClassEntry> lookUp(const QString &className)
{
    QReadLocker locker(&registryLock());
    auto it = archiveRegistry().constFind(className);
    if (it == archiveRegistry().constEnd())
        return std::nullopt;
    return *it;
}

void setArchiveError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Serves one archive() call: the output, the numbering and the error trail all build up across the
// recursion. After a failure the output is incomplete and must not be used.
class TreeEncoder final {
public:
    bool encode(const Value &v, int depth)
    {
        // The root is at depth 0, so levels 0 to 511 pass. An object uses two levels, one for
        // itself and one for its body. The decoder counts in the same way, so the depth of what is
        // written here can be read back.
        if (depth >= kMaxArchiveDepth)
            return fail(QStringLiteral("nesting deeper than %1").arg(kMaxArchiveDepth));
        switch (v.type()) {
        case Value::Type::Nil:
            return fail(QStringLiteral("nil cannot be archived"));
        case Value::Type::Null:
            _out += char(kNull);
            return true;
        case Value::Type::Bool:
            _out += char(v.toBool() ? kTrue : kFalse);
            return true;
        case Value::Type::Int: {
            const auto i = quint64(v.toInt());
            _out += char(kInt);
            // Zigzag puts the sign in the lowest bit so that small negative numbers stay short: 1
            // becomes 2, -1 becomes 1, -2 becomes 3. Without it every negative number would take
            // ten bytes.
            varint((i << 1) ^ (v.toInt() < 0 ? ~quint64(0) : 0));
            return true;
        }
        case Value::Type::Double:
            _out += char(kDouble);
            real(v.toDouble());
            return true;
        case Value::Type::Date:
            _out += char(kDate);
            real(v.toDate());
            return true;
        case Value::Type::String:
            _out += char(kString);
            text(v.toString());
            return true;
        case Value::Type::Bytes: {
            const QByteArray b = v.toBytes();
            _out += char(kBytes);
            varint(quint64(b.size()));
            _out += b;
            return true;
        }
        case Value::Type::Dictionary:
            // The address of the container, not of the Value that holds it, is the identity. Two
            // Values that refer to one dictionary are therefore written once.
            return shared(v.dictionary().get(), [&] { return dictionary(*v.dictionary(), depth); });
        case Value::Type::Array:
            return shared(v.array().get(), [&] { return array(*v.array(), depth); });
        case Value::Type::Object:
            return shared(v.object().get(), [&] { return object(*v.object(), depth); });
        }
        return fail(QStringLiteral("unknown value type"));
    }

    // Moves the buffer out, so it gives the result once.
    QByteArray takeOutput() { return std::move(_out); }
    QString errorText() const { return _trail.text(QStringLiteral("Archive failed: ")); }

private:
    bool fail(const QString &message) { return _trail.fail(message); }

    // Writes seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes
    // AC 02: its low seven bits are 2C, plus 80, and 300 >> 7 leaves 2.
    void varint(quint64 u)
    {
        while (u >= 0x80) {
            _out += char(quint8(u) | 0x80);
            u >>= 7;
        }
        _out += char(quint8(u));
    }

    void real(double d)
    {
        quint64 bits = 0;
        // Copies the bits unchanged, so negative zero and NaN patterns are kept.
        std::memcpy(&bits, &d, sizeof bits);
        char buf[8];
        qToLittleEndian(bits, buf);
        _out.append(buf, 8);
    }

    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        varint(quint64(utf8.size()));
        _out += utf8;
    }

    // Containers and objects are numbered in the order they start; a second sighting writes
    // the number, and one still being written is a cycle.
    template <class Body> bool shared(const void *identity, Body body)
    {
        // For an array that holds one dictionary twice, the array is number 0 and the dictionary
        // number 1; the second element is then just kReference and 1.
        auto it = _seen.find(identity);
        if (it != _seen.end()) {
            if (!it->second.done)
                return fail(QStringLiteral("a cycle"));
            _out += char(kReference);
            varint(it->second.index);
            return true;
        }
        // Entered before the body is written, which fixes the number ahead of all nested ones and
        // lets a nested sighting of the same address show up as a cycle.
        _seen.emplace(identity, Seen{_next++, false});
        if (!body())
            return false;
        // Looked up afresh, because entries added by the body may have rehashed the table and
        // invalidated the iterator.
        _seen[identity].done = true;
        return true;
    }

    bool dictionary(const Dictionary &d, int depth)
    {
        _out += char(kDictionary);
        _out += char(d.isMutable() ? kFlagMutable : 0);
        varint(quint64(d.count()));
        for (const auto &[key, value] : d.items()) {
            // Keys carry no tag, only length and text, and the decoder reads them with text()
            // accordingly.
            text(key);
            if (!encode(value, depth + 1)) {
                // Added while the recursion unwinds, so the trail receives the innermost step
                // first and the root's step last.
                _trail.addKey(key);
                return false;
            }
        }
        return true;
    }

    bool array(const Array &a, int depth)
    {
        _out += char(kArray);
        _out += char(a.isMutable() ? kFlagMutable : 0);
        varint(quint64(a.count()));
        const auto &items = a.items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!encode(items[i], depth + 1)) {
                _trail.addIndex(i);
                return false;
            }
        }
        return true;
    }

    // Writes the class name and then whatever tree the class's encoder returns, which may hold
    // further objects. An encoder that returns nil makes the whole archive fail, since nil has no
    // tag.
    bool object(const Object &o, int depth)
    {
        const QString name = o.className();
        const auto entry = lookUp(name);
        if (!entry || !entry->encode)
            return fail(QStringLiteral("class %1 is not registered for archiving").arg(name));
        _out += char(kObject);
        text(name);
        // Bodies are often fresh trees; keeping them alive until the end stops a later body
        // from reusing an address that the identity table already knows.
        _bodies.push_back(entry->encode(o));
        if (!encode(_bodies.back(), depth + 1)) {
            _trail.addStep(QStringLiteral("<%1>").arg(name));
            return false;
        }
        return true;
    }

    // The number is final from the start; done turns true only once the whole body has been
    // written.
    struct Seen {
        quint64 index;
        bool done;
    };
    QByteArray _out;
    std::unordered_map<const void *, Seen> _seen;
    std::vector<Value> _bodies;
    quint64 _next = 0;
    WriteTrail _trail;
};

// Reads the payload with a bounds check on every step; any fault stops the read.
class TreeDecoder final {
public:
    // Keeps pointers into the caller's bytes, which must outlive the decoder.
    TreeDecoder(const char *data, qsizetype size)
        : _p(data),
          _end(data + size),
          _maxExpanded(kMaxExpandedBase + kMaxExpandedPerByte * quint64(size))
    { }

    // Nil comes back both for a fault and for an object of an unknown class. Callers must ask
    // failed() to tell them apart, and after a fault the position in the payload means nothing.
    Value decode(int depth)
    {
        if (depth >= kMaxArchiveDepth)
            return fail("nesting deeper than the limit");
        quint8 tag = 0;
        if (!byte(&tag) || !expand(1))
            return {};
        switch (tag) {
        case kNull:
            return Value::null();
        case kFalse:
            return Value(false);
        case kTrue:
            return Value(true);
        case kInt: {
            quint64 u = 0;
            if (!varint(&u))
                return {};
            // Undoes the zigzag: 3 gives 1 ^ ~0 = -2, and 2 gives 1 ^ 0 = 1.
            return Value(qint64((u >> 1) ^ (0 - (u & 1))));
        }
        case kDouble:
        case kDate: {
            double d = 0;
            if (!real(&d))
                return {};
            return tag == kDouble ? Value(d) : Value::date(d);
        }
        case kString: {
            QString s;
            if (!text(&s))
                return {};
            return Value(std::move(s));
        }
        case kBytes: {
            quint64 n = 0;
            // length() comes before expand() and the copy, so by the time memory is taken for the
            // bytes they are known to be present.
            if (!length(&n))
                return {};
            if (!expand(n))
                return {};
            QByteArray b(_p, qsizetype(n));
            _p += n;
            return Value::bytes(std::move(b));
        }
        case kDictionary:
            return dictionary(depth);
        case kArray:
            return array(depth);
        case kObject:
            return object(depth);
        case kReference: {
            quint64 index = 0;
            if (!varint(&index))
                return {};
            // The done test refuses a reference to a container that is still being read, which
            // would make a cycle.
            if (index >= _table.size() || !_table[index].done)
                return fail("a reference to nothing read before");
            // Charges the full size of the target again, as a walk would visit it again. Since
            // nested references were charged in the same way, repeated doubling soon reaches the
            // limit although the payload stays small.
            if (!expand(_table[index].expanded))
                return {};
            return _table[index].value;
        }
        default:
            return fail("an unknown value tag");
        }
    }

    bool failed() const { return _failed; }
    bool atEnd() const { return _p == _end; }
    QString errorText() const { return _error; }

private:
    struct Entry {
        Value value;
        bool done = false;
        quint64 start = 0;  // the expanded count when the entry began
        quint64 expanded = 0;  // what walking the entry once visits
    };

    // Counts what a walk of the tree would visit so far; false once that passes the limit.
    bool expand(quint64 n)
    {
        // Cannot wrap: n is 1, a length within the payload or the size of an entry that itself
        // passed the limit, so the sum stays below twice the limit.
        _expanded += n;
        if (_expanded <= _maxExpanded)
            return true;
        if (!_failed) {
            _failed = true;
            _error = QStringLiteral("Archive refused: its shared parts expand to more than %1 "
                                    "values")
                         .arg(_maxExpanded);
        }
        return false;
    }

    Value fail(const char *what)
    {
        // The first fault is kept, because those that follow while the recursion unwinds are only
        // its results.
        if (!_failed) {
            _failed = true;
            _error = QStringLiteral("Corrupt archive: %1").arg(QLatin1String(what));
        }
        return {};
    }

    bool byte(quint8 *b)
    {
        if (_failed || _p >= _end) {
            fail("truncated");
            return false;
        }
        *b = quint8(*_p++);
        return true;
    }

    bool varint(quint64 *u)
    {
        *u = 0;
        // Shifts run from 0 to 63, so ten bytes are the most a number may take; a tenth byte that
        // still announces more is refused. AC 02 gives 2C + (2 << 7) = 44 + 256 = 300.
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 b = 0;
            if (!byte(&b))
                return false;
            *u |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return true;
        }
        fail("an overlong number");
        return false;
    }

    // A count or length that the rest of the payload can hold (every element takes a byte).
    bool length(quint64 *n)
    {
        if (!varint(n))
            return false;
        // Compares with the bytes left and adds nothing to the pointer, so a huge length cannot
        // overflow it. Counts of elements get the same bound, which also limits the loops that use
        // them.
        if (*n > quint64(_end - _p)) {
            fail("a length beyond the end");
            return false;
        }
        return true;
    }

    bool real(double *d)
    {
        if (_end - _p < 8 || _failed) {
            fail("truncated");
            return false;
        }
        const quint64 bits = qFromLittleEndian<quint64>(_p);
        _p += 8;
        std::memcpy(d, &bits, sizeof bits);
        return true;
    }

    bool text(QString *s)
    {
        quint64 n = 0;
        if (!length(&n))
            return false;
        if (!expand(n))
            return false;
        *s = QString::fromUtf8(_p, qsizetype(n));
        _p += n;
        return true;
    }

    // Must be called in the order in which the encoder numbers things, before any nested value is
    // read. It returns an index and not a reference, because nested entries can move the table.
    size_t beginShared()
    {
        // The container's own tag is already counted.
        _table.push_back({Value(), false, _expanded - 1, 0});
        return _table.size() - 1;
    }

    Value endShared(size_t index, Value v)
    {
        Entry &entry = _table[index];
        entry.value = v;
        entry.done = true;
        // For a dictionary with key "a" and a number, begun when 10 values were counted: the tag
        // makes 11, the key 12, the number 13, so expanded is 13 - 10 = 3. Each later reference
        // adds 1 for its own tag and these 3.
        entry.expanded = _expanded - entry.start;
        return v;
    }

    Value dictionary(int depth)
    {
        const size_t index = beginShared();
        quint8 flags = 0;
        quint64 count = 0;
        if (!byte(&flags) || !length(&count))
            return {};
        // Created mutable so that it can be filled, then frozen below unless the archive marks it
        // mutable. The flag of each container is kept separately from that of its contents.
        auto d = Dictionary::create(true);
        for (quint64 i = 0; i < count; ++i) {
            QString key;
            if (!text(&key))
                return {};
            const Value v = decode(depth + 1);
            if (_failed)
                return {};
            d->set(key, v);  // nil (an unknown class) leaves the key out
        }
        if (!(flags & kFlagMutable))
            d->freeze();
        return endShared(index, d);
    }

    Value array(int depth)
    {
        const size_t index = beginShared();
        quint8 flags = 0;
        quint64 count = 0;
        if (!byte(&flags) || !length(&count))
            return {};
        auto a = Array::create(true);
        for (quint64 i = 0; i < count; ++i) {
            const Value v = decode(depth + 1);
            if (_failed)
                return {};
            a->append(v);  // nil (an unknown class) is skipped
        }
        if (!(flags & kFlagMutable))
            a->freeze();
        return endShared(index, a);
    }

    Value object(int depth)
    {
        const size_t index = beginShared();
        QString name;
        if (!text(&name))
            return {};
        // The body is read even when the class turns out to be unknown. Skipping it would leave
        // the position inside the body and shift the numbers of all later containers.
        const Value body = decode(depth + 1);
        if (_failed)
            return {};
        const auto entry = lookUp(name);
        if (!entry || !entry->decode) {
            qCWarning(
                lcArchive, "no class %s registered; the value reads as nil", qUtf8Printable(name));
            // Finished as nil and not left open, so that later references to this object also read
            // as nil and do not count as corrupt.
            return endShared(index, {});
        }
        return endShared(index, Value(entry->decode(body)));
    }

    const char *_p;
    const char *_end;
    const quint64 _maxExpanded;
    quint64 _expanded = 0;
    std::vector<Entry> _table;
    bool _failed = false;
    QString _error;
};

}  // namespace

// Registering a name again replaces both functions. The name must stay the same for as long as
// archives that use it are to be read, since it is stored in them.
void registerClass(const QString &className, Encoder encode, Decoder decode)
{
    QWriteLocker locker(&registryLock());
    archiveRegistry().insert(className, ClassEntry{std::move(encode), std::move(decode)});
}

// True as soon as there is an entry, even if it has only one of the two functions.
bool isClassRegistered(const QString &className)
{
    QReadLocker locker(&registryLock());
    return archiveRegistry().contains(className);
}

// Archives of this class are still readable afterwards, but its objects come back as nil.
void unregisterClass(const QString &className)
{
    QWriteLocker locker(&registryLock());
    archiveRegistry().remove(className);
}

// An empty result always means failure: a success has the 24 header bytes and at least one tag.
// Archiving a null value gives 25 bytes.
QByteArray archive(const Value &root, QString *error)
{
    TreeEncoder encoder;
    if (!encoder.encode(root, 0)) {
        setArchiveError(error, encoder.errorText());
        return {};
    }
    const QByteArray payload = encoder.takeOutput();
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    out.append(kMagic, sizeof kMagic);
    char buf[8];
    qToLittleEndian(kVersion, buf);
    out.append(buf, 4);
    qToLittleEndian(quint64(payload.size()), buf);
    out.append(buf, 8);
    const auto crc = quint32(
        crc32_z(0, reinterpret_cast<const Bytef *>(payload.constData()), size_t(payload.size())));
    // The one buffer serves each header field in turn; the append after each conversion takes only
    // as many bytes as that field has.
    qToLittleEndian(crc, buf);
    out.append(buf, 4);
    out += payload;
    if (error)
        error->clear();
    return out;
}

Value unarchive(const QByteArray &bytes, QString *error)
{
    // Everything below reads the header at fixed offsets, so the size has to be checked first.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) {
        setArchiveError(error,
            bytes.size() < qsizetype(sizeof kMagic)
                ? QStringLiteral("Corrupt archive: truncated header")
                : QStringLiteral("Not an archive: the magic header is missing"));
        return {};
    }
    const char *p = bytes.constData() + sizeof kMagic;
    const auto version = qFromLittleEndian<quint32>(p);
    if (version != kVersion) {
        setArchiveError(
            error, QStringLiteral("Archive format version %1 is not readable").arg(version));
        return {};
    }
    const auto length = qFromLittleEndian<quint64>(p + 4);
    const auto crc = qFromLittleEndian<quint32>(p + 12);
    // Both missing and extra bytes are refused. Past this point the announced length equals the
    // real one, so the checksum and the decoder can use it without running past the end.
    if (length != quint64(bytes.size() - kHeaderSize)) {
        setArchiveError(error,
            QStringLiteral("Corrupt archive: %1 payload bytes announced, %2 present")
                .arg(length)
                .arg(bytes.size() - kHeaderSize));
        return {};
    }
    const char *payload = bytes.constData() + kHeaderSize;
    const auto actual
        = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(payload), size_t(length)));
    // The checksum finds accidental damage only; a payload that matches it can still be malformed,
    // which is why the decoder checks each step again.
    if (actual != crc) {
        setArchiveError(error, QStringLiteral("Corrupt archive: checksum mismatch"));
        return {};
    }
    TreeDecoder decoder(payload, qsizetype(length));
    Value root = decoder.decode(0);
    // Tested before isNil(), because a fault also returns nil and would otherwise be reported as
    // an unregistered class.
    if (decoder.failed()) {
        setArchiveError(error, decoder.errorText());
        return {};
    }
    // A root value that ends early would leave bytes unread, so the tree has to use up the payload
    // exactly.
    if (!decoder.atEnd()) {
        setArchiveError(error, QStringLiteral("Corrupt archive: bytes after the root value"));
        return {};
    }
    if (root.isNil()) {
        setArchiveError(
            error, QStringLiteral("The archive's root is an object of an unregistered class"));
        return {};
    }
    if (error)
        error->clear();
    return root;
}

bool archiveToFile(const QString &path, const Value &root, QString *error)
{
    // The whole archive is built in memory first, so a tree that cannot be encoded leaves an
    // existing file untouched.
    const QByteArray bytes = archive(root, error);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, error);
}

// Nil means failure here, whether from reading the file or from decoding it; an archived null
// comes back as a null value, which is not nil.
Value unarchiveFile(const QString &path, QString *error)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return {};
    return unarchive(bytes, error);
}

}  // namespace sys::KeyedArchive
