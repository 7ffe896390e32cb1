#include "im/core/BaseResponse.h"

#include "common/ValueReading.h"
#include "sys/Format.h"
#include "sys/Logger.h"

namespace {

void fail(sys::Error *error, const QString &reason)
{
    if (error)
        *error = sys::Error(BaseResponse::kErrorDomain, BaseResponse::kErrorInvalidReply,
            QStringLiteral("Could not build the reply envelope"), reason);
}

}  // namespace

const sys::FieldTable &BaseResponse::fields()
{
    using M = BaseResponse;
    static const sys::FieldTable t = sys::FieldTable::of<M>("BaseResponse",
        {
            sys::field("code", &M::code).json("code"),
            sys::field("msg", &M::msg).json("msg"),
            sys::field("data", &M::payload).json("data"),
            sys::field("ts", &M::ts).json("ts"),
        });
    return t;
}

std::shared_ptr<BaseResponse> BaseResponse::responseWithJSON(
    const sys::Value &reply, sys::Error *error)
{
    const sys::DictionaryPtr dict = reply.dictionary();
    if (!dict) {
        fail(error, QStringLiteral("The reply is not a JSON object."));
        return nullptr;
    }
    // A reply without a code would read as success; the send path would then store an empty
    // message id, so it is refused like any other malformed reply.
    if (dict->value(QStringLiteral("code")).isNothing()) {
        fail(error, QStringLiteral("The reply has no code."));
        return nullptr;
    }
    auto response = std::make_shared<BaseResponse>();
    for (const QString &key : dict->keys()) {
        const sys::Value v = dict->value(key);
        if (key == QLatin1String("code") || key == QLatin1String("ts")) {
            if (!ValueReading::isNumberOrString(v)) {
                fail(error, sys::format("The reply's %@ is not a number.", key));
                return nullptr;
            }
            (key == QLatin1String("code") ? response->code : response->ts)
                = ValueReading::toInt64(v);
        } else if (key == QLatin1String("msg")) {
            if (ValueReading::isNumberOrString(v))
                response->msg = v.toString();
        } else if (key == QLatin1String("data")) {
            if (!v.isNothing())
                response->payload = v;
        } else {
            fail(error, sys::format("The reply holds an unknown key %@.", key));
            return nullptr;
        }
    }
    return response;
}

std::shared_ptr<BaseResponse> BaseResponse::initWithErrorCode(qint64 code, const QString &errorMsg)
{
    auto response = std::make_shared<BaseResponse>();
    response->code = code;
    response->msg = errorMsg;
    return response;
}

sys::Value BaseResponse::data() const
{
    if (payload.isDictionary() || payload.isArray())
        return payload;
    return sys::Value();
}

sys::DictionaryPtr BaseResponse::dictionaryData() const
{
    if (payload.isNothing())
        return nullptr;
    if (auto dict = payload.dictionary())
        return dict;
    sys::logError("im", "返回数据类型不对 [data:%@]", payload);
    return nullptr;
}

sys::ArrayPtr BaseResponse::arrayData() const
{
    if (payload.isNothing())
        return nullptr;
    if (auto array = payload.array())
        return array;
    sys::logError("im", "返回数据类型不对 [data:%@]", payload);
    return nullptr;
}
