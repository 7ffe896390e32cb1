// The common module's error constructor and the text it shows for an error.
#pragma once

#include "sys/Error.h"

namespace NSErrorcommon {

inline const QString kCommonErrorDomain = QStringLiteral("ZQ_COMMON");

// Network codes whose text is the platform's description, not a failure reason.
inline constexpr qint64 kNetworkConnectionLost = -1005;
inline constexpr qint64 kNotConnectedToInternet = -1009;
inline constexpr qint64 kTimedOut = -1001;

// An error in domain "ZQ_COMMON" with the reason as failure reason (a null reason becomes the
// empty text); the reason is its description too.
sys::Error zq_commonErrorWithCode(qint64 code, const QString &reason);

// The description for the network codes -1005, -1009 and -1001, the failure reason (null when
// none) for every other code.
QString zq_commonErrorReason(const sys::Error &error);

}  // namespace NSErrorcommon
