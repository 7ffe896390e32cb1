// Whole-text checks of what the card and password screens take: repeated digits, owner names
// and ID numbers, card expiry and security codes, or any pattern.
#pragma once

#include <QString>

namespace NSStringzqpPredicate {

// Digits only, holding a run of `n` equal digits; false for n below 2.
bool zqp_isRepeatNum(const QString &text, qint64 n);
// 1 to 20 characters, each an ideograph from U+4E00 to U+9FA5 or "*".
bool zqp_isLegalOwnerName(const QString &text);
// 14 to 17 digits and one more letter or digit.
bool zqp_isLegalOwnerId(const QString &text);
// Four digits whose first two read below 13 ("00" passes: the server decides).
bool zqp_isLegalCardPeriod(const QString &text);
// Three or four digits.
bool zqp_isLegalCardCode(const QString &text);
// The whole text matches the pattern; an invalid pattern matches nothing.
bool zqp_evaluateWithRegex(const QString &text, const QString &pattern);

}  // namespace NSStringzqpPredicate
