/*
 * Parses JSON text and returns a mutable top-level container. A scalar or a failed parse falls
 * through both branches to the empty value.
 */
#include "api/NSStringJsonObject.h"

#include "sys/Json.h"

namespace NSStringJsonObject {

sys::Value jsonValue(const QString &text)
{
    if (text.isNull())
        return sys::Value();
    const sys::Value v = sys::Json::parse(text.toUtf8());
    if (auto d = v.dictionary())
        return d->mutableCopy();
    if (auto a = v.array())
        return a->mutableCopy();
    return sys::Value();
}

}  // namespace NSStringJsonObject
