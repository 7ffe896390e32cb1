/*
 * Reads typed values from dictionaries, with zero results in place of errors. Every reader fetches
 * through valueOf, then converts: scalars through ValueReading, shapes through a list of named
 * numbers, insets from a boxed object. Selectors are interned in a process-wide set guarded by a
 * mutex, so they can be compared by pointer.
 */
#include "api/NSDictionaryDictionaryExtending.h"

#include "api/EdgeInsetsValue.h"
#include "api/StructuredValueKeys.h"
#include "common/ValueReading.h"

#include <QMutex>

#include <optional>
#include <set>
#include <string>

namespace NSDictionaryDictionaryExtending {

namespace {

// Only a null key is refused here; an empty but non-null key is still looked up.
sys::Value valueOf(const sys::Value &d, const QString &key)
{
    if (key.isNull() || !d.isDictionary())
        return sys::Value();
    return d.dictionary()->value(key);
}

// Nothing unless every named entry is a number.
std::optional<std::vector<double>> numbers(const sys::Value &form, const QStringList &names)
{
    // The result follows the order of the names, and callers index it by that order. A numeric
    // string fails the test below, although the scalar readers would convert it.
    const sys::DictionaryPtr dict = form.dictionary();
    if (!dict)
        return std::nullopt;
    std::vector<double> out;
    for (const QString &name : names) {
        const sys::Value v = dict->value(name);
        if (!v.isInt() && !v.isDouble())
            return std::nullopt;
        out.push_back(v.toDouble());
    }
    return out;
}

}  // namespace

bool hasValueForKey(const sys::Value &d, const QString &key)
{
    return !valueOf(d, key).isNil();
}

int intValueForKey(const sys::Value &d, const QString &key)
{
    return ValueReading::toInt32(valueOf(d, key));
}

// The 64-bit value keeps its low 32 bits: -1 becomes 4294967295 and 4294967296 becomes 0.
quint32 uintValueForKey(const sys::Value &d, const QString &key)
{
    // Negative values wrap, as an unsigned read of a signed number does.
    return quint32(ValueReading::toInt64(valueOf(d, key)));
}

bool boolValueForKey(const sys::Value &d, const QString &key)
{
    return ValueReading::toBool(valueOf(d, key));
}

float floatValueForKey(const sys::Value &d, const QString &key)
{
    return ValueReading::toFloat(valueOf(d, key));
}

qint64 longValueForKey(const sys::Value &d, const QString &key)
{
    return ValueReading::toInt64(valueOf(d, key));
}

qint64 longLongValueForKey(const sys::Value &d, const QString &key)
{
    return ValueReading::toInt64(valueOf(d, key));
}

QRectF rectValueForKey(const sys::Value &d, const QString &key)
{
    using namespace StructuredValueKeys;
    const auto n = numbers(valueOf(d, key), {kX, kY, kWidth, kHeight});
    return n ? QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]) : QRectF();
}

QPointF pointValueForKey(const sys::Value &d, const QString &key)
{
    using namespace StructuredValueKeys;
    const auto n = numbers(valueOf(d, key), {kX, kY});
    return n ? QPointF((*n)[0], (*n)[1]) : QPointF();
}

QSizeF sizeValueForKey(const sys::Value &d, const QString &key)
{
    using namespace StructuredValueKeys;
    const auto n = numbers(valueOf(d, key), {kWidth, kHeight});
    // The zeros are spelled out because a default-built QSizeF is -1 by -1, not empty at zero.
    return n ? QSizeF((*n)[0], (*n)[1]) : QSizeF(0, 0);
}

ui::EdgeInsets edgeInserForKey(const sys::Value &d, const QString &key)
{
    const auto boxed = valueOf(d, key).objectAs<EdgeInsetsValue>();
    return boxed ? boxed->insets() : ui::EdgeInsets();
}

QByteArray cStringForKey(const sys::Value &d, const QString &key)
{
    const sys::Value v = valueOf(d, key);
    if (!v.isString())
        return QByteArray();
    // An empty string may convert to a null byte array, which callers take to mean "no string".
    // The replacement below keeps the two apart, so an empty name still gets a selector.
    QByteArray bytes = v.toString().toUtf8();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

Selector selectorForKey(const sys::Value &d, const QString &key)
{
    return registerSelector(cStringForKey(d, key));
}

Selector registerSelector(const QByteArray &name)
{
    if (name.isNull())
        return nullptr;
    static QMutex mutex;
    // Nodes of a std::set never move, so the pointers handed out stay valid.
    static std::set<std::string> names;
    // Lookup and insertion must happen under one lock, since callers on different threads share
    // the set.
    QMutexLocker lock(&mutex);
    // Inserting a name already present returns the existing node, hence the same pointer. Names
    // are never erased, which keeps earlier pointers usable.
    return names.insert(name.toStdString()).first->c_str();
}

}  // namespace NSDictionaryDictionaryExtending
