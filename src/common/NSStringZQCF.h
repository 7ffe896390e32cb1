// The foundation module's text checks by regular expression.
#pragma once

#include <QString>

namespace NSStringZQCF {

// True when the whole text matches the expression; an expression that does not compile
// matches nothing.
bool zqcf_evaluateWithRegex(const QString &text, const QString &regex);
// ASCII digits only; the empty text included.
bool zqcf_isOnlyNumber(const QString &text);
// 14 to 17 digits and one final letter or digit (an identity-card number).
bool zqcf_isLegalOwnerId(const QString &text);
// A digit text holding `count` equal digits in a row; false for a count below 2.
bool zqcf_isRepeatNum(const QString &text, qint64 count);
// The text without every character that is not an ASCII digit.
QString zqcf_removeNonNumberStr(const QString &text);

}  // namespace NSStringZQCF
