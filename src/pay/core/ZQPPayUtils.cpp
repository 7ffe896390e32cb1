#include "pay/core/ZQPPayUtils.h"

bool ZQPPayUtils::canSupportPayWithEachPay(const sys::Decimal &eachPay, const sys::Decimal &willPay)
{
    static const sys::Decimal kNoLimit = *sys::Decimal::fromInteger(-1);
    return eachPay == kNoLimit || eachPay >= willPay;
}

std::optional<sys::Decimal> ZQPPayUtils::amountOfText(const QString &text)
{
    return sys::Decimal::fromString(text.trimmed());
}
