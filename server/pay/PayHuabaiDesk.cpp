/*
 * Works out what an order costs when repaid in instalments, from the plans stored for its
 * institution. The route handler huabaiOffer() finds the order and turns each plan into an entry
 * through huabaiPlan(). payHuabaiPlanTotal() goes through the same calculation, so the total it
 * gives to other code matches the one in the offer.
 */
#include "server/pay/PayHuabaiDesk.h"

#include "server/pay/PayDesk.h"
#include "server/pay/PayDeskService.h"
#include "server/pay/PayHost.h"

namespace platformserver {

namespace {

// Money as the offer shows it: two decimals.
std::optional<sys::Decimal> huabaiCents(const std::optional<sys::Decimal> &value)
{
    // Rounds by way of the two-decimal text. An absent value stays absent, so a failed calculation
    // passes through to the caller's check.
    return value ? sys::Decimal::fromString(value->toFixed(2)) : std::nullopt;
}

// One plan of an order of `amount`: the fee of the whole plan, the total to repay and the
// amounts per period, each to the cent.
sys::DictionaryPtr huabaiPlan(const sys::Decimal &amount, qint64 periods, const sys::Decimal &rate)
{
    // The fee is rounded before it is added, so the total is exactly the amount plus the fee
    // shown. For 100.00 at a rate of 0.075 over 3 periods the fee is 7.50, the total 107.50, and
    // each period 2.50 of fee and 35.83 to repay. The period amounts are rounded on their own, so
    // three times 35.83 is 107.49; the total is the figure that counts.
    const std::optional<sys::Decimal> fee = huabaiCents(amount.multiply(rate));
    const std::optional<sys::Decimal> total = fee ? amount.add(*fee) : std::nullopt;
    const std::optional<sys::Decimal> count = sys::Decimal::fromInteger(periods);
    // Checked before the divisions below, so a period count of zero never becomes a divisor.
    if (!fee || !total || !count || periods <= 0)
        return nullptr;
    const std::optional<sys::Decimal> perFee = huabaiCents(fee->divide(*count));
    const std::optional<sys::Decimal> perRepay = huabaiCents(total->divide(*count));
    if (!perFee || !perRepay)
        return nullptr;
    return sys::Dictionary::create({
        {"every_period_fee", perFee->toFixed(2)},
        {"every_periods_repayment", perRepay->toFixed(2)},
        {"fenqi_need_all_money", total->toFixed(2)},
        {"fenqi_total_money", total->toFixed(2)},
        {"total_fee", fee->toFixed(2)},
        {"fenqi_need_all_rate_fee", fee->toFixed(2)},
        {"periods", periods},
    });
}

PayReply huabaiOffer(Store &store, PayRequest &request)
{
    const QString purchaseId = PayDeskService::param(request, "purchase_id");
    const sys::DictionaryPtr order = purchaseId.isEmpty()
        ? nullptr
        : PayDeskService::data(store, request)
              .recordWhere(kPayOrderKind, QStringLiteral("purchase_id"), purchaseId);
    if (!order)
        return PayReply::error(kPayCodeOrderMissing, QStringLiteral("订单不存在"));
    const std::optional<sys::Decimal> amount = payAmountOf(order->value("need_pay_money"));
    const bool unpaid = order->value("status").toInt() == kPayOrderUnpaid;
    auto plans = sys::Array::create();
    // A paid order, an unreadable amount or an order not open to instalments leaves the list
    // empty. That is still a successful answer, with "can_use_fenqi" false and a message.
    if (amount && unpaid && order->value("can_fenqi").toBool()) {
        for (const sys::DictionaryPtr &plan :
            PayDeskService::data(store, request).recordsAfter(kPayFenqiPlanKind)) {
            const std::optional<sys::Decimal> rate = payAmountOf(plan->value("rate"));
            // A plan that cannot be computed is left out without spoiling the others.
            if (sys::DictionaryPtr entry
                = rate ? huabaiPlan(*amount, plan->value("periods").toInt(), *rate) : nullptr)
                plans->append(entry);
        }
    }
    const bool canFq = !plans->isEmpty();
    auto offer = sys::Dictionary::create({
        {"can_use_fenqi", canFq},
        {"course_name", order->value("course_name").toString()},
        {"plat_fee", QStringLiteral("0.00")},
        {"purchase_id", purchaseId},
        {"purchase_money", amount ? amount->toFixed(2) : QString()},
        {"fenqi_detail", plans},
        {"fenqi_message",
            canFq ? QString() : QStringLiteral("该订单暂不支持花呗分期，请选择其他支付方式")},
    });
    // The first plan is the one offered first.
    if (canFq) {
        const sys::DictionaryPtr first = plans->at(0).dictionary();
        offer->set(QStringLiteral("chosed_fenqi_type"), first);
        offer->set(QStringLiteral("fenqi_total_money"), first->value("fenqi_total_money"));
    }
    return PayReply::ok(offer);
}

}  // namespace

// Looks only at the plans, not at the order's status or its "can_fenqi", so the caller has to
// check those.
std::optional<sys::Decimal> payHuabaiPlanTotal(
    const InstitutionData &institution, const sys::Decimal &amount, qint64 periods)
{
    for (const sys::DictionaryPtr &plan : institution.recordsAfter(kPayFenqiPlanKind)) {
        const std::optional<sys::Decimal> rate = payAmountOf(plan->value("rate"));
        if (plan->value("periods").toInt() != periods || !rate)
            continue;
        // When several plans have the same number of periods, the first that can be computed
        // decides.
        if (const sys::DictionaryPtr entry = huabaiPlan(amount, periods, *rate))
            return sys::Decimal::fromString(entry->value("fenqi_total_money").toString());
    }
    return std::nullopt;
}

void installPayHuabaiDesk(PayHost &host, Store &store)
{
    // Registered with the default pay token check. The handler keeps a reference to the store,
    // which must outlive the host.
    host.route(QStringLiteral("order/fqOrderInfo"),
        [&store](PayRequest &request) { return huabaiOffer(store, request); });
}

}  // namespace platformserver
