// Lesson consumption on the platform's side: the teachers and their orders with hours left, an
// order's figures, confirmations made for one lesson, and the student who opens and confirms
// one.
#pragma once

#include "server/core/PlatformServer.h"
#include "server/core/Store.h"

#include <QString>

#include <optional>

namespace platformserver {

// The service orders that lessons are consumed from (the seed's "consume_orders.json"); the
// order lists' own orders are "service_orders".
inline const QString kConsumeOrders = QStringLiteral("consume_orders");
// A fee sent with a confirmation may differ from the server's own by less than this, in
// millionths of a yuan (one cent).
inline constexpr qint64 kConsumeFeeTolerance = 10'000;

// The student opens the confirmation page behind the URL (as "createSubmitPayUrl.do" answered
// it). Answers a line for the log, nothing when no confirmation has that URL.
std::optional<QString> openConsumeConfirmation(Store &store, const QString &url);
// The student confirms it: the order loses the lesson's hours and fee, once. Nothing (and the
// reason in `refusal`) when no confirmation has that URL, it was confirmed before, or the order
// has fewer hours left than it takes (another confirmation took them) or its lesson is consumed.
std::optional<QString> confirmConsumeConfirmation(
    Store &store, const QString &url, QString *refusal = nullptr);

void registerConsumeRoutes(PlatformServer &server);

}  // namespace platformserver
