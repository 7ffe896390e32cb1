// The saved-card payment panel and the card choice against the local payment host: the mode of
// each card, the SMS code and its card, payments that succeed, are refused, ask for rebinding or
// lose their answer, and the card choice's rows.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/screens/ZQPAddBankInfoViewController.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankNumViewController.h"
#include "pay/screens/ZQPBankPayView.h"
#include "pay/screens/ZQPBankPayViewController.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPPayFailViewController.h"
#include "pay/screens/ZQPPaySucViewController.h"
#include "pay/screens/ZQPSelectCardCell.h"
#include "pay/screens/ZQPSelectCardViewController.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPTimeDownButton.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPWebPageViewController.h"
#include "server/pay/PayDesk.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

namespace {

using paytest::PayCheckoutTest;

// An order the host knows, unlike the "P-local" order of `panelPayInfo`, which suits tests that
// never pay at the host.
const QString kPanelOrder = QStringLiteral("P2026120001");  // 12.50
constexpr qint64 kPanelDebitCard = 501;  // SMS code
constexpr qint64 kPanelCreditCard = 502;  // one-key pay

// Builds a card without asking the host. The limit is text so that it is read as an exact decimal,
// with "-1" for none, and title and number derive from the id: card 2 reads "卡2" and "**** 2".
std::shared_ptr<ZQPPayCardModel> panelCard(
    qint64 id, qint64 payFlag, const char *type, const char *payEach = "-1")
{
    auto card = std::make_shared<ZQPPayCardModel>();
    card->cardId = id;
    card->payFlag = payFlag;
    card->cardType = QString::fromLatin1(type);
    // Dereferenced unchecked, so `payEach` must be a valid number.
    card->payEach = *sys::Decimal::fromString(QString::fromLatin1(payEach));
    card->title = QStringLiteral("卡%1").arg(id);
    card->cardNo = QStringLiteral("**** %1").arg(id);
    return card;
}

// Payment details built locally. The cards are shared and not copied, so a test may still change
// one through `bankInfoList`.
std::shared_ptr<ZQPPayInfoModel> panelPayInfo(
    const QString &amount, const std::vector<std::shared_ptr<ZQPPayCardModel>> &cards)
{
    auto info = std::make_shared<ZQPPayInfoModel>();
    info->orderInfoModel = std::make_shared<ZQPOrderInfoModel>(
        QStringLiteral("P-local"), QString(), QStringLiteral("课程"), amount);
    info->bankInfoList = cards;
    return info;
}

class PayBankPanelTest : public PayCheckoutTest {
protected:
    void SetUp() override
    {
        PayCheckoutTest::SetUp();
        // Both the manager and the pending payments are shared by the process. A success screen
        // switched off or a payment left pending by an earlier test would change where these
        // payments end.
        ZQPViewControllerManager::sharedInstance().notShowResultSucView = false;
        ZQPPendingPayments::shareInstance()->resetForTesting();
    }
    void TearDown() override
    {
        // The flag outlives a test, and tests that expect the set-password mode rely on finding it
        // off.
        ZQPAccountManager::shareInstance()->setHasPayPwd(false);
        PayCheckoutTest::TearDown();
    }
    static ZQPAlertViewController *alert()
    {
        // The newest alert is last in the stack, so this is the one on top, or null if none is
        // open.
        const auto &alerts = ZQPAlertViewStack::sharedInstance().alertViews();
        return alerts.isEmpty() ? nullptr : alerts.last().data();
    }
    static int alertCount() { return int(ZQPAlertViewStack::sharedInstance().alertViews().size()); }
    // The seeded order with its saved cards, as the checkout loads it.
    std::shared_ptr<ZQPPayInfoModel> loadOrder()
    {
        std::shared_ptr<ZQPPayInfoModel> info;
        bool done = false;
        ZQPPayWrapper::getOrderWithOrderId(kPanelOrder, [&](const auto &answer, const auto &) {
            info = answer;
            done = true;
        });
        // The callback writes to this function's locals by reference, so the wait must see it run
        // before they go out of scope. The result is null if the order could not be loaded.
        EXPECT_TRUE(waitFor([&done] { return done; }));
        return info;
    }
    // The panel shown through its opener on a stack.
    ZQPBankPayViewController *openPanel(const std::shared_ptr<ZQPPayInfoModel> &info, qint64 cardId)
    {
        EXPECT_TRUE(ZQPViewControllerManager::toBankPayViewWithPay(info, cardId, stack()));
        settle();
        ZQPAlertViewController *shown = alert();
        EXPECT_NE(shown, nullptr);
        // Returns null where it cannot go on, because gtest's fatal assertions work in void
        // functions only. Callers assert on the result themselves.
        if (!shown || shown->childViewControllers().isEmpty())
            return nullptr;
        return qobject_cast<ZQPBankPayViewController *>(shown->childViewControllers().first());
    }
    // Asks for the SMS code of the panel's card and keeps it known as `code`.
    void askCode(ZQPBankPayViewController *panel, const QString &code)
    {
        ui::test::tap(panel->payView()->sendSMSBtn());
        // A failure here leaves this helper but not the calling test, which would go on without a
        // token.
        ASSERT_TRUE(waitFor([panel] { return !panel->token().isEmpty(); }));
        // The code is filed under a purpose made from the token, so it can be stored only once the
        // token has arrived.
        _store->keepCode(mobileA(), platformserver::payCardCodePurpose(panel->token()), code, 600);
    }
    // Tells the type of the screen on top; false if the stack is empty.
    template <class T> bool topIs() const { return qobject_cast<T *>(_nav->topViewController()); }
};

}  // namespace

TEST_F(PayBankPanelTest, ModeFollowsTheCardAndThePayPassword)
{
    // Flag 1 is one-key pay: mode 1 with a pay password, mode 4 to set one first. Flag 0 pays by
    // code, where a credit card needs CVV and code (mode 2) and a debit card the code alone (mode
    // 3). Everything else falls back to mode 1. Each input takes 35 in the box, hence 70 for two.
    const struct {
        const char *name;
        qint64 payFlag;
        const char *type;
        bool hasPassword;
        bool known;
        qint64 mode;
        double boxHeight;  // 0: no input box
    } cases[] = {
        {"one-key, no password", 1, "D", false, true, 4, 0},
        {"one-key with a password", 1, "C", true, true, 1, 0},
        {"flag 2", 2, "D", false, true, 1, 0},
        {"credit by code", 0, "C", false, true, 2, 70},
        {"debit by code", 0, "D", false, true, 3, 35},
        {"another kind", 0, "X", false, true, 1, 0},
        {"no such card", 0, "D", false, false, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel opens, since the mode depends on it.
        ZQPAccountManager::shareInstance()->setHasPayPwd(c.hasPassword);
        const auto info = panelPayInfo("12.50", {panelCard(7, c.payFlag, c.type)});
        // The one card has id 7, so asking for 8 gives a panel whose current card is not in the
        // list.
        ZQPBankPayViewController *panel = openPanel(info, c.known ? 7 : 8);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(alert()->titleLabel()->text(), "￥12.50");
        // The mode the controller works out and the one its view shows are compared separately, as
        // the view could be left behind on an old one.
        EXPECT_EQ(panel->payTypeWithPayInfo(), c.mode);
        EXPECT_EQ(panel->payView()->payType(), c.mode);
        ui::test::layoutAll();
        if (c.boxHeight > 0) {
            EXPECT_EQ(panel->payView()->inputBgView()->height(), c.boxHeight);
        }
        // The screen sets up every mode's buttons, shown or not: all go with the panel.
        const QPointer<ZQPBankPayViewController> closed(panel);
        const QPointer<ui::View> buttons[] = {panel->payView()->payBtn(),
            panel->payView()->tipsHelpBtn(), panel->payView()->sendSMSBtn()};
        // Setting a password leaves the payment: the alert has to close and the password screen
        // take its place on the stack.
        if (c.mode == ZQPBankPayView::kPayTypeSetPassword) {
            ui::test::tap(panel->payView()->payBtn());
            settle();
            EXPECT_EQ(alertCount(), 0);
            EXPECT_EQ(_nav->topViewController()->title(), "设置支付密码");
        }
        ZQPAlertViewController::dismissAll();
        // The next row builds its own stack, and the screen pushed in mode 4 must go with this
        // one. After this nothing should keep the panel alive, which the guards then confirm.
        delete _nav.data();
        settle();
        ASSERT_TRUE(waitFor([closed] { return closed.isNull(); }));
        for (const QPointer<ui::View> &button : buttons)
            EXPECT_TRUE(button.isNull());
    }
}

TEST_F(PayBankPanelTest, CodeBelongsToTheCardItWasAskedFor)
{
    const auto info = panelPayInfo(
        "12.50", {panelCard(kPanelDebitCard, 0, "D"), panelCard(kPanelCreditCard, 0, "C")});
    // The locally built order is replaced with the host's, because this test really asks for a
    // code.
    info->orderInfoModel = loadOrder()->orderInfoModel;
    // `panelCard` leaves this field unset, and the code request below is made for this very card.
    info->bankInfoList[0]->uniqueId = QStringLiteral("c9f1a2b3d4e5f601");
    ZQPBankPayViewController *panel = openPanel(info, kPanelDebitCard);
    ASSERT_NE(panel, nullptr);

    ui::test::tap(panel->payView()->payBtn());
    EXPECT_EQ(hudText(panel->view()), "请先获取手机验证码");
    // Paying without having asked for a code shows a hint and leaves the panel open.
    EXPECT_EQ(alert()->childViewControllers().first(), panel);
    // Lets the hint disappear, so that the next text read is known to come from the code request.
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([panel] { return hudText(panel->view()).isEmpty(); }));

    askCode(panel, QStringLiteral("112233"));
    EXPECT_EQ(hudText(panel->view()), "验证码已发送,5分钟内有效");
    EXPECT_TRUE(panel->payView()->sendSMSBtn()->isCounting());
    // Kept for comparison, because choosing the same card again must not cost the user a code that
    // was already sent.
    const QString token = panel->token();

    // The same card again: the code, its tokens and the count-down stay.
    panel->selectCard(kPanelDebitCard);
    panel->updatePayViewType();
    EXPECT_EQ(panel->token(), token);
    EXPECT_TRUE(panel->payView()->sendSMSBtn()->isCounting());
    // Another card: its payment must not carry the first card's tokens.
    panel->selectCard(kPanelCreditCard);
    panel->updatePayViewType();
    EXPECT_TRUE(panel->token().isEmpty());
    EXPECT_TRUE(panel->thirdType().isEmpty());
    EXPECT_FALSE(panel->payView()->sendSMSBtn()->isCounting());
    EXPECT_EQ(panel->payView()->payType(), ZQPBankPayView::kPayTypeCvvAndSms);
}

TEST_F(PayBankPanelTest, SavedDebitCardPaysWithItsCode)
{
    const auto info = loadOrder();
    ASSERT_TRUE(info);
    ZQPBankPayViewController *panel = openPanel(info, kPanelDebitCard);
    ASSERT_NE(panel, nullptr);
    // The later steps type into the code field, so the test stops here if the seeded card no
    // longer pays by code alone.
    ASSERT_EQ(panel->payView()->payType(), ZQPBankPayView::kPayTypeSms);
    askCode(panel, QStringLiteral("556677"));
    panel->payView()->smsTextField()->insertText(QStringLiteral("556677"));
    // The notice about the sent code has to leave the screen before the pay button is tapped.
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([panel] { return hudText(panel->view()).isEmpty(); }));
    ui::test::tap(panel->payView()->payBtn());
    ASSERT_TRUE(waitFor([this] { return topIs<ZQPPaySucViewController>(); }));
    // The panel is an alert over the stack, so it must be gone for the success screen to be seen.
    EXPECT_EQ(alertCount(), 0);
    // Read from the host's store, so the payment is proven on the server and not just by the
    // screen shown.
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kPanelOrder).value_or(QString()),
        "P2026120001 paid 12.50 fastpay");
}

TEST_F(PayBankPanelTest, RebindAnswerOffersTheFormInRebindMode)
{
    const auto info = loadOrder();
    ASSERT_TRUE(info);
    // The order's answer told the account it has no pay password yet; one-key pay needs one.
    ZQPAccountManager::shareInstance()->setHasPayPwd(true);
    // The panel answers this code with an offer to bind the card again, where the test of its own
    // checks ends on the failure screen.
    _host->addFault("pay/keyPay",
        platformserver::PayFault::answering(
            2003000009, QStringLiteral("银行卡信息已失效，请重新绑定")));
    ZQPBankPayViewController *panel = openPanel(info, kPanelCreditCard);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->payView()->payType(), ZQPBankPayView::kPayTypePassword);
    // Called in place of typing the password, so the test starts where password entry ends.
    panel->passwordCompletionHandler(QStringLiteral("135791"));
    ASSERT_TRUE(waitFor([] { return !ui::AlertView::visibleAlerts().isEmpty(); }));
    // The module's own alert closes before the question appears; that one is a platform alert and
    // is not counted here.
    EXPECT_EQ(alertCount(), 0);
    ui::AlertView *ask = ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(ask->title(), "支付失败");
    ui::test::tap(ui::test::findByText("重新绑定", ask));
    ASSERT_TRUE(waitFor([this] { return topIs<ZQPAddBankInfoViewController>(); }));
    auto *form = qobject_cast<ZQPAddBankInfoViewController *>(_nav->topViewController());
    EXPECT_TRUE(form->isRetryBindBank());
    // The form is opened for the card that failed, so binding renews it and does not add another.
    EXPECT_EQ(form->cardId(), kPanelCreditCard);
}

TEST_F(PayBankPanelTest, OwnCheckFailureReachesTheFailureScreenWithItsError)
{
    ZQPAccountManager::shareInstance()->setHasPayPwd(true);
    const auto info = panelPayInfo("12.50", {panelCard(7, 1, "C")});
    ZQPBankPayViewController *panel = openPanel(info, 7);
    ASSERT_NE(panel, nullptr);
    // An empty password is rejected on the device. The zero requests counted at the end show that
    // it never went to the host.
    panel->passwordCompletionHandler(QString());
    settle();
    ASSERT_TRUE(topIs<ZQPPayFailViewController>());
    auto *fail = qobject_cast<ZQPPayFailViewController *>(_nav->topViewController());
    ASSERT_TRUE(fail->resultModel());
    ASSERT_TRUE(fail->resultModel()->error());
    EXPECT_EQ(fail->resultModel()->error()->reason(), "支付密码不能为空");
    // Compares the shared pointers: the failure screen holds the very order the panel was paying,
    // not a copy.
    EXPECT_EQ(fail->resultModel()->orderInfo, info->orderInfoModel);
    EXPECT_EQ(alertCount(), 0);
    EXPECT_EQ(received("pay/keyPay"), 0);
}

TEST_F(PayBankPanelTest, HelpClosesEveryAlertFirst)
{
    const auto info = panelPayInfo("12.50", {panelCard(7, 1, "C")});
    ZQPBankPayViewController *panel = openPanel(info, 7);
    ASSERT_NE(panel, nullptr);
    // Relies on the account having no pay password, as each TearDown leaves it.
    ASSERT_EQ(panel->payView()->payType(), ZQPBankPayView::kPayTypeSetPassword);
    panel->reSelectCard();
    settle();
    // The card choice opens over the panel, which stays in the stack below it.
    ASSERT_EQ(alertCount(), 2);
    EXPECT_EQ(alert()->titleLabel()->text(), "选择银行卡");
    panel->tipsHelpBtnPressed();
    settle();
    // Both alerts must go, as a covered panel would otherwise come back on top of the help page.
    EXPECT_EQ(alertCount(), 0);
    EXPECT_TRUE(topIs<ZQPWebPageViewController>());
    EXPECT_EQ(_nav->topViewController()->title(), "一键支付说明");
}

TEST_F(PayBankPanelTest, LostAnswerShowsSuccessOnlyOnceTheServerConfirms)
{
    const auto info = loadOrder();
    ASSERT_TRUE(info);
    ZQPBankPayViewController *panel = openPanel(info, kPanelDebitCard);
    ASSERT_NE(panel, nullptr);
    // The code is genuine, so the host really pays and only its answer is lost.
    askCode(panel, QStringLiteral("778899"));
    panel->payView()->smsTextField()->insertText(QStringLiteral("778899"));
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([panel] { return hudText(panel->view()).isEmpty(); }));
    // The host pays, then the connection drops before its answer (every retry of the client
    // meets the same fate and is refused as paid).
    for (int attempt = 0; attempt < 8; ++attempt)
        _host->addFault("pay/fastPay", platformserver::PayFault::dropped());
    ui::test::tap(panel->payView()->payBtn());
    ASSERT_TRUE(waitFor([this] { return topIs<ZQPPaySucViewController>(); }));
    // Success has to rest on asking the server about the order, since the payment request itself
    // never got an answer.
    EXPECT_GE(received("order/getPurchase"), 1);
    // Once the payment is confirmed, its pending record must be removed, or it would still count
    // as unsettled.
    EXPECT_FALSE(ZQPPendingPayments::shareInstance()->record(kPanelOrder));
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kPanelOrder).value_or(QString()),
        "P2026120001 paid 12.50 fastpay");
}

TEST_F(PayBankPanelTest, CardChoiceRowsHeightsAndTheAddRow)
{
    // Two cards for 100.50: the one limited to 100 is pale and inert, the unlimited one ticked.
    const auto info
        = panelPayInfo("100.50", {panelCard(1, 0, "D", "100"), panelCard(2, 0, "C", "-1")});
    ZQPSelectCardViewController none(panelPayInfo("100", {}), 0);
    // The height with no cards is 65. The two cards further down make it 135, so each card adds
    // 35.
    EXPECT_EQ(none.viewHeight(), 65);
    ZQPSelectCardViewController exact(panelPayInfo("100", {panelCard(1, 0, "D", "100")}), 1);
    // The limit includes its own value: 100 can be paid with a card limited to 100.
    EXPECT_TRUE(exact.isPayable(*panelCard(1, 0, "D", "100")));

    ZQPBankPayViewController *panel = openPanel(info, 2);
    ASSERT_NE(panel, nullptr);
    panel->reSelectCard();
    settle();
    auto *choice
        = qobject_cast<ZQPSelectCardViewController *>(alert()->childViewControllers().first());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->viewHeight(), 135);
    ui::TableView *table = choice->tableView();
    // Two cards and the add row, which comes last.
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    auto row = [table](int r) {
        return dynamic_cast<ZQPSelectCardCell *>(table->cellForRowAtIndexPath({0, r}));
    };
    ASSERT_TRUE(row(0) && row(1) && row(2));
    // 100.50 is over the limit of 100 by its fraction alone, so a comparison of whole units would
    // wrongly let the card through.
    EXPECT_TRUE(row(0)->zqpUnabled());
    EXPECT_FALSE(row(1)->zqpUnabled());
    EXPECT_EQ(row(1)->titleLbl()->text(), "卡2 **** 2");
    EXPECT_EQ(row(2)->titleLbl()->text(), "添加银行卡");
    // The add row is not a card and cannot be the current one, so it carries no tick.
    EXPECT_TRUE(row(2)->selectImgView()->isHidden());

    // The pale card does nothing and the list stays.
    choice->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    EXPECT_EQ(alertCount(), 2);
    // The panel still has the card it was opened with, so the refused tap did not change the
    // choice underneath.
    EXPECT_EQ(panel->currCardId(), 2);

    // The add row closes both alerts, then opens the number entry.
    choice->didSelectRowAtIndexPath(table, {0, 2});
    settle();
    EXPECT_EQ(alertCount(), 0);
    EXPECT_TRUE(topIs<ZQPBankNumViewController>());
}

TEST_F(PayBankPanelTest, ExpiredCardIsReboundByItsMaskedNumberAndPays)
{
    platformserver::InstitutionData institution = _store->of(1);
    const sys::DictionaryPtr stored = institution.recordWhere(
        platformserver::kPayCardKind, QStringLiteral("card_id"), kPanelDebitCard);
    ASSERT_TRUE(stored);
    // Expires the card in the host's store before the order is loaded, so the host itself asks for
    // rebinding and no scripted answer is needed.
    stored->set(QStringLiteral("card_exp"), true);
    institution.saveRecord(platformserver::kPayCardKind, stored->value("id").toInt(), stored);
    // Taken before the payment, to tell a renewed card from an added one at the end.
    const size_t cards = institution.recordsAfter(platformserver::kPayCardKind).size();

    const auto info = loadOrder();
    ASSERT_TRUE(info);
    ZQPBankPayViewController *panel = openPanel(info, kPanelDebitCard);
    ASSERT_NE(panel, nullptr);
    askCode(panel, QStringLiteral("314159"));
    panel->payView()->smsTextField()->insertText(QStringLiteral("314159"));
    ui::test::advance(3);
    ASSERT_TRUE(waitFor([panel] { return hudText(panel->view()).isEmpty(); }));
    ui::test::tap(panel->payView()->payBtn());
    ASSERT_TRUE(waitFor([] { return !ui::AlertView::visibleAlerts().isEmpty(); }));
    ui::test::tap(ui::test::findByText("重新绑定", ui::AlertView::visibleAlerts().first()));
    ASSERT_TRUE(waitFor([this] { return topIs<ZQPAddBankInfoViewController>(); }));
    auto *form = qobject_cast<ZQPAddBankInfoViewController *>(_nav->topViewController());
    // The bank is filled in after the form opens, so the form is not used until it is there.
    ASSERT_TRUE(waitFor([form] { return form->cardInfo()->bankInfo != nullptr; }));
    // The form has the masked number only, and binding must work without the user typing the full
    // one.
    EXPECT_EQ(form->cardInfo()->cardNum, "6222 **** **** 1234");

    form->getSmsCodeAction();
    ASSERT_TRUE(waitFor([form] { return !form->bankToken().isEmpty(); }));
    // The form asks for a code under its own token, so the one kept for the panel's token does not
    // apply here.
    _store->keepCode(mobileA(), platformserver::payCardCodePurpose(form->bankToken()),
        QStringLiteral("271828"), 600);
    ZQPTextFieldTableViewCell *row = cardFormRow(form, "verificationCode");
    ASSERT_NE(row, nullptr);
    ui::TextField *code = row->textField();
    // The field takes focus first, as it would when a user types into it.
    code->becomeFirstResponder();
    code->insertText(QStringLiteral("271828"));
    form->agressAction();
    form->payAction();
    ASSERT_TRUE(waitFor([this] { return topIs<ZQPPaySucViewController>(); }));
    // Bound again in place: valid once more, no second card.
    const sys::DictionaryPtr rebound = institution.recordWhere(
        platformserver::kPayCardKind, QStringLiteral("card_id"), kPanelDebitCard);
    // The record is fetched again for this, because `stored` was read and changed before the host
    // renewed the card.
    EXPECT_FALSE(rebound->value("card_exp").toBool());
    EXPECT_EQ(institution.recordsAfter(platformserver::kPayCardKind).size(), cards);
    // The order ends as "bankpay", where the saved card's own payment ends as "fastpay": rebinding
    // pays through the form, not by repeating the panel's request.
    EXPECT_EQ(platformserver::payOrderStateLine(*_store, kPanelOrder).value_or(QString()),
        "P2026120001 paid 12.50 bankpay");
}
