// Steps shared by the REST operations of the engine base: reading a reply into its envelope and
// the two tests, the errors of failures, callbacks guarded by their context, and failure
// handlers that always run later on the main thread.
#pragma once

#include "im/core/BaseResponse.h"
#include "im/core/NetWorkTool.h"

#include "common/IMJSONAdapter.h"
#include "sys/Error.h"
#include "sys/Value.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace IMEngineSupport {

// One reply of the IM service: its envelope, or the error of the failed build.
struct EngineReply {
    std::shared_ptr<BaseResponse> envelope;
    sys::Error buildError;

    // Built and code 0.
    bool passesCode() const { return envelope && envelope->code == 0; }
    // Built, code 0 and an object payload.
    bool passesObject() const { return passesCode() && envelope->payload.isDictionary(); }
    // The IM error of a failed test: the reply's msg and code, or the build's error.
    sys::Error imError() const;
    // What the error-code filter is told: code 0 and no message when the build failed.
    qint64 filterCode() const { return envelope ? envelope->code : 0; }
    QString filterMsg() const { return envelope ? envelope->msg : QString(); }
    // The payload when it is an object.
    sys::DictionaryPtr dictionaryData() const
    {
        return envelope ? envelope->dictionaryData() : nullptr;
    }
};
EngineReply readReply(const sys::Value &reply);

// The REST client refused the request before anything was sent (logged out, or no usable host
// or file): there is no request whose duration could be recorded.
bool refusedBeforeSending(const sys::Error &error);
// The error a failure hands on: the REST client fails a logged-out request without one, which
// must not read as success, so it becomes the IM login error.
sys::Error failureError(const sys::Error &error);

// The REST client calls a refusal at once on the caller's thread; every failure handler of the
// engine runs on the main thread after the operation returned instead.
NetWorkTool::Failure onMainLater(NetWorkTool::Failure failure);

// A model of class T from a JSON object; null (with *error set) for anything else.
template <class T> std::shared_ptr<T> modelFrom(const sys::Value &json, sys::Error *error = nullptr)
{
    if (!json.isDictionary()) {
        if (error)
            *error = sys::Error(BaseResponse::kErrorDomain, BaseResponse::kErrorInvalidReply,
                QStringLiteral("The reply's data is not an object."));
        return nullptr;
    }
    return IMJSONAdapter::modelOfClass<T>(json, error);
}

// The same from a reply's object payload; null without one.
template <class T>
std::shared_ptr<T> modelFromData(const sys::DictionaryPtr &data, sys::Error *error = nullptr)
{
    return modelFrom<T>(data ? sys::Value(data) : sys::Value(), error);
}

// The callback, dropped once `context` is gone (a null context never drops it).
template <class... A>
std::function<void(A...)> guarded(QObject *context, std::function<void(A...)> callback)
{
    if (!callback || !context)
        return callback;
    return [guard = QPointer<QObject>(context), callback = std::move(callback)](A... args) {
        if (guard)
            callback(args...);
    };
}

}  // namespace IMEngineSupport
