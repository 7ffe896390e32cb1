// The vendor apps' orders on the local payment host: issued for each vendor, superseded by the
// next but never forgotten, the vendor's notice that settles or fails one, the UnionPay return,
// and their refusals.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayVendorDesk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace paytest;
using namespace platformserver;

namespace {

const QString kVendorOrderId = QStringLiteral("P2026120001");  // 12.50, instalments allowed
const QString kVendorPlainOrderId = QStringLiteral("P2026120003");  // 3600.00, no instalments

class VendorOrderTest : public PayServerTest {
protected:
    struct Issued {
        sys::ModelPtr model;
        std::optional<ZQPError> error;
    };

    Issued issue(const QString &orderId, const char *money, const char *method, qint64 periods = 0)
    {
        Issued out;
        bool done = false;
        ZQPPayWrapper::thirdPayByOrderId(orderId, QString::fromLatin1(money),
            QString::fromLatin1(method), periods, [&](const auto &model, const auto &error) {
                out = {model, error};
                done = true;
            });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        return out;
    }

    // The vendor order number the vendor app would be handed.
    static QString vendorNo(const sys::ModelPtr &model)
    {
        if (const auto wx = std::dynamic_pointer_cast<ZQPVendorPayWXModel>(model))
            return wx->prepayid;
        if (const auto up = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(model))
            return up->tn;
        QString query;
        if (const auto ali = std::dynamic_pointer_cast<ZQPVendorPayAliModel>(model))
            query = ali->query;
        if (const auto huabai = std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(model))
            query = huabai->query;
        return QUrlQuery(query).queryItemValue(QStringLiteral("out_trade_no"));
    }

    PayOutcome send(const QString &path, const sys::DictionaryPtr &params)
    {
        PayOutcome outcome;
        post(url(path), params, &outcome);
        EXPECT_TRUE(wait(outcome));
        return outcome;
    }

    PayOutcome notify(const QString &vendorNo, const char *result)
    {
        return send(kPayVendorNotifyPath,
            sys::Dictionary::create({{"vendor_no", vendorNo}, {"result", result}}));
    }

    qint64 state(const QString &orderId)
    {
        qint64 status = -1;
        ZQPPayWrapper::getOrderPayStatusWithOrderId(
            orderId, [&status](qint64 s, const auto &) { status = s; });
        EXPECT_TRUE(testsupport::waitUntil([&status] { return status >= 0; }, 15000));
        return status;
    }
};

}  // namespace

TEST_F(VendorOrderTest, EachVendorGetsItsOrderAndRefusalsSettleNothing)
{
    const auto wx = std::dynamic_pointer_cast<ZQPVendorPayWXModel>(
        issue(kVendorOrderId, "12.50", "weixinpay").model);
    ASSERT_TRUE(wx);
    EXPECT_FALSE(wx->prepayid.isEmpty());
    EXPECT_FALSE(wx->partnerid.isEmpty());
    EXPECT_EQ(wx->packageValue, "Sign=WXPay");
    EXPECT_GT(wx->timeStamp, 0u);
    const auto ali = std::dynamic_pointer_cast<ZQPVendorPayAliModel>(
        issue(kVendorOrderId, "12.5", "alipay").model);
    ASSERT_TRUE(ali);
    EXPECT_TRUE(ali->query.contains(QStringLiteral("total_amount=12.50")));
    const auto up = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(
        issue(kVendorOrderId, "12.50", "unionpay").model);
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->tn.isEmpty());
    EXPECT_EQ(up->orderTime.size(), 14);
    EXPECT_TRUE(up->orderNumber.startsWith(up->orderTime));
    const auto huabai = std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(
        issue(kVendorOrderId, "13.06", "huabai", 6).model);
    ASSERT_TRUE(huabai);
    EXPECT_TRUE(huabai->query.contains(QStringLiteral("hb_fq_num=6")));

    struct Refusal {
        QString order;
        const char *money;
        const char *method;
        qint64 periods;
        qint64 code;
    };
    const Refusal refusals[] = {
        {kVendorOrderId, "12.00", "alipay", 0, kPayCodeMoneyMismatch},
        {QStringLiteral("P-none"), "12.50", "weixinpay", 0, kPayCodeOrderMissing},
        {kVendorPlainOrderId, "3600.00", "huabai", 6, kPayCodeMethodUnsupported},
        {kVendorOrderId, "12.50", "huabai", 5, kPayCodeMethodUnsupported},
        // Huabai pays the plan's total to repay, not the order's amount.
        {kVendorOrderId, "12.50", "huabai", 6, kPayCodeMoneyMismatch},
        {kVendorOrderId, "12.50", "bitcoin", 0, kPayCodeMethodUnsupported},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.method);
        const Issued refused = issue(r.order, r.money, r.method, r.periods);
        EXPECT_FALSE(refused.model);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code(), r.code);
    }
    EXPECT_EQ(state(kVendorOrderId), kPayOrderUnpaid);
}

// A new vendor order supersedes the earlier ones without forgetting them: the vendor may still
// collect money on those, so a late "paid" is taken, never refused and lost.
TEST_F(VendorOrderTest, SupersededVendorOrdersStillTakeTheirPayment)
{
    const QString first = vendorNo(issue(kVendorOrderId, "12.50", "alipay").model);
    const QString second = vendorNo(issue(kVendorOrderId, "12.50", "weixinpay").model);
    const auto latest = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(
        issue(kVendorOrderId, "12.50", "unionpay").model);
    ASSERT_TRUE(latest);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    // An unknown number and an unknown result settle nothing.
    for (const auto &[number, result] : {std::pair{QString(), "paid"},
             std::pair{QStringLiteral("0000"), "paid"}, std::pair{second, "refunded"}}) {
        const PayOutcome refused = notify(number, result);
        ASSERT_TRUE(refused.error);
        EXPECT_NE(refused.error->code(), 0);
    }
    // The payer moved on from a superseded order: its failure leaves the order open.
    EXPECT_FALSE(notify(first, "failed").error);
    EXPECT_EQ(state(kVendorOrderId), kPayOrderUnpaid);

    // A superseded order's late payment pays the order.
    EXPECT_FALSE(notify(second, "paid").error);
    EXPECT_EQ(state(kVendorOrderId), kPayOrderPaid);
    EXPECT_EQ(*payOrderStateLine(*_store, kVendorOrderId), "P2026120001 paid 12.50 weixinpay");
    // Decided once: a second notice of it is refused, and no new vendor order is issued.
    ASSERT_TRUE(notify(second, "failed").error);
    const Issued again = issue(kVendorOrderId, "12.50", "alipay");
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->code(), kPayCodeOrderPaid);

    // The newest one paid as well: the money came in twice and is kept as due back.
    const PayOutcome twice = notify(latest->tn, "paid");
    ASSERT_FALSE(twice.error);
    EXPECT_EQ(twice.data.dictionary()->value("state").toInt(), kPayVendorRefundDue);
    EXPECT_EQ(state(kVendorOrderId), kPayOrderPaid);
    const PayOutcome unionState = send(QStringLiteral("pay/unionReturn"),
        sys::Dictionary::create(
            {{"orderNumber", latest->orderNumber}, {"orderTime", latest->orderTime}}));
    ASSERT_FALSE(unionState.error);
    EXPECT_EQ(unionState.data.dictionary()->value("state").toInt(), kPayVendorRefundDue);
}

TEST_F(VendorOrderTest, AFailedUnionPayOrderAndItsReturn)
{
    const auto up = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(
        issue(kVendorPlainOrderId, "3600.00", "unionpay").model);
    ASSERT_TRUE(up);
    const auto unionReturn = [this, &up](const QString &time) {
        return send(QStringLiteral("pay/unionReturn"),
            sys::Dictionary::create({{"orderNumber", up->orderNumber}, {"orderTime", time}}));
    };
    const PayOutcome pending = unionReturn(up->orderTime);
    ASSERT_FALSE(pending.error);
    EXPECT_EQ(pending.data.dictionary()->value("state").toInt(), kPayVendorPending);
    ASSERT_TRUE(unionReturn(QStringLiteral("20000101000000")).error);

    EXPECT_FALSE(notify(up->tn, "failed").error);
    EXPECT_EQ(state(kVendorPlainOrderId), kPayOrderFailed);
    EXPECT_EQ(
        unionReturn(up->orderTime).data.dictionary()->value("state").toInt(), kPayVendorFailed);
}

TEST_F(VendorOrderTest, TheCommandLineSettlesAPendingVendorOrder)
{
    QString error;
    EXPECT_FALSE(decidePendingVendorOrder(*_store, kVendorOrderId, true, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(
        issue(kVendorOrderId, "12.79", "huabai", 3).model));
    ASSERT_TRUE(std::dynamic_pointer_cast<ZQPVendorPayAliModel>(
        issue(kVendorOrderId, "12.50", "alipay").model));
    // The newest pending vendor order first; the superseded one's payment then is due back.
    EXPECT_EQ(decidePendingVendorOrder(*_store, kVendorOrderId, true, &error),
        QStringLiteral("P2026120001 paid 12.50 alipay"));
    EXPECT_EQ(decidePendingVendorOrder(*_store, kVendorOrderId, true, &error),
        QStringLiteral("P2026120001 paid 12.50 alipay; refund due: huabai 12.79"));
    EXPECT_FALSE(decidePendingVendorOrder(*_store, kVendorOrderId, false, &error));
    EXPECT_EQ(state(kVendorOrderId), kPayOrderPaid);
}
