// The rule the card lists share about amounts: whether a per-payment limit allows an amount.
#pragma once

#include "sys/Decimal.h"

#include <optional>

class ZQPPayUtils {
public:
    // Yes when the limit is exactly -1 (no limit, whatever the amount), or at least the amount.
    // Exact: a limit of 100 pays 100 and not 100.50. A limit that could not be read allows
    // nothing, and so does a real limit against an amount that could not be read.
    static bool canSupportPayWithEachPay(
        const std::optional<sys::Decimal> &eachPay, const std::optional<sys::Decimal> &willPay);
};
