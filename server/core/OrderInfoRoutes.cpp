// The order-info orders ("order_infos" records, one per purchase id). A refund needs the order
// to be paid or asked back, a course that allows it, no lesson hours awaiting the student's
// confirmation, and a pay-password check of the same session in the last five minutes: the
// app sends no proof of the password with the refund itself.
#include "server/core/OrderInfoRoutes.h"

#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "server/core/ServerClock.h"
#include "server/core/Wallet.h"

#include "sys/Crypto.h"
#include "sys/Decimal.h"

namespace platformserver {

namespace {

const QString kOrderInfos = QStringLiteral("order_infos");
// An account has one pass under this key, so a new password check replaces the pass of an earlier
// one, even from another session.
const QString kOrderInfoPassKey = QStringLiteral("payPasswordPass");
// Stands for "no status filter", both when a request leaves the status out and when it sends 200.
constexpr qint64 kOrderInfoAllStatuses = 200;
// The "courseRule" value that makes orderInfoRefund refuse the order.
constexpr qint64 kOrderInfoNoRefundRule = 100;
constexpr qint64 kOrderInfoMaxPageSize = 50;

// One clock, made on first use, serves both the writing and the checking of a password pass.
// Setting a test clock therefore moves both together.
ServerClock &orderInfoClock()
{
    static ServerClock clock;
    return clock;
}

// The amounts of an order as money goes out: exact, with at least two decimals ("1260.00"), so
// that the detail's price rows read alike and add up on screen. A value that is no number is
// sent as it is kept.
sys::DictionaryPtr orderInfoShown(const sys::DictionaryPtr &order)
{
    static const char *const kMoneyKeys[] = {"realIncome", "coursePrice", "courseTotalPrice",
        "coupon", "appleChannelCost", "poundage", "hasConfirmed", "pendingConfirm"};
    // The formatting is done on a copy, so the record's own amounts are not turned into display
    // text.
    const sys::DictionaryPtr shown = order->mutableCopy();
    for (const char *key : kMoneyKeys) {
        const sys::Value kept = order->value(key);
        const std::optional<sys::Decimal> amount = kept.isString()
            ? sys::Decimal::fromString(kept.toString().trimmed())
            : sys::Decimal::fromValue(kept);
        if (amount)
            shown->set(QString::fromLatin1(key), walletMoneyText(*amount));
    }
    return shown;
}

// The fields a list row carries; the detail answers the whole record.
sys::DictionaryPtr orderInfoRow(const sys::DictionaryPtr &stored)
{
    // Amounts are formatted before the fields are picked, so "realIncome" reads the same in the
    // list as in the detail.
    const sys::DictionaryPtr order = orderInfoShown(stored);
    static const char *const kRowKeys[] = {"purchaseId", "orderTimeStr", "realIncome", "className",
        "courseName", "coursePictureUrl", "studentName", "remark", "courseType", "courseWay",
        "orderStatus", "buyCount"};
    const sys::DictionaryPtr row = sys::Dictionary::create();
    for (const char *key : kRowKeys) {
        // A field the record lacks is left out of the row and not sent as an empty value.
        if (order->contains(QString::fromLatin1(key)))
            row->set(QString::fromLatin1(key), order->value(key));
    }
    return row;
}

// The three filters must all pass, and each has a value that switches it off: 200 for the status,
// 0 for the course type, an empty text for the key. The key needs to occur in just one of the five
// fields, in upper or lower case.
bool orderInfoMatches(
    const sys::DictionaryPtr &order, qint64 status, qint64 courseType, const QString &key)
{
    if (status != kOrderInfoAllStatuses && order->value("orderStatus").toInt() != status)
        return false;
    if (courseType != 0 && order->value("courseType").toInt() != courseType)
        return false;
    if (key.isEmpty())
        return true;
    for (const char *field : {"className", "courseName", "purchaseId", "studentName", "mobile"}) {
        if (order->value(field).toString("").contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ApiReply orderInfoQuery(const ApiRequest &r)
{
    const qint64 page = r.page("pageNum");
    // The size defaults to 20 and is held between 1 and 50: a request for 0 gets 1 and one for 500
    // gets 50.
    const qint64 pageSize = std::clamp<qint64>(r.integer("pageSize", 20), 1, kOrderInfoMaxPageSize);
    // Only an absent status widens the query to all orders. The fallback of -1 for one that is
    // present keeps a bad value from doing the same.
    const qint64 status = r.params->contains(QStringLiteral("orderStatus"))
        ? r.integer("orderStatus", -1)
        : kOrderInfoAllStatuses;
    const qint64 courseType = r.integer("courseType", 0);
    const QString key = r.text("key").trimmed();
    const Page found
        = r.data.records(kOrderInfos, page, pageSize, [&](const sys::DictionaryPtr &order) {
              return orderInfoMatches(order, status, courseType, key);
          });
    const sys::ArrayPtr items = sys::Array::create();
    for (const sys::DictionaryPtr &order : found.items)
        items->append(orderInfoRow(order));
    // On the last page "next_page" repeats the current number, so "has_more" is what tells the app
    // to stop.
    const sys::DictionaryPtr pager = sys::Dictionary::create(
        {{"has_more", found.hasMore}, {"next_page", found.hasMore ? page + 1 : page}});
    return ApiReply::ok(sys::Dictionary::create({{"pager", pager}, {"items", items}}));
}

// Here the purchase id is the record's own id, looked up directly. Ids of 0 or below, the missing
// one included, give null, which the callers answer with not found.
sys::DictionaryPtr orderInfoOrder(const ApiRequest &r)
{
    const qint64 id = r.integer("purchaseId", 0);
    return id > 0 ? r.data.record(kOrderInfos, id) : nullptr;
}

// Only an amount above zero counts as pending; 0 or a value that is no number does not hold up a
// refund.
bool orderInfoHasPendingConfirm(const sys::DictionaryPtr &order)
{
    const std::optional<sys::Decimal> pending
        = sys::Decimal::fromValue(order->value("pendingConfirm"));
    return pending && *pending > sys::Decimal();
}

ApiReply orderInfoRefundMoney(Store &store, const ApiRequest &r)
{
    const sys::DictionaryPtr order = orderInfoOrder(r);
    if (!order)
        return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    // The amount goes out as the record holds it (a JSON number): nothing is computed here.
    return ApiReply::ok(
        sys::Dictionary::create({{"havePwd", institutionHasPayPassword(store, r.data.id())},
            {"refundMoney", order->value("refundMoney")},
            {"havePendingConfirm", orderInfoHasPendingConfirm(order)}}));
}

// The session's pass, taken: one password check allows one refund.
bool orderInfoTakePasswordPass(Store &store, const ApiRequest &r)
{
    const sys::DictionaryPtr pass = store.setting(r.account->id, kOrderInfoPassKey).dictionary();
    if (!pass)
        return false;
    // The pass is cleared before it is judged, so a wrong session or an expired pass uses it up
    // too, and the password has to be checked again.
    store.setSetting(r.account->id, kOrderInfoPassKey, sys::Value());
    // Both ends of the window count. A pass stamped 1000 and read at 1000 has age 0 and holds;
    // read at 990, after the clock went back, it has age -10 and is refused.
    const qint64 age = orderInfoClock().now() - pass->value("at").toInt();
    return pass->value("token").toString() == sys::Crypto::sha256Hex(r.text("auth_token"))
        && age >= 0 && age <= kOrderInfoPasswordWindowSeconds;
}

// Checks the order first and takes the password pass last, so a refusal over status, course rule
// or pending hours leaves the pass for another try. Once it is taken it stays spent, even when
// saving fails.
ApiReply orderInfoRefund(Store &store, const ApiRequest &r)
{
    const sys::DictionaryPtr order = orderInfoOrder(r);
    if (!order)
        return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    const qint64 status = order->value("orderStatus").toInt();
    if (status != 1 && status != 6)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("该订单当前不能退款"));
    if (order->value("courseRule").toInt() == kOrderInfoNoRefundRule)
        return ApiReply::error(
            kCodeBadRequest, QStringLiteral("该订单对应课程老师设置为报名后不可退"));
    if (orderInfoHasPendingConfirm(order))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("该订单有课消确认中的课时"));
    if (!orderInfoTakePasswordPass(store, r))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请先验证支付密码"));
    // The change is made on a copy and takes effect through saveRecord. Status 5 is not among the
    // refundable ones, so a repeated request for the same order is refused by the status check
    // above.
    const sys::DictionaryPtr refunded = order->mutableCopy();
    refunded->set(QStringLiteral("orderStatus"), 5);
    if (!r.data.saveRecord(kOrderInfos, order->value("id").toInt(), refunded))
        return ApiReply::error(kCodeServerError, QStringLiteral("退款失败，请稍后重试"));
    return ApiReply::ok();
}

}  // namespace

// Records that this session has just passed the password check. The token is kept as a SHA-256
// hash, and orderInfoTakePasswordPass hashes the request's "auth_token" the same way to compare,
// so the caller must hand over that same token.
void orderInfoPasswordPassed(Store &store, qint64 accountId, const QString &token)
{
    store.setSetting(accountId, kOrderInfoPassKey,
        sys::Dictionary::create(
            {{"token", sys::Crypto::sha256Hex(token)}, {"at", orderInfoClock().now()}}));
}

void setOrderInfoClockForTesting(std::function<qint64()> clock)
{
    orderInfoClock().setForTesting(std::move(clock));
}

void registerOrderInfoRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The handlers keep a reference to the server's store and use it on later requests, so the
    // store has to live as long as the routes do.
    Store &store = server.store();
    server.route(QStringLiteral("/app/orderinfo/query.do"), A::SignedIn,
        [](ApiRequest &r) { return orderInfoQuery(r); });
    server.route(QStringLiteral("/app/orderinfo/detail.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr order = orderInfoOrder(r);
        return order ? ApiReply::ok(orderInfoShown(order))
                     : ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    });
    server.route(QStringLiteral("/app/orderinfo/getRefundMoney.do"), A::SignedIn,
        [&store](ApiRequest &r) { return orderInfoRefundMoney(store, r); });
    server.route(QStringLiteral("/app/orderinfo/refund.do"), A::SignedIn,
        [&store](ApiRequest &r) { return orderInfoRefund(store, r); });
}

}  // namespace platformserver
