// The institution's SMS account: the balance with the notice switch, the notice and the price of
// one message, its history page by page ("app/message/records.do"), the switch
// ("app/message/switchStatus.do") and the purchase of messages ("app/message/genPurchase.do"),
// which is an order of the payment host's: once the host has marked it paid, the next read of
// the account adds its messages to the balance (through the Wallet, with its ledger row) and a
// history entry, once: the three and the order's mark are one transaction.
#include "server/core/PlatformServer.h"
#include "server/core/Wallet.h"

#include "sys/Decimal.h"

#include <QDateTime>

namespace platformserver {

namespace {

const QString kSmsRecordKind = QStringLiteral("sms_records");
// The payment host's orders (its own kind), which it marks paid.
const QString kSmsPayOrderKind = QStringLiteral("pay_orders");
const QString kSmsOrderCountKey = QStringLiteral("sms_count");
const QString kSmsOrderCreditedKey = QStringLiteral("sms_credited");
const QString kSmsDefaultPrice = QStringLiteral("0.1");
constexpr qint64 kSmsPageSize = 10;
constexpr qint64 kSmsMaxPurchase = 999999;
constexpr qint64 kSmsTypeAdded = 1;
constexpr qint64 kSmsPaidOrder = 1;

// The stored account with the defaults of one never stored.
sys::DictionaryPtr smsAccountOf(const ApiRequest &r)
{
    const sys::DictionaryPtr account = sys::Dictionary::create({{"id", 0}, {"leftCount", 0},
        {"status", 0}, {"message", QString("")}, {"smsValue", kSmsDefaultPrice}});
    const std::vector<sys::DictionaryPtr> accounts = r.data.recordsAfter(kSmsAccountKind);
    if (!accounts.empty()) {
        for (const auto &[key, value] : accounts.front()->items())
            account->set(key, value);
    }
    return account;
}

QString smsPriceOf(const sys::DictionaryPtr &account)
{
    const QString price = account->value("smsValue").toString();
    return price.isEmpty() ? kSmsDefaultPrice : price;
}

// Adds the messages of a paid order not yet credited, with the history entry, the ledger row
// and the order's mark in one transaction; false when it was credited meanwhile or a write
// failed (then nothing changed).
bool creditSmsOrder(Store &store, const ApiRequest &r, qint64 orderId)
{
    qint64 count = 0;
    QString purchaseId;
    const bool credited = store.transaction([&]() {
        const sys::DictionaryPtr order = r.data.record(kSmsPayOrderKind, orderId);
        count = order ? order->value(kSmsOrderCountKey).toInt() : 0;
        if (count <= 0 || order->value("status").toInt() != kSmsPaidOrder
            || order->value(kSmsOrderCreditedKey).toBool())
            return false;
        purchaseId = order->value("purchase_id").toString();
        const LedgerEntry entry{QStringLiteral("13"), QStringLiteral("短信充值"),
            QStringLiteral("sms_purchase"), QStringLiteral("购买短信%1条").arg(count),
            QStringLiteral("已到账"), purchaseId, r.account ? r.account->id : 0};
        return r.data.updateRecord(kSmsPayOrderKind, orderId,
                   sys::Dictionary::create({{kSmsOrderCreditedKey, true}}))
            && Wallet(r.data).add(Wallet::Purse::Sms, *sys::Decimal::fromInteger(count), entry)
            == Wallet::Result::Done
            && r.data.addRecord(kSmsRecordKind,
                   sys::Dictionary::create({
                       {"opType", kSmsTypeAdded},
                       {"opCount", count},
                       {"opInfo", QStringLiteral("购买短信%1条").arg(count)},
                       {"status", 1},
                       {"succCount", 0},
                       {"failCount", 0},
                       {"referId", orderId},
                       {"createTime",
                           QDateTime::currentDateTime().toString(
                               QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   }))
            > 0;
    });
    if (credited)
        serverLog(QStringLiteral("sms order %1 credited %2 messages").arg(purchaseId).arg(count));
    return credited;
}

// Adds the messages of every paid, not yet credited order; answers the account as it stands
// afterwards.
sys::DictionaryPtr creditPaidSmsOrders(Store &store, const ApiRequest &r)
{
    for (const sys::DictionaryPtr &order : r.data.recordsAfter(kSmsPayOrderKind)) {
        if (order->value(kSmsOrderCountKey).toInt() > 0
            && order->value("status").toInt() == kSmsPaidOrder
            && !order->value(kSmsOrderCreditedKey).toBool())
            creditSmsOrder(store, r, order->value("id").toInt());
    }
    return smsAccountOf(r);
}

ApiReply smsRecords(Store &store, const ApiRequest &r)
{
    const qint64 page = r.page("page");
    const sys::DictionaryPtr account = creditPaidSmsOrders(store, r);
    const Page found = r.data.records(kSmsRecordKind, page, kSmsPageSize);
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &stored : found.items) {
        list->append(sys::Dictionary::create({
            {"id", stored->value("id")},
            {"opType", stored->value("opType")},
            {"opCount", stored->value("opCount")},
            {"opInfo", stored->value("opInfo")},
            {"status", stored->value("status")},
            {"succCount", stored->value("succCount")},
            {"failCount", stored->value("failCount")},
            {"referId", stored->value("referId")},
            {"createTime", stored->value("createTime")},
        }));
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"info",
            sys::Dictionary::create({
                {"id", QString::number(account->value("id").toInt())},
                {"userId", QString::number(r.account ? r.account->id : 0)},
                {"leftCount", account->value("leftCount").toInt()},
                {"status", account->value("status").toInt() != 0 ? 1 : 0},
                {"message", account->value("message").toString("")},
                {"smsValue", smsPriceOf(account)},
            })},
        {"pager", sys::Dictionary::create({{"nextPage", page + 1}, {"hasMore", found.hasMore}})},
    }));
}

ApiReply smsSwitch(Store &store, const ApiRequest &r)
{
    const QString status = r.text("status");
    if (status != u"0" && status != u"1")
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    // Only the switch is written: the messages left are the Wallet's.
    const sys::DictionaryPtr change = sys::Dictionary::create({{"status", status == u"1" ? 1 : 0}});
    const bool saved = store.transaction([&]() {
        const qint64 id = smsAccountOf(r)->value("id").toInt();
        if (id > 0)
            return r.data.updateRecord(kSmsAccountKind, id, change);
        change->set(QStringLiteral("leftCount"), 0);
        return r.data.addRecord(kSmsAccountKind, change) > 0;
    });
    if (!saved)
        return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
    return ApiReply::ok();
}

// An order of the payment host's for the messages, priced exactly at the account's price.
ApiReply smsPurchase(const ApiRequest &r)
{
    const qint64 count = r.integer("smsCount");
    if (count < 1 || count > kSmsMaxPurchase)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("购买数量错误"));
    const std::optional<sys::Decimal> price = sys::Decimal::fromString(smsPriceOf(smsAccountOf(r)));
    const std::optional<sys::Decimal> total = price ? price->multiply(count) : std::nullopt;
    if (!total || total->isNegative())
        return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
    const sys::DictionaryPtr profile = r.data.profile();
    const QString orgName = profile ? profile->value("short_name").toString("") : QString("");
    // The checkout shows the order's name as the caption of what is bought.
    const sys::DictionaryPtr order = sys::Dictionary::create({
        {"purchase_name", QStringLiteral("短信充值")},
        {"course_name", QStringLiteral("短信%1条").arg(count)},
        {"need_pay_money", total->toFixed(2)},
        {"teacher_name", orgName},
        {"notice", QStringLiteral("短信充值成功后不予退购")},
        {"product_id", QString("")},
        {"is_xb_pay_course", false},
        {"coin_money", QString("")},
        {"can_fenqi", false},
        {"pos_purchase_id", QString("")},
        {"org_name", orgName},
        {"course_type", QStringLiteral("短信")},
        {"teacher_number", QString::number(r.account ? r.account->userNumber : 0)},
        {"status", 0},
        {kSmsOrderCountKey, count},
    });
    // Ids of a kind are unique across institutions and never given twice, so the purchase id
    // made from it is too.
    QString purchaseId;
    const qint64 id = r.data.addRecord(
        kSmsPayOrderKind, order, [&purchaseId](qint64 id, const sys::DictionaryPtr &stored) {
            purchaseId = QStringLiteral("SMS%1").arg(id, 8, 10, QLatin1Char('0'));
            stored->set(QStringLiteral("purchase_id"), purchaseId);
        });
    if (id <= 0)
        return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
    return ApiReply::ok(sys::Dictionary::create({{"purchaseId", purchaseId}}));
}

}  // namespace

void registerSmsServiceRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/message/records.do"), A::SignedIn,
        [&store](ApiRequest &r) { return smsRecords(store, r); });
    server.route(QStringLiteral("/app/message/switchStatus.do"), A::SignedIn,
        [&store](ApiRequest &r) { return smsSwitch(store, r); });
    server.route(QStringLiteral("/app/message/genPurchase.do"), A::SignedIn,
        [](ApiRequest &r) { return smsPurchase(r); });
}

}  // namespace platformserver
