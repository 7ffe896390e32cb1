// The Huabai instalment offer of an order on the local payment host: one plan per plan of the
// institution ("pay_fenqi_plans": periods and the fee rate of the whole plan), computed from
// the order's amount in exact decimals.
#pragma once

#include "server/core/Store.h"

namespace platformserver {

class PayHost;

inline const QString kPayFenqiPlanKind = QStringLiteral("pay_fenqi_plans");

// Serves "order/fqOrderInfo" on the host (before it starts).
void installPayHuabaiDesk(PayHost &host, Store &store);

}  // namespace platformserver
