// Field helpers shared by the source files of NetWorkTool.
#pragma once

#include "common/ZQCNRequestParams.h"

#include <QString>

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

}  // namespace NetWorkToolFields
