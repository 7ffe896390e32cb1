/*
 * Turns JSON bytes into mutable trees and back, and classifies values by kind. Decoding parses and
 * then passes the result to convertJsonObject, which gives a mutable top level; encoding goes
 * straight to ZQCFJSONUtils. The two static methods call each other for byte values, but parsed
 * JSON holds no bytes, so the recursion stops after one round.
 */
#include "api/JsonUtils.h"

#include "common/ZQCFJSONUtils.h"

#include "sys/Json.h"
#include "sys/Logger.h"

int jsonTypeOfObject(const sys::Value &value)
{
    if (value.isString())
        return kJsonTypeString;
    if (auto a = value.array())
        return a->isMutable() ? kJsonTypeMutableArray : kJsonTypeArray;
    if (auto d = value.dictionary())
        return d->isMutable() ? kJsonTypeMutableDictionary : kJsonTypeDictionary;
    if (value.isNumber())
        return kJsonTypeNumber;
    return kJsonTypeNone;
}

sys::Value JsonUtils::decode(const QByteArray &data)
{
    if (data.isNull())
        return sys::Value();
    // Because fragments are allowed, a bare 5 parses without a logged error and only becomes nil
    // in convertJsonObject.
    const sys::Value v = sys::Json::parse(data, {.allowFragments = true});
    if (v.isNil()) {
        sys::logError("app", "decode 解析json失败");
        return sys::Value();
    }
    return convertJsonObject(v);
}

QByteArray JsonUtils::encode(const sys::Value &json)
{
    return ZQCFJSONUtils::ZQCF_jsonToData(json);
}

QString JsonUtils::jsonToString(const sys::Value &json)
{
    return ZQCFJSONUtils::ZQCF_jsonToString(json);
}

sys::Value JsonUtils::newJsonObject(bool isArray)
{
    if (isArray)
        return sys::Array::create(true);
    return sys::Dictionary::create(true);
}

sys::Value JsonUtils::convertJsonObject(const sys::Value &value)
{
    if (auto d = value.dictionary())
        return d->mutableCopy();
    if (auto a = value.array())
        return a->mutableCopy();
    if (value.isBytes())
        return decode(value.toBytes());
    return sys::Value();
}
