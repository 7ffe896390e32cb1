/*
 * The checks build a pattern and leave the matching to zqp_evaluateWithRegex, which anchors it at
 * both ends, so text that merely contains a match is refused.
 */
#include "pay/core/NSStringzqpPredicate.h"

#include "sys/Format.h"

#include <QRegularExpression>

namespace NSStringzqpPredicate {

bool zqp_isRepeatNum(const QString &text, qint64 n)
{
    if (n < 2)
        return false;
    // One digit is captured and must come back n - 1 times: n = 3 gives \1{2}, so "12225" passes
    // and "1212" does not.
    return zqp_evaluateWithRegex(text, sys::format("[0-9]*?(\\d)\\1{%ld}[0-9]*?", n - 1));
}

bool zqp_isLegalOwnerName(const QString &text)
{
    return zqp_evaluateWithRegex(text, QStringLiteral("^[\\x{4E00}-\\x{9FA5}*]{1,20}$"));
}

bool zqp_isLegalOwnerId(const QString &text)
{
    return zqp_evaluateWithRegex(text, QStringLiteral("^[0-9]{14,17}[A-Za-z0-9]$"));
}

bool zqp_isLegalCardPeriod(const QString &text)
{
    // toInt runs only on four digits: "1225" passes, "1325" stops at 13.
    return zqp_evaluateWithRegex(text, QStringLiteral("^[0-9]{4}$")) && text.left(2).toInt() < 13;
}

bool zqp_isLegalCardCode(const QString &text)
{
    return zqp_evaluateWithRegex(text, QStringLiteral("^[0-9]{3,4}$"));
}

bool zqp_evaluateWithRegex(const QString &text, const QString &pattern)
{
    // Anchored at the very ends: "$" alone would also match before a final line break.
    const QRegularExpression regex(QRegularExpression::anchoredPattern(pattern));
    return regex.isValid() && regex.match(text).hasMatch();
}

}  // namespace NSStringzqpPredicate
