// The institution's SMS account: the balance with the notice switch, the notice and the price of
// one message, its history page by page ("app/message/records.do"), the switch
// ("app/message/switchStatus.do") and the purchase of messages ("app/message/genPurchase.do"),
// which is an order of the payment host's: once the host has marked it paid, the next read of
// the account adds its messages to the balance and a history entry, once.
#include "server/core/PlatformServer.h"

#include "sys/Decimal.h"

#include <QDateTime>

#include <mutex>

namespace platformserver {

namespace {

const QString kSmsAccountKind = QStringLiteral("sms_accounts");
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

// Crediting reads the balance and writes it back; two reads at once must not add an order twice.
std::mutex &smsAccountMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The stored account, or a new one (not yet stored) while the institution has none.
sys::DictionaryPtr smsAccountOf(const ApiRequest &r)
{
    const std::vector<sys::DictionaryPtr> accounts = r.data.recordsAfter(kSmsAccountKind);
    if (!accounts.empty())
        return accounts.front()->mutableCopy();
    return sys::Dictionary::create({{"leftCount", 0}, {"status", 0}, {"message", QString("")},
        {"smsValue", kSmsDefaultPrice}});
}

bool saveSmsAccount(const ApiRequest &r, const sys::DictionaryPtr &account)
{
    const qint64 id = account->value("id").toInt();
    return id > 0 ? r.data.saveRecord(kSmsAccountKind, id, account)
                  : r.data.addRecord(kSmsAccountKind, account) > 0;
}

QString smsPriceOf(const sys::DictionaryPtr &account)
{
    const QString price = account->value("smsValue").toString();
    return price.isEmpty() ? kSmsDefaultPrice : price;
}

// Adds the messages of every paid, not yet credited order to the balance, each with its
// history entry; answers the account as it stands afterwards.
sys::DictionaryPtr creditPaidSmsOrders(const ApiRequest &r)
{
    std::lock_guard lock(smsAccountMutex());
    sys::DictionaryPtr account = smsAccountOf(r);
    for (const sys::DictionaryPtr &stored : r.data.recordsAfter(kSmsPayOrderKind)) {
        const qint64 count = stored->value(kSmsOrderCountKey).toInt();
        if (count <= 0 || stored->value("status").toInt() != kSmsPaidOrder
            || stored->value(kSmsOrderCreditedKey).toBool())
            continue;
        const sys::DictionaryPtr order = stored->mutableCopy();
        order->set(kSmsOrderCreditedKey, true);
        if (!r.data.saveRecord(kSmsPayOrderKind, order->value("id").toInt(), order))
            continue;
        account->set(QStringLiteral("leftCount"), account->value("leftCount").toInt() + count);
        saveSmsAccount(r, account);
        account = smsAccountOf(r);
        r.data.addRecord(kSmsRecordKind,
            sys::Dictionary::create({
                {"opType", kSmsTypeAdded},
                {"opCount", count},
                {"opInfo", QStringLiteral("购买短信%1条").arg(count)},
                {"status", 1},
                {"succCount", 0},
                {"failCount", 0},
                {"referId", order->value("id")},
                {"createTime",
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            }));
        serverLog(QStringLiteral("sms order %1 credited %2 messages")
                      .arg(order->value("purchase_id").toString())
                      .arg(count));
    }
    return account;
}

ApiReply smsRecords(const ApiRequest &r)
{
    const qint64 page = r.page("page");
    const sys::DictionaryPtr account = creditPaidSmsOrders(r);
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

ApiReply smsSwitch(const ApiRequest &r)
{
    const QString status = r.text("status");
    if (status != u"0" && status != u"1")
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    std::lock_guard lock(smsAccountMutex());
    const sys::DictionaryPtr account = smsAccountOf(r);
    account->set(QStringLiteral("status"), status == u"1" ? 1 : 0);
    if (!saveSmsAccount(r, account))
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
    const QString name = QStringLiteral("短信充值 %1条").arg(count);
    const sys::DictionaryPtr order = sys::Dictionary::create({
        {"purchase_name", name},
        {"course_name", name},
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
    const qint64 id = r.data.addRecord(kSmsPayOrderKind, order);
    // Ids of a kind are unique across institutions, so the purchase id is too.
    const QString purchaseId = QStringLiteral("SMS%1").arg(id, 8, 10, QLatin1Char('0'));
    // The stored document keeps its id, which the payment host saves it back by.
    order->set(QStringLiteral("id"), id);
    order->set(QStringLiteral("purchase_id"), purchaseId);
    if (id <= 0 || !r.data.saveRecord(kSmsPayOrderKind, id, order))
        return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
    return ApiReply::ok(sys::Dictionary::create({{"purchaseId", purchaseId}}));
}

}  // namespace

void registerSmsServiceRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/message/records.do"), A::SignedIn,
        [](ApiRequest &r) { return smsRecords(r); });
    server.route(QStringLiteral("/app/message/switchStatus.do"), A::SignedIn,
        [](ApiRequest &r) { return smsSwitch(r); });
    server.route(QStringLiteral("/app/message/genPurchase.do"), A::SignedIn,
        [](ApiRequest &r) { return smsPurchase(r); });
}

}  // namespace platformserver
