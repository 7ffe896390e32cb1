// The one-to-one charge's other side: what a student's payment on the payment page does, shared
// by the page, the command line and the tests.
#pragma once

#include "server/core/Store.h"
#include "sys/Decimal.h"

#include <QString>

#include <optional>

namespace platformserver {

// The fee limit of an institution without one of its own.
inline constexpr qint64 kFacePayDefaultThreshold = 1000;

// A student pays the charge behind a payment URL (as "createPayUrl.do" answered it): the first
// payer still paying pays, or a new payer does; with `review` the payer also writes a review
// (a paid payer without one first). A payment adds the fee to the institution's trade records
// as income awaiting settlement, in the same transaction. Answers a line for the log, nothing
// when no charge has that URL.
std::optional<QString> payFacePayOrder(Store &store, const QString &url, bool review);

// The one-to-one charges students paid to an institution from `sinceMs` (milliseconds since
// 1970) on: each paying student is one order, and the income is what their fees add up to. The
// home figures and the conversion statistics count them.
struct PaidCharges {
    qint64 orders = 0;
    sys::Decimal income;
};
PaidCharges paidFacePayCharges(const InstitutionData &data, qint64 sinceMs = 0);

}  // namespace platformserver
