// The order centre's page of one of the institution's service orders, as the order list and the
// end of a lesson consumption open it in the app's web page screen.
#pragma once

#include "server/core/PlatformServer.h"

#include <optional>

namespace platformserver {

// The page of the service order (an order list's or a lesson consumption's) whose "purchaseId"
// is asked for; nothing when the institution has none.
std::optional<ApiReply> serviceOrderCentrePage(const ApiRequest &r);

// The texts the page shows for an order's "status" and "courseType".
QString orderCentreStatusText(qint64 status);
QString orderCentreKindText(qint64 courseType);

}  // namespace platformserver
