// The one-to-one charge in the running app: the owner fills the charge form from 首页 → 报名收款,
// the QR screen shows, a student pays the charge on the platform's side, the QR screen's own
// polling turns the payer to "支付成功", and the wallet it opens counts the fee in 预期收入.
#include "flows/FlowFixture.h"

#include "framework/LevelSelectModel.h"
#include "framework/ZQParamsObject.h"
#include "framework/ZQPickerViewBlock.h"
#include "kit/ZQAlertTextView.h"
#include "kit/ZQPayPasswordView.h"
#include "server/core/FacePayRoutes.h"
#include "server/core/Store.h"
#include "signup/BasePickerViewHelper.h"
#include "signup/FacePayResultViewController.h"
#include "signup/FacePayTableViewHelper.h"
#include "signup/FacePayViewController.h"
#include "signup/PurchaseTeacherList.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"
#include "wallet/WalletManageDataView.h"
#include "wallet/WalletManageViewController.h"

namespace flows {
namespace {

// The row of the picker list whose name is `name`, -1 when it has none.
int chargeFlowPickerRow(FacePayViewController *form, const QString &name)
{
    const sys::ArrayPtr list = form->pickerViewHelper()->list();
    for (qsizetype i = 0; list && i < list->count(); ++i) {
        const auto row = std::dynamic_pointer_cast<ZQParamsObject>(list->at(i).object());
        if (row && row->name() == name)
            return int(i);
    }
    return -1;
}

QString chargeFlowRowValue(FacePayViewController *form, int section, int row)
{
    ui::TableViewCell *cell
        = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    return cell ? cell->detailTextLabel()->text() : QString();
}

// What the institution's trade records hold as income still to be settled (预期收入).
sys::Decimal chargeFlowSettling(platformserver::Store &store)
{
    sys::Decimal sum;
    for (const sys::DictionaryPtr &row : store.of(platformserver::Store::kSeedInstitution)
                                             .recordsAfter(QStringLiteral("wallet_transactions"))) {
        if (row->value("list").toString() == u"trade"
            && row->value("settlement").toString() == u"待结算")
            sum = sum.add(*sys::Decimal::fromString(row->value("income").toString())).value();
    }
    return sum;
}

// The value under a title of the wallet's figures; empty when no figure has that title.
QString chargeFlowWalletFigure(WalletManageViewController *wallet, const QString &title)
{
    for (int i = 0; wallet && wallet->dataView() && i < 4; ++i) {
        WalletDataItemView *item = wallet->dataView()->item(i);
        if (item && item->titleLabel()->text() == title)
            return item->detailLabel()->text();
    }
    return QString();
}

class ChargeFlow : public FlowApp {
protected:
    // The owner signs in and opens 首页 → 报名收款 → 一对一课程报名 with its teachers loaded;
    // null when a step does not come.
    FacePayViewController *openChargeForm()
    {
        if (!signIn(demoOwner()) || !readPlatformReminder() || !selectTab(QStringLiteral("首页"))
            || !waitForText(QStringLiteral("报名收款")) || !tapText(QStringLiteral("报名收款"))
            || !waitForScreen(QStringLiteral("SignUpAndChargeVC"))
            || !waitForText(QStringLiteral("一对一课程报名"))
            || !tapText(QStringLiteral("一对一课程报名"))
            || !waitForScreen(QStringLiteral("FacePayViewController")))
            return nullptr;
        auto *form = topScreenAs<FacePayViewController>();
        if (!waitFor(
                [form] { return form->teacherList()->getStatus() == ZQListData::kStatusHasItems; }))
            return nullptr;
        return form;
    }
    // Taps the form's row, turns the picker that slides up to `name` and confirms with its button.
    bool choose(FacePayViewController *form, int row, const QString &name)
    {
        ui::TableViewCell *cell
            = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        if (!cell || !ui::test::tap(cell)) {
            ADD_FAILURE() << "the form's row " << row << " cannot be tapped";
            return false;
        }
        ZQPickerViewBlock *panel = form->pickerView();
        int index = -1;
        if (!waitFor([&] {
                index = chargeFlowPickerRow(form, name);
                return panel->superview() && index >= 0;
            })) {
            ADD_FAILURE() << "no picker with " << qPrintable(name);
            return false;
        }
        // The wheel has no text to tap: it is turned to the row, as a swipe would leave it.
        panel->pickerView()->selectRow(index, 0);
        ui::test::settle();
        return ui::test::tap(panel->okBtn());
    }
    // Taps the form's row and answers the row of the picker's wheel as the panel comes up
    // (-1 when no panel came).
    int openedPickerRow(FacePayViewController *form, int row)
    {
        ui::TableViewCell *cell
            = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        if (!cell || !ui::test::tap(cell))
            return -1;
        ZQPickerViewBlock *panel = form->pickerView();
        if (!waitFor([panel] { return panel->superview() != nullptr; }))
            return -1;
        ui::test::settle();
        return panel->pickerView()->selectedRowInComponent(0);
    }
};

TEST_F(ChargeFlow, OneToOneChargePaidByTheStudentShowsPaymentSuccess)
{
    FacePayViewController *form = openChargeForm();
    ASSERT_TRUE(form) << qPrintable(topScreenName());

    // The teacher, then her second priced course in place of the first one the form proposes.
    ASSERT_TRUE(choose(form, 0, QStringLiteral("周雅琴")));
    ASSERT_TRUE(waitFor([form] {
        return chargeFlowRowValue(form, 0, 1) == u"钢琴一对一"
            && form->selModel()->currentLevel() == 3;
    })) << qPrintable(chargeFlowRowValue(form, 0, 1));
    ASSERT_TRUE(choose(form, 1, QStringLiteral("乐理辅导")));
    ASSERT_TRUE(waitFor([form] { return chargeFlowRowValue(form, 0, 1) == u"乐理辅导"; }));
    EXPECT_FALSE(chargeFlowRowValue(form, 0, 2).isEmpty());
    EXPECT_EQ(chargeFlowRowValue(form, 0, 3), QStringLiteral("1.0小时"));

    // Each chooser opens on its field's value, wherever the shared wheel was left, so 确定 at
    // once keeps every value.
    const QStringList chosen{chargeFlowRowValue(form, 0, 0), chargeFlowRowValue(form, 0, 1),
        chargeFlowRowValue(form, 0, 2), chargeFlowRowValue(form, 0, 3)};
    bool movedWheel = false;
    for (int row : {1, 3, 0, 2, 1}) {
        SCOPED_TRACE(row);
        const int opened = openedPickerRow(form, row);
        ASSERT_GE(opened, 0);
        EXPECT_EQ(opened, chargeFlowPickerRow(form, chosen[row]));
        movedWheel = movedWheel || opened != 0;
        ASSERT_TRUE(ui::test::tap(form->pickerView()->okBtn()));
        ASSERT_TRUE(waitFor([form] { return !form->pickerView()->superview(); }));
        for (int i = 0; i < chosen.size(); ++i)
            EXPECT_EQ(chargeFlowRowValue(form, 0, i), chosen[i]);
    }
    EXPECT_TRUE(movedWheel) << "every value sits on the first row: the check proves nothing";

    // The fee: the alert comes with the proposed fee, which the person clears and replaces.
    ui::TableViewCell *feeRow
        = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1));
    ASSERT_TRUE(feeRow && ui::test::tap(feeRow));
    ZQAlertTextView *alert = ZQAlertTextView::shareInstance();
    ASSERT_TRUE(waitFor([alert] { return alert->window() && !alert->isHidden(); }));
    ASSERT_TRUE(ui::test::tap(alert->deleteBtn()));
    ASSERT_TRUE(typeInto(alert->textField(), QStringLiteral("350.5")));
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("350.5"));
    ASSERT_TRUE(ui::test::tap(alert->confirmBtn()));
    ASSERT_TRUE(waitFor([form] { return chargeFlowRowValue(form, 1, 0) == u"￥350.50"; }))
        << qPrintable(chargeFlowRowValue(form, 1, 0));
    EXPECT_TRUE(screenshot(QStringLiteral("charge_form")));

    const std::vector<platformserver::InstitutionRecord> before
        = platform.store().everyRecordAfter(QStringLiteral("face_pay_orders"));
    ASSERT_TRUE(tapText(FacePayTableViewHelper::kCodeButtonTitle));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FacePayResultViewController")))
        << qPrintable(topScreenName() + QStringLiteral(" ") + hudText());
    auto *qr = topScreenAs<FacePayResultViewController>();
    ASSERT_TRUE(waitForText(QStringLiteral("周雅琴"), qr->view()));
    EXPECT_FALSE(qr->imageView()->image().isNull());
    EXPECT_TRUE(waitFor([qr] { return !qr->logoImageView()->image().isNull(); }))
        << "the teacher's picture never came";
    EXPECT_TRUE(screenshot(QStringLiteral("charge_qr")));
    // The page closes its tip on any tap of its own, yet its "?" still opens the tip.
    ASSERT_TRUE(ui::test::tap(qr->helpButton()));
    EXPECT_TRUE(waitFor([qr] { return qr->tipView() != nullptr; })) << "the ? did not react";
    // A tap beside it, on the code, is the page's and closes the tip.
    ui::test::tapAt(ui::test::screenPoint(qr->imageView()));
    EXPECT_TRUE(waitFor([qr] { return qr->tipView() == nullptr; }));

    // The charge as the server keeps it, and its payment URL as its log line prints it.
    const std::vector<platformserver::InstitutionRecord> after
        = platform.store().everyRecordAfter(QStringLiteral("face_pay_orders"));
    ASSERT_EQ(after.size(), before.size() + 1);
    const sys::DictionaryPtr order = after.back().data;
    EXPECT_EQ(order->value("teacherName").toString(), QStringLiteral("周雅琴"));
    EXPECT_EQ(order->value("courseName").toString(), QStringLiteral("乐理辅导"));
    EXPECT_EQ(order->value("payMoney").toString(), QStringLiteral("350.5"));
    const QString url = QStringLiteral("%1/pay/order?no=%2&token=%3")
                            .arg(platform.baseUrl())
                            .arg(order->value("id").toInt())
                            .arg(order->value("token").toString());
    const qint64 orderId = order->value("id").toInt();
    // The QR code carries that same charge.
    EXPECT_EQ(qr->urlStr(), url);

    // The student pays; the QR screen learns it by its own polling.
    const sys::Decimal settlingBefore = chargeFlowSettling(platform.store());
    ASSERT_TRUE(platformserver::payFacePayOrder(platform.store(), url, false).has_value());
    const QString paidRow = QStringLiteral("￥350.50\n") + FacePayResultViewController::kPaid;
    ASSERT_TRUE(waitForText(paidRow, qr->tableView())) << "the QR screen never showed the payment";
    EXPECT_EQ(topScreen(), qr);
    EXPECT_TRUE(screenshot(QStringLiteral("charge_paid")));

    bool paid = false;
    for (const platformserver::InstitutionRecord &record :
        platform.store().everyRecordAfter(QStringLiteral("face_pay_orders"))) {
        if (record.data->value("id").toInt() != orderId)
            continue;
        const sys::ArrayPtr payers = record.data->value("payers").array();
        ASSERT_TRUE(payers);
        ASSERT_EQ(payers->count(), 1);
        paid = payers->at(0)["status"].toBool();
    }
    EXPECT_TRUE(paid) << "the server does not hold the charge as paid";

    // The fee is the institution's income until the platform settles it: one trade line of the
    // teacher's, which the wallet, opened from the QR screen behind the pay password, counts in
    // 预期收入.
    const sys::Decimal settling = settlingBefore.add(*sys::Decimal::fromString("350.5")).value();
    EXPECT_EQ(chargeFlowSettling(platform.store()), settling);
    ASSERT_TRUE(waitFor([qr] { return qr->balanceButton() && !qr->balanceButton()->isHidden(); }));
    // Paid, the page offers the balance, which asks for the pay password.
    ASSERT_TRUE(ui::test::tap(qr->balanceButton()));
    ZQPayPasswordView *password = nullptr;
    ASSERT_TRUE(waitFor([&password] {
        password = ui::test::findByClass<ZQPayPasswordView>();
        return password != nullptr;
    })) << "查看余额 did not react";
    ASSERT_TRUE(ui::test::tap(password));
    typeKeys(QStringLiteral("135790"));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WalletManageViewController")))
        << qPrintable(topScreenName() + QStringLiteral(" ") + hudText());
    auto *wallet = topScreenAs<WalletManageViewController>();
    const QString expected = sys::format(WalletManageDataView::kValueFormat, settling.toFixed(2));
    EXPECT_TRUE(waitFor([wallet, &expected] {
        return chargeFlowWalletFigure(wallet, WalletManageDataView::kExpectedTitle) == expected;
    })) << qPrintable(chargeFlowWalletFigure(wallet, WalletManageDataView::kExpectedTitle))
        << " instead of " << qPrintable(expected);
    EXPECT_TRUE(screenshot(QStringLiteral("charge_wallet")));
}

TEST_F(ChargeFlow, AFeeAboveTheLimitBecomesTheLimitAndANewTeacherKeepsItUntilRecomputed)
{
    FacePayViewController *form = openChargeForm();
    ASSERT_TRUE(form) << qPrintable(topScreenName());

    // 乐理辅导 at the teacher's home costs 300 an hour: four hours are 1200, above the limit.
    ASSERT_TRUE(choose(form, 0, QStringLiteral("周雅琴")));
    ASSERT_TRUE(waitFor([form] { return form->selModel()->currentLevel() == 3; }));
    ASSERT_TRUE(choose(form, 1, QStringLiteral("乐理辅导")));
    ASSERT_TRUE(waitFor([form] { return chargeFlowRowValue(form, 0, 1) == u"乐理辅导"; }));
    ASSERT_TRUE(choose(form, 2, QStringLiteral("老师上门")));
    ASSERT_TRUE(waitFor([form] { return chargeFlowRowValue(form, 0, 2) == u"老师上门"; }));
    ASSERT_TRUE(choose(form, 3, QStringLiteral("4.0小时")));
    ASSERT_TRUE(waitFor([form] {
        return chargeFlowRowValue(form, 1, 0) == QStringLiteral("￥1000.00");
    })) << qPrintable(chargeFlowRowValue(form, 1, 0));
    EXPECT_TRUE(screenshot(QStringLiteral("charge_fee_capped")));

    // Another teacher: the fee stays until the new teacher's courses work out another.
    ASSERT_TRUE(choose(form, 0, QStringLiteral("林子航")));
    ASSERT_TRUE(waitFor([form] { return chargeFlowRowValue(form, 0, 0) == u"林子航"; }));
    EXPECT_TRUE(waitForRequestsIdle());
    EXPECT_NE(chargeFlowRowValue(form, 1, 0), QStringLiteral("￥0.00"));
}

}  // namespace
}  // namespace flows
