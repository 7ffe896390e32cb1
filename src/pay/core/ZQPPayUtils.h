// The rules the card lists share about amounts: whether a per-payment limit allows an amount,
// and an amount read from the text the payment API sent.
#pragma once

#include "sys/Decimal.h"

#include <QString>

#include <optional>

class ZQPPayUtils {
public:
    // Yes when the limit is at least the amount, or exactly -1 (no limit). Exact: a limit of
    // 100 pays 100 and not 100.50.
    static bool canSupportPayWithEachPay(const sys::Decimal &eachPay, const sys::Decimal &willPay);
    // The exact amount of a text the API sent ("12.50", " 8 ", "1e2"); nullopt when it is none.
    [[nodiscard]] static std::optional<sys::Decimal> amountOfText(const QString &text);
};
