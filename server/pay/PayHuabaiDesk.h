// The Huabai instalment offer of an order on the local payment host: one plan per plan of the
// institution ("pay_fenqi_plans": periods and the fee rate of the whole plan), computed from
// the order's amount in exact decimals.
#pragma once

#include "server/core/Store.h"
#include "sys/Decimal.h"

#include <optional>

namespace platformserver {

class PayHost;

inline const QString kPayFenqiPlanKind = QStringLiteral("pay_fenqi_plans");

// The total to repay (the order's amount and the plan's fee, to the cent) of the institution's
// plan of `periods` for an order of `amount`; nullopt when it offers no such plan.
std::optional<sys::Decimal> payHuabaiPlanTotal(
    const InstitutionData &institution, const sys::Decimal &amount, qint64 periods);

// Serves "order/fqOrderInfo" on the host (before it starts).
void installPayHuabaiDesk(PayHost &host, Store &store);

}  // namespace platformserver
