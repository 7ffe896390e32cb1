// "学币充值" against the local payment host and the scripted store: the preselected package, the
// tiles and the footer's total, the confirmation before a purchase and a purchase credited by
// the host, its refusals as toasts, the back block, and the checkout's recharge route.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPApplePayManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPRechargeStudyCoinCollectionFooterView.h"
#include "pay/screens/ZQPRechargeStudyCoinCollectionViewCell.h"
#include "pay/screens/ZQPRechargeStudyCoinViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayDesk.h"
#include "sys/Singleton.h"
#include "vendor/testing/FakePaymentQueue.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QFile>

namespace {

using paytest::PayCheckoutTest;

// Runs the coin recharge screen against a local payment host and a fake payment queue that stands
// in for the store. A test writes its packages into the host's records, opens the screen through
// the module's entry and then taps tiles, the purchase button and the confirmation. Results are
// read from the footer, the HUD text, the log of the entry's callback and the wallet record on the
// host. The payment manager, the default queue and the queue's file are shared by the whole
// process, so the fixture renews them before and after each test.
struct RechargeProduct {
    const char *productId;
    const char *money;
    bool hover;
};

// The last price is written "298.00" while the others are whole numbers, which shows that the
// total repeats the price text as sent but counts 298 coins.
const QList<RechargeProduct> kFourCoinProducts
    = {{"com.orbilo.coin.6", "6", false}, {"com.orbilo.coin.30", "30", false},
        {"com.orbilo.coin.98", "98", false}, {"com.orbilo.coin.298", "298.00", false}};

class PayRechargeTest : public PayCheckoutTest {
protected:
    void SetUp() override
    {
        // The file is removed before the base set-up, so nothing that an earlier run stored for
        // the queue is there when the test starts.
        QFile::remove(vendor::PaymentQueue::filePath());
        PayCheckoutTest::SetUp();
        // Receipts are credited to the signed-in user's own number.
        const QString user = QString::number(_store->accountById(_accountA)->userNumber);
        // The store, the account and its token come from the base set-up, so the user can be
        // registered only after that has run.
        ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId(user, 6, _appTokenA));
        // The manager is reset before the fake queue goes in, so one used by an earlier test is
        // not carried over.
        sys::Singleton<ZQPApplePayManager>::reset();
        auto queue = std::make_unique<vendor::testing::FakePaymentQueue>();
        // The raw pointer is taken before the move, because the queue belongs to PaymentQueue
        // afterwards. It must not be used once TearDown has replaced the default queue.
        _queue = queue.get();
        vendor::PaymentQueue::setDefaultQueue(std::move(queue));
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a confirmation open; index 0 closes it
        // without animation before the screens go.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ZQPaySdk::clearLastPayInfo();
        PayCheckoutTest::TearDown();
        // The manager is reset while the fake queue is still installed, and the file is deleted
        // last, after that queue has been replaced.
        sys::Singleton<ZQPApplePayManager>::reset();
        vendor::PaymentQueue::setDefaultQueue(nullptr);
        QFile::remove(vendor::PaymentQueue::filePath());
    }
    void setProducts(const QList<RechargeProduct> &products)
    {
        // The old packages are removed first, so the given list is the host's whole offer, and an
        // empty list leaves it with none. The coins are the part of the price before the dot:
        // "298.00" gives "298", and "6", which has no dot, stays "6".
        platformserver::InstitutionData platform = _store->platform();
        for (const sys::DictionaryPtr &old :
            platform.recordsAfter(platformserver::kPayCoinProductKind))
            platform.removeRecord(platformserver::kPayCoinProductKind, old->value("id").toInt());
        for (const RechargeProduct &p : products) {
            platform.addRecord(platformserver::kPayCoinProductKind,
                sys::Dictionary::create({{"product_id", p.productId}, {"pay_money", p.money},
                    {"coin_money", QString::fromLatin1(p.money).section(u'.', 0, 0)},
                    {"is_hover", p.hover}}));
        }
    }
    // The screen from the module's entry, pushed, with its products.
    ZQPRechargeStudyCoinViewController *open()
    {
        ui::NavigationController *nav = stack();
        auto *screen = qobject_cast<ZQPRechargeStudyCoinViewController *>(
            ZQPaySdk::rechargeStudyCoinViewControllerCallback(
                [this](
                    qint64 backType, const std::optional<ZQPError> &error, const QString &action) {
                    // One entry per call of the block: the back type, 1 or 0 for whether there is
                    // an error, and the action, with a null action written out. Type 0 without
                    // error or action becomes "0 0 null".
                    _heard << QStringLiteral("%1 %2 %3")
                                  .arg(backType)
                                  .arg(error.has_value())
                                  .arg(action.isNull() ? "null" : action);
                }));
        EXPECT_NE(screen, nullptr);
        // The ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and callers check for nullptr.
        if (screen == nullptr)
            return nullptr;
        nav->pushViewController(screen, false);
        // Both conditions are needed: before the request has reached the host, an empty HUD text
        // could just mean that loading has not begun.
        EXPECT_TRUE(waitFor([this, screen] {
            return received(QStringLiteral("order/studyCoin")) > 0
                && hudText(screen->view()).isEmpty();
        }));
        settle();
        return screen;
    }
    static ZQPRechargeStudyCoinCollectionViewCell *tile(
        ZQPRechargeStudyCoinViewController *screen, int item)
    {
        // Gives nullptr if the cast fails. The tests use the result unchecked, so the item must be
        // one the collection view has a cell for.
        return dynamic_cast<ZQPRechargeStudyCoinCollectionViewCell *>(
            screen->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
    }
    static QString total(ZQPRechargeStudyCoinViewController *screen)
    {
        // A missing footer gives an empty total, which is what the case without packages expects.
        return screen->footerView()
            ? screen->footerView()->sumPriceLabel()->attributedText()->text()
            : QString();
    }
    // Taps "立即支付" and the confirmation's "确定".
    static void buy(ZQPRechargeStudyCoinViewController *screen)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on with its own next
        // line.
        ASSERT_NE(screen->footerView(), nullptr);
        ui::test::tap(screen->footerView()->purchaseBtn());
        settle();
        // Exactly one alert must be open, since the confirmation is then taken as the first in the
        // list.
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
        ui::AlertView *confirm = ui::AlertView::visibleAlerts().first();
        EXPECT_EQ(confirm->title(), "温馨提示");
        EXPECT_EQ(confirm->message(), ZQPRechargeStudyCoinViewController::kConfirmMessage);
        ui::test::tap(ui::test::findByText("确定", confirm));
    }
    QString coinBalance() const
    {
        // Without a wallet record the balance counts as "0", so a first purchase can be measured
        // too. The first wallet of the institution is read without checking whose it is.
        const auto wallets = _store->of(_store->accountById(_accountA)->institution)
                                 .recordsAfter(platformserver::kPayWalletKind);
        return wallets.empty() ? QString("0") : wallets.front()->value("coin_balance").toString();
    }

    vendor::testing::FakePaymentQueue *_queue = nullptr;
    QStringList _heard;
};

}  // namespace

// Count / 2 unless a package is marked; the last marked one wins. No package, no section.
TEST_F(PayRechargeTest, PreselectionTakesTheMiddleOrTheLastMarkedPackage)
{
    QList<RechargeProduct> twoMarked = kFourCoinProducts;
    twoMarked[0].hover = true;
    twoMarked[3].hover = true;
    // Four unmarked packages give 4 / 2 = 2, the 98 package. With 0 and 3 marked, 3 wins over both
    // the first mark and the middle.
    const struct {
        const char *name;
        QList<RechargeProduct> products;
        int sections;
        int chosen;
        QString total;
    } cases[] = {
        {"none", {}, 0, 0, QString()},
        {"four, none marked", kFourCoinProducts, 1, 2, "共需支付 98元，获得 98学币"},
        {"two marked", twoMarked, 1, 3, "共需支付 298.00元，获得 298学币"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setProducts(c.products);
        ZQPRechargeStudyCoinViewController *screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->collectionView()->numberOfSections(), c.sections);
        EXPECT_EQ(screen->currentSelectIndex(), c.chosen);
        EXPECT_EQ(total(screen), c.total);
        if (c.sections > 0) {
            EXPECT_EQ(screen->footerView()->descriptionLabel()->attributedText()->text(),
                "1元可购买1学币，学币可用于支付平台课程");
            // Each tile is checked, not just the chosen one, so a second tile left selected fails
            // the case.
            for (int i = 0; i < int(c.products.size()); ++i)
                EXPECT_EQ(tile(screen, i)->isSelected(), i == c.chosen) << i;
        }
        // Deleting the stack takes the screen with it; the next open() puts a new stack on the
        // window.
        delete _nav.data();
        settle();
    }
}

TEST_F(PayRechargeTest, TileTapUpdatesTheTotalAndBackReportsToTheBlock)
{
    setProducts(kFourCoinProducts);
    ZQPRechargeStudyCoinViewController *screen = open();
    ASSERT_NE(screen, nullptr);
    // Package 2 is preselected here, so tapping tile 0 has to move the selection: tile 2 must lose
    // it as well.
    ui::test::tap(tile(screen, 0));
    EXPECT_EQ(total(screen), "共需支付 6元，获得 6学币");
    EXPECT_TRUE(tile(screen, 0)->isSelected());
    EXPECT_FALSE(tile(screen, 2)->isSelected());
    EXPECT_EQ(tile(screen, 0)->priceLabel()->attributedText()->text(), "￥6\n(6学币)");

    // Going back calls the block once, with no error and a null action, and does not pop the
    // screen.
    screen->zqp_onBack();
    settle();
    EXPECT_EQ(_heard, QStringList({"0 0 null"}));
    EXPECT_EQ(_nav->topViewController(), screen) << "the caller removes the screen";
}

// A store refusal and a host refusal are shown as error toasts; the screen stays for another try.
TEST_F(PayRechargeTest, RefusedPurchasesAreShownAsErrorToasts)
{
    const struct {
        const char *name;
        QList<RechargeProduct> products;
        bool hostRefuses;
        QString toast;
    } cases[] = {
        {"no store id", {{"", "6", true}}, false, "异常，苹果商品id不能为空"},
        {"credited before", kFourCoinProducts, true, "该凭证已充值"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setProducts(c.products);
        // The fault carries the same text the toast is compared with, so the case proves that the
        // host's own message reaches the user. It is set before the purchase, whose receipt it
        // refuses.
        if (c.hostRefuses)
            _host->addFault("pay/iosPayPurchaseReturn",
                platformserver::PayFault::answering(2003000008, c.toast));
        ZQPRechargeStudyCoinViewController *screen = open();
        ASSERT_NE(screen, nullptr);
        buy(screen);
        ASSERT_TRUE(waitFor([screen, &c] { return hudText(screen->view()) == c.toast; }));
        EXPECT_EQ(_nav->topViewController(), screen);
        // A refused purchase is not reported to the entry's block, which stays free for the moment
        // the user leaves.
        EXPECT_TRUE(_heard.isEmpty());
        ui::test::advance(3);
        delete _nav.data();
        settle();
    }
}

// From the study-coin checkout: two confirmations buy once, the host credits the coins, and
// after the success toast the screen is popped back to the checkout, whose balance row is
// rebuilt.
TEST_F(PayRechargeTest, CheckoutRechargeBuysOnceAndReturns)
{
    setProducts(kFourCoinProducts);
    // The balance is compared as a difference, so the test does not depend on what the wallet held
    // before.
    const QString before = coinBalance();
    ui::NavigationController *nav = stack();
    auto *checkout = qobject_cast<ZQPOrderViewController *>(ZQPaySdk::payViewControllerWithOrderId(
        QStringLiteral("P2026120002"), false, true, nullptr));
    ASSERT_NE(checkout, nullptr);
    nav->pushViewController(checkout, false);
    // The recharge action belongs to the study-coin form of the checkout, which shows only after
    // the order has loaded.
    ASSERT_TRUE(waitFor([checkout] { return checkout->showsStudyCoinVariant(); }));
    checkout->studyCoinAction(ZQPOrderTableViewStudyCoinHelper::kRechargeAction);
    auto *screen = qobject_cast<ZQPRechargeStudyCoinViewController *>(nav->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->orderId(), "P2026120002");
    // The footer arrives with the packages, and a purchase needs a chosen package, so the presses
    // must wait for it.
    ASSERT_TRUE(waitFor([screen] { return screen->footerView() != nullptr; }));
    settle();

    // Pressing twice before answering opens two confirmations, and both are accepted below. A
    // purchase for each would credit 196 coins; the expected gain is 98, the price of preselected
    // package 2.
    screen->purchaseBtnPressed();
    screen->purchaseBtnPressed();
    settle();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 2);
    for (ui::AlertView *confirm : ui::AlertView::visibleAlerts())
        ui::test::tap(ui::test::findByText("确定", confirm));
    ASSERT_TRUE(waitFor([screen] { return hudText(screen->view()) == "购买成功"; }));
    const auto credited = sys::Decimal::fromString(coinBalance());
    const auto was = sys::Decimal::fromString(before);
    // Both texts must have parsed as decimals before they are dereferenced for the subtraction.
    ASSERT_TRUE(credited && was);
    EXPECT_EQ(credited->subtract(*was)->toString(), "98");
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([nav, checkout] { return nav->topViewController() == checkout; }));
}

TEST_F(PayRechargeTest, Pictures)
{
    QList<RechargeProduct> oneMarked = kFourCoinProducts;
    // Package 1 is marked so that the picture shows a selection other than the default, which
    // would be 2.
    oneMarked[1].hover = true;
    setProducts(oneMarked);
    ASSERT_NE(open(), nullptr);
    save(&_window, "pay-recharge-4-products.png");
    delete _nav.data();
    settle();

    setProducts({});
    ASSERT_NE(open(), nullptr);
    save(&_window, "pay-recharge-no-products.png");
    delete _nav.data();
    settle();

    // A host whose answer has no notice: the footer keeps its 123 points and the button.
    setProducts(kFourCoinProducts);
    // The host is stopped while the extra route is set and then started again, so the replacement
    // answer is in place before the screen asks for its packages.
    stopHost();
    _extraRoutes = [](platformserver::PayHost &host) {
        host.route(QStringLiteral("order/studyCoin"), [](platformserver::PayRequest &) {
            auto list = sys::Array::create();
            for (const RechargeProduct &p : kFourCoinProducts) {
                list->append(sys::Dictionary::create({{"product_id", p.productId},
                    {"pay_money", p.money}, {"coin_money", p.money}, {"is_hover", false}}));
            }
            return platformserver::PayReply::ok(
                sys::Dictionary::create({{"list", list}, {"info", QString()}}));
        });
    };
    startHost();
    ZQPRechargeStudyCoinViewController *screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->footerView(), nullptr);
    EXPECT_TRUE(screen->explain().isEmpty());
    // 123 and the height of one empty line of the notice's 13-point text.
    EXPECT_GT(screen->footerView()->frame().height(), 123);
    // An empty line may add at most 25 points, so the height must be above 123 and no more than
    // 148.
    EXPECT_LE(screen->footerView()->frame().height(), 123 + 25);
    save(&_window, "pay-recharge-empty-notice.png");
}
