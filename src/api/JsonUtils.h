// Decoding and encoding of the app's JSON trees, and the JSON type code of any value.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

// JSON type codes, tested in this order: nothing (absent, null or another kind), string,
// mutable array, mutable dictionary, array, dictionary, number (booleans included).
inline constexpr int kJsonTypeNone = 0;
inline constexpr int kJsonTypeString = 1;
inline constexpr int kJsonTypeArray = 2;
inline constexpr int kJsonTypeDictionary = 3;
inline constexpr int kJsonTypeNumber = 4;
inline constexpr int kJsonTypeMutableArray = 5;
inline constexpr int kJsonTypeMutableDictionary = 6;

int jsonTypeOfObject(const sys::Value &value);

class JsonUtils {
public:
    // Fragments allowed: a top-level dictionary or array comes back as a mutable shallow copy
    // (nested containers stay frozen); a bare scalar or a null byte array gives nil. A parse
    // error gives nil and logs "decode 解析json失败" at the error level.
    static sys::Value decode(const QByteArray &data);
    // Pretty-printed UTF-8 JSON of a dictionary or array; a null byte array for anything else
    // or a tree that cannot be written.
    static QByteArray encode(const sys::Value &json);
    // The bytes of encode as text; a null text when encode gives none.
    static QString jsonToString(const sys::Value &json);
    // An empty mutable array when `isArray`, else an empty mutable dictionary.
    static sys::Value newJsonObject(bool isArray);
    // A dictionary or array as a mutable shallow copy, bytes through decode, anything else nil.
    static sys::Value convertJsonObject(const sys::Value &value);
};
