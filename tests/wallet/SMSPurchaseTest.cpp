// The SMS purchase: the quantity stepper's rules, the exact total on the pay button, and paying
// through the payment module's checkout against the local platform and payment host (paid, left,
// an order answer without its id, the module's refusal before registration is complete).
#include "api/Amount.h"
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "pay/adapter/ZQPayTool.h"
#include "pay/core/ZQPPasswordWrapper.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"
#include "shell/ViewControllerManager.h"
#include "sys/Decimal.h"
#include "sys/Pasteboard.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"
#include "wallet/WalletScreenTesting.h"
#include "wallet/ZQCustomTextField.h"
#include "wallet/ZQSMSHeaderView.h"
#include "wallet/ZQSMSPayViewController.h"
#include "wallet/ZQSMSServiceViewController.h"

namespace wallettest {
namespace {

// Checks buying SMS messages from the quantity field through to the paid order. The pay title and
// the total are tested first as plain functions; the fixture tests then open the purchase screen,
// work its stepper and pay button, and go on through the checkout and the password box. They find
// their way by what is on top of the navigation stack and by the toast on the window, so steps
// wait for both before going on. This row's text contains the wallet's balance, so the checkout is
// recognised only while the wallet still holds 3000.00.
const QString kBalanceRow = QStringLiteral("余额支付（可用余额¥3000.00）");

TEST(SMSPurchaseTotal, IsThePriceTimesTheQuantityShownWithOneDecimal)
{
    struct Case {
        QString price;
        qint64 count;
        QString shown;
    };
    // The product is exact and is rounded only for display: 0.08 x 3 is 0.24 and shows 0.2. A null
    // price counts as 0.1, so 200 messages cost 20.0. Exponent notation is refused even where it
    // would make a valid number: 1e-1 shows dashes, not 0.1.
    const Case cases[] = {
        {QStringLiteral("0.1"), 200, QStringLiteral("立即支付20.0元")},
        {QStringLiteral("0.08"), 1000, QStringLiteral("立即支付80.0元")},
        {QStringLiteral("0.08"), 3, QStringLiteral("立即支付0.2元")},
        // Half away from zero: 0.05 shows 0.1.
        {QStringLiteral("0.05"), 1, QStringLiteral("立即支付0.1元")},
        {QStringLiteral("0.1"), 999999, QStringLiteral("立即支付99999.9元")},
        {QString(), 200, QStringLiteral("立即支付20.0元")},
        {QStringLiteral(""), 0, QStringLiteral("立即支付0.0元")},
        // A price the server sent unreadable never shows as a total of 0.
        {QStringLiteral("abc"), 200, QStringLiteral("立即支付--元")},
        {QStringLiteral("1e-1"), 200, QStringLiteral("立即支付--元")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZQSMSPayViewController::payTitleFor(c.price, c.count), c.shown)
            << qPrintable(c.price) << " x " << c.count;
    // The total has no fixed number of decimals: 0.08 x 1000 gives 80, and the trailing .0 comes
    // from the title alone.
    EXPECT_EQ(ZQSMSPayViewController::totalFor(QStringLiteral("0.08"), 1000)->toString(),
        QStringLiteral("80"));
}

class SMSPurchase : public WalletScreenTest {
protected:
    // Without an argument the price is null, and the screen then works with 0.1 a message.
    ZQSMSPayViewController *openPurchase(const QString &price = QString())
    {
        auto *purchase = new ZQSMSPayViewController;
        purchase->setUnitPirce(price);
        open(purchase);
        return purchase;
    }
    static ui::Button *payButton(ZQSMSPayViewController *purchase) { return purchase->payButton(); }
    // Looks on the window and not on one screen's view, so a toast is still found after the screen
    // that caused it has been left.
    static QString windowToast() { return toastOn(nullptr); }
    // Sets the password through the payment module itself. The code is put into the server's store
    // first, under the same mobile number and purpose, because the call below presents that same
    // code; the helper then waits until the callback has run.
    void setPayPassword(const QString &password)
    {
        ZQPayTool::configEnvironment();
        store().keepCode(
            _master.mobile, platformserver::kPayPasswordCodePurpose, QStringLiteral("135790"), 600);
        bool done = false;
        ZQPPasswordWrapper::setPayPwd(
            password, QStringLiteral("135790"), [&done](const std::optional<ZQPError> &error) {
                EXPECT_FALSE(error) << qPrintable(error ? error->reason() : QString());
                done = true;
            });
        ASSERT_TRUE(until([&done] { return done; }));
    }
    // Taps pay and waits for the checkout with its order.
    ZQPOrderViewController *checkout(ZQSMSPayViewController *purchase)
    {
        EXPECT_TRUE(ui::test::tap(payButton(purchase)));
        // Being on top is not enough: the order must have arrived and the balance row must be in
        // the view, or the caller would look for a row that is not there yet.
        EXPECT_TRUE(until([this] {
            auto *shown = qobject_cast<ZQPOrderViewController *>(top());
            return shown && shown->payInfo() && ui::test::findByText(kBalanceRow, shown->view());
        }));
        // Gives null when the wait above ran out on another screen, so callers check the result
        // before using it.
        return qobject_cast<ZQPOrderViewController *>(top());
    }
    static void typePassword(const QString &digits)
    {
        // The password box is searched for in the last alert on the stack, so the alert must
        // already be up when this is called.
        const auto &alerts = ZQPAlertViewStack::sharedInstance().alertViews();
        ASSERT_FALSE(alerts.isEmpty());
        auto *box = ui::test::findByClass<ZQPPasswordView>(alerts.last()->contentView());
        ASSERT_NE(box, nullptr);
        // Digits go in one by one, as from a keyboard, so the box handles each as its own edit.
        for (const QChar digit : digits)
            box->textField()->insertText(QString(digit));
    }
};

TEST_F(SMSPurchase, TheStepperKeepsTheQuantityBetweenZeroAndTheCap)
{
    ZQSMSPayViewController *purchase = openPurchase();
    ZQCustomTextField *stepper = purchase->customTextField();
    ui::TextField *field = stepper->textField();
    // The screen opens at 200 for 20.0 with both buttons on.
    EXPECT_EQ(field->text(), QStringLiteral("200"));
    EXPECT_EQ(purchase->label2()->text(), QStringLiteral("0.1元／条"));
    EXPECT_EQ(payButton(purchase)->title(), QStringLiteral("立即支付20.0元"));
    EXPECT_TRUE(payButton(purchase)->isEnabled());
    EXPECT_TRUE(stepper->reduceButton()->isEnabled());
    screenshot(QStringLiteral("sms_purchase"));

    struct Case {
        qint64 start;
        QStringList steps;  // "+", "-", "del", "type:<text>", "paste:<text>"
        QString text;
        bool refused;  // the toast showed
    };
    // The stepper's rows fit one rule: move by 100, then drop to a whole hundred. 250 up is 350,
    // which becomes 300; 250 down is 150, which becomes 100. The cap is 999999: a 9 typed after
    // 99999 just reaches it, while a seventh digit, or a step up from 999950, is refused and
    // leaves the old quantity. A paste that is too long is refused whole, not cut to fit. Deleting
    // the last digit leaves 0, and typing 7 then gives 7, not 07.
    const Case cases[] = {
        {200, {"-", "-"}, "0", false},
        {250, {"+"}, "300", false},
        {250, {"-"}, "100", false},
        {150, {"-"}, "0", false},
        {5, {"del"}, "0", false},
        {5, {"del", "type:7"}, "7", false},
        {123456, {"type:7"}, "123456", true},
        {123456, {"del"}, "12345", false},
        {1234, {"paste:1234567"}, "1234", true},
        {0, {"paste:1234567"}, "0", true},
        {99999, {"type:9"}, "999999", false},
        {999899, {"+"}, "999900", false},
        {999950, {"+"}, "999950", true},
    };
    for (const Case &c : cases) {
        // All rows use the same screen, so each sets its own starting quantity.
        stepper->setCount(c.start);
        for (const QString &step : c.steps) {
            // Puts the caret at the end with nothing selected before every step, since the text's
            // length changes between steps. Delete then removes the last digit, and typed or
            // pasted text is appended: 1234 with 1234567 pasted becomes too long instead of being
            // replaced.
            field->setSelectedRange(ui::TextRange{int(field->text().size()), 0});
            if (step == u"+")
                ASSERT_TRUE(ui::test::tap(stepper->addButton()));
            else if (step == u"-")
                ASSERT_TRUE(ui::test::tap(stepper->reduceButton()));
            else if (step == u"del")
                field->deleteBackward();
            else if (step.startsWith(u"type:"))
                field->insertText(step.mid(5));
            else {
                // Skips the six characters of the paste: prefix; the type: prefix above has five.
                sys::Pasteboard::setString(step.mid(6));
                field->paste();
            }
        }
        settle();
        const QString what = QString::number(c.start) + u' ' + c.steps.join(u',');
        EXPECT_EQ(field->text(), c.text) << qPrintable(what);
        // Checks both directions: the toast must show in refused rows and must not show in the
        // others.
        EXPECT_EQ(windowToast() == ZQCustomTextField::kTooManyText, c.refused) << qPrintable(what);
        // The text, the total shown and the quantity ordered agree.
        EXPECT_EQ(stepper->count(), c.text.toLongLong()) << qPrintable(what);
        // The null price matches the way the screen was opened, so both sides count 0.1 a message:
        // 12345 messages give 1234.5.
        EXPECT_EQ(payButton(purchase)->title(),
            ZQSMSPayViewController::payTitleFor(QString(), c.text.toLongLong()))
            << qPrintable(what);
        EXPECT_EQ(payButton(purchase)->isEnabled(), c.text != u"0") << qPrintable(what);
        EXPECT_EQ(stepper->reduceButton()->isEnabled(), c.text != u"0") << qPrintable(what);
        if (c.text == u"0" && !c.refused)
            screenshot(QStringLiteral("sms_purchase_zero"));
        if (c.text == u"999950")
            screenshot(QStringLiteral("sms_purchase_cap"));
        // A refusal's toast has to be gone before the next row, or a row that expects none would
        // find the old one and fail.
        ASSERT_TRUE(until([] { return windowToast().isEmpty(); }));
    }
}

TEST_F(SMSPurchase, PaysThroughTheCheckoutAndTheCentreShowsTheNewBalance)
{
    // Must come before the checkout, which asks for this password once the balance row is tapped.
    setPayPassword(QStringLiteral("246810"));
    auto *centre = qobject_cast<ZQSMSServiceViewController *>(
        ViewControllerManager::makeScreen(ZQSMSServiceViewController::kClassName));
    ASSERT_TRUE(centre);
    open(centre);
    // The centre has to finish loading first: ten records present and no toast left on its view.
    ASSERT_TRUE(
        until([centre] { return centre->dataArray().size() == 10 && noToastOn(centre->view()); }));
    ASSERT_TRUE(ui::test::tap(centre->headerView()->payButton()));
    ASSERT_TRUE(until([this] { return qobject_cast<ZQSMSPayViewController *>(top()); }));
    auto *purchase = qobject_cast<ZQSMSPayViewController *>(top());
    // The price was handed over by the centre; the test itself never sets it here.
    EXPECT_EQ(purchase->unitPirce(), QStringLiteral("0.1"));
    ASSERT_TRUE(ui::test::tap(purchase->customTextField()->addButton()));
    // One step up from the opening 200 gives 300, and 300 x 0.1 is 30.0.
    EXPECT_EQ(payButton(purchase)->title(), QStringLiteral("立即支付30.0元"));

    ZQPOrderViewController *shown = checkout(purchase);
    ASSERT_TRUE(shown);
    // The row takes taps once the checkout has laid it out.
    ASSERT_TRUE(
        until([shown] { return ui::test::tap(ui::test::findByText(kBalanceRow, shown->view())); }));
    ASSERT_TRUE(until([] { return !ZQPAlertViewStack::sharedInstance().alertViews().isEmpty(); }));
    typePassword(QStringLiteral("246810"));
    // Success takes the user past the purchase screen straight back to the centre, so both the
    // checkout and the purchase have to be off the stack while the toast shows.
    ASSERT_TRUE(until([this, centre] {
        return top() == centre && windowToast() == ZQSMSPayViewController::kPaidText;
    }));
    // Polled separately, because the new count can reach the label later than the toast.
    ASSERT_TRUE(
        until([centre] { return centre->headerView()->smsCountLabel()->text() == u"1580"; }));
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // The newest record comes first, so the purchase just made is at the front with its 300
    // messages.
    EXPECT_EQ(centre->dataArray().front()->operationCount, 300);
    // The server's wallet is charged exactly once: 3000 less 30 is 2970. Both sides are compared
    // as decimals, so trailing zeros in the stored text make no difference.
    EXPECT_EQ(sys::Decimal::fromString(seedInstitution()
                                           .recordsAfter(QStringLiteral("pay_wallets"))
                                           .front()
                                           ->value("balance")
                                           .toString()),
        sys::Decimal::fromString(QStringLiteral("2970")));
}

TEST_F(SMSPurchase, ALeftCheckoutReturnsToTheSameQuantity)
{
    ZQSMSPayViewController *purchase = openPurchase(QStringLiteral("0.08"));
    EXPECT_EQ(purchase->label2()->text(), QStringLiteral("0.08元／条"));
    // 1000 differs from the opening 200, so a screen that reset itself on return would be noticed
    // below.
    purchase->customTextField()->setCount(1000);
    EXPECT_EQ(payButton(purchase)->title(), QStringLiteral("立即支付80.0元"));
    ZQPOrderViewController *shown = checkout(purchase);
    ASSERT_TRUE(shown);
    ui::BarButtonItem *back = shown->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    // Runs the back item's action directly, without a tap on the bar.
    back->trigger();
    ASSERT_TRUE(until([this, purchase] { return top() == purchase; }));
    EXPECT_EQ(purchase->customTextField()->count(), 1000);
    EXPECT_EQ(payButton(purchase)->title(), QStringLiteral("立即支付80.0元"));
}

// A price the app cannot read shows as such, says so, and buys nothing.
TEST_F(SMSPurchase, AnUnreadablePriceShowsNoTotalAndKeepsPayOff)
{
    // The currency sign after the digits is enough to make the price unreadable; the leading 0.1
    // is not picked out of it.
    ZQSMSPayViewController *purchase = openPurchase(QStringLiteral("0.1元"));
    EXPECT_EQ(purchase->label2()->text(), QStringLiteral("--元／条"));
    EXPECT_EQ(payButton(purchase)->title(), QStringLiteral("立即支付--元"));
    EXPECT_FALSE(payButton(purchase)->isEnabled());
    EXPECT_EQ(toastOn(purchase->view()), Amount::kUnreadableMessage);
    // Called directly because the button is off: the action has to refuse by itself as well.
    // Settling afterwards gives a checkout opened by mistake time to appear.
    purchase->payAction();
    settle();
    EXPECT_EQ(top(), purchase);
}

TEST_F(SMSPurchase, AnOrderWithoutItsIdOrAModuleRefusalOpensNoCheckout)
{
    ZQSMSPayViewController *purchase = openPurchase();
    // Hands the answer straight to its handler, so no order is placed on the server. With no id
    // the screen stays as it is, without even a toast.
    purchase->purchaseCreated(sys::Value(sys::Dictionary::create({{"purchaseId", ""}})));
    settle();
    EXPECT_EQ(top(), purchase);
    EXPECT_TRUE(windowToast().isEmpty());

    // Signed out, the module's registration is incomplete: its reason shows on the window.
    Common::shareInstance()->mainAccount()->logout();
    ZQPayTool::clearUserRegistration();
    // This answer does carry an id, so it gets as far as the payment module, and the refusal comes
    // from there.
    purchase->purchaseCreated(sys::Value(sys::Dictionary::create({{"purchaseId", "SMS00000001"}})));
    ASSERT_TRUE(
        until([] { return windowToast() == ZQPaySdk::customInfoNoCompleteError().reason(); }));
    EXPECT_EQ(top(), purchase);
}

}  // namespace
}  // namespace wallettest
