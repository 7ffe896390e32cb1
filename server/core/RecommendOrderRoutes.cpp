// Recommended students dispatched to the institution: the pending orders with their time
// limit, accepting, abandoning and running out, and the received orders page by page. An
// order that is no longer pending answers 8801.
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"

#include <QDateTime>

#include <algorithm>

namespace platformserver {

namespace {

// Keeps each dispatched order as a record whose "state" moves from "pending" to "received",
// "rejected" or "expired"; no code here moves it back. addRecommendOrder creates the order and
// messages the institution's accounts, recommendPending starts and checks its clock, and
// recommendAnswer settles it for the accept, reject and time-out routes. Both of the latter write
// through recommendOrderSetState. Accepted orders then appear in recommendReceived, sorted by the
// time that function stamped on them.
const QString kRecommendOrders = QStringLiteral("recommend_orders");
constexpr qint64 kRecommendOrderGone = 8801;
constexpr qint64 kRecommendOrderPageSize = 3;
// How long an institution has to answer a dispatched order, in seconds.
constexpr qint64 kRecommendOrderAnswerSeconds = 3600;

// Whole seconds, the unit of deadline, received_at and remain_time. Message times further down are
// in milliseconds, so the two must not be mixed.
qint64 recommendOrderNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

bool recommendOrderPending(const sys::DictionaryPtr &order)
{
    return order->value("state").toString() == QLatin1String("pending");
}

// Saves a changed copy under the order's own id and leaves the caller's record as it was. It does
// not look at the present state: callers must have found the order pending first, or a settled
// order would be overwritten.
void recommendOrderSetState(
    const InstitutionData &data, const sys::DictionaryPtr &order, const QString &state)
{
    const sys::DictionaryPtr changed = order->mutableCopy();
    changed->set(QStringLiteral("state"), state);
    // Only acceptance adds more than the state. The received_at stamp is the sort key of
    // recommendReceived, so an order marked received without it would sink to the end of the list.
    if (state == QLatin1String("received")) {
        changed->set(QStringLiteral("dispatch_status"), 1);
        changed->set(QStringLiteral("remind_desc"), QStringLiteral("请在10分钟内联系学生"));
        changed->set(QStringLiteral("received_at"), recommendOrderNow());
    }
    data.saveRecord(kRecommendOrders, order->value("id").toInt(), changed);
}

// The pending order to answer, or why it cannot be answered.
sys::DictionaryPtr recommendOrderToAnswer(ApiRequest &r, ApiReply *refusal)
{
    // A missing dispatch_id reads as 0 and is treated as not found. The lookup runs in the
    // caller's own data, so another institution's order gets the same answer.
    const qint64 dispatchId = r.integer("dispatch_id", 0);
    const sys::DictionaryPtr order = dispatchId > 0
        ? r.data.recordWhere(kRecommendOrders, QStringLiteral("dispatch_id"), dispatchId)
        : nullptr;
    if (!order) {
        *refusal = ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
        return nullptr;
    }
    // Answering twice ends here: after an accept, a later reject finds "received" and gets 8801.
    // Only the state is tested, so a passed deadline counts once "expired" has been written.
    if (!recommendOrderPending(order)) {
        *refusal = ApiReply::error(kRecommendOrderGone, QStringLiteral("该生源已失效"));
        return nullptr;
    }
    return order;
}

// Orders whose time ran out are no longer pending; a new order starts its clock when it is
// first offered.
ApiReply recommendPending(const InstitutionData &data)
{
    // Read once, so every order in the reply is measured against the same moment.
    const qint64 now = recommendOrderNow();
    const sys::ArrayPtr items = sys::Array::create();
    QString dialogText = QStringLiteral("");
    // Oldest first: the order dispatched first is offered first.
    for (const sys::DictionaryPtr &stored : data.recordsAfter(kRecommendOrders)) {
        if (!recommendOrderPending(stored))
            continue;
        sys::DictionaryPtr order = stored;
        qint64 deadline = order->value("deadline").toInt();
        // addRecommendOrder stores no deadline, so the first request that offers the order sets
        // and saves it. First offered at second 1000, it gets deadline 4600 and remain_time 3600;
        // at 2000 the saved deadline leaves 2600. Without the save, each request would start the
        // hour again.
        if (deadline <= 0) {
            deadline = now + kRecommendOrderAnswerSeconds;
            order = order->mutableCopy();
            order->set(QStringLiteral("deadline"), deadline);
            data.saveRecord(kRecommendOrders, order->value("id").toInt(), order);
        }
        // The comparison includes equality, so an order that is offered has at least one second
        // left.
        if (deadline <= now) {
            recommendOrderSetState(data, order, QStringLiteral("expired"));
            continue;
        }
        // remain_time is true only for this reply, so it goes into a separate copy that is never
        // saved.
        const sys::DictionaryPtr offered = order->mutableCopy();
        offered->set(QStringLiteral("remain_time"), deadline - now);
        items->append(offered);
        // The reply has room for one dialog text: the first offered order that has one supplies
        // it.
        if (dialogText.isEmpty())
            dialogText = order->value("dialog_text").toString("");
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"items", items},
        {"dialog_text", dialogText},
        {"description", QStringLiteral("请在有效期内处理推荐生源")},
    }));
}

ApiReply recommendReceived(ApiRequest &r)
{
    const qint64 page = r.page("page");
    // Latest received first: an order accepted just now heads the list.
    std::vector<sys::DictionaryPtr> received;
    for (const sys::DictionaryPtr &order : r.data.recordsAfter(kRecommendOrders)) {
        if (order->value("state").toString() == QLatin1String("received"))
            received.push_back(order);
    }
    // Times are in whole seconds, so two orders can be accepted at the same one; the higher id
    // then goes first, which keeps the order steady from page to page.
    std::stable_sort(received.begin(), received.end(),
        [](const sys::DictionaryPtr &a, const sys::DictionaryPtr &b) {
            const qint64 at = a->value("received_at").toInt();
            const qint64 bt = b->value("received_at").toInt();
            return at != bt ? at > bt : a->value("id").toInt() > b->value("id").toInt();
        });
    const sys::ArrayPtr items = sys::Array::create();
    // The page is at most kMaxPage, so the product stays far from overflowing.
    const qint64 from = (page - 1) * kRecommendOrderPageSize;
    // With 7 received orders, page 3 starts at index 6, holds one order, and has_more is false
    // because 6 + 3 is not below 7. A page past the end gives an empty list, not an error.
    const qint64 count = qint64(received.size());
    for (qint64 i = from; i < count && i < from + kRecommendOrderPageSize; ++i)
        items->append(received[size_t(i)]);
    const bool hasMore = from + kRecommendOrderPageSize < count;
    const sys::DictionaryPtr institution = r.data.profile();
    return ApiReply::ok(sys::Dictionary::create({
        {"items", items},
        {"pager", sys::Dictionary::create({{"has_more", hasMore}, {"page", page}})},
        {"vip_status", institution ? institution->value("vip_status").toInt() : 0},
    }));
}

ApiReply recommendAnswer(ApiRequest &r, const QString &state)
{
    // The initial ok is only a placeholder: recommendOrderToAnswer replaces it on every path that
    // returns null.
    ApiReply refusal = ApiReply::ok();
    const sys::DictionaryPtr order = recommendOrderToAnswer(r, &refusal);
    if (!order)
        return refusal;
    recommendOrderSetState(r.data, order, state);
    serverLog(QStringLiteral("dispatched order %1 %2")
                  .arg(order->value("dispatch_id").toInt())
                  .arg(state));
    return ApiReply::ok(sys::Dictionary::create());
}

}  // namespace

// Takes a user number or a name and returns the new dispatch_id, or 0 when no matching contact
// with role 2 exists or the record cannot be added. Text that parses as a number is looked up only
// as a userNumber, so a name made of digits is not found by name.
qint64 addRecommendOrder(Store &store, const QString &student)
{
    bool numeric = false;
    const qint64 number = student.toLongLong(&numeric);
    const std::optional<InstitutionRecord> found = numeric
        ? store.anyRecordWhere(QStringLiteral("contacts"), QStringLiteral("userNumber"), number)
        : store.anyRecordWhere(
            QStringLiteral("contacts"), QStringLiteral("name"), student.trimmed());
    const sys::DictionaryPtr contact = found ? found->data : nullptr;
    if (!contact || contact->value("role").toInt() != 2)
        return 0;
    // The order goes to the institution the student is a contact of.
    const InstitutionData data = store.of(found->institution);
    // Dispatch ids run across all institutions, so the scan covers every stored order, settled
    // ones included. With none stored the first is 5001; with 5001 and 5004 stored the next is
    // 5005.
    qint64 dispatchId = 5001;
    for (const InstitutionRecord &order : store.everyRecordAfter(kRecommendOrders))
        dispatchId = std::max(dispatchId, order.data->value("dispatch_id").toInt() + 1);
    // The id returned here belongs to the record and is what saveRecord takes; clients answer with
    // dispatch_id. The order is stored before the messages, so an app prompted by one can already
    // fetch it.
    const qint64 id = data.addRecord(kRecommendOrders,
        sys::Dictionary::create({
            {"dispatch_id", dispatchId},
            {"state", "pending"},
            {"name", contact->value("name").toString()},
            {"number", contact->value("userNumber").toInt()},
            {"avatar", contact->value("avatar").toString()},
            {"mobile", "13800138000"},
            {"useMobile", "13800138000"},
            {"price", "150元/小时"},
            {"subject", "钢琴"},
            {"lesson_time", "周末下午"},
            {"lesson_address", "朝阳区望京"},
            {"lesson_way", "老师上门"},
            {"description", "孩子七岁，零基础，想系统学习钢琴。"},
            {"dispatch_status", 0},
            {"im_page", "钢琴课程详情页"},
        }));
    if (!id)
        return 0;
    // The platform announces the order with an IM command to every master account; a running
    // server delivers it within a second.
    const QByteArray command = R"({"type": 1, "payload": {"action": "new_lead_dispatch"}})";
    for (const Account &account : store.accounts()) {
        if (account.type != 1 || account.institution != data.id())
            continue;
        data.addRecord(QStringLiteral("messages"),
            sys::Dictionary::create({
                {"from", contact->value("userNumber").toInt()},
                {"to", account.userNumber},
                {"msgType", 7},
                {"body", QString::fromUtf8(command)},
                {"time", double(QDateTime::currentMSecsSinceEpoch())},
            }));
    }
    return dispatchId;
}

// The pending route runs in a transaction although it looks like a read, because it saves
// deadlines and expiries. For the three answers, the transaction holds the pending check and the
// state change together. The received list writes nothing and goes without.
void registerRecommendOrderRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/recommend/pending2.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return recommendPending(r.data); }));
    server.route(QStringLiteral("/app/recommend/list2.do"), A::SignedIn,
        [](ApiRequest &r) { return recommendReceived(r); });
    server.route(QStringLiteral("/app/recommend/accept2.do"), A::SignedIn,
        inOneTransaction(
            [](ApiRequest &r) { return recommendAnswer(r, QStringLiteral("received")); }));
    server.route(QStringLiteral("/app/recommend/reject2.do"), A::SignedIn,
        inOneTransaction(
            [](ApiRequest &r) { return recommendAnswer(r, QStringLiteral("rejected")); }));
    server.route(QStringLiteral("/app/recommend/timeOut.do"), A::SignedIn,
        inOneTransaction(
            [](ApiRequest &r) { return recommendAnswer(r, QStringLiteral("expired")); }));
}

}  // namespace platformserver
