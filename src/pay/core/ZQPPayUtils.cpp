#include "pay/core/ZQPPayUtils.h"

bool ZQPPayUtils::canSupportPayWithEachPay(
    const std::optional<sys::Decimal> &eachPay, const std::optional<sys::Decimal> &willPay)
{
    static const sys::Decimal kNoLimit = *sys::Decimal::fromInteger(-1);
    if (!eachPay || !willPay)
        return false;
    return *eachPay == kNoLimit || *eachPay >= *willPay;
}
