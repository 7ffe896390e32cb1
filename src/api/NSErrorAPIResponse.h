// The app's API errors: domain "CorvaNet", the server's or the transport's code and the message
// as failure reason, and the text a screen shows for any error.
#pragma once

#include "sys/Error.h"

#include <QString>

namespace NSErrorAPIResponse {

inline const QString kErrorDomain = QStringLiteral("CorvaNet");

// An error in domain "CorvaNet" whose failure reason (and message) is the text; a null text
// becomes the empty text.
sys::Error errorWithCode(qint64 code, const QString &reason);

// The failure reason when it is not empty; else the error's own description when that is not
// empty; else "异常错误，错误code：%ld" with the code.
QString reason(const sys::Error &error);

}  // namespace NSErrorAPIResponse
