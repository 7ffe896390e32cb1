// "花呗分期" against the local payment host: the plans the host offers for the institution's
// plan records, the marked plan and what "分期支付" reports, the grid's sizes, the state without
// instalments, a failed request with its reload and its back button, the checkout's route with
// preselected periods, and pictures of each state.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "pay/screens/ZQPErrorViewController.h"
#include "pay/screens/ZQPHuabaiCollectionViewCell.h"
#include "pay/screens/ZQPHuabaiView.h"
#include "pay/screens/ZQPHuabaiViewController.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHuabaiDesk.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace {

using paytest::PayCheckoutTest;

const QString kHuabaiOrder = QStringLiteral("P2026120001");  // 12.50, instalments allowed
const QString kHuabaiOrderNoFq = QStringLiteral("P2026120003");  // 3600.00 without instalments

// The fee rate of each plan the tests offer, by periods.
const std::map<int, const char *> kHuabaiRates
    = {{3, "0.023"}, {6, "0.045"}, {9, "0.06"}, {12, "0.075"}, {24, "0.12"}};

class HuabaiVendorPay final : public ZQPOrderViewController::VendorPay {
public:
    std::optional<ZQPError> checkVendorPayCanUse(ZQPPayAction) override { return std::nullopt; }
    void starVendorPay(const sys::ModelPtr &vendorOrder, const QString &, ui::ViewController *,
        Result result) override
    {
        if (const auto huabai = std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(vendorOrder))
            queries << huabai->query;
        result(1, std::nullopt);
    }
    QStringList queries;
};

// Which screens came on top, and whether with animation.
class HuabaiShownScreens final : public ui::NavigationControllerDelegate {
public:
    void willShowViewController(
        ui::NavigationController *, ui::ViewController *vc, bool animated) override
    {
        if (qobject_cast<ZQPHuabaiViewController *>(vc))
            huabaiAnimated << animated;
    }
    QList<bool> huabaiAnimated;
};

struct HuabaiReport {
    int calls = 0;
    bool chosen = false;
    qint64 periods = -1;
    QString money;
};

class PayHuabaiTest : public PayCheckoutTest {
protected:
    void SetUp() override
    {
        PayCheckoutTest::SetUp();
        _vendor = std::make_shared<HuabaiVendorPay>();
        ZQPOrderViewController::setVendorPay(_vendor);
    }
    void TearDown() override
    {
        ZQPOrderViewController::setVendorPay(nullptr);
        ZQPaySdk::clearLastPayInfo();
        PayCheckoutTest::TearDown();
    }
    qint64 institution() const { return _store->accountById(_accountA)->institution; }
    // The institution offers plans of these periods, in this order (the first is the chosen).
    void setPlans(const QList<int> &periods)
    {
        const platformserver::InstitutionData data = _store->of(institution());
        for (const sys::DictionaryPtr &plan : data.recordsAfter(platformserver::kPayFenqiPlanKind))
            data.removeRecord(platformserver::kPayFenqiPlanKind, plan->value("id").toInt());
        for (const int p : periods) {
            data.addRecord(platformserver::kPayFenqiPlanKind,
                sys::Dictionary::create({{"periods", p}, {"rate", kHuabaiRates.at(p)}}));
        }
    }
    // "花呗分期" for the order on a plain stack, reporting into `_report`; waits for the offer.
    ZQPHuabaiViewController *openScreen(
        const QString &orderId = kHuabaiOrder, bool waitForOffer = true)
    {
        ui::NavigationController *nav = stack();
        ZQPViewControllerManager::toHuaBaiViewWithOrderId(
            orderId, 0, nav, [this](bool chosen, qint64 periods, const QString &money) {
                ++_report.calls;
                _report.chosen = chosen;
                _report.periods = periods;
                _report.money = money;
            });
        auto *screen = qobject_cast<ZQPHuabaiViewController *>(nav->topViewController());
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr && waitForOffer) {
            EXPECT_TRUE(waitFor([screen] { return offerShown(screen); }));
        }
        settle();
        return screen;
    }
    static bool offerShown(ZQPHuabaiViewController *screen)
    {
        return (screen->huabaiModel() || screen->error())
            && hudText(screen->huabaiView()->contenView()).isEmpty();
    }
    static ZQPHuabaiCollectionViewCell *cell(ZQPHuabaiViewController *screen, int item)
    {
        return dynamic_cast<ZQPHuabaiCollectionViewCell *>(
            screen->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
    }
    static QList<int> markedItems(ZQPHuabaiViewController *screen)
    {
        QList<int> marked;
        for (int i = 0; i < screen->collectionView()->numberOfItemsInSection(0); ++i) {
            if (ZQPHuabaiCollectionViewCell *c = cell(screen, i); c && c->isMarked())
                marked << i;
        }
        return marked;
    }
    void payByInstalments(ZQPHuabaiViewController *screen)
    {
        ui::test::tap(screen->huabaiView()->fqButton());
        ASSERT_TRUE(waitFor([this] { return _report.calls > 0; }));
    }
    // A checkout from the module's entry (selected periods 0 or not), pushed on a plain stack.
    ZQPOrderViewController *openCheckout(qint64 selectedPeriods)
    {
        ui::NavigationController *nav = stack();
        nav->setDelegate(&_shown);
        auto *checkout = qobject_cast<ZQPOrderViewController *>(
            ZQPaySdk::huabaiViewControllerWithOrderId(kHuabaiOrder, selectedPeriods, nav, false,
                [this](qint64 backType, const std::optional<ZQPError> &error, const QString &) {
                    _ends << QStringLiteral("%1 %2").arg(backType).arg(error ? error->code() : 0);
                }));
        EXPECT_NE(checkout, nullptr);
        if (checkout != nullptr)
            nav->pushViewController(checkout, false);
        return checkout;
    }
    ZQPHuabaiViewController *topHuabai() const
    {
        return qobject_cast<ZQPHuabaiViewController *>(_nav->topViewController());
    }

    std::shared_ptr<HuabaiVendorPay> _vendor;
    HuabaiShownScreens _shown;
    HuabaiReport _report;
    QStringList _ends;
};

}  // namespace

// A checkout made with preselected periods opens the screen at once, without animation; the
// chosen plan is paid through Huabai for its total and the screen is popped.
TEST_F(PayHuabaiTest, PreselectedPeriodsOpenAtOnceAndPayTheMarkedPlan)
{
    setPlans({6, 3, 12});
    ZQPOrderViewController *checkout = openCheckout(6);
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(waitFor([this] { return topHuabai() != nullptr; }));
    ZQPHuabaiViewController *screen = topHuabai();
    EXPECT_EQ(_shown.huabaiAnimated, QList<bool>({false}));
    ASSERT_TRUE(waitFor([screen] { return offerShown(screen); }));
    settle();
    EXPECT_EQ(markedItems(screen), QList<int>({0}));
    EXPECT_EQ(screen->huabaiView()->moneyLabel()->text(), "分期金额: ￥13.06（含手续费）");

    ui::test::tap(screen->huabaiView()->fqButton());
    ASSERT_TRUE(waitFor([this] { return !_vendor->queries.isEmpty(); }));
    EXPECT_TRUE(_vendor->queries.front().contains("hb_fq_num=6"));
    EXPECT_TRUE(_vendor->queries.front().contains("13.06")) << qPrintable(_vendor->queries.front());
    ASSERT_TRUE(waitFor([this, checkout] { return _nav->topViewController() == checkout; }));
}

// The instalment screen opens at once, before the checkout has its order: a plan paid there
// meanwhile waits for the order and then goes to Huabai, instead of being dropped unseen.
TEST_F(PayHuabaiTest, APlanPaidBeforeTheCheckoutHasItsOrderGoesAheadOnceItArrives)
{
    setPlans({6, 3, 12});
    for (int i = 0; i < 2; ++i)  // the checkout's loads as it appears
        _host->addFault("order/orderInfo", platformserver::PayFault::held());
    ZQPOrderViewController *checkout = openCheckout(6);
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(waitFor([this] { return topHuabai() != nullptr; }));
    ZQPHuabaiViewController *screen = topHuabai();
    ASSERT_TRUE(waitFor([screen] { return offerShown(screen); }));
    settle();
    ASSERT_TRUE(ui::test::tap(screen->huabaiView()->fqButton()));
    ASSERT_TRUE(waitFor([this, checkout] { return _nav->topViewController() == checkout; }));
    settle();
    EXPECT_FALSE(checkout->payInfo());
    EXPECT_TRUE(_vendor->queries.isEmpty());

    // The held loads go now, and any still on its way as it arrives: the newer load, sent as
    // the checkout came back on top, dropped the older one, which may have been cut off before
    // it reached the host.
    ASSERT_TRUE(waitFor([this] {
        _host->releaseHeld();
        return !_vendor->queries.isEmpty();
    }));
    EXPECT_EQ(_vendor->queries.size(), 1);
    EXPECT_TRUE(_vendor->queries.front().contains("hb_fq_num=6"));
    EXPECT_TRUE(_vendor->queries.front().contains("13.06")) << qPrintable(_vendor->queries.front());
}

// From the pay-method list the screen is pushed animated; the server's chosen plan is reported
// without a tap, a tapped plan with its own totals.
TEST_F(PayHuabaiTest, ChosenPlanIsReportedAndATappedPlanReplacesIt)
{
    ZQPOrderViewController *checkout = openCheckout(0);
    ASSERT_TRUE(waitFor([checkout] { return bool(checkout->payInfo()); }));
    checkout->didSelectedCellAtIndexPath({0, 0}, [] {
        auto method = std::make_shared<ZQPPayMethodBankModel>();
        method->action = ZQPPayMethodBankModel::kActionHuabai;
        return method;
    }());
    ASSERT_NE(topHuabai(), nullptr);
    EXPECT_EQ(_shown.huabaiAnimated, QList<bool>({true}));
    delete _nav.data();
    settle();

    ZQPHuabaiViewController *screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(markedItems(screen), QList<int>({0}));
    payByInstalments(screen);
    EXPECT_TRUE(_report.chosen);
    EXPECT_EQ(_report.periods, 3);
    EXPECT_EQ(_report.money, "12.79");

    _report = HuabaiReport();
    ui::test::tap(cell(screen, 2));
    EXPECT_EQ(markedItems(screen), QList<int>({2}));
    EXPECT_EQ(screen->huabaiView()->moneyLabel()->text(), "分期金额: ￥13.44（含手续费）");
    EXPECT_EQ(screen->huabaiView()->totalMoneyLabel()->text(), "应还总额￥13.44(含利息￥0.94)");
    EXPECT_EQ(cell(screen, 2)->topLabel()->text(), "￥1.12x12期");
    payByInstalments(screen);
    EXPECT_EQ(_report.periods, 12);
    EXPECT_EQ(_report.money, "13.44");
}

// One or two plans shrink the grid to a row; past four the grid keeps its size and scrolls, so
// the fifth plan can be chosen.
TEST_F(PayHuabaiTest, GridFollowsThePlansAndScrollsPastTwoRows)
{
    const struct {
        QList<int> plans;
        double grid;
        double panel;
        bool scrolls;
    } cases[] = {
        {{3}, 90, 188, false},
        {{3, 6}, 90, 188, false},
        {{3, 6, 12}, 180, 280, false},
        {{3, 6, 9, 12}, 180, 280, false},
        {{3, 6, 9, 12, 24}, 180, 280, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plans.size());
        setPlans(c.plans);
        ZQPHuabaiViewController *screen = openScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->collectionView()->frame().height(), c.grid);
        EXPECT_EQ(screen->huabaiView()->fqView()->frame().height(), c.panel);
        EXPECT_EQ(screen->collectionView()->isScrollEnabled(), c.scrolls);
        if (c.scrolls) {
            const ui::IndexPath fifth = ui::IndexPath::forItem(4, 0);
            screen->collectionView()->scrollToItemAtIndexPath(
                fifth, ui::CollectionView::ScrollPosition::Bottom, false);
            settle();
            ASSERT_NE(cell(screen, 4), nullptr);
            ui::test::tap(cell(screen, 4));
            payByInstalments(screen);
            EXPECT_EQ(_report.periods, 24);
            EXPECT_EQ(_report.money, "14.00");
        }
        delete _nav.data();
        settle();
    }
}

TEST_F(PayHuabaiTest, WithoutInstalmentsOtherPayReturnsWithoutReporting)
{
    ZQPHuabaiViewController *screen = openScreen(kHuabaiOrderNoFq);
    ASSERT_NE(screen, nullptr);
    ZQPHuabaiView *view = screen->huabaiView();
    EXPECT_TRUE(view->fqButton()->isHidden());
    EXPECT_TRUE(screen->collectionView()->isHidden());
    EXPECT_TRUE(view->totalMoneyLabel()->isHidden());
    EXPECT_FALSE(view->otherPayButton()->isHidden());
    EXPECT_EQ(view->fqView()->frame().height(), 68);
    EXPECT_EQ(view->moneyLabel()->text(), "分期金额: ￥3600.00（含手续费）");
    ASSERT_NE(view->noFQLabel(), nullptr);
    EXPECT_EQ(view->noFQLabel()->text(), "该订单暂不支持花呗分期，请选择其他支付方式");
    ui::test::tap(view->otherPayButton());
    ASSERT_TRUE(waitFor([this] { return _nav->viewControllers().size() == 1; }));
    EXPECT_EQ(_report.calls, 0);
}

// Instalments withdrawn between the offer and "分期支付" switch the screen instead of reporting.
TEST_F(PayHuabaiTest, WithdrawnInstalmentsSwitchToOtherPayAtPay)
{
    ZQPHuabaiViewController *screen = openScreen();
    ASSERT_NE(screen, nullptr);
    setPlans({});
    ui::test::tap(screen->huabaiView()->fqButton());
    ASSERT_TRUE(waitFor([screen] { return !screen->huabaiView()->otherPayButton()->isHidden(); }));
    EXPECT_TRUE(screen->huabaiView()->fqButton()->isHidden());
    EXPECT_EQ(_report.calls, 0);
}

// A failed request's back button leaves the checkout too and ends the flow with its error.
TEST_F(PayHuabaiTest, BackAfterAFailedRequestEndsTheFlow)
{
    ZQPOrderViewController *checkout = openCheckout(0);
    ASSERT_TRUE(waitFor([checkout] { return bool(checkout->payInfo()); }));
    _host->addFault(
        "order/fqOrderInfo", platformserver::PayFault::answering(2003000500, "服务器开小差了"));
    ZQPViewControllerManager::toHuaBaiViewWithOrderId(kHuabaiOrder, 0, _nav, nullptr);
    ZQPHuabaiViewController *screen = topHuabai();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([screen] { return screen->error().has_value(); }));
    EXPECT_EQ(screen->huabaiView()->contenView()->superview(), nullptr);
    EXPECT_TRUE(shows("服务器开小差了"));
    const QPointer<ZQPHuabaiViewController> left(screen);
    const QPointer<ui::View> content(screen->huabaiView()->contenView());
    screen->zqp_onBack();
    ASSERT_TRUE(waitFor([this] { return _nav->viewControllers().size() == 1; }));
    EXPECT_EQ(_ends, QStringList({"1 2003000500"}));
    // The content taken out for the error goes with the screen, once its way out has ended.
    ASSERT_TRUE(waitFor([left] {
        settle();
        return left.isNull();
    }));
    EXPECT_TRUE(content.isNull());
}

// A network failure offers the reload button, which asks again and brings the content back.
TEST_F(PayHuabaiTest, ReloadAfterANetworkFailureRestoresTheContent)
{
    // Qt's client sends again on a connection closed before any answer: each attempt is dropped.
    for (int attempt = 0; attempt < 8; ++attempt)
        _host->addFault("order/fqOrderInfo", platformserver::PayFault::dropped());
    ZQPHuabaiViewController *screen = openScreen(kHuabaiOrder, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([screen] { return screen->error().has_value(); }));
    _host->clearFaults();
    ui::Button *reload = screen->errorVC()->reloadButton();
    ASSERT_FALSE(reload->isHidden());
    ui::test::tap(reload);
    ASSERT_TRUE(waitFor([screen] { return screen->huabaiModel() && !screen->error(); }));
    ASSERT_TRUE(waitFor([screen] { return offerShown(screen); }));
    EXPECT_NE(screen->huabaiView()->contenView()->superview(), nullptr);
    EXPECT_FALSE(screen->errorVC()->view()->superview());
    EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(PayHuabaiTest, Pictures)
{
    const struct {
        const char *file;
        QList<int> plans;
        QString order;
    } shots[] = {
        {"pay-huabai-1-plan.png", {3}, kHuabaiOrder},
        {"pay-huabai-2-plans.png", {3, 6}, kHuabaiOrder},
        {"pay-huabai-3-plans.png", {6, 3, 12}, kHuabaiOrder},
        {"pay-huabai-4-plans.png", {3, 6, 9, 12}, kHuabaiOrder},
        {"pay-huabai-5-plans.png", {3, 6, 9, 12, 24}, kHuabaiOrder},
        {"pay-huabai-no-instalments.png", {3, 6, 12}, kHuabaiOrderNoFq},
    };
    for (const auto &shot : shots) {
        SCOPED_TRACE(shot.file);
        setPlans(shot.plans);
        ASSERT_NE(openScreen(shot.order), nullptr);
        save(&_window, shot.file);
        delete _nav.data();
        settle();
    }
    _host->addFault(
        "order/fqOrderInfo", platformserver::PayFault::answering(2003000404, "订单不存在"));
    ASSERT_NE(openScreen(), nullptr);
    save(&_window, "pay-huabai-error.png");
}
