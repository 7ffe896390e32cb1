// The vendor apps' orders on the local payment host: "pay/thirdPay" with "weixinpay", "alipay",
// "unionpay" and "huabai" issues a vendor order for an unpaid order, "vendor/notify" plays the
// vendor's server telling the platform how it ended (the vendor order number is its only
// credential, as a vendor's signed notice would be), and "pay/unionReturn" answers the state of
// a UnionPay order by its number and time. A new vendor order of the same order supersedes the
// earlier ones without forgetting them: a vendor may still collect money on those, and its late
// "paid" is taken. It pays the order when nothing else has, and otherwise is kept as money that
// came in twice and is due back to the payer ("refund due"); the failure of a superseded vendor
// order leaves the order as it is.
#pragma once

#include "server/core/Store.h"

#include <optional>

namespace platformserver {

inline const QString kPayVendorOrderKind = QStringLiteral("pay_vendor_orders");
inline const QString kPayVendorNotifyPath = QStringLiteral("vendor/notify");

// Vendor order states.
inline constexpr qint64 kPayVendorPending = 0;
inline constexpr qint64 kPayVendorPaid = 1;
inline constexpr qint64 kPayVendorFailed = 2;
// Paid after its order was paid another way: the money is to go back.
inline constexpr qint64 kPayVendorRefundDue = 3;

// For the command line: settles (or fails) the newest pending vendor order of a payment order,
// as its vendor would; the order's new state line (with the vendor payments due back, when
// there are any), or nullopt (with `error`) when there is none.
std::optional<QString> decidePendingVendorOrder(
    Store &store, const QString &purchaseId, bool paid, QString *error);

}  // namespace platformserver
