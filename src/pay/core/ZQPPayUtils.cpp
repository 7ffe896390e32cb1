#include "pay/core/ZQPPayUtils.h"

bool ZQPPayUtils::canSupportPayWithEachPay(
    const std::optional<sys::Decimal> &eachPay, const std::optional<sys::Decimal> &willPay)
{
    static const sys::Decimal kNoLimit = *sys::Decimal::fromInteger(-1);
    if (!eachPay)
        return false;
    // No limit pays any amount, even one that could not be read; a real limit is only compared
    // with an amount that was.
    if (*eachPay == kNoLimit)
        return true;
    return willPay && *eachPay >= *willPay;
}
