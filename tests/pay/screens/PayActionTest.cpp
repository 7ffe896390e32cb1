// The direct payment by action against the local payment host: each action's request, screen
// and back type, and the pop back to the screen on top when the flow started.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankNumViewController.h"
#include "pay/screens/ZQPBankPayViewController.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "pay/screens/ZQPPosPayViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"

namespace {

using paytest::PayCheckoutTest;

const QString kActionOrder = QStringLiteral("P2026120001");

// Stands in for the vendor's payment app. A test sets the refusal or the outcome beforehand and
// afterwards reads which actions were checked and which orders were started.
class ActionVendorPay final : public ZQPOrderViewController::VendorPay {
public:
    std::optional<ZQPError> checkVendorPayCanUse(ZQPPayAction action) override
    {
        // Recorded even when the answer is a refusal, so an empty list proves that no vendor check
        // took place.
        checked << action;
        return refusal;
    }
    void starVendorPay(const sys::ModelPtr &vendorOrder, const QString &orderId,
        ui::ViewController *presenter, Result result) override
    {
        started << orderId;
        order = vendorOrder;
        // Holds the latest call's value; `started` is the member that accumulates over calls.
        hadPresenter = presenter != nullptr;
        // Answers before returning, so the flow under test must cope with a result that arrives
        // inside the start call. The error goes along with status 2 alone, which lets a row leave
        // `outcomeError` set for paid and cancelled outcomes.
        result(status, status == 2 ? outcomeError : std::nullopt);
    }
    std::optional<ZQPError> refusal;
    qint64 status = 0;
    std::optional<ZQPError> outcomeError;
    QList<ZQPPayAction> checked;
    QStringList started;
    sys::ModelPtr order;
    bool hadPresenter = false;
};

class PayActionTest : public PayCheckoutTest {
protected:
    void SetUp() override
    {
        PayCheckoutTest::SetUp();
        _vendor = std::make_shared<ActionVendorPay>();
        // The vendor is installed for the whole class and not per screen, so every SetUp needs the
        // matching reset in TearDown or the double would serve later tests.
        ZQPOrderViewController::setVendorPay(_vendor);
    }
    void TearDown() override
    {
        ZQPOrderViewController::setVendorPay(nullptr);
        // The flow's callback captures this fixture and appends to `ends`, so it is dropped before
        // the fixture goes away.
        ZQPaySdk::clearLastPayInfo();
        PayCheckoutTest::TearDown();
    }
    // Starts a payment on the fixture's stack, so `stack()` has to run first. Each end of the flow
    // adds one line to `ends`.
    void pay(qint64 action, qint64 periods = 0, const QString &money = QStringLiteral("12.50"))
    {
        ZQPaySdk::payWithOrderId(kActionOrder, money, action, false, _nav, periods,
            [this](qint64 backType, const std::optional<ZQPError> &error, const QString &action) {
                // The line is the back type, the error code or 0, and the action after a space if
                // there is one: back type 1 with code 1003013017 and no action reads "1
                // 1003013017".
                ends << QStringLiteral("%1 %2%3")
                            .arg(backType)
                            .arg(error ? error->code() : 0)
                            .arg(action.isEmpty() ? QString() : u' ' + action);
            });
    }
    // Removes the cards from the host's store, so a payment started afterwards loads an order
    // without any. Records are removed by their record id, which is a different field from
    // `card_id`.
    void removeSavedCards()
    {
        const qint64 institution = _store->accountById(_accountA)->institution;
        for (const sys::DictionaryPtr &card :
            _store->of(institution).recordsAfter(platformserver::kPayCardKind))
            _store->of(institution)
                .removeRecord(platformserver::kPayCardKind, card->value("id").toInt());
    }
    std::shared_ptr<ActionVendorPay> _vendor;
    QStringList ends;
};

}  // namespace

// The vendor actions run to their end here; each row is one payment from a fresh start.
TEST_F(PayActionTest, VendorActionsEndWithTheirBackType)
{
    stack();
    const ZQPError refused = ZQPError::errorWithCode(
        ZQPError::kCodeVendorStartFailed, QStringLiteral("请先安装微信客户端"));
    const ZQPError failed
        = ZQPError::errorWithCode(ZQPError::kCodeDefault, QStringLiteral("支付失败"));
    // `thirdPays` is how many vendor orders the row requests from the host. A refusal comes before
    // the request and leaves it at 0, while a request the host turns down still counts as 1.
    const struct {
        const char *name;
        qint64 action;
        std::optional<ZQPError> refusal;
        bool orderRefused;
        qint64 status;
        QString end;
        int thirdPays;
    } cases[] = {
        {"unsupported", 0, {}, false, 0, "1 1003013017", 0},
        {"vendor refused", 2, refused, false, 0, "1 1003013015", 0},
        {"order request failed", 1, {}, true, 0, "1 2003000404", 1},
        {"paid", 2, {}, false, 0, "0 0", 1},
        {"cancelled", 2, {}, false, 1, "2 0", 1},
        {"failed", 3, {}, false, 2, "1 1003013000", 1},
        {"huabai paid", 8, {}, false, 0, "0 0", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so everything that an earlier row recorded is cleared before
        // the next payment.
        ends.clear();
        _vendor->refusal = c.refusal;
        _vendor->status = c.status;
        _vendor->outcomeError = failed;
        _vendor->started.clear();
        // Queued for this row's single request; the "paid" row that follows expects an ordinary
        // answer again.
        if (c.orderRefused)
            _host->addFault("pay/thirdPay",
                platformserver::PayFault::answering(2003000404, QStringLiteral("订单不存在")));
        // The host's counter runs on through all rows, so each row compares the difference.
        const int before = received(QStringLiteral("pay/thirdPay"));
        // Huabai pays the 12-period plan's total to repay.
        pay(c.action, 12, c.action == 8 ? QStringLiteral("13.44") : QStringLiteral("12.50"));
        ASSERT_TRUE(waitFor([this] { return !ends.isEmpty(); }));
        // Comparing the whole list also catches a flow that reports its end twice.
        EXPECT_EQ(ends, QStringList({c.end}));
        EXPECT_EQ(received(QStringLiteral("pay/thirdPay")) - before, c.thirdPays);
        // The vendor starts once its order has arrived: the refused order counts one request but
        // no start, and the first two rows have neither.
        EXPECT_EQ(_vendor->started.size(), c.thirdPays == 1 && !c.orderRefused ? 1 : 0);
    }
    // Huabai's vendor order is the one the server issued for "huabai"; the vendor was started
    // over the window's root.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(_vendor->order));
    EXPECT_TRUE(_vendor->hadPresenter);
    EXPECT_EQ(_nav->viewControllers().size(), 1) << "vendor payments push nothing";
}

// Cards and POS hand over to their screens; the flow's end pops back to the screen on top when
// the payment started.
TEST_F(PayActionTest, CardAndPosActionsOpenTheirScreensAndEndBackWhereTheyStarted)
{
    ui::NavigationController *nav = stack();
    ui::ViewController *start = nav->topViewController();

    pay(ZQPPayMethodBankModel::kActionBankCard);
    ASSERT_TRUE(waitFor([] { return shownPanel() != nullptr; }));
    const ZQPBankPayViewController *panel = shownPanel();
    ASSERT_FALSE(panel->payModel()->bankInfoList.empty());
    EXPECT_EQ(panel->currCardId(), panel->payModel()->bankInfoList.front()->cardId);
    // Closing the panel must not report an end: the later check expects `ends` to hold nothing but
    // the line from the next payment.
    ZQPAlertViewController::dismissAll();
    settle();

    pay(ZQPPayMethodBankModel::kActionAddCard);
    ASSERT_TRUE(waitFor(
        [nav] { return qobject_cast<ZQPBankNumViewController *>(nav->topViewController()); }));
    // Finishes the flow by hand in place of a real payment. Back type 1 without an error is
    // recorded as "1 0".
    ZQPViewControllerManager::finishPayResult(1, std::nullopt, QString());
    ASSERT_TRUE(waitFor([nav, start] { return nav->topViewController() == start; }));
    EXPECT_EQ(ends, QStringList({"1 0"}));

    ends.clear();
    pay(ZQPPayMethodBankModel::kActionPos);
    // Read without waiting, because the POS screen is expected on top as soon as the call returns,
    // unlike the card actions, which are waited for.
    auto *pos = qobject_cast<ZQPPosPayViewController *>(nav->topViewController());
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->orderId(), kActionOrder);
    ZQPViewControllerManager::finishPayResult(2, std::nullopt, QString());
    ASSERT_TRUE(waitFor([nav, start] { return nav->topViewController() == start; }));
    EXPECT_EQ(ends, QStringList({"2 0"}));

    // Without a saved card the saved-card action enters a new card, as action 5 does.
    removeSavedCards();
    pay(ZQPPayMethodBankModel::kActionBankCard);
    ASSERT_TRUE(waitFor(
        [nav] { return qobject_cast<ZQPBankNumViewController *>(nav->topViewController()); }));
    EXPECT_EQ(shownPanel(), nullptr);
}

TEST_F(PayActionTest, BalanceUnknownActionsAndAClearedFlowDoNothing)
{
    ui::NavigationController *nav = stack();
    // These actions neither open a screen nor report an end, whereas action 0 in the vendor table
    // ends with an error.
    for (const qint64 action : {7, 9, -1}) {
        SCOPED_TRACE(action);
        pay(action);
    }
    // With the flow cleared, the manager is called directly, since going through `pay` would
    // register a new flow. Neither call may push a screen, and an end has no callback left to
    // reach.
    ZQPaySdk::clearLastPayInfo();
    ZQPPayActionManager::sharedInstance().payWithOrderId(
        kActionOrder, QStringLiteral("12.50"), ZQPPayMethodBankModel::kActionPos, nav, 0);
    ZQPPayActionManager::sharedInstance().payWithOrderId(
        kActionOrder, QStringLiteral("12.50"), ZQPPayMethodBankModel::kActionNone, nav, 0);
    // Lets pending work run first; otherwise the checks below could pass simply because nothing
    // had happened yet.
    settle();
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(_vendor->checked.isEmpty());
    EXPECT_EQ(received(QStringLiteral("pay/thirdPay")), 0);
    // No order was loaded either, so these calls stop before any of the two requests counted here.
    EXPECT_EQ(received(QStringLiteral("order/orderInfo")), 0);
}
