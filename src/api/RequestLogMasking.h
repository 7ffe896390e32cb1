// Log texts of requests with their secrets masked: tokens, signatures, passwords, verification
// codes, card numbers, phone numbers, sign-in names and device locations never reach a log
// sink, whatever the level.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace RequestLogMasking {

// Whether a parameter of that name holds a secret (case-insensitive: token, signature,
// password, pwd, passwd, secret, code, captcha, card, account numbers, id numbers, mobile,
// phone; the whole names lat, lng, latitude, longitude, username, user_name).
bool isSensitiveKey(const QString &key);
// The URL with the values of sensitive query parameters replaced by the mask.
QString maskedUrl(const QString &url);
// The readable text of a parameter dictionary with sensitive values masked (nested too).
QString maskedParameters(const sys::Value &parameters);

}  // namespace RequestLogMasking
