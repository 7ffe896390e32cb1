// The institution's service orders ("service_orders" records): the counts of the three open
// states, and the orders of one status or all of them, optionally only those whose order
// number, course or teacher holds the query, ten a page.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

const QString kServiceOrders = QStringLiteral("service_orders");
constexpr qint64 kServiceOrderPageSize = 10;
// The status a record without one has: no status the app can ask for.
constexpr qint64 kServiceOrderNoStatus = -10;

qint64 serviceOrderStatus(const sys::DictionaryPtr &order)
{
    return order->contains(QStringLiteral("status")) ? order->value("status").toInt()
                                                     : kServiceOrderNoStatus;
}

bool serviceOrderMatches(
    const sys::DictionaryPtr &order, const std::optional<qint64> &status, const QString &query)
{
    if (status && serviceOrderStatus(order) != *status)
        return false;
    if (query.isEmpty())
        return true;
    for (const char *field : {"purchaseId", "courseName", "teacherName"}) {
        if (order->value(field).toString("").contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// As the platform answers: the awaiting-payment and in-progress counts as numbers, the
// awaiting-review count as a text. Each tab's title counts what the tab lists.
ApiReply serviceOrderCounts(ApiRequest &r)
{
    qint64 unPaid = 0;
    qint64 valid = 0;
    qint64 unCommented = 0;
    for (const sys::DictionaryPtr &order : r.data.recordsAfter(kServiceOrders)) {
        const qint64 status = serviceOrderStatus(order);
        unPaid += status == 0 ? 1 : 0;
        valid += status == 10 ? 1 : 0;
        unCommented += status == -1 ? 1 : 0;
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"unPayCount", unPaid},
        {"validCount", valid},
        {"unCommentCount", QString::number(unCommented)},
    }));
}

ApiReply serviceOrderPage(ApiRequest &r)
{
    // An empty status (all orders and the search) lists every status.
    const QString statusText = r.text("status").trimmed();
    std::optional<qint64> status;
    if (!statusText.isEmpty()) {
        bool numeric = false;
        status = statusText.toLongLong(&numeric);
        if (!numeric)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    }
    const QString query = r.text("query").trimmed();
    const qint64 cursor = r.page("next_cursor");
    const Page p = r.data.records(kServiceOrders, cursor, kServiceOrderPageSize,
        [&status, &query](
            const sys::DictionaryPtr &order) { return serviceOrderMatches(order, status, query); });
    return cursorPageReply(p, cursor);
}

}  // namespace

void registerServiceOrderRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/service/getOrgOrderInfo.do"), A::SignedIn,
        [](ApiRequest &r) { return serviceOrderCounts(r); });
    server.route(QStringLiteral("/service/getOrgOrder.do"), A::SignedIn,
        [](ApiRequest &r) { return serviceOrderPage(r); });
}

}  // namespace platformserver
