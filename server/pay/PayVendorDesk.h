// The vendor apps' orders on the local payment host: "pay/thirdPay" with "weixinpay", "alipay",
// "unionpay" and "huabai" issues a vendor order for an unpaid order (one per order, a new one
// replacing the earlier), "vendor/notify" plays the vendor's server telling the platform how it
// ended (the vendor order number is its only credential, as a vendor's signed notice would be),
// and "pay/unionReturn" answers the state of a UnionPay order by its number and time.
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

// For the command line: settles (or fails) the pending vendor order of a payment order, as its
// vendor would; the order's new state line, or nullopt (with `error`) when there is none.
std::optional<QString> decidePendingVendorOrder(
    Store &store, const QString &purchaseId, bool paid, QString *error);

}  // namespace platformserver
