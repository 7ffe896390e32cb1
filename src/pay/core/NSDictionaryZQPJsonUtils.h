// The payment module's typed readers of JSON dictionaries. They never fail: an absent key, a
// null or a value of another kind gives the caller's default. Scalars are read only from
// strings (by their leading number) and numbers.
#pragma once

#include "sys/Value.h"

#include <QString>
#include <QStringList>

namespace NSDictionaryZQPJsonUtils {

// 0 absent or null, 1 string, 5 mutable array, 6 mutable dictionary, 2 array, 3 dictionary,
// 4 number (booleans included), 0 anything else.
int zqp_jsonTypeForKey(const sys::Value &d, const QString &key);
// True unless the value is a string or a number.
bool zqp_shouldDefalutValue(const sys::Value &d, const QString &key);

int zqp_intValueForkey(const sys::Value &d, const QString &key, int defaultValue);
qint64 zqp_integerValueForKey(const sys::Value &d, const QString &key, qint64 defaultValue);
qint64 zqp_longLongValueForKey(const sys::Value &d, const QString &key, qint64 defalutValue);
bool zqp_boolValueForKey(const sys::Value &d, const QString &key, bool defalutValue);
float zqp_floatValueForKey(const sys::Value &d, const QString &key, float defalutValue);
double zqp_doubleValueForKey(const sys::Value &d, const QString &key, double defalutValue);
// The first key whose value is present and not null decides, through the one-key reader
// (which may still give the default); without any, the default.
int zqp_intValueForkeys(const sys::Value &d, const QStringList &keys, int defaultValue);
qint64 zqp_longLongValueForKeys(const sys::Value &d, const QStringList &keys, qint64 defalutValue);
// A string as it is, a number as its text, anything else the default.
QString zqp_stringValueForKey(const sys::Value &d, const QString &key, const QString &defaultValue);
// Any value but absent or null; else nil.
sys::Value zqp_objectValueForKey(const sys::Value &d, const QString &key);
// The stored container itself when the value is one; else nullptr.
sys::DictionaryPtr zqp_dictionaryValueForKey(const sys::Value &d, const QString &key);
sys::ArrayPtr zqp_arrayValueForKey(const sys::Value &d, const QString &key);

}  // namespace NSDictionaryZQPJsonUtils
