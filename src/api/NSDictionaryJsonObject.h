// The app's typed readers and editors of JSON dictionaries. Readers never fail: a wrong kind,
// an absent key or a null gives the default. Container reads hand out mutable shallow copies
// that replace the stored container in a mutable parent, so edits show from the root. Edits act
// only on mutable dictionaries.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSDictionaryJsonObject {

// What getError answers when the reply carries no message.
inline const QString kNoNetworkErrorText = QStringLiteral("现在连不上网络，请稍后重试");

// Scalars are taken from strings and numbers only (type codes 1 and 4).
int intValueForkey(const sys::Value &d, const QString &key, int defaultValue);
qint64 integerValueForKey(const sys::Value &d, const QString &key, qint64 defaultValue);
qint64 longLongValueForKey(const sys::Value &d, const QString &key, qint64 defalutValue);
bool boolValueForKey(const sys::Value &d, const QString &key, bool defalutValue);
float floatValueForKey(const sys::Value &d, const QString &key, float defalutValue);
double doubleValueForKey(const sys::Value &d, const QString &key, double defalutValue);
// The stored string itself (an empty one included) or a number's text; else the default,
// which may be a null text.
QString stringValueForKey(const sys::Value &d, const QString &key, const QString &defaultValue);
// Any value present and not null; else nil.
sys::Value objectValueForKey(const sys::Value &d, const QString &key);
sys::DictionaryPtr dictionaryValueForKey(const sys::Value &d, const QString &key);
sys::ArrayPtr arrayValueForKey(const sys::Value &d, const QString &key);
int jsonTypeForKey(const sys::Value &d, const QString &key);
// True unless the value is a string or a number.
bool shouldDefalutValue(const sys::Value &d, const QString &key);
// The entry "msg" when it is a non-empty string, else kNoNetworkErrorText.
QString getError(const sys::Value &d);

void setIntValue(const sys::Value &d, int value, const QString &key);
void setIntegerValue(const sys::Value &d, qint64 value, const QString &key);
void setLongValue(const sys::Value &d, qint64 value, const QString &key);
void setLongLongValue(const sys::Value &d, qint64 value, const QString &key);
void setBoolValue(const sys::Value &d, bool value, const QString &key);
void setFloatValue(const sys::Value &d, float value, const QString &key);
void setDoubleValue(const sys::Value &d, double value, const QString &key);
// A nil object removes the entry.
void setObject(const sys::Value &d, const sys::Value &object, const QString &key);
void removeValueForKey(const sys::Value &d, const QString &key);
// Appends (inserts at the front) a non-nil object to the array under the key; when the key
// holds no array, a one-element array replaces whatever was there.
void addObject(const sys::Value &d, const sys::Value &object, const QString &key);
void insertObjectHead(const sys::Value &d, const sys::Value &object, const QString &key);
// Removes the element at the index of the array under the key when the index is inside it.
void removeObjectAt(const sys::Value &d, qint64 index, const QString &key);

}  // namespace NSDictionaryJsonObject
