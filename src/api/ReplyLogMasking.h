// What the readable log text of server replies hides: secrets by their key, card numbers by
// their key or by their digits.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace ReplyLogMasking {

// Tokens, passwords, secrets, keys, signatures, captchas and verification or pay codes (keys
// compared without case, "_" or "-"; result codes such as "code" or "err_code" stay readable).
bool isSecretKey(const QString &key);
// Card, bank-account and identity-card numbers.
bool isCardKey(const QString &key);
// Every run of 13 to 19 digits that passes the card check digit becomes the mask and its last
// four digits.
QString maskCardNumbers(const QString &text);
// What stands for a hidden value.
QString mask();
// The mask and the last four characters of the value's text (the mask alone when it is short).
QString maskKeepingLastFour(const QString &text);

}  // namespace ReplyLogMasking
