// Readers of numbers and structured values (rectangles, points, sizes, insets, C texts,
// selectors) from dictionaries. A null key, a missing dictionary or a value of another kind
// gives the zero value.
#pragma once

#include "sys/Value.h"
#include "ui/Geometry.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace NSDictionaryDictionaryExtending {

using Selector = const char *;

bool hasValueForKey(const sys::Value &d, const QString &key);
// Strings and numbers convert (as the platform's numeric reads do); anything else gives 0.
int intValueForKey(const sys::Value &d, const QString &key);
quint32 uintValueForKey(const sys::Value &d, const QString &key);
bool boolValueForKey(const sys::Value &d, const QString &key);
float floatValueForKey(const sys::Value &d, const QString &key);
qint64 longValueForKey(const sys::Value &d, const QString &key);
qint64 longLongValueForKey(const sys::Value &d, const QString &key);
// From the dictionary forms that the writers store; zero unless every entry is a number.
QRectF rectValueForKey(const sys::Value &d, const QString &key);
QPointF pointValueForKey(const sys::Value &d, const QString &key);
QSizeF sizeValueForKey(const sys::Value &d, const QString &key);
// The insets of a value object stored by setEdgeInsert; zero insets otherwise.
ui::EdgeInsets edgeInserForKey(const sys::Value &d, const QString &key);
// The UTF-8 bytes of a string value (an owned copy, so it cannot outlive its storage); a null
// byte array for anything else.
QByteArray cStringForKey(const sys::Value &d, const QString &key);
// The selector interned under the string value's name; null when the value is no string.
Selector selectorForKey(const sys::Value &d, const QString &key);
// The one stable pointer for a name: equal names give the same pointer. Null for a null name.
Selector registerSelector(const QByteArray &name);

}  // namespace NSDictionaryDictionaryExtending
