// The checkout against the local payment host: its entries, its two variants, the dispatch of a
// tapped method, and balance and coin payments end to end, a lost answer included.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPPaySucViewController.h"
#include "pay/screens/ZQPPwdSettingViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayVendorDesk.h"

#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using paytest::PayCheckoutTest;

const QString kOrderPlain = QStringLiteral("P2026120001");  // 12.50, balance enough
const QString kOrderCoin = QStringLiteral("P2026120002");  // a study-coin course, 120 coins
const QString kOrderDear = QStringLiteral("P2026120003");  // 3600.00, balance short
const QString kBalanceRow = QStringLiteral("余额支付（可用余额¥3000.00）");

class ScriptedVendorPay final : public ZQPOrderViewController::VendorPay {
public:
    std::optional<ZQPError> checkVendorPayCanUse(ZQPPayAction action) override
    {
        checked << action;
        return refusal;
    }
    void starVendorPay(const sys::ModelPtr &vendorOrder, const QString &orderId,
        ui::ViewController *, Result result) override
    {
        started << orderId;
        EXPECT_TRUE(vendorOrder);
        result(status, std::nullopt);
    }
    std::optional<ZQPError> refusal;
    qint64 status = 1;
    QList<ZQPPayAction> checked;
    QStringList started;
};

class PayCheckoutScreenTest : public PayCheckoutTest {
protected:
    void TearDown() override
    {
        ZQPOrderViewController::setVendorPay(nullptr);
        PayCheckoutTest::TearDown();
    }
    // Opens the checkout through the module's entry and waits for the order.
    ZQPOrderViewController *open(const QString &orderId, bool tryStudyCoin = false)
    {
        auto *checkout = qobject_cast<ZQPOrderViewController *>(
            ZQPaySdk::payViewControllerWithOrderId(orderId, false, tryStudyCoin,
                [this](qint64 backType, const std::optional<ZQPError> &, const QString &action) {
                    ends << QStringLiteral("%1 %2").arg(backType).arg(action);
                }));
        EXPECT_NE(checkout, nullptr);
        if (checkout == nullptr)
            return nullptr;
        push(checkout);
        return checkout;
    }
    // Pushes the checkout and waits for its order (the second of its first two loads drops
    // the first).
    void push(ZQPOrderViewController *checkout)
    {
        const int before = received(QStringLiteral("order/orderInfo"));
        stack()->pushViewController(checkout, false);
        EXPECT_TRUE(waitFor([this, checkout, before] { return loaded(checkout, before + 1); }))
            << received(QStringLiteral("order/orderInfo")) << " loads, "
            << bool(checkout->payInfo()) << " " << qPrintable(hudText(checkout->view()));
        settle();
    }
    bool loaded(ZQPOrderViewController *checkout, int loads)
    {
        return checkout->payInfo() && received(QStringLiteral("order/orderInfo")) >= loads
            && hudText(checkout->view()).isEmpty();
    }
    // What is on show, for a failure's message.
    QString state(ZQPOrderViewController *checkout)
    {
        const ZQPAccountManager *account = ZQPAccountManager::shareInstance();
        return QStringLiteral("top %1, hud \"%2\", needs %3 has %4, %5 loads")
            .arg(QString::fromLatin1(_nav->topViewController()->metaObject()->className()),
                hudText(checkout->view()))
            .arg(account->needPayPwd())
            .arg(account->hasPayPwd())
            .arg(received(QStringLiteral("order/orderInfo")));
    }
    static ZQPAlertViewController *alert()
    {
        const auto &alerts = ZQPAlertViewStack::sharedInstance().alertViews();
        return alerts.isEmpty() ? nullptr : alerts.last().data();
    }
    static void typePassword(const QString &digits)
    {
        ZQPAlertViewController *shown = alert();
        ASSERT_NE(shown, nullptr);
        auto *box = ui::test::findByClass<ZQPPasswordView>(shown->contentView());
        ASSERT_NE(box, nullptr);
        for (const QChar digit : digits)
            box->textField()->insertText(QString(digit));
    }
    // As a person does, once the row can be reached: a spinner or toast still over the
    // checkout (longer on a loaded machine) takes a tap, and that tap was lost.
    void tapRow(const QString &text)
    {
        ui::View *row = nullptr;
        ASSERT_TRUE(waitFor([&] {
            row = ui::test::findByText(text, _nav->topViewController()->view());
            return row && ui::test::tap(row);
        })) << qPrintable(text)
            << (row ? " is covered" : " is not shown");
    }
    // The host takes the payment and its connection closes before the answer. A payment goes
    // out once: were it sent again, that second arrival would be refused as already paid.
    void dropPaymentAnswer()
    {
        _host->addFault("pay/thirdPay", platformserver::PayFault::dropped());
    }
    // Pays by the balance with the password and lets time run until the success screen shows
    // (or 10 s passed); answers the checkout's overlay texts seen meanwhile.
    QStringList payByBalance(ZQPOrderViewController *checkout, const QString &password)
    {
        tapRow(kBalanceRow);
        // The alert comes once the checkout has what it needs to ask (on a loaded machine,
        // some turns of the loop after the tap).
        waitFor([] { return alert() != nullptr; });
        typePassword(password);
        QStringList shown;
        waitFor([this, checkout, &shown] {
            shown << hudText(checkout->view());
            ui::test::advance(0.1);
            return qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()) != nullptr;
        });
        return shown;
    }
    QStringList ends;
};

sys::ModelPtr methodWithAction(ZQPPayAction action)
{
    auto method = std::make_shared<ZQPPayMethodBankModel>();
    method->action = action;
    return method;
}

}  // namespace

// The three-argument entry allows the study-coin variant with its one flag; the order decides.
TEST_F(PayCheckoutScreenTest, StudyCoinVariantNeedsTheOrderAndTheCaller)
{
    const struct {
        QString orderId;
        bool threeArguments;
        bool tryStudyCoin;
        bool studyCoin;
    } cases[] = {
        {kOrderCoin, true, true, true},
        {kOrderPlain, true, true, false},
        {kOrderCoin, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.orderId));
        ZQPaySdk::PayResultCallback none;
        ui::ViewController *made = c.threeArguments
            ? ZQPaySdk::payViewControllerWithOrderId(c.orderId, c.tryStudyCoin, none)
            : ZQPaySdk::payViewControllerWithOrderId(c.orderId, true, c.tryStudyCoin, none);
        auto *checkout = qobject_cast<ZQPOrderViewController *>(made);
        ASSERT_NE(checkout, nullptr);
        EXPECT_EQ(ZQPViewControllerManager::sharedInstance().notShowResultSucView, true);
        push(checkout);
        EXPECT_EQ(checkout->showsStudyCoinVariant(), c.studyCoin);
        EXPECT_EQ(checkout->title(), "支付订单");
        delete _nav.data();
        settle();
    }
}

TEST_F(PayCheckoutScreenTest, UnknownAndUnwiredActionsStartNothing)
{
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    for (const ZQPPayAction action : {0, 9, -1}) {
        SCOPED_TRACE(action);
        checkout->didSelectedCellAtIndexPath({1, 0}, methodWithAction(action));
        EXPECT_EQ(hudText(checkout->view()), "不支持的支付方式");
        EXPECT_EQ(alert(), nullptr);
        ui::test::advance(3);
    }
    EXPECT_EQ(received("pay/thirdPay"), 0);
}

TEST_F(PayCheckoutScreenTest, VendorRefusalShowsItsReasonAndACancelLeavesTheScreen)
{
    auto vendor = std::make_shared<ScriptedVendorPay>();
    ZQPOrderViewController::setVendorPay(vendor);
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    vendor->refusal = ZQPError::errorWithCode(1003013015, QStringLiteral("请先安装微信"));
    tapRow("微信支付");
    EXPECT_EQ(hudText(checkout->view()), "请先安装微信");
    EXPECT_EQ(vendor->checked, QList<ZQPPayAction>({2}));
    ui::test::advance(3);
    // The next tap is a real one: the refusal's toast must be gone, or it takes the tap.
    ASSERT_TRUE(waitFor([checkout] { return hudText(checkout->view()).isEmpty(); }));

    vendor->refusal.reset();
    vendor->status = 1;
    tapRow("支付宝支付");
    ASSERT_TRUE(waitFor([&vendor] { return !vendor->started.isEmpty(); }));
    EXPECT_EQ(vendor->started, QStringList({kOrderPlain}));
    ASSERT_TRUE(waitFor([this, checkout] { return hudText(checkout->view()).isEmpty(); }));
    EXPECT_EQ(_nav->topViewController(), checkout) << "a cancel stays on the checkout";
    EXPECT_TRUE(ends.isEmpty());
}

// An earlier vendor try of the order is still undecided: the host is asked first, so the
// payment it took (the earlier vendor's late "paid") is shown, and no second vendor order is
// issued; with the order still open the new try goes ahead.
TEST_F(PayCheckoutScreenTest, AnUndecidedEarlierTryIsSettledBeforeANewVendorOrder)
{
    auto vendor = std::make_shared<ScriptedVendorPay>();
    ZQPOrderViewController::setVendorPay(vendor);
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    ZQPPendingPayment earlier;
    earlier.orderId = kOrderPlain;
    earlier.vendor = QStringLiteral("weixinpay");
    earlier.userId = ZQPCustomData::shareInstance()->userId();
    ZQPPendingPayments::shareInstance()->add(earlier);

    // Still open: asked, then the new try.
    tapRow("支付宝支付");
    ASSERT_TRUE(waitFor([&vendor] { return !vendor->started.isEmpty(); }));
    EXPECT_EQ(received("order/getPurchase"), 1);
    EXPECT_EQ(received("pay/thirdPay"), 1);
    ASSERT_TRUE(waitFor([checkout] { return hudText(checkout->view()).isEmpty(); }));

    // Paid meanwhile: shown as paid, no vendor order asked for.
    ZQPPendingPayments::shareInstance()->add(earlier);
    QString refused;
    ASSERT_TRUE(platformserver::decidePendingVendorOrder(*_store, kOrderPlain, true, &refused))
        << qPrintable(refused);
    tapRow("支付宝支付");
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()) != nullptr;
    }));
    EXPECT_EQ(received("order/getPurchase"), 2);
    EXPECT_EQ(received("pay/thirdPay"), 1);
    EXPECT_EQ(vendor->started.size(), 1);
}

TEST_F(PayCheckoutScreenTest, BalanceAsksForThePasswordEvenWhenNoneIsNeeded)
{
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    ZQPAccountManager *account = ZQPAccountManager::shareInstance();

    // Needed and not set: the setting screen, no alert.
    account->setNeedPayPwd(true);
    account->setHasPayPwd(false);
    tapRow(kBalanceRow);
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<ZQPPwdSettingViewController *>(_nav->topViewController()) != nullptr;
    }));
    EXPECT_EQ(alert(), nullptr);
    const int loads = received(QStringLiteral("order/orderInfo"));
    _nav->popToViewController(checkout, false);
    ASSERT_TRUE(waitFor([this, checkout, loads] { return loaded(checkout, loads + 1); }));

    account->setNeedPayPwd(false);
    account->setHasPayPwd(false);
    tapRow(kBalanceRow);
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->titleLabel()->text(), "请输入支付密码");
    // Return on no digits hands over nothing that pays: the alert stays.
    alert()->contentView()->findChild<ZQPPasswordView *>()->textField()->insertText("\n");
    settle();
    EXPECT_NE(alert(), nullptr);
    EXPECT_EQ(received("pay/thirdPay"), 0);
}

TEST_F(PayCheckoutScreenTest, BalancePaymentShowsSuccessAfterOneSecond)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    save(checkout->view(), "pay_checkout_ordinary.png");
    tapRow(kBalanceRow);
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; })) << qPrintable(state(checkout));
    typePassword("246810");
    ASSERT_TRUE(waitFor([] { return alert() == nullptr || !alert()->isVisible(); }));
    EXPECT_EQ(_nav->topViewController(), checkout);
    ui::test::advance(0.9);
    EXPECT_EQ(_nav->topViewController(), checkout);
    ui::test::advance(0.2);
    settle();
    EXPECT_NE(qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()), nullptr);
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kOrderPlain),
        QStringLiteral("P2026120001 paid 12.50 balancepay"));
}

TEST_F(PayCheckoutScreenTest, RefusedBalancePaymentShowsTheServersReason)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    tapRow(kBalanceRow);
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    typePassword("111111");
    ASSERT_TRUE(waitFor([this, checkout] {
        return hudText(checkout->view()) == QStringLiteral("支付密码错误，还可输入4次");
    }));
    // The alert leaves the stack when its dismissal animation ends, after the toast shows;
    // the clock is virtual, so the animation is run to its end while waiting.
    EXPECT_TRUE(waitFor([] {
        ui::test::finishAnimations();
        return alert() == nullptr;
    }));
    EXPECT_EQ(_nav->topViewController(), checkout);
}

// The host stores the payment and the connection drops before its answer arrives: the screen
// asks the host for the order and shows success only on its word, never an error.
TEST_F(PayCheckoutScreenTest, LostAnswerIsConfirmedByTheServer)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    dropPaymentAnswer();
    QStringList shown = payByBalance(checkout, "246810");
    ASSERT_NE(qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()), nullptr);
    EXPECT_GE(received("order/getPurchase"), 1);
    EXPECT_EQ(received("pay/thirdPay"), 1) << "the payment reached the host once";
    shown.removeDuplicates();
    shown.removeAll(QString());
    shown.removeAll(QStringLiteral("获取订单信息"));
    EXPECT_EQ(shown, QStringList({"正在支付"})) << "no error is shown for a paid order";
}

// Paid meanwhile (a try whose answer was lost, another device): the host's "already paid" is
// checked against the order, and the paid order is shown as paid, not as an error.
TEST_F(PayCheckoutScreenTest, AnAlreadyPaidAnswerIsCheckedAndShownAsPaid)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    bool paid = false;
    ZQPPayWrapper::balancePayByOrderId(kOrderPlain, QStringLiteral("12.50"),
        QStringLiteral("246810"),
        [&paid](const auto &, const std::optional<ZQPError> &error) { paid = !error; });
    ASSERT_TRUE(waitFor([&paid] { return paid; }));
    const QStringList shown = payByBalance(checkout, "246810");
    ASSERT_NE(qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()), nullptr);
    EXPECT_FALSE(shown.contains(QStringLiteral("订单已支付，请勿重复支付")));
    EXPECT_EQ(received("pay/thirdPay"), 2);
    EXPECT_GE(received("order/getPurchase"), 1);
}

// Still unknown after the quick questions: the toast says so and the payment stays pending.
TEST_F(PayCheckoutScreenTest, UnknownOutcomeIsToldAndStaysPending)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderPlain);
    ASSERT_NE(checkout, nullptr);
    dropPaymentAnswer();
    for (int i = 0; i < 5; ++i)
        _host->addFault("order/getPurchase",
            platformserver::PayFault::answering(platformserver::kPayCodeServerError, "忙"));
    tapRow(kBalanceRow);
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    typePassword("246810");
    // Time runs on in small steps while the host is asked (at once, then 2, 4, 8, 16 s on).
    for (int asked = 1; asked <= 5; ++asked) {
        ASSERT_TRUE(waitFor([this, asked] {
            ui::test::advance(0.25);
            return received("order/getPurchase") >= asked;
        })) << asked;
        if (asked < 5) {
            EXPECT_EQ(hudText(checkout->view()), "正在支付");
        }
    }
    ASSERT_TRUE(waitFor([checkout] {
        ui::test::advance(0.25);
        return hudText(checkout->view()) == "支付结果确认中，请稍后查看订单";
    }));
    EXPECT_EQ(_nav->topViewController(), checkout);
    // The payment stays pending; the next look at the kept payments finds it paid.
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    ASSERT_TRUE(pending->record(kOrderPlain));
    EXPECT_EQ(pending->record(kOrderPlain)->vendor, "balancepay");
    pending->resumeAll();
    ASSERT_TRUE(waitFor([pending] { return !pending->record(kOrderPlain); }));
}

TEST_F(PayCheckoutScreenTest, StudyCoinsPayWithThePassword)
{
    setPasswordOnServer("246810");
    ZQPOrderViewController *checkout = open(kOrderCoin, true);
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(checkout->showsStudyCoinVariant());
    save(checkout->view(), "pay_checkout_coin.png");
    // A short balance recharges instead (drawn, then back to the account's own).
    const std::optional<sys::Decimal> held = ZQPAccountManager::shareInstance()->coinBalance();
    ASSERT_TRUE(held);
    ZQPAccountManager::shareInstance()->setCoinBalance(*sys::Decimal::fromString("100"));
    checkout->studyCoinHelper()->reloadData();
    save(checkout->view(), "pay_checkout_coin_short.png");
    ZQPAccountManager::shareInstance()->setCoinBalance(*held);
    checkout->studyCoinHelper()->reloadData();

    tapRow("立即支付");
    settle();
    ASSERT_NE(alert(), nullptr);
    typePassword("246810");
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()) != nullptr;
    }));
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kOrderCoin),
        QStringLiteral("P2026120002 paid 120 coinpay"));
}

// An institution whose coin payments need no password: the order answer says so, the app
// asks only for a confirmation, and the host takes the payment without one.
TEST_F(PayCheckoutScreenTest, StudyCoinsWithoutAPasswordAskForConfirmation)
{
    _store->of(_store->accountById(_accountA)->institution)
        .setSetting(QStringLiteral("need_pay_passwd"), false);
    ZQPOrderViewController *checkout = open(kOrderCoin, true);
    ASSERT_NE(checkout, nullptr);
    EXPECT_FALSE(ZQPAccountManager::shareInstance()->needPayPwd());
    tapRow("立即支付");
    ASSERT_TRUE(waitFor([] { return ui::AlertView::visibleAlerts().size() == 1; }))
        << ui::AlertView::visibleAlerts().size() << " alerts";
    ui::AlertView *confirm = ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(confirm->message(), "你确定支付吗");
    ui::test::tap(ui::test::findByText("立即支付", confirm));
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<ZQPPaySucViewController *>(_nav->topViewController()) != nullptr;
    }));
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kOrderCoin),
        QStringLiteral("P2026120002 paid 120 coinpay"));
}

TEST_F(PayCheckoutScreenTest, UnusableBalanceScreen)
{
    ZQPOrderViewController *checkout = open(kOrderDear);
    ASSERT_NE(checkout, nullptr);
    EXPECT_FALSE(checkout->showsStudyCoinVariant());
    save(checkout->view(), "pay_checkout_unusable_balance.png");
    // The back button ends the flow with back type 1.
    UIViewControllerzqp::zqp_onBack(checkout);
    EXPECT_EQ(ends, QStringList({"1 "}));
}
