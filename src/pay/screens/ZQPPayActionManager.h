// The one holder of the module caller's pay-result block: whichever way a payment flow ends,
// the block kept here is the one that hears about it. It also runs a payment by an action the
// app already chose, without the checkout screen.
#pragma once

#include "pay/core/ZQPError.h"

#include <QString>

#include <functional>
#include <optional>

namespace ui {
class NavigationController;
}

class ZQPPayActionManager final {
public:
    static inline const QString kUnsupportedPayTypeReason = QStringLiteral("不支持的支付类型");

    // backType 0 after a success, 1 or 2 without one; the error and the action may be empty.
    using PayResultCallback = std::function<void(
        qint64 backType, const std::optional<ZQPError> &error, const QString &action)>;

    static ZQPPayActionManager &sharedInstance();

    const PayResultCallback &payResultCallback() const { return _payResultCallback; }
    void setPayResultCallback(PayResultCallback callback)
    {
        _payResultCallback = std::move(callback);
    }

    // Pays the order by `payAction`: the vendor apps (1, 2, 3 and 8, the periods only for 8)
    // end here with the held block; the saved card (4, the first card of the order's answer),
    // a new card (5, and 4 without a saved card) and POS (6) open their screens on `navi`, and
    // those flows end through the flow navigation. 0 is refused with 1003013017; 7, anything
    // past 8 and a call without a held block do nothing.
    void payWithOrderId(const QString &orderId, const QString &payMoney, qint64 payAction,
        ui::NavigationController *navi, qint64 periods);

private:
    ZQPPayActionManager() = default;
    void vendorPay(
        const QString &orderId, const QString &payMoney, qint64 payAction, qint64 periods);
    void cardPay(const QString &orderId, qint64 payAction, ui::NavigationController *navi);
    // The held block, when there is one, with no action.
    void report(qint64 backType, const std::optional<ZQPError> &error) const;

    PayResultCallback _payResultCallback;
};
