/*
 * Serves the payment API's order, card and wallet requests by binding a table of paths to one
 * shared service. A handler looks its order up by purchase id within the institution of the
 * request's account, then describes it, passes it to a vendor or pays it from the wallet. Wallet
 * payments end in settle, which reads the order again, takes the money and marks the order paid
 * within one store transaction. Failures travel back as replies with a code and a message, and a
 * handler stops at the first one it meets.
 */
#include "server/pay/PayDesk.h"
#include "server/pay/PayWebPages.h"

#include "server/core/PlatformServer.h"
#include "server/pay/PayDeskService.h"
#include "server/pay/PayPosDesk.h"
#include "server/pay/PayVendorDesk.h"

#include <memory>

namespace platformserver {

namespace {

// An order is known by two ids: requests look it up by this one, while settle reads and saves it
// by the record's own "id".
const QString kPayOrderIdKey = QStringLiteral("purchase_id");
const QString kPayOrderStatusKey = QStringLiteral("status");
// Compared as an amount through payAmountOf, never as raw text.
const QString kPayOrderMoneyKey = QStringLiteral("need_pay_money");
const QString kPayOrderWayKey = QStringLiteral("paid_by");

// The messages are UTF-8 literals in Chinese, so they must be decoded with fromUtf8; the Latin-1
// conversion used for keys would garble them.
PayReply payRefusal(qint64 code, const char *msg)
{
    return PayReply::error(code, QString::fromUtf8(msg));
}

// What the app reads of an order.
sys::DictionaryPtr payOrderAnswer(const sys::DictionaryPtr &order)
{
    // Works from a fixed list, so a field newly stored with an order reaches the app only after it
    // is named here.
    auto out = sys::Dictionary::create();
    for (const char *key : {"purchase_id", "purchase_name", "course_name", "need_pay_money",
             "teacher_name", "notice", "product_id", "is_xb_pay_course", "coin_money"}) {
        // A field the order lacks is left out of the answer instead of being sent as null.
        const sys::Value value = order->value(QString::fromLatin1(key));
        if (!value.isNil())
            out->set(QString::fromLatin1(key), value);
    }
    return out;
}

// What the app reads of a saved card: its masked number and flags, nothing of its holder.
sys::DictionaryPtr payCardAnswer(const sys::DictionaryPtr &card)
{
    auto out = sys::Dictionary::create();
    for (const char *key :
        {"card_id", "card_no", "card_name", "card_type", "owner_mobile", "card_exp", "unique_id",
            "pay_day", "pay_each", "pay_flag", "use_passwd", "icon_url", "title"}) {
        const sys::Value value = card->value(QString::fromLatin1(key));
        if (!value.isNil())
            out->set(QString::fromLatin1(key), value);
    }
    return out;
}

// The icon is given as a bare file name: "card" becomes orbilo-base:/images/pay/card.png. A cardId
// of 0 marks a way of paying that is not tied to a saved card.
sys::DictionaryPtr payMethodEntry(const char *action, const QString &name, const char *icon,
    qint64 cardId = 0, bool recommend = false)
{
    return sys::Dictionary::create({
        {"action", action},
        {"name", name},
        {"icon", QStringLiteral("orbilo-base:/images/pay/%1.png").arg(QLatin1String(icon))},
        {"id", cardId},
        {"recommend", recommend},
    });
}

sys::DictionaryPtr payMethodGroup(
    const QString &title, const QString &help, const sys::ArrayPtr &list)
{
    return sys::Dictionary::create({
        {"title", title},
        {"close", false},
        {"help",
            sys::Dictionary::create({{"title", QStringLiteral("支付说明")}, {"content", help}})},
        {"list", list},
    });
}

}  // namespace

// Brings text from a request and numbers from a record to one decimal type, so that " 12.50 " is
// trimmed and read as an amount. The result may be empty, and callers must treat that as an
// unusable amount, not as zero.
std::optional<sys::Decimal> payAmountOf(const sys::Value &value)
{
    if (value.isString())
        return sys::Decimal::fromString(value.toString().trimmed());
    return sys::Decimal::fromValue(value);
}

// Only registers routes on the host, among them those of the web pages and the POS desk; main
// calls it before it starts the host.
void installPayDesk(PayHost &host, Store &store, CodeGuard *codes)
{
    using Member = PayReply (PayDeskService::*)(PayRequest &);
    // A new handler needs just a line here, provided it has the Member signature, since all of
    // them are called through the same kind of pointer.
    const std::pair<const char *, Member> routes[] = {
        {"order/orderInfo", &PayDeskService::orderInfo},
        {"order/getPurchase", &PayDeskService::orderStatus},
        {"order/studyCoin", &PayDeskService::studyCoin},
        {"pay/bankPay", &PayDeskService::bankPay},
        {"pay/bankPayVerify", &PayDeskService::bankPayVerify},
        {"pay/keyPay", &PayDeskService::keyPay},
        {"pay/fastPay", &PayDeskService::fastPay},
        {"pay/fastPayVerify", &PayDeskService::fastPayVerify},
        {"pay/thirdPay", &PayDeskService::thirdPay},
        {"pay/posPay", &PayDeskService::posPay},
        {"pay/cardInfo", &PayDeskService::cardInfo},
        {"pay/suggestBank", &PayDeskService::suggestBank},
        {"pay/supportBankList", &PayDeskService::supportBankList},
        {"pay/setPayPassword", &PayDeskService::setPayPassword},
        {"auth/sendMobileVerify", &PayDeskService::sendMobileVerify},
        {"auth/mobileVerify", &PayDeskService::mobileVerify},
        {"system/notice", &PayDeskService::systemNotice},
        {"pay/unionReturn", &PayDeskService::unionReturn},
        {"pay/iosPayPurchaseReturn", &PayDeskService::iosPayPurchaseReturn},
    };
    // Each route holds the service, so it lives as long as the host's routes.
    const auto self = std::make_shared<PayDeskService>(store, &host, codes);
    // The lambda copies member by an init capture because a structured binding cannot be captured
    // by its plain name before C++20.
    for (const auto &[path, member] : routes) {
        host.route(QString::fromLatin1(path), [self, member = member](PayRequest &request) {
            return (self.get()->*member)(request);
        });
    }
    host.route(
        kPayVendorNotifyPath, [self](PayRequest &request) { return self->vendorNotify(request); },
        false);
    installPayWebPages(host);
    installPayPosDesk(host, store);
}

// Callers test the result for being empty instead of asking whether the key was sent.
QString PayDeskService::param(const PayRequest &request, const char *key)
{
    return request.params->value(QString::fromLatin1(key)).toString();
}

// The institution comes from the account and not from a parameter, which keeps a purchase id or
// card id of another institution from being found.
InstitutionData PayDeskService::data(Store &store, const PayRequest &request)
{
    return store.of(request.account->institution);
}

sys::DictionaryPtr PayDeskService::orderOf(const PayRequest &request)
{
    const QString purchaseId = param(request, "purchase_id");
    // An empty id ends here, before the lookup, so it can never match a record whose purchase id
    // is empty.
    return purchaseId.isEmpty()
        ? nullptr
        : data(_store, request).recordWhere(kPayOrderKind, kPayOrderIdKey, purchaseId);
}

sys::DictionaryPtr PayDeskService::savedCardOf(const PayRequest &request)
{
    const QString uniqueId = param(request, "unique_id");
    // As in orderOf, an empty id gives null without a lookup, and the search stays within the
    // account's institution.
    return uniqueId.isEmpty()
        ? nullptr
        : data(_store, request).recordWhere(kPayCardKind, QStringLiteral("unique_id"), uniqueId);
}

// Gathers what the app needs to offer ways of paying: the order, the saved cards, two groups of
// methods, the balance and the wallet's settings. It changes nothing.
PayReply PayDeskService::orderInfo(PayRequest &request)
{
    const InstitutionData institution = data(_store, request);
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payRefusal(kPayCodeOrderMissing, "订单不存在");
    const Wallet wallet(institution);
    const sys::DictionaryPtr purse = wallet.record();
    const std::optional<sys::Decimal> price = payAmountOf(order->value(kPayOrderMoneyKey));
    const std::optional<sys::Decimal> balance = wallet.held(Wallet::Purse::Balance);
    // The holder's name and ID number are for the owner and the wallet right only.
    const bool holderShown = mayManageWallet(*request.account);

    auto cards = sys::Array::create();
    auto master = sys::Array::create();
    // Every card goes into two lists: its details into cards and a method entry into master. The
    // recommend flag is master->isEmpty() taken before the append, so with cards A and B only A is
    // recommended, and without cards no entry is.
    for (const sys::DictionaryPtr &card : institution.recordsAfter(kPayCardKind)) {
        cards->append(payCardAnswer(card));
        master->append(payMethodEntry("bankpay", card->value("title").toString(), "card",
            card->value("card_id").toInt(), master->isEmpty()));
    }
    master->append(payMethodEntry("addandpay", QStringLiteral("添加银行卡支付"), "add-card"));
    master->append(payMethodEntry("alipay", QStringLiteral("支付宝支付"), "alipay"));
    master->append(payMethodEntry("weixinpay", QStringLiteral("微信支付"), "weixin"));
    // Instalments need both sides to agree: the order must allow them and the app must send
    // exactly "1".
    if (order->value("can_fenqi").toBool() && param(request, "can_show_fenqi") == u"1")
        master->append(payMethodEntry("huabai", QStringLiteral("花呗分期"), "huabai"));
    auto other = sys::Array::create();
    other->append(payMethodEntry("unionpay", QStringLiteral("银联支付"), "unionpay"));
    other->append(payMethodEntry("pospay", QStringLiteral("POS机刷卡"), "pos"));

    // The balance can be used when it covers the price in full: 100.00 pays an order of 100.00,
    // 99.99 does not. If either amount is unreadable it cannot be used, though an unreadable
    // balance is still shown as 0.00. Holder fields that may not be shown are sent as empty text,
    // so user_info keeps its shape.
    return PayReply::ok(sys::Dictionary::create({
        {"order", payOrderAnswer(order)},
        {"bank_list", cards},
        {"master",
            payMethodGroup(QStringLiteral("推荐支付方式"),
                QStringLiteral("银行卡支付由银行处理，支付成功后即时到账。"), master)},
        {"other",
            payMethodGroup(QStringLiteral("其他支付方式"),
                QStringLiteral("POS机刷卡请在机构前台完成。"), other)},
        {"balance",
            sys::Dictionary::create({
                {"title",
                    QStringLiteral("余额支付（可用余额¥%1）")
                        .arg(balance.value_or(sys::Decimal()).toFixed(2))},
                {"icon", "orbilo-base:/images/pay/balance.png"},
                {"close", false},
                {"can_use_balance", price && balance && *balance >= *price},
                {"help", QStringLiteral("余额支付需要输入支付密码")},
            })},
        {"additional",
            sys::Dictionary::create({
                {"agreement_web_url", "orbilo-base:/web/pay-agreement.html"},
                {"pay_key_web_url", "orbilo-base:/web/pay-key.html"},
                {"user_info",
                    sys::Dictionary::create({
                        {"name", holderShown ? purse->value("holder_name") : sys::Value("")},
                        {"owner_id", holderShown ? purse->value("holder_id_no") : sys::Value("")},
                    })},
                {"has_pay_password", hasPayPassword(request)},
                {"need_pay_passwd", true},
                {"coin_balance", walletMoneyText(wallet.held(Wallet::Purse::Coins))},
            })},
    }));
}

PayReply PayDeskService::orderStatus(PayRequest &request)
{
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payRefusal(kPayCodeOrderMissing, "订单不存在");
    const qint64 status = order->value(kPayOrderStatusKey).toInt();
    // The app gets one of three states; any stored status other than paid or failed is reported as
    // unpaid.
    return PayReply::ok(sys::Dictionary::create({{"status",
        status == kPayOrderPaid || status == kPayOrderFailed ? status : kPayOrderUnpaid}}));
}

PayReply PayDeskService::studyCoin(PayRequest &request)
{
    auto list = sys::Array::create();
    // The coin products belong to the platform's own data, so the list is the same for every
    // institution and the request is not consulted.
    for (const sys::DictionaryPtr &product : _store.platform().recordsAfter(kPayCoinProductKind)) {
        list->append(sys::Dictionary::create({
            {"product_id", product->value("product_id")},
            {"pay_money", product->value("pay_money")},
            {"coin_money", product->value("coin_money")},
            {"is_hover", product->value("is_hover").toBool()},
        }));
    }
    (void)request;
    return PayReply::ok(sys::Dictionary::create({
        {"list", list},
        {"info", QStringLiteral("1元可购买1学币，学币可用于支付平台课程")},
    }));
}

// The found order supplies the record id and, for the log, its purchase id; all checks use the
// copy read inside the transaction. The charge callback runs last, after those checks, and may be
// empty when there is no further money to move.
PayReply PayDeskService::settle(const PayRequest &request, const sys::DictionaryPtr &found,
    const std::optional<sys::Decimal> &money, const QString &way, const Charge &charge)
{
    const InstitutionData institution = data(_store, request);
    // Lives outside the transaction so that a refusal with its own message can be told from a
    // failure to store, as both make the transaction return false.
    std::optional<PayReply> refusal;
    // Read again inside the transaction: a payment that raced this one has marked it by now;
    // the money taken and the order marked paid are kept together or not at all.
    const bool kept = _store.transaction([&]() {
        const sys::DictionaryPtr order
            = institution.record(kPayOrderKind, found->value("id").toInt());
        // The order of the checks matters: a repeated payment is told that the order is paid even
        // if its amount is wrong too. The amount is not compared for coinpay, whose cost is
        // coin_money and not the price. An order marked failed is not refused, so it can be paid
        // again.
        if (!order)
            refusal = payRefusal(kPayCodeOrderMissing, "订单不存在");
        else if (order->value(kPayOrderStatusKey).toInt() == kPayOrderPaid)
            refusal = payRefusal(kPayCodeOrderPaid, "订单已支付，请勿重复支付");
        else if (const std::optional<sys::Decimal> price
                 = payAmountOf(order->value(kPayOrderMoneyKey));
                 way != u"coinpay" && (!price || !money || *price != *money))
            refusal = payRefusal(kPayCodeMoneyMismatch, "支付金额与订单金额不符");
        else if (charge)
            refusal = charge(order);
        // Leaving with false after a refusal keeps the order unmarked.
        if (refusal)
            return false;
        // The changes go to a copy, and saveRecord is what puts them in the store.
        const sys::DictionaryPtr paid = order->mutableCopy();
        paid->set(kPayOrderStatusKey, kPayOrderPaid);
        paid->set(kPayOrderWayKey, way);
        paid->set(QStringLiteral("paid_by_account"), request.account->id);
        return institution.saveRecord(kPayOrderKind, paid->value("id").toInt(), paid);
    });
    if (refusal)
        return *refusal;
    if (!kept)
        return payRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    serverLog(QStringLiteral("pay order %1 paid by %2")
                  .arg(found->value(kPayOrderIdKey).toString(), way));
    return PayReply::ok(sys::Dictionary::create({{"pay_type", way}}));
}

PayReply PayDeskService::thirdPay(PayRequest &request)
{
    const QString method = param(request, "pay_method");
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payRefusal(kPayCodeOrderMissing, "订单不存在");
    // Anything but the two wallet methods, an empty method included, goes to vendorOrder, before
    // the password check below.
    if (method != u"balancepay" && method != u"coinpay")
        return vendorOrder(request, order, method);
    const bool coins = method == u"coinpay";
    if (coins && !order->value("is_xb_pay_course").toBool())
        return payRefusal(kPayCodeMethodUnsupported, "暂不支持该支付方式");
    // The password is checked before the transaction opens, so a wrong one never reaches the order
    // or the wallet.
    if (const auto refused = refusalOfPassword(request, param(request, "pay_password")))
        return *refused;
    // The amount sent by the app serves only for settle's comparison with the price. Capturing
    // request by reference is fine because settle runs the callback before it returns.
    return settle(request, order, payAmountOf(request.params->value("money")), method,
        [this, &request, coins](const sys::DictionaryPtr &current) -> std::optional<PayReply> {
            // The cost is read from the order as it stands in the transaction. With need_pay_money
            // 100 and coin_money 80, balancepay takes 100 from the balance and coinpay takes 80
            // from the coins.
            const std::optional<sys::Decimal> cost
                = payAmountOf(current->value(coins ? "coin_money" : "need_pay_money"));
            // A negative cost is refused before it reaches the wallet; a cost of zero goes
            // through.
            if (!cost || cost->isNegative())
                return payRefusal(kPayCodeMoneyMismatch, "支付金额与订单金额不符");
            const LedgerEntry entry{coins ? QStringLiteral("23") : QStringLiteral("22"),
                coins ? QStringLiteral("学币支付") : QStringLiteral("余额支付"),
                coins ? QStringLiteral("coinpay") : QStringLiteral("balancepay"),
                current->value("purchase_name").toString(), QStringLiteral("已支付"),
                current->value(kPayOrderIdKey).toString(), request.account->id};
            switch (
                Wallet(data(_store, request))
                    .take(coins ? Wallet::Purse::Coins : Wallet::Purse::Balance, *cost, entry)) {
            case Wallet::Result::Done:
                // No refusal means the money is taken, and settle goes on to mark the order paid.
                return std::nullopt;
            case Wallet::Result::Short:
                return coins ? payRefusal(kPayCodeCoinShort, "学币不足")
                             : payRefusal(kPayCodeBalanceShort, "余额不足");
            case Wallet::Result::Failed:
                break;
            }
            return payRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
        });
}

// Takes no money and leaves the order as it is: it hands out what the terminal needs. The answer's
// purchase_id is the order's pos_purchase_id, not the id the app asked with.
PayReply PayDeskService::posPay(PayRequest &request)
{
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payRefusal(kPayCodeOrderMissing, "订单不存在");
    if (order->value(kPayOrderStatusKey).toInt() == kPayOrderPaid)
        return payRefusal(kPayCodeOrderPaid, "订单已支付，请勿重复支付");
    // The terminal's order number; a seeded order whose terminal has none answers it empty.
    return PayReply::ok(sys::Dictionary::create({
        {"purchase_id", order->value("pos_purchase_id").toString()},
        {"org_name", order->value("org_name").toString()},
        {"course_type", order->value("course_type").toString()},
        {"teacher_number", order->value("teacher_number").toString()},
    }));
}

// Looks through all institutions, since the command line has no account to narrow the search. An
// unpaid order reads like "P1 unpaid 100", a paid one like "P1 paid 100 balancepay".
std::optional<QString> payOrderStateLine(Store &store, const QString &purchaseId)
{
    const std::optional<InstitutionRecord> found
        = store.anyRecordWhere(kPayOrderKind, kPayOrderIdKey, purchaseId);
    if (!found || purchaseId.isEmpty())
        return std::nullopt;
    const sys::DictionaryPtr &order = found->data;
    const qint64 status = order->value(kPayOrderStatusKey).toInt();
    const char *state = status == kPayOrderPaid ? "paid"
        : status == kPayOrderFailed             ? "failed"
                                                : "unpaid";
    QString line
        = QStringLiteral("%1 %2 %3")
              .arg(purchaseId, QLatin1String(state), order->value(kPayOrderMoneyKey).toString());
    if (status == kPayOrderPaid)
        line += u' ' + order->value(kPayOrderWayKey).toString();
    return line;
}

}  // namespace platformserver
