// Pictures of the bank-card screens against the local payment host, at 375 points and @2x, for
// the developer to look at: the card-number entry, the card form, the bank list, the saved-card
// panel in its modes and the card choice.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/screens/ZQPAddBankInfoViewController.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankListViewController.h"
#include "pay/screens/ZQPBankNumViewController.h"
#include "pay/screens/ZQPBankPayView.h"
#include "pay/screens/ZQPBankPayViewController.h"
#include "pay/screens/ZQPTimeDownButton.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/ImageView.h"
#include "ui/TextField.h"

namespace {

using paytest::PayCheckoutTest;

class PayCardShotsTest : public PayCheckoutTest {
protected:
    void TearDown() override
    {
        ZQPAccountManager::shareInstance()->setHasPayPwd(false);
        PayCheckoutTest::TearDown();
    }
    static std::shared_ptr<ZQPOrderInfoModel> order(const char *amount)
    {
        return std::make_shared<ZQPOrderInfoModel>(QStringLiteral("P2026120001"), QString(),
            QStringLiteral("钢琴启蒙班"), QString::fromLatin1(amount));
    }
    std::shared_ptr<ZQPPayInfoModel> loadOrder()
    {
        std::shared_ptr<ZQPPayInfoModel> info;
        ZQPPayWrapper::getOrderWithOrderId(QStringLiteral("P2026120001"),
            [&info](const auto &answer, const auto &) { info = answer; });
        EXPECT_TRUE(waitFor([&info] { return bool(info); }));
        return info;
    }
    // Waits for the screen's first answer and its pictures.
    void ready(ui::ViewController *screen)
    {
        ASSERT_TRUE(waitFor([screen] { return hudText(screen->view()).isEmpty(); }));
        ui::test::advance(1);
    }
    // The card bar's bank logo comes from the host; a picture without it still shows the rest.
    static void waitForLogo(ZQPBankPayViewController *panel)
    {
        testsupport::waitUntil(
            [panel] { return !panel->payView()->bankIcon()->image().isNull(); }, 3000);
    }
    static void saveAlert(const char *file)
    {
        save(ZQPAlertViewController::windowWithLevel(ui::Window::kLevelAlert), file);
    }
};

}  // namespace

TEST_F(PayCardShotsTest, CardNumberEntry)
{
    ui::NavigationController *nav = stack();
    ZQPViewControllerManager::toAddBankNumWithNavi(nav, order("12.50"));
    settle();
    auto *entry = qobject_cast<ZQPBankNumViewController *>(nav->topViewController());
    ASSERT_NE(entry, nullptr);
    save(nav->view(), "pay-card-number-empty@2x.png");
    entry->numTextField()->becomeFirstResponder();
    entry->numTextField()->insertText(QStringLiteral("62220212345612"));
    entry->numTextField()->resignFirstResponder();
    save(nav->view(), "pay-card-number-grouped@2x.png");
}

TEST_F(PayCardShotsTest, CardForms)
{
    // The order's answer gives the pay account the holder's name and ID number.
    ASSERT_TRUE(loadOrder());
    const struct {
        QString number;
        bool ticked;
        const char *file;
    } cases[] = {
        {QStringLiteral("6222021234561234"), false, "pay-card-form-debit@2x.png"},
        {QStringLiteral("6225750011223344"), true, "pay-card-form-credit@2x.png"},
    };
    for (const auto &c : cases) {
        ui::NavigationController *nav = stack();
        ZQPViewControllerManager::toAddBankInfoViewWithNavi(nav, order("12.50"), c.number);
        settle();
        auto *form = qobject_cast<ZQPAddBankInfoViewController *>(nav->topViewController());
        ASSERT_NE(form, nullptr);
        ready(form);
        if (c.ticked)
            form->agressAction();
        save(nav->view(), c.file);
        delete _nav.data();
        settle();
    }
    auto card = std::make_shared<ZQPPayCardModel>();
    card->cardId = 502;
    ui::NavigationController *nav = stack();
    ZQPViewControllerManager::toRebindBankViewWithNavi(nav, order("12.50"), card);
    settle();
    ready(nav->topViewController());
    save(nav->view(), "pay-card-form-rebind@2x.png");
}

TEST_F(PayCardShotsTest, BankListTabs)
{
    ui::NavigationController *nav = stack();
    ZQPViewControllerManager::toBankListViewWithNavi(
        nav, order("3600.00"), [](const std::shared_ptr<ZQPBankInfoModel> &) {});
    settle();
    auto *list = qobject_cast<ZQPBankListViewController *>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return !list->cashBankList().empty(); }));
    ready(list);
    save(nav->view(), "pay-bank-list-credit@2x.png");
    list->pageView()->tabButtonTouchup(list->pageView()->tabButtons()[1]);
    ui::test::advance(1);
    save(nav->view(), "pay-bank-list-debit@2x.png");
}

TEST_F(PayCardShotsTest, SavedCardPanelModesAndTheCardChoice)
{
    const auto info = loadOrder();
    ASSERT_TRUE(info);
    // Mode 4, then mode 1 once a pay password is set, for the one-key card.
    for (const bool hasPassword : {false, true}) {
        ZQPAccountManager::shareInstance()->setHasPayPwd(hasPassword);
        ZQPViewControllerManager::toBankPayViewWithPay(info, 502, stack());
        settle();
        ASSERT_NE(shownPanel(), nullptr);
        waitForLogo(shownPanel());
        saveAlert(
            hasPassword ? "pay-card-panel-password@2x.png" : "pay-card-panel-set-password@2x.png");
        ZQPAlertViewController::dismissAll();
        delete _nav.data();
        settle();
    }
    // The SMS modes with a code asked for: the count-down runs and the message shows.
    // The seeded credit card confirmed by codes instead of one-key pay.
    for (const auto &card : info->bankInfoList) {
        if (card->cardId == 502)
            card->payFlag = 0;
    }
    for (const char *type : {"D", "C"}) {
        ZQPViewControllerManager::toBankPayViewWithPay(info, *type == 'C' ? 502 : 501, stack());
        settle();
        ZQPBankPayViewController *panel = shownPanel();
        ASSERT_NE(panel, nullptr);
        waitForLogo(panel);
        if (*type == 'C')
            panel->payView()->cvsTextField()->insertText(QStringLiteral("123"));
        panel->sendSMSBtnPressed();
        ASSERT_TRUE(waitFor([panel] { return !panel->token().isEmpty(); }));
        // One second in: the count-down runs and the message still shows.
        ui::test::advance(1);
        saveAlert(*type == 'C' ? "pay-card-panel-cvv-sms@2x.png" : "pay-card-panel-sms@2x.png");
        if (*type == 'D') {
            panel->reSelectCard();
            settle();
            saveAlert("pay-card-choice-two-cards@2x.png");
        }
        ZQPAlertViewController::dismissAll();
        delete _nav.data();
        settle();
    }
    info->bankInfoList.clear();
    ZQPViewControllerManager::toBankPayViewWithPay(info, 0, stack());
    settle();
    ZQPBankPayViewController *panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    panel->reSelectCard();
    settle();
    saveAlert("pay-card-choice-no-card@2x.png");
}
