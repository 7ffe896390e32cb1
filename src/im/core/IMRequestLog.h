// What the IM module's log lines show of a request's parameters and of an error's user info:
// "auth_token" masked, the message "body" and "ext" left out (they hold what people wrote), at
// any depth. Every IM log line of request parameters goes through it.
#pragma once

#include "common/ZQCNRequestParams.h"
#include "sys/Error.h"
#include "sys/Value.h"

namespace IMRequestLog {

inline const QString kMask = QStringLiteral("******");

// A cleaned copy of a dictionary or array; other values as they are.
sys::Value cleaned(const sys::Value &value);
// The request's POST parameters, cleaned; nil without a request.
sys::Value postParams(const ZQCNRequestParamsPtr &request);
// The request's URL; empty without a request.
QString url(const ZQCNRequestParamsPtr &request);
// The error's user info, cleaned; the error's description when it has none.
sys::Value userInfo(const sys::Error &error);

}  // namespace IMRequestLog
