// The IM module's error values: domain "API_ZQIM_Error", the reason as failure reason (and as
// the message), -1 for "not logged in", -3 for local failures, else the server's own code.
#pragma once

#include "sys/Error.h"

#include <QString>

namespace NSErrorZQIM {

inline const QString kErrorDomain = QStringLiteral("API_ZQIM_Error");
inline constexpr qint64 kLoginErrorCode = -1;
inline constexpr qint64 kTimeOutErrorCode = -2;
inline constexpr qint64 kLocalErrorCode = -3;
inline const QString kLoginErrorReason = QStringLiteral("未登录");

// An absent (null) reason becomes the empty text.
sys::Error zqim_errorWithReason(const QString &reason, qint64 code);
// A local failure: code -3.
sys::Error zqim_errorWithReason(const QString &reason);
// "未登录", code -1: asked for while no one is logged in to IM.
sys::Error zqim_loginError();
// The error's failure reason.
QString zqim_Reason(const sys::Error &error);

}  // namespace NSErrorZQIM
