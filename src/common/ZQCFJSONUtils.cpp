/*
 * Converts between JSON trees and bytes or text, with the text forms going through the byte forms.
 * Failures come back as null or nil values, not as messages.
 */
#include "common/ZQCFJSONUtils.h"

#include "sys/Json.h"

QByteArray ZQCFJSONUtils::ZQCF_jsonToData(const sys::Value &json)
{
    if (!json.isDictionary() && !json.isArray())
        return QByteArray();
    QString error;
    const QByteArray out = sys::Json::serialize(json, {.pretty = true}, &error);
    // An error discards the output, so a caller does not receive half a document.
    if (!error.isEmpty() || out.isEmpty())
        return QByteArray();
    return out;
}

QString ZQCFJSONUtils::ZQCF_jsonToString(const sys::Value &json)
{
    const QByteArray data = ZQCF_jsonToData(json);
    return data.isNull() ? QString() : QString::fromUtf8(data);
}

sys::Value ZQCFJSONUtils::ZQCF_stringToJson(const QString &text)
{
    if (text.isNull())
        return sys::Value();
    return ZQCF_dataToJson(text.toUtf8());
}

sys::Value ZQCFJSONUtils::ZQCF_dataToJson(const QByteArray &data)
{
    if (data.isNull())
        return sys::Value();
    const sys::Value v = sys::Json::parse(data);
    // A bare scalar such as 5 is turned into nil here.
    return (v.isDictionary() || v.isArray()) ? v : sys::Value();
}
