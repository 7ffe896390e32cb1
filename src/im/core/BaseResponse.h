// The envelope of every IM server reply, REST and socket alike: code (0 success), msg, data,
// ts. Built key by key, not by the JSON adapter.
#pragma once

#include "im/core/IMModel.h"

#include "sys/Error.h"
#include "sys/Value.h"

#include <QMap>
#include <QString>

#include <memory>

class BaseResponse final : public IMModel<BaseResponse> {
public:
    static const sys::FieldTable &fields();

    inline static const QString kErrorDomain = QStringLiteral("BaseResponseErrorDomain");
    // The reply was not an object, lacked "code", or held a key or a value the envelope
    // cannot take.
    static constexpr qint64 kErrorInvalidReply = 1;

    // The envelope of a reply object, or nullptr with *error set. Every key present sets its
    // field; a key besides code, msg, data and ts, a "code" that is missing or null, a null "ts"
    // or a code or ts that is not a number fail the build.
    static std::shared_ptr<BaseResponse> responseWithJSON(
        const sys::Value &reply, sys::Error *error = nullptr);
    // A local envelope: that code and message, no payload, ts 0.
    static std::shared_ptr<BaseResponse> initWithErrorCode(qint64 code, const QString &errorMsg);

    // The payload when it is an object or an array; nil otherwise.
    sys::Value data() const;
    // The payload when it is an object; a payload of another kind is logged as an error and
    // gives nullptr; no payload gives nullptr without a log.
    sys::DictionaryPtr dictionaryData() const;
    // The same for an array.
    sys::ArrayPtr arrayData() const;

    qint64 code = 0;
    QString msg;  // null when absent
    sys::Value payload;  // "data" as it came
    qint64 ts = 0;
};
using BaseResponsePtr = std::shared_ptr<BaseResponse>;
