#include "sys/PropertyList.h"

#include "sys/WriteTrail.h"

#include "sys/AtomicWrite.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

namespace sys::PropertyList {

namespace {

// Deeper trees are refused: reading, writing and freeing a tree all recurse.
constexpr int kMaxDepth = 512;

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";
const char kFooter[] = "</plist>\n";

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

class Reader {
public:
    Reader(const QByteArray &xml, bool mutableContainers) : _xml(xml), _mutable(mutableContainers)
    { }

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
            root = readValue(0);
            if (!_failed && nextChild())
                fail(QStringLiteral("the plist element holds more than one value"));
        } else {
            // Some writers leave out the plist wrapper; the value itself is enough.
            root = readValue(0);
        }
        while (!_failed && !_xml.atEnd()) {
            const auto token = _xml.readNext();
            if (token == QXmlStreamReader::StartElement
                || (token == QXmlStreamReader::Characters && !_xml.isWhitespace()))
                fail(QStringLiteral("content after the root value"));
        }
        if (!_failed && _xml.hasError())
            fail(_xml.errorString());
        return _failed ? Value() : root;
    }

    QString errorText() const { return _error; }

private:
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
        return false;
    }

    QString text()
    {
        const QString t = _xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (_xml.hasError())
            fail(_xml.errorString());
        return t;
    }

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
        if (name == u"string")
            return Value(text());
        if (name == u"key") {
            fail(QStringLiteral("a key outside a dict"));
            return {};
        }
        if (name == u"true" || name == u"false") {
            const bool b = name == u"true";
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

    Value readDictionary(int depth)
    {
        auto dict = Dictionary::create(true);
        while (nextChild()) {
            if (_xml.name() != u"key") {
                fail(QStringLiteral("<%1> where a dict expects <key>").arg(_xml.name()));
                return {};
            }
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
        if (_failed)
            return {};
        if (!_mutable)
            dict->freeze();
        return dict;
    }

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

    Value readInteger(const QString &t)
    {
        if (_failed)
            return {};
        bool ok = false;
        qint64 i = 0;
        const bool negative = t.startsWith(u'-');
        const QStringView digits = QStringView(t).mid(negative || t.startsWith(u'+') ? 1 : 0);
        if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
            const quint64 u = digits.mid(2).toULongLong(&ok, 16);
            i = negative ? qint64(0 - u) : qint64(u);
        } else {
            i = t.toLongLong(&ok, 10);
            if (!ok && !negative) {
                // Unsigned 64-bit values beyond the signed range are kept as doubles.
                const quint64 u = t.toULongLong(&ok, 10);
                if (ok)
                    return Value(double(u));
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

    Value readDate(const QString &t)
    {
        if (_failed)
            return {};
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            fail(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(t));
            return {};
        }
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
        for (QChar c : t) {
            if (!c.isSpace())
                compact += char(c.unicode() < 128 ? c.unicode() : '!');
        }
        auto decoded
            = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            fail(QStringLiteral("the data element is not valid base64"));
            return {};
        }
        return Value::bytes(*decoded);
    }

    QXmlStreamReader _xml;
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
            if (i + 1 >= n || !QChar::isLowSurrogate(s.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

class Writer {
public:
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
            line(depth, "<integer>" + QByteArray::number(v.toInt()) + "</integer>");
            return true;
        case Value::Type::Double:
            line(depth, "<real>" + realText(v.toDouble()) + "</real>");
            return true;
        case Value::Type::Date: {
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

    QByteArray takeOutput() { return std::move(_out); }
    QString errorText() const
    {
        return _trail.text(QStringLiteral("Property list write failed: "));
    }

private:
    bool fail(const QString &message) { return _trail.fail(message); }

    void line(int depth, const QByteArray &text)
    {
        _out.append(QByteArray(depth, '\t'));
        _out += text;
        _out += '\n';
    }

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
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return QByteArray(buf, r.ptr - buf);
    }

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
            if (!xmlCanCarry(key)) {
                _trail.addKey(key);
                return fail(QStringLiteral("a key with a character XML cannot carry"));
            }
            line(depth + 1, "<key>" + escaped(key) + "</key>");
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

}  // namespace

Value read(const QByteArray &xml, QString *error, Containers containers)
{
    if (xml.startsWith("bplist")) {
        setError(error, QStringLiteral("Property list error: binary property lists are not read"));
        return {};
    }
    Reader reader(xml, containers == Containers::Mutable);
    Value v = reader.run();
    if (v.isNil())
        setError(error, reader.errorText());
    else if (error)
        error->clear();
    return v;
}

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

QByteArray write(const Value &value, QString *error)
{
    Writer writer;
    if (!writer.write(value, 0)) {
        setError(error, writer.errorText());
        return {};
    }
    if (error)
        error->clear();
    return kHeader + writer.takeOutput() + kFooter;
}

bool writeFile(const QString &path, const Value &value, QString *error)
{
    const QByteArray bytes = write(value, error);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace sys::PropertyList
