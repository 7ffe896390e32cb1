// The foundation module's JSON conversions: frozen containers in, nothing logged.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

class ZQCFJSONUtils {
public:
    // Pretty-printed JSON of a dictionary or array; a null byte array for anything else or
    // a tree that cannot be written.
    static QByteArray ZQCF_jsonToData(const sys::Value &json);
    // The same as UTF-8 text; a null text when there are no bytes.
    static QString ZQCF_jsonToString(const sys::Value &json);
    // A top-level dictionary or array with frozen containers; nil for a null text, a parse
    // error or a bare scalar.
    static sys::Value ZQCF_stringToJson(const QString &text);
    static sys::Value ZQCF_dataToJson(const QByteArray &data);
};
