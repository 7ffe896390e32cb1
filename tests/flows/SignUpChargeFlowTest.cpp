// Collecting a sign-up's fee in the running app as the owner meets it: 报名收款 → 报名记录 →
// 待收款, a look at the voucher first, then 立即收款 → 现金收款 with its confirmation. The tab
// the voucher was opened from keeps its rows until pulled; the paid record then carries its
// payment number and way.
#include "flows/FlowFixture.h"
#include "flows/SignUpFlowSupport.h"

#include "server/core/Store.h"
#include "signup/ChargeViewController.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpRecordViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "signup/SignUpTableViewCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

namespace flows {
namespace {

// The newest sign-up waiting for its fee: 蒋雨萱, ￥880.00, seeded without a payment number.
const QString kChargeStudent = QStringLiteral("蒋雨萱");
const QString kChargeId = QStringLiteral("SP700012");

class SignUpChargeFlow : public FlowApp {
protected:
    static bool tapSegment(SignUpRecordViewController *records, int index)
    {
        return tapRecordsSegment(records, index);
    }
    static SignUpTableViewCell *rowOf(SignUpListViewController *page, const QString &name)
    {
        return recordRowOf(page, name);
    }
    SignUpRecordViewController *openRecords()
    {
        if (!signIn(demoOwner()) || !readPlatformReminder() || !selectTab(QStringLiteral("首页"))
            || !waitForText(QStringLiteral("报名收款")) || !tapText(QStringLiteral("报名收款"))
            || !waitForScreen(QStringLiteral("SignUpAndChargeVC"))
            || !tapText(QStringLiteral("报名记录"))
            || !waitForScreen(QStringLiteral("SignUpRecordViewController")))
            return nullptr;
        return topScreenAs<SignUpRecordViewController>();
    }
};

TEST_F(SignUpChargeFlow, CashChargeIsConfirmedAndShowsOnceTheTabIsPulled)
{
    SignUpRecordViewController *records = openRecords();
    ASSERT_TRUE(records) << qPrintable(topScreenName());
    ASSERT_TRUE(tapSegment(records, 2));
    SignUpListViewController *awaiting = records->pages().value(2);
    ASSERT_TRUE(awaiting);
    SignUpTableViewCell *row = nullptr;
    ASSERT_TRUE(waitFor([&] { return (row = rowOf(awaiting, kChargeStudent)); }));

    // A look at the voucher first: from then on the tab no longer refreshes by itself.
    ASSERT_TRUE(ui::test::tap(row->studentNameLabel()));
    ASSERT_TRUE(waitForScreen(SignUpSuccessViewController::kClassName))
        << qPrintable(topScreenName());
    ASSERT_TRUE(waitForText(SignUpSuccessViewController::kUnpaidText, topScreen()->view()));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpRecordViewController")));
    ASSERT_TRUE(waitFor([&] { return (row = rowOf(awaiting, kChargeStudent)); }));
    ASSERT_EQ(row->payButton()->currentTitle(), QStringLiteral("立即收款"));

    // 立即收款: the three ways, nothing above them.
    ASSERT_TRUE(ui::test::tap(row->payButton()));
    ASSERT_TRUE(waitForScreen(ChargeViewController::kClassName)) << qPrintable(topScreenName());
    auto *chargeScreen = topScreenAs<ChargeViewController>();
    ui::View *charge = chargeScreen->view();
    EXPECT_TRUE(waitForText(ChargeViewController::kCashTitle, charge));
    EXPECT_EQ(chargeScreen->tableView()->tableHeaderView(), nullptr);
    EXPECT_TRUE(screenshot(QStringLiteral("charge_screen")));

    // 现金收款: the confirmation in its own words before the money counts as taken.
    ASSERT_TRUE(tapText(ChargeViewController::kCashTitle, charge));
    ASSERT_TRUE(waitFor([] { return !ui::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(ui::AlertView::visibleAlerts().constFirst()->message(),
        ChargeViewController::kCashAlertMessage);
    EXPECT_TRUE(screenshot(QStringLiteral("charge_cash_confirm")));
    ASSERT_TRUE(tapText(QStringLiteral("确定")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpRecordViewController")))
        << qPrintable(topScreenName() + QStringLiteral(" ") + hudText());

    // Back on 待收款 the row stays until the tab is pulled; then the paid sign-up is gone.
    ASSERT_TRUE(waitForRequestsIdle());
    EXPECT_TRUE(rowOf(awaiting, kChargeStudent));
    awaiting->refreshHeader()->beginRefreshing();
    EXPECT_TRUE(waitFor([&] { return !rowOf(awaiting, kChargeStudent); }))
        << "待收款 still offers the paid sign-up after a pull";
    EXPECT_TRUE(screenshot(QStringLiteral("charge_records_after")));

    // The server's record: paid in cash, with a payment number of its own.
    const std::optional<platformserver::InstitutionRecord> stored = platform.store().anyRecordWhere(
        QStringLiteral("signups"), QStringLiteral("signupPurchaseId"), sys::Value(kChargeId));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data->value("status").toInt(), 1);
    EXPECT_EQ(stored->data->value("payTypeStr").toString(), QStringLiteral("现金"));
    const QString tradeNo = stored->data->value("tradeNo").toString(QString(""));
    EXPECT_FALSE(tradeNo.isEmpty());

    // 已完成 lists it with that number, and its voucher shows the number and the way.
    ASSERT_TRUE(tapSegment(records, 1));
    SignUpListViewController *done = records->pages().value(1);
    ASSERT_TRUE(done);
    SignUpTableViewCell *doneRow = nullptr;
    ASSERT_TRUE(waitFor([&] { return (doneRow = rowOf(done, kChargeStudent)); }))
        << "已完成 does not list the paid sign-up";
    EXPECT_EQ(doneRow->purchaseIdLabel()->text(), tradeNo);
    EXPECT_EQ(doneRow->payButton()->currentTitle(), QStringLiteral("已完成"));
    ASSERT_TRUE(ui::test::tap(doneRow->studentNameLabel()));
    ASSERT_TRUE(waitForScreen(SignUpSuccessViewController::kClassName));
    auto *voucher = topScreenAs<SignUpSuccessViewController>();
    EXPECT_TRUE(waitForText(QStringLiteral("缴费单号:") + tradeNo, voucher->view()));
    EXPECT_TRUE(waitFor([voucher] { return voucher->payTypeLabel()->text() == u"支付方式：现金"; }))
        << qPrintable(voucher->payTypeLabel()->text());
    EXPECT_TRUE(screenshot(QStringLiteral("charge_voucher_paid")));
}

}  // namespace
}  // namespace flows
