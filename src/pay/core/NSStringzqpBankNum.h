// Card-number helpers of the card screens: the validity check, grouping by four for display
// and the digits-only form, keeping the text cursor where the user typed.
#pragma once

#include <QString>

namespace NSStringzqpBankNum {

// More than 13 characters without a run of eight equal digits.
bool zqp_isLegalBankNum(const QString &text);
bool zqp_hasSpaceBankNum(const QString &text);
// Groups of four from the start joined by single spaces, the rest (possibly empty) last:
// "12345678" gives "1234 5678 ".
QString zqp_bankNumHasSpace(const QString &text);
// Without any space.
QString zqp_bankNumNormal(const QString &text);
// Only "0" to "9"; the cursor moves back by one for each character removed before it.
QString zqp_removeNonDigitsWithPreserveCursorPosition(const QString &text, qsizetype &cursor);
// The digits with a space before every fourth one; the cursor follows the removals and then
// moves forward by one for each space put in before it.
QString zqp_insertSpacesWithPreserveCursorPosition(const QString &text, qsizetype &cursor);

}  // namespace NSStringzqpBankNum
