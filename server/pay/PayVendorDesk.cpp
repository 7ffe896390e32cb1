/*
 * Issues a payment order's vendor order, answers what the vendor's app needs, and later settles
 * both records from the vendor's result. vendorOrder checks method, periods, order state and
 * amount, stores a pending record and shapes the reply through vendorAnswer. A notice or the
 * command line then ends in decideVendorOrder, which finds that record by its vendor number and
 * moves it and the payment order together. The two sides share just the stored records, so a
 * vendor order must be issued before it can be settled. Writes happen inside store transactions,
 * and refusals leave those as an optional reply.
 */
#include "server/pay/PayVendorDesk.h"

#include "server/core/PlatformServer.h"
#include "server/pay/PayDeskService.h"
#include "server/pay/PayHuabaiDesk.h"
#include "sys/Crypto.h"

#include <QDateTime>

namespace platformserver {

namespace {

const QString kVendorNoKey = QStringLiteral("vendor_no");
const QString kVendorStateKey = QStringLiteral("state");

// The messages are UTF-8 literals holding Chinese text, so they are decoded with fromUtf8; a
// Latin-1 conversion would garble them.
PayReply vendorRefusal(qint64 code, const char *msg)
{
    return PayReply::error(code, QString::fromUtf8(msg));
}

// The text is twice as long as the byte count: 16 bytes give the 32 characters of a vendor number,
// 4 bytes the 8 that end an order number.
QString vendorRandomHex(int bytes)
{
    return QString::fromLatin1(sys::Crypto::randomBytes(bytes).toHex());
}

// What the app hands to the vendor: the fields each vendor model reads.
sys::DictionaryPtr vendorAnswer(const sys::DictionaryPtr &vendor)
{
    const QString method = vendor->value("method").toString();
    const QString vendorNo = vendor->value(kVendorNoKey).toString();
    const QString money = vendor->value("money").toString();
    // "noncestr" and "sign" are drawn anew on each call and are not kept in the vendor order; what
    // ties this answer to the stored record is "prepayid", the number that decideVendorOrder looks
    // up.
    if (method == u"weixinpay") {
        return sys::Dictionary::create({
            {"pay_type", method},
            {"query_weixin",
                sys::Dictionary::create({
                    {"appid", QStringLiteral("wxorbilodesktop")},
                    {"noncestr", vendorRandomHex(8)},
                    {"packageValue", QStringLiteral("Sign=WXPay")},
                    {"partnerid", QStringLiteral("1900000109")},
                    {"prepayid", vendorNo},
                    {"sign", vendorRandomHex(16)},
                    {"timestamp", vendor->value("created")},
                    {"money", money},
                })},
        });
    }
    // "orderNumber" and "orderTime" are the pair that unionReturn expects back, so both must be
    // handed out exactly as they were stored.
    if (method == u"unionpay") {
        return sys::Dictionary::create({
            {"pay_type", method},
            {"query_unionpay", QString()},
            {"query_unionpays",
                sys::Dictionary::create({
                    {"tn", vendorNo},
                    {"orderTime", vendor->value("order_time")},
                    {"orderNumber", vendor->value("order_number")},
                    {"money", money},
                })},
        });
    }
    // Alipay's order string; Huabai adds the number of periods.
    QString query = QStringLiteral("out_trade_no=%1&total_amount=%2&subject=%3")
                        .arg(vendorNo, money, vendor->value("purchase_id").toString());
    // Whatever reaches this point is alipay or huabai, since vendorOrder admits four methods and
    // the other two have returned. A plan of 3 periods appends "&hb_fq_num=3" to the same query.
    if (method == u"huabai")
        query += QStringLiteral("&hb_fq_num=%1").arg(vendor->value("periods").toInt());
    return sys::Dictionary::create({{"pay_type", method}, {"query", query}});
}

// Compares with the institution's own plan records, so an institution without plans offers no
// number of periods and every huabai request there is refused.
bool vendorPeriodsOffered(const InstitutionData &institution, qint64 periods)
{
    for (const sys::DictionaryPtr &plan : institution.recordsAfter(kPayFenqiPlanKind)) {
        if (plan->value("periods").toInt() == periods)
            return true;
    }
    return false;
}

}  // namespace

// Checks run from the method to the amount before anything is written, and the order's paid state
// is tested twice: here on the order passed in, and again on the stored one inside the
// transaction. An order marked failed is not refused, so the payer can try again.
PayReply PayDeskService::vendorOrder(
    PayRequest &request, const sys::DictionaryPtr &order, const QString &method)
{
    static const QStringList vendors = {QStringLiteral("weixinpay"), QStringLiteral("alipay"),
        QStringLiteral("unionpay"), QStringLiteral("huabai")};
    if (!vendors.contains(method))
        return vendorRefusal(kPayCodeMethodUnsupported, "暂不支持该支付方式");
    // A missing or non-numeric value becomes 0, which passes for huabai just when a plan with 0
    // periods exists; the other methods ignore it.
    const qint64 periods = param(request, "periods").toLongLong();
    // Huabai needs both the order's own "can_fenqi" flag and a plan of the institution with
    // exactly these periods.
    if (method == u"huabai"
        && (!order->value("can_fenqi").toBool()
            || !vendorPeriodsOffered(data(_store, request), periods)))
        return vendorRefusal(kPayCodeMethodUnsupported, "暂不支持该支付方式");
    const InstitutionData institution = data(_store, request);
    if (order->value("status").toInt() == kPayOrderPaid)
        return vendorRefusal(kPayCodeOrderPaid, "订单已支付，请勿重复支付");
    // Both amounts are optional because the text may not be readable as money; an unreadable one
    // on either side ends as a mismatch below, not as zero.
    const std::optional<sys::Decimal> price = payAmountOf(order->value("need_pay_money"));
    const std::optional<sys::Decimal> money = payAmountOf(request.params->value("money"));
    // Huabai pays the plan's total to repay: the order's amount and the plan's fee.
    const std::optional<sys::Decimal> due
        = method == u"huabai" && price ? payHuabaiPlanTotal(institution, *price, periods) : price;
    // The amounts are compared as decimals, not as text or floating point. For huabai the client
    // must send the plan's total: if an order of 100.00 had a plan total of 103.00, sending 100.00
    // would be refused.
    if (!due || !money || *due != *money)
        return vendorRefusal(kPayCodeMoneyMismatch, "支付金额与订单金额不符");
    const QString purchaseId = order->value("purchase_id").toString();
    // The order is read again and its vendor order written in one transaction: a payment that
    // raced this one has marked it by now.
    std::optional<PayReply> refusal;
    // Declared outside the transaction because the answer is built from it afterwards.
    sys::DictionaryPtr vendor;
    const bool kept = _store.transaction([&]() {
        const sys::DictionaryPtr current
            = institution.record(kPayOrderKind, order->value("id").toInt());
        if (!current || current->value("status").toInt() == kPayOrderPaid) {
            refusal = vendorRefusal(kPayCodeOrderPaid, "订单已支付，请勿重复支付");
            return false;
        }
        // One vendor order per payment order: a new request replaces the earlier one, whose
        // number then settles nothing.
        const sys::DictionaryPtr earlier
            = institution.recordWhere(kPayVendorOrderKind, "purchase_id", purchaseId);
        // An id of 0 stands for "none yet" and selects addRecord below instead of saveRecord.
        const qint64 id = earlier ? earlier->value("id").toInt() : 0;
        // One clock reading feeds the order number, the order time and "created", so the three
        // agree. The order number is the 14 digits of the time followed by 8 random hex
        // characters, which keeps two orders of the same second apart.
        const QDateTime now = QDateTime::currentDateTime();
        vendor = sys::Dictionary::create({
            {kVendorNoKey, vendorRandomHex(16)},
            {"purchase_id", purchaseId},
            {"method", method},
            {"money", due->toFixed(2)},
            {"periods", method == u"huabai" ? periods : 0},
            {"order_number", now.toString(QStringLiteral("yyyyMMddhhmmss")) + vendorRandomHex(4)},
            {"order_time", now.toString(QStringLiteral("yyyyMMddhhmmss"))},
            {"created", now.toSecsSinceEpoch()},
            {kVendorStateKey, kPayVendorPending},
            {"account_id", request.account->id},
        });
        if (id) {
            // The dictionary was built afresh without an id, and decideVendorOrder later saves the
            // record under the "id" it reads from it.
            vendor->set(QStringLiteral("id"), id);
            return institution.saveRecord(kPayVendorOrderKind, id, vendor);
        }
        const qint64 added = institution.addRecord(kPayVendorOrderKind, vendor);
        vendor->set(QStringLiteral("id"), added);
        return added > 0;
    });
    // Looked at before the transaction's result, because a refusal also makes the transaction
    // return false and would otherwise be reported as a server error.
    if (refusal)
        return *refusal;
    if (!kept)
        return vendorRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    serverLog(QStringLiteral("pay order %1: %2 order issued").arg(purchaseId, method));
    return PayReply::ok(vendorAnswer(vendor));
}

// An unknown number, another vendor's order and a wrong time get the same answer, so the caller
// can't tell which part failed. An empty number is not looked up at all.
PayReply PayDeskService::unionReturn(PayRequest &request)
{
    const QString number = param(request, "orderNumber");
    const sys::DictionaryPtr vendor = number.isEmpty()
        ? nullptr
        : data(_store, request).recordWhere(kPayVendorOrderKind, "order_number", number);
    if (!vendor || vendor->value("method").toString() != u"unionpay"
        || vendor->value("order_time").toString() != param(request, "orderTime"))
        return vendorRefusal(kPayCodeOrderMissing, "订单不存在");
    return PayReply::ok(sys::Dictionary::create({{"state", vendor->value(kVendorStateKey)}}));
}

PayReply PayDeskService::vendorNotify(PayRequest &request)
{
    // Anything but the two exact words is refused before the lookup; otherwise a missing or
    // misspelt result would count as a failure and mark the order failed.
    const QString result = param(request, "result");
    if (result != u"paid" && result != u"failed")
        return vendorRefusal(kPayCodeMethodUnsupported, "暂不支持该支付方式");
    return decideVendorOrder(param(request, "vendor_no"), result == u"paid");
}

// Serves both vendorNotify and the command line. A vendor order is decided once: it must still be
// pending, so a repeated notice gets "not found" and can't turn a paid order into a failed one.
PayReply PayDeskService::decideVendorOrder(const QString &vendorNo, bool paid)
{
    // The vendor order's answer and the payment order's state are read and written in one
    // transaction: a payment beside it (of this host or of the command line) sees both or
    // neither, and a crash between the two writes leaves neither.
    std::optional<PayReply> refusal;
    // Non-null once the checks below are passed, because the return that comes before it is set
    // also fills in the refusal.
    sys::DictionaryPtr vendor;
    const bool kept = _store.transaction([&]() {
        // Searched across institutions, as the vendor number is all the caller gives; the record
        // found names the institution that the rest of the work uses.
        const std::optional<InstitutionRecord> found = vendorNo.isEmpty()
            ? std::nullopt
            : _store.anyRecordWhere(kPayVendorOrderKind, kVendorNoKey, vendorNo);
        if (!found || found->data->value(kVendorStateKey).toInt() != kPayVendorPending) {
            refusal = vendorRefusal(kPayCodeOrderMissing, "订单不存在");
            return false;
        }
        const InstitutionData institution = _store.of(found->institution);
        // Changes are made on copies and reach the store through saveRecord.
        vendor = found->data->mutableCopy();
        const sys::DictionaryPtr stored = institution.recordWhere(
            kPayOrderKind, "purchase_id", vendor->value("purchase_id").toString());
        if (!stored) {
            refusal = vendorRefusal(kPayCodeOrderMissing, "订单不存在");
            return false;
        }
        // Paid another way meanwhile: the vendor's payment is refused (a vendor would refund
        // it), and that refusal is kept.
        if (stored->value("status").toInt() == kPayOrderPaid) {
            vendor->set(kVendorStateKey, kPayVendorFailed);
            refusal = vendorRefusal(kPayCodeOrderPaid, "订单已支付，请勿重复支付");
            return institution.saveRecord(kPayVendorOrderKind, vendor->value("id").toInt(), vendor);
        }
        const sys::DictionaryPtr order = stored->mutableCopy();
        vendor->set(kVendorStateKey, paid ? kPayVendorPaid : kPayVendorFailed);
        order->set(QStringLiteral("status"), paid ? kPayOrderPaid : kPayOrderFailed);
        // The payer's method and account are written for a successful payment alone, so a failed
        // attempt does not name a payer.
        if (paid) {
            order->set(QStringLiteral("paid_by"), vendor->value("method"));
            order->set(QStringLiteral("paid_by_account"), vendor->value("account_id"));
        }
        return institution.saveRecord(kPayVendorOrderKind, vendor->value("id").toInt(), vendor)
            && institution.saveRecord(kPayOrderKind, order->value("id").toInt(), order);
    });
    // A refusal can come with a committed transaction, so it has to be tested first; a true result
    // alone does not mean that the payment was taken.
    if (refusal)
        return *refusal;
    if (!kept)
        return vendorRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    serverLog(QStringLiteral("pay order %1 %2 by %3")
                  .arg(vendor->value("purchase_id").toString(),
                      QLatin1String(paid ? "paid" : "failed"), vendor->value("method").toString()));
    return PayReply::ok(sys::Dictionary::create({{"state", vendor->value(kVendorStateKey)}}));
}

// Finds the vendor number here and leaves the pending check to decideVendorOrder, which looks the
// number up again inside its transaction. If that number has been replaced in between, the call
// fails with "not found". `error` is written without a null check, so callers must pass a valid
// pointer.
std::optional<QString> decidePendingVendorOrder(
    Store &store, const QString &purchaseId, bool paid, QString *error)
{
    const std::optional<InstitutionRecord> found = purchaseId.isEmpty()
        ? std::nullopt
        : store.anyRecordWhere(kPayVendorOrderKind, "purchase_id", purchaseId);
    if (!found) {
        *error = QStringLiteral("no vendor order for %1").arg(purchaseId);
        return std::nullopt;
    }
    PayDeskService desk(store);
    const PayReply reply
        = desk.decideVendorOrder(found->data->value(kVendorNoKey).toString(), paid);
    // The refusal text meant for the API client is passed on as the command line's reason.
    if (reply.code != kPayCodeOk) {
        *error = reply.msg;
        return std::nullopt;
    }
    return payOrderStateLine(store, purchaseId);
}

}  // namespace platformserver
