// The one-to-one charge's other side: what a student's payment on the payment page does, shared
// by the page, the command line and the tests.
#pragma once

#include "server/core/Store.h"

#include <QString>

#include <optional>

namespace platformserver {

// The fee limit of an institution without one of its own.
inline constexpr qint64 kFacePayDefaultThreshold = 1000;
// The institution's finance pay password of the demo sign-in (scripts/run.sh prints it).
inline const QString kFacePayDemoPayPassword = QStringLiteral("135790");

// A student pays the charge behind a payment URL (as "createPayUrl.do" answered it): the first
// payer still paying pays, or a new payer does; with `review` the payer also writes a review
// (a paid payer without one first). Answers a line for the log, nothing when no charge has
// that URL.
std::optional<QString> payFacePayOrder(Store &store, const QString &url, bool review);

}  // namespace platformserver
