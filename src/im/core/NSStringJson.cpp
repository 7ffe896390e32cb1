#include "im/core/NSStringJson.h"

#include "sys/Json.h"
#include "sys/Logger.h"

namespace NSStringJson {

sys::Value jsonValue(const QString &text)
{
    // No text at all is not a parse failure: there is nothing to read.
    if (text.isNull())
        return sys::Value();
    QString error;
    const sys::Value value = sys::Json::parse(text.toUtf8(), {.mutableContainers = true}, &error);
    if (value.isNil()) {
        sys::logError("im", "json解析失败：%@", error);
        return sys::Value();
    }
    return value;
}

}  // namespace NSStringJson
