#include "pay/core/NSStringzqpPhone.h"

#include "pay/core/NSStringzqpPredicate.h"

namespace NSStringzqpPhone {

QString zqp_maintainPhoneStr(const QString &text)
{
    // Digits four to eight give way to four stars: an 11-digit number keeps its first and last
    // three.
    if (text.size() < 11)
        return QString("");
    return text.left(3) + QStringLiteral("****") + text.mid(8);
}

bool zqp_isLegalPhone(const QString &text)
{
    return NSStringzqpPredicate::zqp_evaluateWithRegex(text, QStringLiteral("^1[0-9]{10}$"));
}

}  // namespace NSStringzqpPhone
