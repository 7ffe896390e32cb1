// Writers of structured values (rectangles, points, sizes, insets, C texts, selectors) into
// mutable dictionaries. A null key (or a frozen dictionary) changes nothing.
#pragma once

#include "sys/Value.h"
#include "ui/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace NSMutableDictionaryDictionaryExtending {

// A selector is the interned name of an operation (see NSDictionaryDictionaryExtending).
using Selector = const char *;

void setUIntValue(const sys::DictionaryPtr &d, quint32 value, const QString &key);
// The platform's dictionary forms: {X, Y, Width, Height}, {X, Y}, {Width, Height}.
void setRect(const sys::DictionaryPtr &d, const QRectF &rect, const QString &key);
void setPoint(const sys::DictionaryPtr &d, const QPointF &point, const QString &key);
void setSize(const sys::DictionaryPtr &d, const QSizeF &size, const QString &key);
// The insets wrapped as a value object (EdgeInsetsValue).
void setEdgeInsert(const sys::DictionaryPtr &d, const ui::EdgeInsets &insets, const QString &key);
// A null C text removes the entry.
void setCString(const sys::DictionaryPtr &d, const char *utf8, const QString &key);
// Stores the selector's name as setCString does; a null selector stores nothing.
void setSelector(const sys::DictionaryPtr &d, Selector selector, const QString &key);

}  // namespace NSMutableDictionaryDictionaryExtending
