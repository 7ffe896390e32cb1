// printf-style formatter that takes the app's text formats as they are written ("%@", "%ld",
// "%.2f", "%1$@", "%011ld" ...).
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QObject;

namespace sys {

// One argument of a format call. It refers to the caller's value without copying it, so it is
// valid only while the call that received it runs; never store one.
class FormatArg {
public:
    enum class Kind : quint8 {
        Nil,  // nullptr: "(null)" for text conversions, 0 for numbers
        Int,
        UInt,
        Double,
        Bool,
        String,  // QString
        Utf8,  // const char *, std::string (UTF-8)
        Value,  // sys::Value
        Bytes,  // QByteArray
        Object,  // sys::Object *
        QtObject,  // QObject *
        Pointer,  // any other pointer, for "%p"
    };

    FormatArg(std::nullptr_t) { }
    FormatArg(bool b) : _kind(Kind::Bool) { _n.i = b ? 1 : 0; }
    template <std::signed_integral T> FormatArg(T v) : _kind(Kind::Int) { _n.i = qint64(v); }
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : _kind(Kind::UInt) { _n.u = quint64(v); }
    template <std::floating_point T> FormatArg(T v) : _kind(Kind::Double) { _n.d = double(v); }
    template <class T>
    requires std::is_enum_v<T> FormatArg(T v) : FormatArg(std::underlying_type_t<T>(v)) { }
    FormatArg(QChar c) : _kind(Kind::UInt) { _n.u = c.unicode(); }
    FormatArg(const QString &s) : _kind(Kind::String), _ref(&s) { }
    FormatArg(const char *utf8) : _kind(Kind::Utf8), _ref(utf8), _len(-1) { }
    FormatArg(const std::string &utf8)
        : _kind(Kind::Utf8), _ref(utf8.data()), _len(qsizetype(utf8.size()))
    { }
    FormatArg(const Value &v) : _kind(Kind::Value), _ref(&v) { }
    FormatArg(const QByteArray &b) : _kind(Kind::Bytes), _ref(&b) { }
    FormatArg(const Object *o) : _kind(Kind::Object), _ref(o) { }
    template <class T>
    requires std::is_base_of_v<Object, T> FormatArg(const std::shared_ptr<T> &o)
        : FormatArg(static_cast<const Object *>(o.get()))
    { }
    FormatArg(const QObject *o) : _kind(Kind::QtObject), _ref(o) { }
    FormatArg(const void *p) : _kind(Kind::Pointer), _ref(p) { }

    Kind kind() const { return _kind; }
    // Readers for the formatter; each answers for the kind it names.
    qint64 intValue() const { return _n.i; }
    quint64 uintValue() const { return _n.u; }
    double doubleValue() const { return _n.d; }
    const void *ref() const { return _ref; }
    qsizetype utf8Length() const { return _len; }

private:
    Kind _kind = Kind::Nil;
    union {
        qint64 i;
        quint64 u;
        double d;
    } _n{0};
    const void *_ref = nullptr;
    qsizetype _len = -1;
};

// Formats like the platform's string formatting. Conversions: d i D u U o O x X f F e E g G a A
// c C s S p @ %, flags "-+ 0#", widths and precisions (digits or "*"), length modifiers hh h l ll
// q L z t j, positional arguments ("%2$@", "%1$*2$d"). Integers are cut to the length the
// modifier names, as the platform reads them ("%d" reads 32 bits, "%ld" 64). Numbers always use
// the point as decimal separator whatever the locale. A missing argument prints nothing; an
// argument of another kind is converted (a number for "%@" prints the number, a string for
// "%d" its leading number, a null string or nullptr for "%@" prints "(null)").
QString formatArgs(const QString &fmt, const std::vector<FormatArg> &args);

template <class... Args> QString format(const QString &fmt, const Args &...args)
{
    return formatArgs(fmt, std::vector<FormatArg>{FormatArg(args)...});
}

template <class... Args> QString format(const char *fmtUtf8, const Args &...args)
{
    return formatArgs(QString::fromUtf8(fmtUtf8), std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace sys
