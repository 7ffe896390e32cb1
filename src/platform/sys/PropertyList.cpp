/*
 * Turns property lists into Value trees and back: the XML form through Qt's stream reader and
 * hand-built text, the binary form through libplist. read() picks the form by the leading bytes
 * and write() by its argument; a small class for that form and direction then walks the tree
 * recursively. Readers keep their first fault and return nil, which works as a sign of failure
 * because nil has no property-list form. Writers put the reason in a trail that gains keys and
 * indexes as the recursion unwinds, and failure comes out as empty bytes. The file functions add
 * path handling, and one of them keeps parsed results in a table shared between threads.
 */
#include "sys/PropertyList.h"

#include "sys/WriteTrail.h"

#include "sys/AtomicWrite.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace sys::PropertyList {

namespace {

// Deeper trees are refused: reading, writing and freeing a tree all recurse.
constexpr int kMaxDepth = 512;

// write() puts this and the footer around the Writer's text. The root value starts at depth 0, so
// it is not indented inside the plist element.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";
const char kFooter[] = "</plist>\n";

// Callers that don't want the reason pass null, so errors given as plain messages go through here.
void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// Pull parser for the XML form. A read method is entered with the stream on its start element and,
// when it succeeds, leaves it on the matching end element; nextChild() depends on that to find the
// next sibling. Faults are a flag and not an exception, so after a nested read _failed must be
// tested before the result is used.
class Reader {
public:
    Reader(const QByteArray &xml, bool mutableContainers) : _xml(xml), _mutable(mutableContainers)
    { }

    // Reads one root value, then goes on to the end of the document, so that faults behind the
    // value are found as well. Good for one call, since the stream is used up.
    Value run()
    {
        if (!nextChild()) {
            if (!_failed)
                fail(QStringLiteral("no root element"));
            return {};
        }
        Value root;
        if (_xml.name() == u"plist") {
            if (!nextChild()) {
                if (!_failed)
                    fail(QStringLiteral("the plist element holds no value"));
                return {};
            }
            // Looking for a second value also moves the stream past the closing plist tag when
            // there is none.
            root = readValue(0);
            if (!_failed && nextChild())
                fail(QStringLiteral("the plist element holds more than one value"));
        } else {
            // Some writers leave out the plist wrapper; the value itself is enough.
            root = readValue(0);
        }
        // Comments, processing instructions and white space may follow the root. A parser fault
        // ends the loop too, because atEnd() turns true on an error; the test after the loop then
        // reports it.
        while (!_failed && !_xml.atEnd()) {
            const auto token = _xml.readNext();
            if (token == QXmlStreamReader::StartElement
                || (token == QXmlStreamReader::Characters && !_xml.isWhitespace()))
                fail(QStringLiteral("content after the root value"));
        }
        if (!_failed && _xml.hasError())
            fail(_xml.errorString());
        // A root that was read in full is still dropped when something after it was wrong.
        return _failed ? Value() : root;
    }

    QString errorText() const { return _error; }

private:
    // The first fault wins: callers further out may fail again while the recursion unwinds, and
    // their message would hide the real cause. The line number is taken now, while the stream
    // still stands at the fault.
    void fail(const QString &message)
    {
        if (_failed)
            return;
        _failed = true;
        _error = QStringLiteral("Property list error at line %1: %2")
                     .arg(_xml.lineNumber())
                     .arg(message);
    }

    // Moves to the next child element of the current one; false at the current element's end
    // or on a fault.
    bool nextChild()
    {
        while (!_failed) {
            switch (_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                // White space between elements is layout. Other text directly inside a dict, an
                // array or the plist element is a fault, quoted up to 40 characters.
                if (!_xml.isWhitespace())
                    fail(QStringLiteral("unexpected text \"%1\"").arg(_xml.text().left(40)));
                break;
            case QXmlStreamReader::Invalid:
                fail(_xml.errorString());
                break;
            case QXmlStreamReader::EndDocument:
                return false;
            default:  // declaration, document type, comments, processing instructions
                break;
            }
        }
        // Reached after a fault, so a false answer has two meanings and callers look at _failed to
        // tell them apart.
        return false;
    }

    // Takes the text of the current element and moves to its end tag. A child element inside is an
    // error, and an empty element gives an empty string.
    QString text()
    {
        const QString t = _xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (_xml.hasError())
            fail(_xml.errorString());
        return t;
    }

    // Dispatches on the element's name. The root has depth 0 and children one more than their
    // parent, so depths 0 to 511 pass and a value at depth 512 is refused before it can recurse
    // further.
    Value readValue(int depth)
    {
        if (depth >= kMaxDepth) {
            fail(QStringLiteral("nesting deeper than %1").arg(kMaxDepth));
            return {};
        }
        const QStringView name = _xml.name();
        if (name == u"dict")
            return readDictionary(depth);
        if (name == u"array")
            return readArray(depth);
        // Strings keep their white space; numbers and dates are trimmed, since for them it is just
        // layout.
        if (name == u"string")
            return Value(text());
        if (name == u"key") {
            fail(QStringLiteral("a key outside a dict"));
            return {};
        }
        if (name == u"true" || name == u"false") {
            // Decided before text() is called: the name is a view into the reader's own storage,
            // which changes as the stream moves on.
            const bool b = name == u"true";
            // Both "<true/>" and "<true> </true>" pass; any other content is a fault.
            if (!text().trimmed().isEmpty())
                fail(QStringLiteral("a boolean element with content"));
            return Value(b);
        }
        if (name == u"integer")
            return readInteger(text().trimmed());
        if (name == u"real")
            return readReal(text().trimmed());
        if (name == u"date")
            return readDate(text().trimmed());
        if (name == u"data")
            return readData(text());
        fail(QStringLiteral("unknown element <%1>").arg(name));
        return {};
    }

    // Takes two children a turn, a key and then its value. The dictionary is created mutable so
    // that it can be filled, and is frozen last; the containers inside it were already frozen by
    // their own read.
    Value readDictionary(int depth)
    {
        auto dict = Dictionary::create(true);
        while (nextChild()) {
            if (_xml.name() != u"key") {
                fail(QStringLiteral("<%1> where a dict expects <key>").arg(_xml.name()));
                return {};
            }
            // The key's text must be taken before nextChild(), because that moves on from the key
            // element to the value.
            const QString key = text();
            if (_failed)
                return {};
            if (!nextChild()) {
                fail(QStringLiteral("the key \"%1\" has no value").arg(key));
                return {};
            }
            const Value v = readValue(depth + 1);
            if (_failed)
                return {};
            dict->set(key, v);
        }
        // The loop ends at the closing tag but also on a fault, and a half-filled dictionary must
        // not get out.
        if (_failed)
            return {};
        if (!_mutable)
            dict->freeze();
        return dict;
    }

    // Same order as readDictionary(): fill, check for a fault, then freeze.
    Value readArray(int depth)
    {
        auto array = Array::create(true);
        while (nextChild()) {
            const Value v = readValue(depth + 1);
            if (_failed)
                return {};
            array->append(v);
        }
        if (_failed)
            return {};
        if (!_mutable)
            array->freeze();
        return array;
    }

    // Accepts decimal and "0x" numbers with an optional sign, so "0x1F" gives 31 and "-0x10" gives
    // -16. Decimal text is tried as signed first and, without a minus sign, as unsigned after
    // that: "18446744073709551615" fails the first try and is kept by the second.
    Value readInteger(const QString &t)
    {
        // text() ran while the argument was being made, so a fault in it shows up here; there is
        // no number worth parsing then.
        if (_failed)
            return {};
        bool ok = false;
        qint64 i = 0;
        const bool negative = t.startsWith(u'-');
        // Drops one leading sign so that the "0x" test sees the digits. The decimal branch parses
        // the whole text, sign included.
        const QStringView digits = QStringView(t).mid(negative || t.startsWith(u'+') ? 1 : 0);
        if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
            const quint64 u = digits.mid(2).toULongLong(&ok, 16);
            if (ok && !negative)
                return Value::unsignedInt(u);
            i = qint64(0 - u);
        } else {
            i = t.toLongLong(&ok, 10);
            if (!ok && !negative) {
                // Other tools write unsigned 64-bit values beyond the signed range as plain
                // integers; they are kept exact.
                const quint64 u = t.toULongLong(&ok, 10);
                if (ok)
                    return Value::unsignedInt(u);
            }
        }
        if (!ok) {
            fail(QStringLiteral("\"%1\" is not an integer").arg(t));
            return {};
        }
        return Value(i);
    }

    Value readReal(const QString &t)
    {
        if (_failed)
            return {};
        const QString lower = t.toLower();
        if (lower == u"nan")
            return Value(std::nan(""));
        if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity")
            return Value(HUGE_VAL);
        if (lower == u"-inf" || lower == u"-infinity")
            return Value(-HUGE_VAL);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("\"%1\" is not a real number").arg(t));
            return {};
        }
        return Value(d);
    }

    // Gives seconds since 1970 as a double, with milliseconds kept as the fraction.
    Value readDate(const QString &t)
    {
        if (_failed)
            return {};
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            fail(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(t));
            return {};
        }
        // Text without a zone is parsed as local time. setTimeZone() keeps the clock reading and
        // changes its meaning to UTC, so "2001-01-01T00:00:00" gives 978307200 on any machine;
        // converting to UTC would shift it by the local offset.
        if (dt.timeSpec() == Qt::LocalTime)
            dt.setTimeZone(QTimeZone::utc());
        return Value::date(double(dt.toMSecsSinceEpoch()) / 1000.0);
    }

    Value readData(const QString &t)
    {
        if (_failed)
            return {};
        QByteArray compact;
        compact.reserve(t.size());
        // Files break long base64 over indented lines, so white space is dropped first. A
        // character beyond ASCII becomes "!", which base64 does not use, and so fails the
        // decoding. Cut to its low byte, U+0141 would turn into 0x41, a valid "A".
        for (QChar c : t) {
            if (!c.isSpace())
                compact += char(c.unicode() < 128 ? c.unicode() : '!');
        }
        // Without the abort option Qt skips characters it does not know and returns whatever is
        // left.
        auto decoded
            = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            fail(QStringLiteral("the data element is not valid base64"));
            return {};
        }
        return Value::bytes(*decoded);
    }

    QXmlStreamReader _xml;
    // When false, each dictionary and array is frozen once it is complete.
    bool _mutable;
    bool _failed = false;
    QString _error;
};

// Characters an XML 1.0 document may hold (tab, newlines and everything from space up, minus
// U+FFFE/U+FFFF and unpaired surrogates).
bool xmlCanCarry(const QString &s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return false;
        } else if (QChar::isHighSurrogate(c)) {
            // A high surrogate counts only with a low one right behind it. U+1F600 is D83D DE00:
            // the pair is accepted as one, and the extra step keeps DE00 from being met alone on
            // the next turn and refused.
            if (i + 1 >= n || !QChar::isLowSurrogate(s.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

// Appends the XML form of a Value tree to one buffer, an element to a line. After a failure the
// buffer holds a partial list, so the output may be taken only when write() returned true. The
// innermost level records the message, and the levels around it add their key or index on the way
// out.
class Writer {
public:
    // Also called by writeDictionary() and writeArray() for their members, with the depth one
    // higher.
    bool write(const Value &v, int depth)
    {
        switch (v.type()) {
        case Value::Type::Dictionary:
            return writeDictionary(*v.dictionary(), depth);
        case Value::Type::Array:
            return writeArray(*v.array(), depth);
        case Value::Type::String: {
            const QString s = v.toString();
            if (!xmlCanCarry(s))
                return fail(QStringLiteral("text with a character XML cannot carry"));
            line(depth, "<string>" + escaped(s) + "</string>");
            return true;
        }
        case Value::Type::Bool:
            line(depth, v.toBool() ? "<true/>" : "<false/>");
            return true;
        case Value::Type::Int:
            // toInt() cannot hold a number above the signed range, so such a number is printed
            // from its unsigned form; readInteger() brings it back through its second try.
            line(depth,
                "<integer>"
                    + (v.isLargeUnsigned() ? QByteArray::number(v.toUnsigned())
                                           : QByteArray::number(v.toInt()))
                    + "</integer>");
            return true;
        case Value::Type::Double:
            line(depth, "<real>" + realText(v.toDouble()) + "</real>");
            return true;
        case Value::Type::Date: {
            // The XML form holds whole seconds. Rounding down instead of cutting toward zero keeps
            // times before 1970 in the right second: -0.5 becomes -1, written as
            // 1969-12-31T23:59:59Z, where a plain cast would give 0.
            const auto seconds = qint64(std::floor(v.toDate()));
            const QString iso = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            line(depth, "<date>" + iso.toLatin1() + "Z</date>");
            return true;
        }
        case Value::Type::Bytes:
            line(depth, "<data>" + v.toBytes().toBase64() + "</data>");
            return true;
        case Value::Type::Nil:
            return fail(QStringLiteral("nil has no property-list form"));
        case Value::Type::Null:
            return fail(QStringLiteral("null has no property-list form"));
        case Value::Type::Object:
            return fail(QStringLiteral("an object of class %1 has no property-list form")
                            .arg(v.object()->className()));
        }
        return fail(QStringLiteral("unknown value type"));
    }

    // Moves the text out of the writer, so it is meant for one call at the end.
    QByteArray takeOutput() { return std::move(_out); }
    QString errorText() const
    {
        return _trail.text(QStringLiteral("Property list write failed: "));
    }

private:
    bool fail(const QString &message) { return _trail.fail(message); }

    // One tab for each level. The indentation is harmless on reading, because nextChild() skips
    // white space between elements.
    void line(int depth, const QByteArray &text)
    {
        _out.append(QByteArray(depth, '\t'));
        _out += text;
        _out += '\n';
    }

    // Going byte by byte through UTF-8 works because the escaped characters are ASCII, and no byte
    // of a longer sequence has an ASCII value.
    static QByteArray escaped(const QString &s)
    {
        QByteArray out;
        const QByteArray utf8 = s.toUtf8();
        out.reserve(utf8.size());
        for (const char c : utf8) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            // XML forbids "]]>" in plain text; escaping each ">" rules it out without looking
            // back.
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // A raw CR would come back as LF: XML readers normalise line ends.
                out += "&#13;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    static QByteArray realText(double d)
    {
        if (std::isnan(d))
            return "nan";
        if (std::isinf(d))
            return d > 0 ? "+infinity" : "-infinity";
        char buf[64];
        // Without a precision, to_chars() gives the shortest text that reads back as the same
        // double, so 0.1 is written "0.1". It ignores the locale and adds no terminating zero, so
        // the length comes from r.ptr.
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return QByteArray(buf, r.ptr - buf);
    }

    // Called for containers, since they are what recurses. One that contains itself would go round
    // until the stack ran out; here it stops at depth 512.
    bool enter(int depth)
    {
        if (depth >= kMaxDepth)
            return fail(QStringLiteral("nesting deeper than %1 (or a cycle)").arg(kMaxDepth));
        return true;
    }

    bool writeDictionary(const Dictionary &d, int depth)
    {
        if (!enter(depth))
            return false;
        if (d.isEmpty()) {
            line(depth, "<dict/>");
            return true;
        }
        line(depth, "<dict>");
        for (const auto &[key, value] : d.items()) {
            // Checked before anything is written for the pair. The key itself goes into the trail,
            // so the message can say which one is at fault.
            if (!xmlCanCarry(key)) {
                _trail.addKey(key);
                return fail(QStringLiteral("a key with a character XML cannot carry"));
            }
            line(depth + 1, "<key>" + escaped(key) + "</key>");
            // The value's own failure is already in the trail; adding the key here, on the way
            // out, builds the path from the inside to the outside.
            if (!write(value, depth + 1)) {
                _trail.addKey(key);
                return false;
            }
        }
        line(depth, "</dict>");
        return true;
    }

    bool writeArray(const Array &a, int depth)
    {
        if (!enter(depth))
            return false;
        if (a.isEmpty()) {
            line(depth, "<array/>");
            return true;
        }
        line(depth, "<array>");
        const auto &items = a.items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!write(items[i], depth + 1)) {
                _trail.addIndex(i);
                return false;
            }
        }
        line(depth, "</array>");
        return true;
    }

    QByteArray _out;
    WriteTrail _trail;
};

// ---- Binary form, through libplist ----

// Binary dates count seconds from 2001-01-01; libplist holds them as 32-bit seconds plus
// microseconds.
constexpr double kSecondsFrom1970To2001 = 978307200;

// plist_free() releases a node with everything below it. A PlistNode may therefore own a root or a
// node not yet given to a parent, but not one inside another tree.
struct PlistFree {
    void operator()(void *node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// What libplist allocates for the caller (texts, iterators) is released with free().
struct CFree {
    void operator()(void *p) const { std::free(p); }
};
using CText = std::unique_ptr<char, CFree>;

// A date node's seconds since 2001 as the file holds them (a double). libplist hands them over
// only as whole seconds and a fraction cut to the microsecond below, so a date written at an
// exact microsecond could come back one lower; the node's own binary form keeps the double.
double dateSince2001(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const CText owned(bytes);
    // "bplist00", then the node itself: the date marker and a big-endian double.
    constexpr uint32_t kAt = 8;
    // Nine bytes are needed after the header: the marker and eight for the double. Anything
    // shorter or of another kind falls through to the reading in whole seconds and microseconds.
    if (bytes && length >= kAt + 9 && quint8(bytes[kAt]) == 0x33) {
        quint64 raw = 0;
        // Shifting in the most significant byte first gives the right bits on machines of either
        // byte order; memcpy() then reads those bits as a double without converting the number.
        for (uint32_t i = 1; i <= 8; ++i)
            raw = (raw << 8) | quint8(bytes[kAt + i]);
        double since2001 = 0;
        std::memcpy(&since2001, &raw, sizeof since2001);
        // Beyond what the seconds below can hold, the old reading stands.
        if (since2001 >= std::numeric_limits<int32_t>::min()
            && since2001 < std::numeric_limits<int32_t>::max())
            return since2001;
    }
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // libplist cuts the seconds toward zero but hands the fraction over without its sign, so a
    // date before 2001 would move forward by up to two seconds.
    if (seconds < 0 && micros > 0)
        micros = -micros;
    return seconds + micros / 1e6;
}

// Copies a libplist tree into Values. The nodes are borrowed: readBinary() owns the root and keeps
// it alive until the walk is over. Faults work as in the XML reader, with a flag, the first
// message and a nil result.
class BinaryReader {
public:
    explicit BinaryReader(bool mutableContainers) : _mutable(mutableContainers) { }

    Value read(plist_t node, int depth)
    {
        if (depth >= kMaxDepth)
            return fail(QStringLiteral("nesting deeper than %1").arg(kMaxDepth));
        switch (plist_get_node_type(node)) {
        case PLIST_DICT:
            return readDictionary(node, depth);
        case PLIST_ARRAY:
            return readArray(node, depth);
        case PLIST_STRING: {
            // libplist hands out a copy that the caller must free. The QString is made from it
            // before `owned` lets it go.
            char *text = nullptr;
            plist_get_string_val(node, &text);
            const CText owned(text);
            return Value(QString::fromUtf8(text ? text : ""));
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT:
            return readInteger(node);
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_DATE:
            // Values count from 1970 and the file from 2001, so a stored 0 comes back as
            // 978307200.
            return Value::date(kSecondsFrom1970To2001 + dateSince2001(node));
        case PLIST_DATA: {
            char *bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            const CText owned(bytes);
            // Copies the bytes, so freeing the libplist buffer on return does no harm. The
            // explicit length keeps zero bytes inside the data.
            return Value::bytes(QByteArray(bytes, qsizetype(length)));
        }
        case PLIST_UID:
            return fail(QStringLiteral("a keyed-archive UID has no value form"));
        default:
            return fail(QStringLiteral("an element of unknown type"));
        }
    }

    bool failed() const { return _failed; }
    QString errorText() const { return _error; }

private:
    // Returns a nil Value so that callers can report and leave in one statement.
    Value fail(const QString &message)
    {
        if (!_failed) {
            _failed = true;
            _error = QStringLiteral("Property list error in the binary form: ") + message;
        }
        return {};
    }

    static Value readInteger(plist_t node)
    {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // Up to the signed maximum the bits mean the same number either way, and the costlier look
        // at the XML form can be skipped.
        if (u <= uint64_t(std::numeric_limits<qint64>::max()))
            return Value(qint64(u));
        // One 64-bit field holds both a negative integer and one above the signed range; the
        // node's own XML form tells them apart.
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(node, &xml, &length);
        const CText owned(xml);
        // For -1 the field holds 2^64-1 and the XML says "<integer>-1", so the cast gives -1
        // again; for a real 2^64-1 there is no minus sign and the value stays unsigned.
        // fromRawData() does not copy, so `owned` has to outlive the search.
        if (xml && QByteArray::fromRawData(xml, qsizetype(length)).contains("<integer>-"))
            return Value(qint64(u));
        return Value::unsignedInt(u);
    }

    Value readDictionary(plist_t node, int depth)
    {
        auto dict = Dictionary::create(true);
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        // The iterator is allocated for the caller, and this frees it on the early returns too.
        const std::unique_ptr<void, CFree> ownedIter(iter);
        while (!_failed) {
            char *key = nullptr;
            plist_t item = nullptr;
            // After the last pair the item stays null, which ends the loop. The key is a copy to
            // be freed, while the item still belongs to the dictionary.
            plist_dict_next_item(node, iter, &key, &item);
            const CText ownedKey(key);
            if (!item)
                break;
            const Value v = read(item, depth + 1);
            if (_failed)
                return {};
            dict->set(QString::fromUtf8(key ? key : ""), v);
        }
        if (_failed)
            return {};
        if (!_mutable)
            dict->freeze();
        return dict;
    }

    Value readArray(plist_t node, int depth)
    {
        auto array = Array::create(true);
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            // The element is borrowed from the array and must not be freed here.
            const Value v = read(plist_array_get_item(node, i), depth + 1);
            if (_failed)
                return {};
            array->append(v);
        }
        if (!_mutable)
            array->freeze();
        return array;
    }

    bool _mutable;
    bool _failed = false;
    QString _error;
};

// Builds a libplist tree from a Value tree. A new node is owned by a PlistNode until its parent
// takes it over, so a failure halfway frees all that was built so far. A null node means failure,
// with the reason in the trail.
class BinaryWriter {
public:
    PlistNode build(const Value &v, int depth)
    {
        switch (v.type()) {
        case Value::Type::Dictionary:
            return buildDictionary(*v.dictionary(), depth);
        case Value::Type::Array:
            return buildArray(*v.array(), depth);
        case Value::Type::String: {
            const QString s = v.toString();
            // libplist takes text as a C string, which would end at the first NUL and lose the
            // rest without notice.
            if (s.contains(QChar(0)))
                return fail(QStringLiteral("text with a NUL character"));
            return PlistNode(plist_new_string(s.toUtf8().constData()));
        }
        case Value::Type::Bool:
            return PlistNode(plist_new_bool(v.toBool() ? 1 : 0));
        case Value::Type::Int:
            if (v.isLargeUnsigned())
                return largeUnsigned(v.toUnsigned());
            // A negative number travels as its 64-bit pattern, -1 as 2^64-1;
            // BinaryReader::readInteger() turns it back.
            return PlistNode(plist_new_uint(uint64_t(v.toInt())));
        case Value::Type::Double:
            return PlistNode(plist_new_real(v.toDouble()));
        case Value::Type::Date:
            return date(v.toDate());
        case Value::Type::Bytes: {
            const QByteArray bytes = v.toBytes();
            return PlistNode(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
        }
        case Value::Type::Nil:
            return fail(QStringLiteral("nil has no property-list form"));
        case Value::Type::Null:
            return fail(QStringLiteral("null has no property-list form"));
        case Value::Type::Object:
            return fail(QStringLiteral("an object of class %1 has no property-list form")
                            .arg(v.object()->className()));
        }
        return fail(QStringLiteral("unknown value type"));
    }

    QString errorText() const
    {
        return _trail.text(QStringLiteral("Property list write failed: "));
    }

private:
    PlistNode fail(const QString &message)
    {
        _trail.fail(message);
        return nullptr;
    }

    // libplist writes a node made from a number as a signed 8-byte integer (2^64-1 would come
    // back as -1); a node parsed from text remembers that it is unsigned and is written in the
    // 16-byte form other readers expect.
    PlistNode largeUnsigned(quint64 u)
    {
        const QByteArray xml = "<plist><integer>" + QByteArray::number(u) + "</integer></plist>";
        plist_t node = nullptr;
        plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
        if (!node || plist_get_node_type(node) != PLIST_UINT)
            return fail(QStringLiteral("the integer %1 could not be encoded").arg(u));
        return PlistNode(node);
    }

    // Splits the time into a second rounded down and a fraction that is zero or more: a quarter
    // second before 2001 is -0.25, which becomes second -1 and 750000 microseconds.
    PlistNode date(double secondsSince1970)
    {
        const double since2001 = secondsSince1970 - kSecondsFrom1970To2001;
        const double whole = std::floor(since2001);
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // refused as well and does not reach the cast to an integer.
        if (!(whole >= std::numeric_limits<int32_t>::min()
                && whole <= std::numeric_limits<int32_t>::max()))
            return fail(QStringLiteral("a date outside 1932-12-13...2069-01-19, which the binary "
                                       "writer cannot carry"));
        auto micros = int32_t(std::lround((since2001 - whole) * 1e6));
        auto seconds = int32_t(whole);
        // Rounding can fill up the second: a fraction of 0.9999997 gives 1000000 microseconds,
        // which becomes 0 in the next second. The largest second is left alone because adding one
        // would overflow it.
        if (micros >= 1000000 && seconds < std::numeric_limits<int32_t>::max()) {
            micros -= 1000000;
            ++seconds;
        }
        return PlistNode(plist_new_date(seconds, micros));
    }

    bool enter(int depth)
    {
        if (depth >= kMaxDepth)
            return _trail.fail(
                QStringLiteral("nesting deeper than %1 (or a cycle)").arg(kMaxDepth));
        return true;
    }

    PlistNode buildDictionary(const Dictionary &d, int depth)
    {
        if (!enter(depth))
            return nullptr;
        PlistNode dict(plist_new_dict());
        for (const auto &[key, value] : d.items()) {
            // Keys are passed as C strings too and would be cut at the NUL, so that two different
            // keys could become one.
            if (key.contains(QChar(0))) {
                _trail.addKey(key);
                return fail(QStringLiteral("a key with a NUL character"));
            }
            PlistNode item = build(value, depth + 1);
            if (!item) {
                _trail.addKey(key);
                return nullptr;
            }
            // The dictionary takes over the item, hence release(); with get() the node would be
            // freed twice. The temporary UTF-8 key lives until the call has returned.
            plist_dict_set_item(dict.get(), key.toUtf8().constData(), item.release());
        }
        return dict;
    }

    PlistNode buildArray(const Array &a, int depth)
    {
        if (!enter(depth))
            return nullptr;
        PlistNode array(plist_new_array());
        const auto &items = a.items();
        for (size_t i = 0; i < items.size(); ++i) {
            PlistNode item = build(items[i], depth + 1);
            if (!item) {
                _trail.addIndex(i);
                return nullptr;
            }
            // Ownership passes to the array, as with a dictionary's items.
            plist_array_append_item(array.get(), item.release());
        }
        return array;
    }

    WriteTrail _trail;
};

// Reads `size` bytes, the most significant first: 01 02 gives 258. Callers pass at most 8 bytes
// and check beforehand that they lie inside the data.
quint64 plistBigEndian(const uchar *p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// libplist (Debian's build keeps its assertions) aborts the process on a string or key with a
// NUL character inside, so such a list is refused before it gets there: every string object
// of the object table is looked at. Anything else malformed is left to libplist to report.
bool binaryHasTextWithNul(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    // The smallest size that has room for the 8-byte header and the 32-byte trailer; it also keeps
    // the trailer's address from falling before the data.
    if (size < 8 + 32)
        return false;
    // The trailer gives the width of an offset entry in byte 6, the number of objects in bytes 8
    // to 15 and the start of the offset table in bytes 24 to 31.
    const uchar *trailer = data + size - 32;
    const int offsetSize = trailer[6];
    const quint64 objects = plistBigEndian(trailer + 8, 8);
    const quint64 table = plistBigEndian(trailer + 24, 8);
    // Dividing the room that is left, instead of multiplying the count, cannot overflow however
    // large the count in the file is. Once this passes, the table reads in the loop stay inside
    // the data.
    if (offsetSize < 1 || offsetSize > 8 || table >= size
        || objects > (size - table) / quint64(offsetSize))
        return false;
    for (quint64 i = 0; i < objects; ++i) {
        const quint64 at = plistBigEndian(data + table + i * quint64(offsetSize), offsetSize);
        if (at >= size)
            continue;
        const int type = data[at] >> 4;
        // The high four bits give the object's kind. These three are the strings, and kind 6
        // counts its length in two-byte units.
        if (type != 0x5 && type != 0x6 && type != 0x7)
            continue;
        quint64 length = data[at] & 0x0f;
        quint64 start = at + 1;
        // A length of 15 means that the real one follows as an integer object, whose low four bits
        // give its size as a power of two. In 5F 10 14 the 10 announces one byte and the 14 a
        // length of 20, so the text starts three bytes after the object.
        if (length == 0x0f) {
            if (start >= size || (data[start] >> 4) != 0x1)
                continue;
            const int lengthSize = 1 << (data[start] & 0x0f);
            if (lengthSize > 8 || start + 1 + quint64(lengthSize) > size)
                continue;
            length = plistBigEndian(data + start + 1, lengthSize);
            start += 1 + quint64(lengthSize);
        }
        const quint64 unit = type == 0x6 ? 2 : 1;
        // The first test keeps the subtraction from wrapping below zero, and the division keeps a
        // huge length from overflowing.
        if (start > size || length > (size - start) / unit)
            continue;
        for (quint64 k = 0; k < length; ++k) {
            // A two-byte unit is NUL when both of its bytes are zero: 00 41 is the letter A and
            // must pass.
            if (data[start + k * unit] == 0 && (unit == 1 || data[start + k * unit + 1] == 0))
                return true;
        }
    }
    return false;
}

Value readBinary(const QByteArray &bytes, QString *error, bool mutableContainers)
{
    // Has to come before plist_from_bin(), which would end the process on such text instead of
    // returning an error.
    if (binaryHasTextWithNul(bytes)) {
        setError(error, QStringLiteral("Property list error: text with a NUL character"));
        return {};
    }
    plist_t root = nullptr;
    // libplist takes a 32-bit length. Longer input is not handed over, so the root stays null and
    // is reported below like any other unreadable list.
    if (bytes.size() <= qsizetype(std::numeric_limits<uint32_t>::max()))
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    // Frees the whole tree on each way out; the Values read from it hold their own copies.
    const PlistNode owned(root);
    if (!root) {
        setError(error, QStringLiteral("Property list error: not a readable binary property list"));
        return {};
    }
    BinaryReader reader(mutableContainers);
    Value v = reader.read(root, 0);
    if (reader.failed()) {
        setError(error, reader.errorText());
        return {};
    }
    if (error)
        error->clear();
    return v;
}

// Builds the complete node tree first and encodes it afterwards, so a value that cannot be written
// is found before any bytes exist.
QByteArray writeBinary(const Value &value, QString *error)
{
    BinaryWriter writer;
    const PlistNode root = writer.build(value, 0);
    if (!root) {
        setError(error, writer.errorText());
        return {};
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    const CText owned(bytes);
    if (!bytes || length == 0) {
        setError(error, QStringLiteral("Property list write failed: the binary writer refused"));
        return {};
    }
    if (error)
        error->clear();
    // Copies the result, because `owned` frees libplist's buffer on return.
    return QByteArray(bytes, qsizetype(length));
}

}  // namespace

// Returns nil on failure, with the reason in `error`; success clears `error`, so text left from an
// earlier call cannot be taken for a new fault.
Value read(const QByteArray &xml, QString *error, Containers containers)
{
    if (xml.startsWith("bplist"))
        return readBinary(xml, error, containers == Containers::Mutable);
    Reader reader(xml, containers == Containers::Mutable);
    Value v = reader.run();
    if (v.isNil())
        setError(error, reader.errorText());
    else if (error)
        error->clear();
    return v;
}

// A failure to read the file is passed on as readWholeFile() reports it; a failure to parse gets
// the path put in front here.
Value readFile(const QString &path, QString *error, Containers containers)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return {};
    Value v = read(bytes, error, containers);
    if (v.isNil() && error)
        *error = path + QStringLiteral(": ") + *error;
    return v;
}

namespace {
// A file as last read: its bytes and what they read as.
struct KeptParsed {
    QByteArray bytes;
    Value value;
    // Empty when the bytes read well, otherwise the reason with the path in front.
    QString error;
};
}  // namespace

// Reads the file on each call but parses it again only when its bytes differ from the last time.
// `changed` turns false just when the kept result is used. Failed parses are kept too, so an
// unchanged broken file gives the same nil and the same reason without another parse.
Value readFileKeptParsed(const QString &path, QString *error, bool *changed)
{
    static QMutex mutex;
    static QHash<QString, KeptParsed> kept;
    if (changed)
        *changed = true;
    QByteArray bytes;
    // When the file cannot be read, the kept entry stays as it was and `changed` stays true.
    if (!readWholeFile(path, &bytes, error))
        return {};
    {
        // The lock covers the table and not the parsing, so a large file does not hold up other
        // threads. Two threads may then parse the same new bytes; the later one replaces the
        // entry.
        QMutexLocker lock(&mutex);
        const auto found = kept.constFind(path);
        if (found != kept.cend() && found->bytes == bytes) {
            if (changed)
                *changed = false;
            if (error)
                *error = found->error;
            return found->value;
        }
    }
    QString reason;
    // Frozen, because the same value goes to all callers that find it in the table, perhaps on
    // different threads.
    const Value value = read(bytes, &reason, Containers::Frozen);
    if (value.isNil())
        reason = path + QStringLiteral(": ") + reason;
    if (error)
        *error = reason;
    QMutexLocker lock(&mutex);
    kept.insert(path, {bytes, value, reason});
    return value;
}

// Empty bytes mean failure. A successful XML result holds at least the header and footer, and
// writeBinary() treats an empty encoding as an error.
QByteArray write(const Value &value, QString *error, Format format)
{
    if (format == Format::Binary)
        return writeBinary(value, error);
    Writer writer;
    if (!writer.write(value, 0)) {
        setError(error, writer.errorText());
        return {};
    }
    if (error)
        error->clear();
    return kHeader + writer.takeOutput() + kFooter;
}

bool writeFile(const QString &path, const Value &value, QString *error, Format format)
{
    const QByteArray bytes = write(value, error, format);
    // Leaves before the file is touched, so a value that cannot be written does not cost the
    // contents already there.
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace sys::PropertyList
