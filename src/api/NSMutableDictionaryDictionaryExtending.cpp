/*
 * Stores numbers, geometry and C texts in the caller's dictionary in place. Each writer passes
 * writable() first, directly or through setCString, and a refused write returns silently.
 * Rectangles, points and sizes become nested dictionaries under the StructuredValueKeys names,
 * while insets are held as a shared object.
 */
#include "api/NSMutableDictionaryDictionaryExtending.h"

#include "api/EdgeInsetsValue.h"
#include "api/StructuredValueKeys.h"

namespace NSMutableDictionaryDictionaryExtending {

namespace {

bool writable(const sys::DictionaryPtr &d, const QString &key)
{
    // Refuses only a missing dictionary or a null key; an empty, non-null key passes, and the
    // frozen state is not examined here.
    return d && !key.isNull();
}

}  // namespace

void setUIntValue(const sys::DictionaryPtr &d, quint32 value, const QString &key)
{
    // Widened to a signed 64-bit number, so the top of the range, 4294967295, stays positive.
    if (writable(d, key))
        d->set(key, qint64(value));
}

void setRect(const sys::DictionaryPtr &d, const QRectF &rect, const QString &key)
{
    if (!writable(d, key))
        return;
    d->set(key,
        sys::Value(sys::Dictionary::create({{StructuredValueKeys::kX, rect.x()},
            {StructuredValueKeys::kY, rect.y()}, {StructuredValueKeys::kWidth, rect.width()},
            {StructuredValueKeys::kHeight, rect.height()}})));
}

void setPoint(const sys::DictionaryPtr &d, const QPointF &point, const QString &key)
{
    if (!writable(d, key))
        return;
    d->set(key,
        sys::Value(sys::Dictionary::create(
            {{StructuredValueKeys::kX, point.x()}, {StructuredValueKeys::kY, point.y()}})));
}

void setSize(const sys::DictionaryPtr &d, const QSizeF &size, const QString &key)
{
    if (!writable(d, key))
        return;
    d->set(key,
        sys::Value(sys::Dictionary::create({{StructuredValueKeys::kWidth, size.width()},
            {StructuredValueKeys::kHeight, size.height()}})));
}

void setEdgeInsert(const sys::DictionaryPtr &d, const ui::EdgeInsets &insets, const QString &key)
{
    if (writable(d, key))
        d->set(key, sys::Value(sys::ObjectPtr(std::make_shared<EdgeInsetsValue>(insets))));
}

void setCString(const sys::DictionaryPtr &d, const char *utf8, const QString &key)
{
    if (!writable(d, key))
        return;
    // Only a null pointer removes the entry; an empty C text is stored as an empty string.
    if (!utf8) {
        d->remove(key);
        return;
    }
    d->set(key, QString::fromUtf8(utf8));
}

void setSelector(const sys::DictionaryPtr &d, Selector selector, const QString &key)
{
    // Tested here because setCString would take a null selector as a request to remove the
    // existing entry.
    if (selector)
        setCString(d, selector, key);
}

}  // namespace NSMutableDictionaryDictionaryExtending
