// The order-info orders: the institution's order list by status, course type and keyword, one
// order's detail, the refund pre-check and the refund itself, which only a session that has
// just passed the pay-password check may ask for.
#pragma once

#include "server/core/Store.h"

#include <QString>

#include <functional>

namespace platformserver {

// How long a passed pay-password check lets the same session refund.
inline constexpr qint64 kOrderInfoPasswordWindowSeconds = 5 * 60;

// Called when a session passed the pay-password check: its next refund within the window is
// allowed. Only a digest of the token is kept.
void orderInfoPasswordPassed(Store &store, qint64 accountId, const QString &token);

// Tests: the clock the window is measured with (seconds since 1970; null: the real one).
void setOrderInfoClockForTesting(std::function<qint64()> clock);

}  // namespace platformserver
