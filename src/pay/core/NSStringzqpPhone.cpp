#include "pay/core/NSStringzqpPhone.h"

#include "pay/core/NSStringzqpPredicate.h"

namespace NSStringzqpPhone {

QString zqp_maintainPhoneStr(const QString &text)
{
    // Four digits hidden, every other kept: the number's length stays readable.
    if (text.size() < 11)
        return QString("");
    return text.left(3) + QStringLiteral("****") + text.mid(7);
}

bool zqp_isLegalPhone(const QString &text)
{
    return NSStringzqpPredicate::zqp_evaluateWithRegex(text, QStringLiteral("^1[0-9]{10}$"));
}

}  // namespace NSStringzqpPhone
