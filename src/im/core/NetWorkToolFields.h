// Field helpers shared by the source files of NetWorkTool.
#pragma once

#include "common/ZQCNRequestParams.h"
#include "sys/Value.h"

#include <QString>

#include <array>

namespace NetWorkToolFields {

inline constexpr qint64 kPost = ZQCNRequestParams::kMethodPost;
inline constexpr qint64 kGet = ZQCNRequestParams::kMethodGet;

// Absent texts are left out of the request; empty ones are sent.
inline void putText(const ZQCNRequestParamsPtr &params, const char *key, const QString &text)
{
    if (!text.isNull())
        params->appendPostParamValue(text, QString::fromLatin1(key));
}

inline void putNumber(const ZQCNRequestParamsPtr &params, const char *key, qint64 number)
{
    params->appendPostParamValue(number, QString::fromLatin1(key));
}

inline void putUser(const ZQCNRequestParamsPtr &params, qint64 userNumber, qint64 role)
{
    putNumber(params, "user_number", userNumber);
    putNumber(params, "user_role", role);
}

// One endpoint of the IM service: its path, its method and the names of its form fields in the
// order of the values its operation hands NetWorkTool::callEndpoint. A nil value leaves its
// field out.
struct Endpoint {
    const char *path;
    qint64 method;
    std::array<const char *, 9> fields{};
};

// The field values: an absent text, a role of -1 ("any") and a condition that does not hold
// leave their field out.
inline sys::Value fieldText(const QString &value)
{
    return value.isNull() ? sys::Value() : sys::Value(value);
}
inline sys::Value fieldTextIfAny(const QString &value)
{
    return value.isEmpty() ? sys::Value() : sys::Value(value);
}
inline sys::Value fieldRole(qint64 value)
{
    return value == -1 ? sys::Value() : sys::Value(value);
}
inline sys::Value fieldIf(bool condition, qint64 value)
{
    return condition ? sys::Value(value) : sys::Value();
}

}  // namespace NetWorkToolFields
