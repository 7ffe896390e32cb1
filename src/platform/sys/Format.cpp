/*
 * Expands printf-style format texts, with "%@" added, over a list of typed arguments. The scanner
 * at the end copies plain text and parses each directive into flags, width, precision, length and
 * conversion, then picks an argument by position or in order. The conversion step coerces that
 * argument to what the letter asks for, whatever its own kind, so a mismatch cannot misread memory
 * as in C varargs. Numbers go through snprintf with a rebuilt directive under the "C" locale;
 * texts, characters and pointers are padded here. Arguments refer to texts and objects by pointer,
 * so these must outlive the call.
 */
#include "sys/Format.h"

#include "sys/NumericText.h"

#include <QObject>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <limits>
#include <locale.h>

namespace sys {

namespace {

// Widths and precisions come from format texts and arguments; a bound keeps a wild "*" from
// asking for gigabytes.
constexpr int kMaxWidth = 4096;

// A width or precision of -1 means that none was given, which differs from a precision of 0.
struct Directive {
    QString flags;  // any of "-+ 0#", in the order written
    int width = -1;
    int precision = -1;
    QString length;  // "", "hh", "h", "l", "ll", "q", "L", "z", "t", "j"
    QChar conversion;
    bool leftAlign() const { return flags.contains(u'-'); }
};

// The C library formats numbers in the process locale, which the GUI sets from the
// environment; the app's texts always want a point, so numbers are formatted under "C".
class CLocaleScope {
public:
    // uselocale switches the calling thread only, so other threads keep their locale. The "C"
    // locale is created once and kept for the life of the process; if that fails, nothing is
    // switched and the destructor has nothing to restore.
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (cLocale)
            _previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (_previous)
            uselocale(_previous);
    }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t _previous = locale_t(nullptr);
};

QString nullText()
{
    return QStringLiteral("(null)");
}

// A negative length marks text that ends at its NUL; otherwise exactly that many bytes are
// decoded, so the text needs no terminator.
QString utf8Text(const FormatArg &a)
{
    const auto *p = static_cast<const char *>(a.ref());
    if (!p)
        return nullText();
    return a.utf8Length() < 0 ? QString::fromUtf8(p) : QString::fromUtf8(p, a.utf8Length());
}

QString pointerText(const void *p)
{
    return QStringLiteral("0x") + QString::number(quintptr(p), 16);
}

// Reads the class and object name through the pointer, so the object must still be alive. A named
// one prints like "<QTimer: 0x5f10 name = poll>".
QString qtObjectText(const QObject *o)
{
    if (!o)
        return nullText();
    QString text = QStringLiteral("<") + QString::fromLatin1(o->metaObject()->className())
        + QStringLiteral(": ") + pointerText(o);
    if (!o->objectName().isEmpty())
        text += QStringLiteral(" name = ") + o->objectName();
    return text + QStringLiteral(">");
}

// The text "%@" prints: descriptions for objects and values, numbers as their shortest text.
QString objectText(const FormatArg &a)
{
    switch (a.kind()) {
    case FormatArg::Kind::Nil:
        return nullText();
    case FormatArg::Kind::Int:
        return QString::number(a.intValue());
    case FormatArg::Kind::UInt:
        return QString::number(a.uintValue());
    case FormatArg::Kind::Double:
        return Value(a.doubleValue()).description();
    case FormatArg::Kind::Bool:
        return a.intValue() ? QStringLiteral("1") : QStringLiteral("0");
    case FormatArg::Kind::String: {
        // The pointer to the QString itself is not checked and must be set; only a null QString
        // prints as "(null)", while an empty one prints nothing.
        const auto *s = static_cast<const QString *>(a.ref());
        return s->isNull() ? nullText() : *s;
    }
    case FormatArg::Kind::Utf8:
        return utf8Text(a);
    case FormatArg::Kind::Value:
        return static_cast<const Value *>(a.ref())->description();
    case FormatArg::Kind::Bytes:
        return Value::bytes(*static_cast<const QByteArray *>(a.ref())).description();
    case FormatArg::Kind::Object: {
        const auto *o = static_cast<const Object *>(a.ref());
        return o ? o->description() : nullText();
    }
    case FormatArg::Kind::QtObject:
        return qtObjectText(static_cast<const QObject *>(a.ref()));
    case FormatArg::Kind::Pointer:
        return a.ref() ? pointerText(a.ref()) : nullText();
    }
    return {};
}

// The text "%s" prints: like "%@", except that bytes are taken as UTF-8 text.
QString cStringText(const FormatArg &a)
{
    if (a.kind() == FormatArg::Kind::Bytes)
        return QString::fromUtf8(*static_cast<const QByteArray *>(a.ref()));
    // A value holding text or bytes gives them directly; other values fall through to their
    // description.
    if (a.kind() == FormatArg::Kind::Value) {
        const auto *v = static_cast<const Value *>(a.ref());
        if (v->isString())
            return v->toString();
        if (v->isBytes())
            return QString::fromUtf8(v->toBytes());
    }
    return objectText(a);
}

QString textOf(const FormatArg &a)
{
    switch (a.kind()) {
    case FormatArg::Kind::String:
        return *static_cast<const QString *>(a.ref());
    case FormatArg::Kind::Utf8:
        return utf8Text(a);
    case FormatArg::Kind::Bytes:
        return QString::fromUtf8(*static_cast<const QByteArray *>(a.ref()));
    default:
        return {};
    }
}

// Integers for the integer conversions; texts give their leading number, as the platform's
// numeric reads of a string do.
qint64 integerOf(const FormatArg &a)
{
    switch (a.kind()) {
    case FormatArg::Kind::Int:
    case FormatArg::Kind::Bool:
        return a.intValue();
    case FormatArg::Kind::UInt:
        // Values from 2^63 up turn negative here but keep their bits, and the unsigned conversions
        // cast them back: 2^64 - 1 becomes -1, and "%llu" still prints 18446744073709551615.
        return qint64(a.uintValue());
    case FormatArg::Kind::Double:
        // A plain cast would be undefined for NaN or a double outside the 64-bit range.
        return NumericText::saturatedInteger(a.doubleValue());
    case FormatArg::Kind::Value:
        return static_cast<const Value *>(a.ref())->toInt();
    case FormatArg::Kind::String:
    case FormatArg::Kind::Utf8:
    case FormatArg::Kind::Bytes:
        return Value(textOf(a)).toInt();
    case FormatArg::Kind::Object:
    case FormatArg::Kind::QtObject:
    case FormatArg::Kind::Pointer:
        return qint64(quintptr(a.ref()));
    case FormatArg::Kind::Nil:
        return 0;
    }
    return 0;
}

double doubleOf(const FormatArg &a)
{
    switch (a.kind()) {
    case FormatArg::Kind::Double:
        return a.doubleValue();
    // Needs its own case: through integerOf, values from 2^63 up would come out negative.
    case FormatArg::Kind::UInt:
        return double(a.uintValue());
    case FormatArg::Kind::Value:
        return static_cast<const Value *>(a.ref())->toDouble();
    case FormatArg::Kind::String:
    case FormatArg::Kind::Utf8:
    case FormatArg::Kind::Bytes:
        return Value(textOf(a)).toDouble();
    default:
        return double(integerOf(a));
    }
}

// Cuts an integer to the width its length modifier names, the way the platform reads a
// 64-bit argument through a shorter conversion.
quint64 cutToLength(quint64 bits, const QString &length, bool isSigned)
{
    // No modifier means 32 bits, as for a C int; whatever is neither "h" nor "hh" counts as 64.
    int size = 32;
    if (length == u"hh")
        size = 8;
    else if (length == u"h")
        size = 16;
    else if (!length.isEmpty())
        size = 64;
    // Must return before the mask is made, because shifting a 64-bit number by 64 is undefined.
    if (size == 64)
        return bits;
    const quint64 mask = (quint64(1) << size) - 1;
    quint64 cut = bits & mask;
    // Copies the sign bit into all higher bits. With "hh", 200 is 0xC8, whose bit 7 is set, so it
    // becomes -56; unsigned it stays 200.
    if (isSigned && (cut >> (size - 1)) & 1)
        cut |= ~mask;
    return cut;
}

// The value's type must match the directive's length and conversion, since snprintf cannot check
// it. The first call also measures: a result of 128 characters or more does not fit beside its
// NUL, so it is printed again into a buffer of the exact size.
QString cFormat(const char *directive, auto value)
{
    CLocaleScope locale;
    char small[128];
    const int n = std::snprintf(small, sizeof small, directive, value);
    if (n < 0)
        return {};
    if (n < int(sizeof small))
        return QString::fromLatin1(small, n);
    QByteArray big(n + 1, Qt::Uninitialized);
    std::snprintf(big.data(), size_t(big.size()), directive, value);
    big.chop(1);
    return QString::fromLatin1(big);
}

// Builds a C conversion from parsed parts only: nothing of the caller's text reaches snprintf.
QByteArray cDirective(const Directive &s, const char *length, char conversion)
{
    QByteArray directive("%");
    // Repeated flags are written once: "%-*d" with a width argument of -6 collects "-" twice and
    // gives "%-6lld".
    for (QChar f : s.flags)
        if (!directive.contains(char(f.unicode())))
            directive += char(f.unicode());
    if (s.width >= 0)
        directive += QByteArray::number(s.width);
    if (s.precision >= 0)
        directive += '.' + QByteArray::number(s.precision);
    directive += length;
    directive += conversion;
    return directive;
}

// Precision cuts first, then width fills: "abcdef" under "%5.3s" becomes two spaces and "abc".
// Both count UTF-16 units. Of the flags only "-" matters, so "0" still pads with spaces.
QString padded(QString text, const Directive &s)
{
    if (s.precision >= 0 && text.size() > s.precision)
        text.truncate(s.precision);
    if (text.size() < s.width) {
        const QString fill(s.width - text.size(), u' ');
        text = s.leftAlign() ? text + fill : fill + text;
    }
    return text;
}

QString characterText(const FormatArg &a, bool wide)
{
    if (a.kind() == FormatArg::Kind::String || a.kind() == FormatArg::Kind::Utf8
        || a.kind() == FormatArg::Kind::Bytes) {
        const QString t = textOf(a);
        // A character outside the basic plane takes two UTF-16 units, and taking one would split
        // the pair.
        return t.isEmpty() ? QString() : t.left(t.at(0).isHighSurrogate() ? 2 : 1);
    }
    quint64 code = quint64(integerOf(a));
    // Numbers keep their low 8 bits, or 16 when wide: 321 is 0x141, so "%c" gives 0x41, "A". A
    // zero code gives no text instead of an embedded NUL.
    code &= wide ? 0xFFFF : 0xFF;
    if (code == 0)
        return {};
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

QString convert(const Directive &s, const FormatArg &a)
{
    const char c = char(s.conversion.unicode());
    switch (c) {
    case 'd':
    case 'i':
    case 'D': {
        const QString length = c == 'D' ? QStringLiteral("l") : s.length;
        const auto v = qint64(cutToLength(quint64(integerOf(a)), length, true));
        // The value is already cut and widened to 64 bits, so "ll" is right whatever length was
        // written.
        return cFormat(cDirective(s, "ll", 'd').constData(), static_cast<long long>(v));
    }
    case 'u':
    case 'U':
    case 'o':
    case 'O':
    case 'x':
    case 'X': {
        const bool longForm = c == 'U' || c == 'O';
        const QString length = longForm ? QStringLiteral("l") : s.length;
        const quint64 v = cutToLength(quint64(integerOf(a)), length, false);
        const char conversion = c == 'U' ? 'u' : c == 'O' ? 'o' : c;
        return cFormat(
            cDirective(s, "ll", conversion).constData(), static_cast<unsigned long long>(v));
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // The written length is left out: the argument is always a double, and "L" would make
        // snprintf read a long double.
        return cFormat(cDirective(s, "", c).constData(), doubleOf(a));
    case 'c':
    case 'C': {
        const bool wide = c == 'C' || s.length == u"l";
        // Precision is dropped, so "%.0c" still prints its character.
        return padded(characterText(a, wide), Directive{s.flags, s.width, -1, {}, {}});
    }
    case 's':
    case 'S':
        return padded(cStringText(a), s);
    case '@':
        return padded(objectText(a), s);
    case 'p': {
        const bool isNumber = a.kind() == FormatArg::Kind::Int || a.kind() == FormatArg::Kind::UInt
            || a.kind() == FormatArg::Kind::Bool || a.kind() == FormatArg::Kind::Double;
        // Numbers are shown as the address they spell, 255 as "0xff"; other kinds show the address
        // they refer to, and a null one gives "0x0", not "(null)".
        const void *p = isNumber ? reinterpret_cast<const void *>(quintptr(integerOf(a))) : a.ref();
        return padded(pointerText(p), Directive{s.flags, s.width, -1, {}, {}});
    }
    default:
        return {};
    }
}

bool isConversion(QChar ch)
{
    // "n" is listed so that it is recognised and uses up its argument; formatArgs then prints
    // nothing for it and stores nothing.
    static const QString kConversions = QStringLiteral("diDuUoOxXfFeEgGaAcCsSp@n");
    return kConversions.contains(ch);
}

// Reads digits at `i`; answers -1 when there are none.
int readNumber(const QString &fmt, qsizetype &i)
{
    const qsizetype start = i;
    qint64 n = 0;
    while (i < fmt.size() && fmt.at(i) >= u'0' && fmt.at(i) <= u'9') {
        // Clamping at each digit prevents overflow while the rest of the digits are still
        // consumed: "99999" gives 4096.
        n = std::min<qint64>(n * 10 + (fmt.at(i).unicode() - u'0'), kMaxWidth);
        ++i;
    }
    return i == start ? -1 : int(n);
}

}  // namespace

QString formatArgs(const QString &fmt, const std::vector<FormatArg> &args)
{
    QString out;
    out.reserve(fmt.size() + 16 * qsizetype(args.size()));
    qsizetype next = 0;  // the next argument for conversions without a position
    auto argAt = [&args](qsizetype index) -> const FormatArg * {
        return index >= 0 && index < qsizetype(args.size()) ? &args[size_t(index)] : nullptr;
    };
    // "*" or "*n$": the number comes from an argument.
    auto starValue = [&](qsizetype &i, bool &missing) -> int {
        // Looks ahead on a copy; `i` moves only once "$" confirms a position, otherwise the next
        // argument in order is taken.
        qsizetype j = i;
        const int pos = readNumber(fmt, j);
        const FormatArg *a = nullptr;
        if (pos > 0 && j < fmt.size() && fmt.at(j) == u'$') {
            a = argAt(pos - 1);
            i = j + 1;
        } else {
            a = argAt(next++);
        }
        if (!a) {
            missing = true;
            return -1;
        }
        return int(std::clamp<qint64>(integerOf(*a), -kMaxWidth, kMaxWidth));
    };

    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype percent = fmt.indexOf(u'%', i);
        if (percent < 0) {
            out += QStringView(fmt).mid(i);
            break;
        }
        out += QStringView(fmt).mid(i, percent - i);
        i = percent + 1;
        if (i < n && fmt.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }

        Directive directive;
        bool missing = false;
        qsizetype position = -1;
        {
            // Digits may be a position or a width, and only "$" tells. For "%5d" `i` stays put and
            // the 5 is read again below as the width.
            qsizetype j = i;
            const int pos = readNumber(fmt, j);
            if (pos > 0 && j < n && fmt.at(j) == u'$') {
                position = pos - 1;
                i = j + 1;
            }
        }
        while (i < n && QStringView(u"-+ 0#'").contains(fmt.at(i))) {
            // The grouping flag is accepted but dropped, so digits are never grouped.
            if (fmt.at(i) != u'\'')
                directive.flags += fmt.at(i);
            ++i;
        }
        if (i < n && fmt.at(i) == u'*') {
            ++i;
            directive.width = starValue(i, missing);
            // As in C, a negative width argument means left alignment: -6 becomes the flag "-" and
            // width 6. The -1 that stands for a missing argument must not be turned round.
            if (directive.width < 0 && !missing) {
                directive.flags += u'-';
                directive.width = -directive.width;
            }
        } else {
            directive.width = readNumber(fmt, i);
        }
        if (i < n && fmt.at(i) == u'.') {
            ++i;
            if (i < n && fmt.at(i) == u'*') {
                ++i;
                // A negative precision argument counts as none given, whereas a lone "." below
                // means 0.
                directive.precision = std::max(-1, starValue(i, missing));
            } else {
                directive.precision = std::max(0, readNumber(fmt, i));
            }
        }
        while (
            i < n && QStringView(u"hlqLztj").contains(fmt.at(i)) && directive.length.size() < 2) {
            directive.length += fmt.at(i);
            ++i;
        }
        if (i >= n || !isConversion(fmt.at(i))) {
            // Not a conversion: the text stays as written.
            out += QStringView(fmt).mid(percent, i - percent);
            // The character at `i` is not consumed, so scanning resumes with it, and a "%" there
            // can start a new directive.
            continue;
        }
        directive.conversion = fmt.at(i++);
        // Width and precision stars have taken their arguments by now, so "%*d" reads the width
        // first and then the number. A positioned directive leaves `next` alone.
        const FormatArg *arg = position >= 0 ? argAt(position) : argAt(next++);
        // A directive whose argument is missing prints nothing, and the text after it continues.
        if (!arg || missing || directive.conversion == u'n')
            continue;
        out += convert(directive, *arg);
    }
    return out;
}

}  // namespace sys
