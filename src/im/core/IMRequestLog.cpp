/*
 * Makes copies of request parameters and error details fit for log lines by walking dictionaries
 * and arrays recursively. postParams and userInfo pass their values through cleaned, which builds
 * new containers and leaves the request and the error as they were.
 */
#include "im/core/IMRequestLog.h"

#include "im/core/NetWorkTool.h"

namespace IMRequestLog {

sys::Value cleaned(const sys::Value &value)
{
    if (const sys::DictionaryPtr dict = value.dictionary()) {
        auto out = sys::Dictionary::create();
        // The key decides before the item is looked at, so a masked or dropped entry goes whole,
        // whatever its type. {"auth_token": "a", "list": [{"ext": 1, "id": 7}]} becomes
        // {"auth_token": "******", "list": [{"id": 7}]}.
        for (const auto &[key, item] : dict->items()) {
            if (key == QLatin1String("body") || key == QLatin1String("ext"))
                continue;
            out->set(key,
                key == QLatin1String(NetWorkTool::kAuthTokenKey) ? sys::Value(kMask)
                                                                 : cleaned(item));
        }
        return out;
    }
    if (const sys::ArrayPtr array = value.array()) {
        std::vector<sys::Value> items;
        items.reserve(size_t(array->count()));
        for (const sys::Value &item : array->items())
            items.push_back(cleaned(item));
        return sys::Array::createFrom(std::move(items));
    }
    return value;
}

sys::Value postParams(const ZQCNRequestParamsPtr &request)
{
    return request ? cleaned(request->urlPostParams()) : sys::Value();
}

QString url(const ZQCNRequestParamsPtr &request)
{
    return request ? request->url() : QString();
}

sys::Value userInfo(const sys::Error &error)
{
    if (error.userInfo.isNothing())
        return error.description();
    return cleaned(error.userInfo);
}

}  // namespace IMRequestLog
