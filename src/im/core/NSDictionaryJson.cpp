/*
 * Serializes a dictionary to text, answering the same null text for an absent dictionary, a
 * reported error and empty output.
 */
#include "im/core/NSDictionaryJson.h"

#include "sys/Json.h"

namespace NSDictionaryJson {

QString jsonString(const sys::DictionaryPtr &dictionary)
{
    if (!dictionary)
        return QString();
    QString error;
    const QByteArray text = sys::Json::serialize(dictionary, {.pretty = true}, &error);
    if (!error.isEmpty() || text.isEmpty())
        return QString();
    return QString::fromUtf8(text);
}

}  // namespace NSDictionaryJson
