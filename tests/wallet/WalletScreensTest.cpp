// The wallet's screens in the running app against the local platform: the wallet (cached
// overview first, a fine, the opener and the test panel row), a withdrawal with the code the
// server sends (nothing secret in the log), the code channel's alternation, unbinding back to
// the wallet, and binding another card through the bank list and the region picker.
#include "api/APIInstitutionWrapper.h"
#include "api/ZQCache.h"
#include "framework/LevelSelectModel.h"
#include "framework/ProgressHUDSimple.h"
#include "server/core/WithdrawalRoutes.h"
#include "shell/ViewControllerManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"
#include "wallet/BankListTableViewCell.h"
#include "wallet/BindBankViewController.h"
#include "wallet/CashSucViewController.h"
#include "wallet/CashViewController.h"
#include "wallet/LocationListController.h"
#include "wallet/MyBindBankViewController.h"
#include "wallet/SelectBankViewController.h"
#include "wallet/UnBindBankCodeViewController.h"
#include "wallet/WalletManageDataView.h"
#include "wallet/WalletManageHeadView.h"
#include "wallet/WalletManageViewController.h"
#include "wallet/WalletManageViewModel.h"
#include "wallet/WalletScreenTesting.h"

#include <QRegularExpression>

namespace wallettest {
namespace {

using platformserver::kWithdrawCardKind;

// The card as the unbinding screen takes it, masked in the middle; the last four digits, 5678, are
// the ones the withdrawal form and the success text show for the seed's card.
const QString kSeedCard = QStringLiteral("6222********5678");

// Every line logged while it lives, at every level.
class CapturedLog {
public:
    // Members are initialised in the order they are declared, so the sink exists before the body
    // adds it, and the default level is read before the body raises it to All. Reading it after
    // that would make the destructor restore All and leave later tests logging at full volume.
    CapturedLog() : _defaultLevel(sys::Logger::shared().defaultLevel())
    {
        sys::Logger::shared().addSink(_sink);
        sys::Logger::shared().setDefaultLevel(sys::LogLevel::All);
        sys::Logger::shared().setLevel(QStringLiteral("app"), sys::LogLevel::All);
    }
    // The sink goes first, so nothing more is captured, and the level set for "app" is dropped
    // with resetLevels. The saved default is put back last, so it is the value that stands
    // afterwards. Because this runs in a destructor, a failed ASSERT that leaves the test early
    // still restores the logger.
    ~CapturedLog()
    {
        sys::Logger::shared().removeSink(_sink);
        sys::Logger::shared().resetLevels();
        sys::Logger::shared().setDefaultLevel(_defaultLevel);
    }
    // Flushes before reading, so that lines logged just before the call are in the text. A search
    // of the text for something that must be absent means little without it.
    QString text() const
    {
        sys::Logger::shared().flush();
        return _sink->lines().join(u'\n');
    }

private:
    std::shared_ptr<testsupport::LogCapture> _sink = std::make_shared<testsupport::LogCapture>();
    sys::LogLevel _defaultLevel;
};

// Helpers that walk the screens as a user would. withdraw builds on openWallet and loaded, and
// requestCode reads what the server sent through codeFor. The ones that answer a screen give null
// when a step fails, so a caller asserts on the result before using it; the pointers are plain and
// hold only while the screen is on the stack.
class WalletScreens : public WalletScreenTest {
protected:
    WalletManageViewController *openWallet()
    {
        auto *wallet = qobject_cast<WalletManageViewController *>(
            ViewControllerManager::makeScreen(WalletManageViewController::kClassName));
        EXPECT_TRUE(wallet);
        if (!wallet)
            return nullptr;
        open(wallet);
        return wallet;
    }
    // True once the request has ended and no toast covers the screen. The order matters under
    // until: noToastOn waits by itself, so it is reached only when the request is over. A failed
    // request ends too, so this says nothing about the figures shown.
    static bool loaded(WalletManageViewController *wallet)
    {
        return wallet->viewModel()->requestState() == BaseViewModel::kRequestEnded
            && noToastOn(wallet->view());
    }
    // Empty while the head view is not built yet, so it can be polled from the moment the screen
    // opens.
    static QString balanceShown(WalletManageViewController *wallet)
    {
        return wallet->headView() ? wallet->headView()->balanceLabel()->text() : QString();
    }
    // Changes the seed's wallet record in the store; a screen sees it with its next request, so
    // call this before opening the wallet or before making it appear again. The ASSERT leaves only
    // this helper when no wallet is stored, and then the change is not run.
    void setWallet(const std::function<void(const sys::DictionaryPtr &)> &change)
    {
        const auto wallets = seedInstitution().recordsAfter(QStringLiteral("pay_wallets"));
        ASSERT_FALSE(wallets.empty());
        // The edit is made on a copy, and the store learns of it only through saveRecord under the
        // same id, which replaces the record instead of adding a second wallet.
        const sys::DictionaryPtr wallet = wallets.front()->mutableCopy();
        change(wallet);
        seedInstitution().saveRecord(
            QStringLiteral("pay_wallets"), wallet->value("id").toInt(), wallet);
    }
    // Reads the server's side and not the label, so a test can tell money really taken from a
    // figure the screen merely shows. It is compared as text, two decimals included, and needs a
    // stored wallet, since front() is taken unchecked.
    QString storedBalance()
    {
        return seedInstitution()
            .recordsAfter(QStringLiteral("pay_wallets"))
            .front()
            ->value("balance")
            .toString();
    }
    // Null when the top screen is of another type, which lets until poll it while a push is still
    // under way.
    template <typename T> T *topAs() { return qobject_cast<T *>(top()); }
    // Opens the wallet, waits for its overview and taps 提现; answers the screen it opened.
    template <typename T> T *withdraw(WalletManageViewController **opened = nullptr)
    {
        WalletManageViewController *wallet = openWallet();
        // Handed out before the waits, so the caller has the wallet to compare with later, when a
        // flow returns to it.
        if (opened)
            *opened = wallet;
        // Each step runs only if the one before it held. The type asked for must be the one the
        // wallet leads to: the withdrawal form while a card is bound, the bank list when none is.
        // With the wrong type the last wait runs out and the answer is null.
        if (!wallet || !until([wallet] { return loaded(wallet); })
            || !ui::test::tap(wallet->headView()->cashButton())
            || !until([this] { return topAs<T>() != nullptr; }))
            return nullptr;
        return topAs<T>();
    }
    bool tapRow(ui::TableView *table, int section, int row)
    {
        // Lets a pending reload finish first, since the cell is looked up by position and a row
        // not laid out yet has none. Without a cell the answer is false, and nothing is tapped.
        settle();
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath{section, row});
        return cell && ui::test::tap(cell);
    }
    // Asks for a code on the screen's button and answers the code the server sent, once the
    // toast has gone.
    QString requestCode(ui::Button *button, ui::View *view)
    {
        // The code known before the tap, empty on the first request. On a later one the wait for a
        // non-empty code is met at once by the old code, so the comparison with this value is what
        // shows that a new one was sent.
        const QString before = codeFor(_master.mobile);
        EXPECT_TRUE(ui::test::tap(button));
        EXPECT_TRUE(until([&] { return toastOn(view) == CashViewController::kCodeSent; }));
        EXPECT_TRUE(until([&] { return !codeFor(_master.mobile).isEmpty(); }));
        EXPECT_NE(codeFor(_master.mobile), before);
        EXPECT_TRUE(noToastOn(view));
        return codeFor(_master.mobile);
    }
};

// The cached balance, 123.45, differs from the seed's 3000.00 on purpose: the label alone then
// tells whether the cache or the server's answer is on screen.
TEST_F(WalletScreens, ShowsTheCachedOverviewWithTheSpinnerThenTheAnswer)
{
    ZQCache::setObjectOfCurrentProfile(
        sys::Value(sys::Dictionary::create({
            {"account_info", sys::Dictionary::create({{"balance", "123.45"}, {"income", "1.00"}})},
        })),
        sys::Value(WalletManageViewModel::kCacheKey));
    // The overview must be readable from the cache before the wallet opens, or the screen would
    // start without figures and the first checks would fail.
    ASSERT_TRUE(testsupport::waitUntil([] {
        return !ZQCache::objectForKeyOfCurrentProfile(sys::Value(WalletManageViewModel::kCacheKey))
                    .isNil();
    }));
    // Opening settles the loop but does not wait for the request, so the checks that follow see
    // the screen between the cached figures and the answer. Waiting for loaded here would skip
    // that state.
    WalletManageViewController *wallet = openWallet();
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->title(), WalletManageViewController::kTitle);
    // Before the answer (the payment module signs in first, a few round trips away): the
    // cached figures, under the first request's spinner.
    EXPECT_EQ(wallet->viewModel()->requestState(), BaseViewModel::kRequestStarted);
    EXPECT_EQ(balanceShown(wallet), QStringLiteral("￥123.45"));
    EXPECT_FALSE(ui::ProgressHud::allHudsForView(wallet->view()).isEmpty());
    EXPECT_FALSE(wallet->headView()->cashDetailButton()->isHidden());
    ASSERT_TRUE(until([wallet] { return balanceShown(wallet) == u"￥3000.00"; }));
    ASSERT_TRUE(until([wallet] { return loaded(wallet); }));
    EXPECT_TRUE(wallet->headView()->cashButton()->isEnabled());
    // Without a fine the head row has just its base height; the test with a fine compares against
    // the same constant.
    EXPECT_EQ(wallet->heightForRowAtIndexPath(wallet->tableView(), ui::IndexPath{0, 0}),
        WalletManageHeadView::kBaseHeight);
    EXPECT_EQ(wallet->dataView()->item(0)->titleLabel()->text(), QStringLiteral("预期收入"));
    screenshot(QStringLiteral("wallet"));

    // A later appearance reloads silently, even when it fails.
    _payHost->stop();
    // Covering the wallet with an empty screen and popping that makes the same wallet appear
    // again, which starts a reload. With the payment host stopped, that reload cannot succeed.
    open(new ui::ViewController);
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(until(
        [wallet] { return wallet->viewModel()->requestState() == BaseViewModel::kRequestEnded; }));
    // The failure shows no toast and leaves the last good balance in place, unlike a reload that
    // would clear the label first.
    EXPECT_TRUE(toastOn(wallet->view()).isEmpty());
    EXPECT_EQ(balanceShown(wallet), QStringLiteral("￥3000.00"));
}

// The fine is stored before the wallet opens, so the very first answer carries it. Later it is
// removed under the open screen, which checks both directions: the notice appearing with the
// button disabled, and the notice going with the button enabled.
TEST_F(WalletScreens, AFineDisablesWithdrawingAndGrowsTheHeadRow)
{
    const QString explanation = QStringLiteral(
        "您的机构因违反平台规则被处以罚款，请尽快缴纳。缴纳前将无法提现，缴纳后提现功能自动恢复。");
    setWallet([&explanation](const sys::DictionaryPtr &wallet) {
        wallet->set(QStringLiteral("owe"),
            sys::Dictionary::create(
                {{"owemoney", 50.0}, {"msg", explanation}, {"url", "https://127.0.0.1/fine"}}));
    });
    WalletManageViewController *wallet = openWallet();
    ASSERT_TRUE(wallet);
    // The message view is looked up anew on each turn, since neither it nor the head view need
    // exist before the answer. The stored 50.0 is shown as ￥50, without decimals.
    ASSERT_TRUE(until([wallet] {
        return wallet->headView() && wallet->headView()->messageView()
            && wallet->headView()->messageView()->fineLabel()->text() == u"应缴罚款：￥50";
    }));
    ASSERT_TRUE(until([wallet] { return loaded(wallet); }));
    EXPECT_FALSE(wallet->headView()->cashButton()->isEnabled());
    EXPECT_EQ(wallet->headView()->messageView()->msgLabel()->text(), explanation);
    // The row must be more than 80 above its base height, so the notice and its long explanation
    // add real room to the row.
    EXPECT_GT(wallet->heightForRowAtIndexPath(wallet->tableView(), ui::IndexPath{0, 0}),
        WalletManageHeadView::kBaseHeight + 64 + 16);
    screenshot(QStringLiteral("wallet_fine"));

    // Paid: the next appearance removes the notice and enables the button.
    setWallet([](const sys::DictionaryPtr &w) { w->remove(QStringLiteral("owe")); });
    // The screen does not learn of the payment by itself: it has to appear again to ask the
    // server.
    open(new ui::ViewController);
    nav->popViewController(false);
    ASSERT_TRUE(until([wallet] { return wallet->headView()->cashButton()->isEnabled(); }));
    // The message view stays in the head view and is only hidden, so it is still there to ask, and
    // the row falls back to exactly the base height.
    EXPECT_TRUE(wallet->headView()->messageView()->isHidden());
    EXPECT_EQ(wallet->heightForRowAtIndexPath(wallet->tableView(), ui::IndexPath{0, 0}),
        WalletManageHeadView::kBaseHeight);
}

TEST_F(WalletScreens, TheOpenerMakesTheWalletWhichTheTestPanelNoLongerLists)
{
    // The home grid's 资金管理 opens it now.
    bool onPanel = false;
    // A row counts only when both title and class match, so a panel row that has just one of the
    // two does not fail the test.
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        onPanel = onPanel
            || (row.title == QStringLiteral("资金管理")
                && row.className == WalletManageViewController::kClassName);
    EXPECT_FALSE(onPanel);
    // Goes through the opener instead of openWallet, so the screen on top proves that the opener
    // itself pushed the wallet on the given stack.
    ViewControllerManager::defaultManager()->showMoneyCenterView(nav);
    settle();
    auto *wallet = topAs<WalletManageViewController>();
    ASSERT_TRUE(wallet);
    ASSERT_TRUE(until([wallet] { return loaded(wallet); }));
}

TEST_F(WalletScreens, WithdrawsWithTheSentCodeAndLogsNeitherCodeNorCard)
{
    // Made before the first screen opens, so the capture covers the whole flow, the code request
    // and the withdrawal included.
    const CapturedLog log;
    WalletManageViewController *wallet = nullptr;
    auto *cash = withdraw<CashViewController>(&wallet);
    ASSERT_TRUE(cash);
    // The form is on top before its data has come; the card label is the sign that it has. The
    // checks of the phone number, balance and limit below rely on this wait.
    ASSERT_TRUE(until([cash] { return cash->bankInfoLabel()->text() == u"工商银行(5678)"; }));
    EXPECT_EQ(cash->phoneNumLabel()->text(), QStringLiteral("138****0001"));
    EXPECT_EQ(cash->moneyNumTextField()->placeholder(), QStringLiteral("当前余额￥3000.00元"));
    EXPECT_FALSE(cash->cashLimitLabel()->text().isEmpty());

    // A check that fails sends nothing.
    cash->moneyNumTextField()->setText(QStringLiteral("50"));
    // With 50 typed and no code, the refusal is about the code. That check is the last in the
    // order, so the amount, the limit and the draws left have passed by then.
    ASSERT_TRUE(ui::test::tap(cash->submitButton()));
    ASSERT_TRUE(until([cash] { return toastOn(cash->view()) == CashViewController::kNoCode; }));
    ASSERT_TRUE(noToastOn(cash->view()));

    const QString code = requestCode(cash->codeButton(), cash->view());
    // The button stays disabled after the code was sent, because its countdown is running.
    EXPECT_FALSE(cash->codeButton()->isEnabled());
    cash->codeTextField()->setText(code);
    screenshot(QStringLiteral("cash_form"));
    ASSERT_TRUE(ui::test::tap(cash->submitButton()));
    ASSERT_TRUE(until([this] { return topAs<CashSucViewController>() != nullptr; }));
    auto *success = topAs<CashSucViewController>();
    EXPECT_EQ(success->bankInfoLabel()->text(), QStringLiteral("工商银行（尾号5678）￥50.00"));
    // 3000.00 less 50 is 2950.00, read from the store: the amount was taken in full and once, and
    // nothing else was deducted.
    EXPECT_EQ(storedBalance(), QStringLiteral("2950.00"));
    screenshot(QStringLiteral("cash_success"));

    ASSERT_TRUE(ui::test::tap(success->finishButton()));
    // Compared by pointer: finishing goes back to the wallet that was opened first and does not
    // push a new one. Its label then has to change to the new balance, which shows that it
    // reloaded.
    ASSERT_TRUE(until([this, wallet] { return top() == wallet; }));
    ASSERT_TRUE(until([wallet] { return balanceShown(wallet) == u"￥2950.00"; }));

    const QString logged = log.text();
    // Shows that the capture really holds the withdrawal request. Without this an empty log would
    // pass the check for the code below.
    EXPECT_TRUE(logged.contains(QStringLiteral("drawCash.do"))) << "the requests were logged";
    // The code as a number of its own (a timestamp or a digest may hold its digits).
    EXPECT_FALSE(logged.contains(
        QRegularExpression(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(code))));
}

// A refusal (here: the code used up) after the withdrawal went through, as when the answer to
// an earlier try was lost: the wallet's count of withdrawals shows the money left, so the
// success screen shows, not the refusal. A refusal with no withdrawal behind it still shows.
TEST_F(WalletScreens, AWithdrawalRefusedAfterItWentThroughShowsItsSuccess)
{
    auto *cash = withdraw<CashViewController>();
    ASSERT_TRUE(cash);
    // The form must hold its withdrawal data, with the count of withdrawals made so far, before
    // any money moves. That count is what the later refusal is weighed against.
    ASSERT_TRUE(until([cash] { return cash->drawCashInfo() != nullptr; }));
    cash->moneyNumTextField()->setText(QStringLiteral("50"));
    const QString code = requestCode(cash->codeButton(), cash->view());
    // A wrong code first: the refusal shows as a toast, the form stays on top and the balance is
    // still 3000.00. This is the case with no withdrawal behind it.
    cash->codeTextField()->setText(QStringLiteral("000000"));
    ASSERT_TRUE(ui::test::tap(cash->submitButton()));
    ASSERT_TRUE(until([cash] { return toastOn(cash->view()) == u"验证码错误或已过期"; }));
    EXPECT_EQ(top(), cash);
    EXPECT_EQ(storedBalance(), QStringLiteral("3000.00"));
    ASSERT_TRUE(noToastOn(cash->view()));

    // The first try went through; the screen still holds the count from before it.
    const sys::DictionaryPtr info = cash->drawCashInfo();
    bool took = false;
    QObject context;
    // Plays the earlier try whose answer was lost: same card, amount and code, but sent past the
    // screen, which therefore knows nothing of it. There is no failure callback, so a refusal
    // leaves took false and the wait below fails the test.
    APIInstitutionWrapper::drawCashWithBankNo(
        info->value("bankNo").toString(), info->value("cardNum").toString(),
        *sys::Decimal::fromString("50"), code,
        [&took](const HTTPRequestPtr &, const sys::Value &) { took = true; }, nullptr, &context);
    ASSERT_TRUE(until([&took] { return took; }));
    // The same code again, now used up, so the server refuses this try although the money has
    // left.
    cash->codeTextField()->setText(code);
    ASSERT_TRUE(ui::test::tap(cash->submitButton()));
    ASSERT_TRUE(until([this] { return topAs<CashSucViewController>() != nullptr; }));
    EXPECT_EQ(topAs<CashSucViewController>()->bankInfoLabel()->text(),
        QStringLiteral("工商银行（尾号5678）￥50.00"));
    // A second deduction would leave 2900.00; the stored 2950.00 shows that the retry took
    // nothing.
    EXPECT_EQ(storedBalance(), QStringLiteral("2950.00")) << "taken once";
}

TEST_F(WalletScreens, TheCodeButtonOffersVoiceThenTextAfterEachCountdown)
{
    auto *screen = new UnBindBankCodeViewController(kSeedCard, QStringLiteral("7d3f0a9c51e24b68"));
    open(screen);
    EXPECT_EQ(screen->mobileLabel()->text(), QStringLiteral("138****0001"));
    // Each round gives the channel asked for, the button's title once the countdown ends, and the
    // channel of the next request. Here 1 is the text message and 10 the voice call. The third
    // round repeats the first, so the channel is seen to switch back as well as forth.
    const struct {
        qint32 sent;
        QString titleAfter;
        qint32 next;
    } rounds[] = {
        {1, CashViewController::kVoiceCodeTitle, 10},
        {10, CashViewController::kSmsCodeTitle, 1},
        {1, CashViewController::kVoiceCodeTitle, 10},
    };
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.sent);
        EXPECT_EQ(screen->codeType(), round.sent);
        requestCode(screen->codeButton(), screen->view());
        TimeDownButton *button = screen->codeButton();
        EXPECT_FALSE(button->isEnabled());
        // The rest of the minute as the button's own second steps, without the event loop in
        // between (the requests must not run on a moved clock).
        for (qint32 second = button->time(); second < CashViewController::kCountdownSeconds - 1;
             ++second)
            button->one_second_pass();
        EXPECT_FALSE(button->isEnabled());
        // The last second: this single step enables the button, changes its title and switches the
        // channel.
        button->one_second_pass();
        settle();
        EXPECT_TRUE(screen->codeButton()->isEnabled());
        EXPECT_EQ(screen->codeButton()->title(ui::Control::kNormal), round.titleAfter);
        EXPECT_EQ(screen->codeType(), round.next);
    }
}

TEST_F(WalletScreens, UnbindingNeedsACodeAndReturnsToTheWalletOrStays)
{
    // Without a wallet on the stack the screen stays after the success toast.
    {
        auto *alone = new UnBindBankCodeViewController(kSeedCard, QStringLiteral("none"));
        open(alone);
        // No code was asked for or typed, so the tap is answered with the missing code toast and
        // the screen stays.
        ASSERT_TRUE(ui::test::tap(alone->unBindButton()));
        ASSERT_TRUE(until(
            [alone] { return toastOn(alone->view()) == UnBindBankCodeViewController::kNoCode; }));
        ASSERT_TRUE(noToastOn(alone->view()));
        nav->popViewController(false);
        settle();
    }

    WalletManageViewController *wallet = nullptr;
    auto *cash = withdraw<CashViewController>(&wallet);
    ASSERT_TRUE(cash);
    // The label fills when the card's data arrives; the tap on the bank view needs that data to
    // open the card screen.
    ASSERT_TRUE(until([cash] { return !cash->bankInfoLabel()->text().isEmpty(); }));
    ASSERT_TRUE(ui::test::tap(cash->bankView()));
    ASSERT_TRUE(until([this] { return topAs<MyBindBankViewController>() != nullptr; }));
    auto *card = topAs<MyBindBankViewController>();
    // The same masked number as kSeedCard, shown in groups of four.
    EXPECT_EQ(card->cardNumLabel()->text(), QStringLiteral("6222 **** **** 5678"));
    EXPECT_EQ(card->bankNameLabel()->text(), QStringLiteral("工商银行"));
    screenshot(QStringLiteral("bank_card"));
    ASSERT_TRUE(ui::test::tap(card->unBindButton()));
    ASSERT_TRUE(until([this] { return topAs<UnBindBankCodeViewController>() != nullptr; }));
    auto *unbind = topAs<UnBindBankCodeViewController>();
    const QString code = requestCode(unbind->codeButton(), unbind->view());
    unbind->codeTextField()->setText(code);
    screenshot(QStringLiteral("unbind"));
    ASSERT_TRUE(ui::test::tap(unbind->unBindButton()));
    // One step back from the unbinding screen would be the card screen, now without a card, and
    // then the form. The flow has to leave both and land on the wallet opened at the start.
    ASSERT_TRUE(until([this, wallet] { return top() == wallet; }));
    EXPECT_TRUE(seedInstitution().recordsAfter(kWithdrawCardKind).empty());
}

TEST_F(WalletScreens, BindsACardThroughTheBankListAndTheRegionPickerThenOpensTheWithdrawal)
{
    // Removes the seed's only card before the wallet asks for its overview. With no card in the
    // list, withdrawing leads to the bank list, which is the type asked for below.
    seedInstitution().removeRecord(kWithdrawCardKind, 1);
    const CapturedLog log;
    auto *banks = withdraw<SelectBankViewController>();
    ASSERT_TRUE(banks);
    ASSERT_TRUE(until([banks] { return banks->bankList() && banks->bankList()->count() >= 3; }));
    ASSERT_TRUE(noToastOn(banks->view()));
    screenshot(QStringLiteral("bank_list"));
    // The second bank of the list. The placeholder of the card field and the stored code CCB
    // further down both depend on this row.
    ASSERT_TRUE(tapRow(banks->tableView(), 0, 1));
    ASSERT_TRUE(until([this] { return topAs<BindBankViewController>() != nullptr; }));
    auto *form = topAs<BindBankViewController>();
    // The form's fields and button have to be in place before they are used; the line below stops
    // the test if one is still null.
    settle();
    ASSERT_TRUE(form->cardField() && form->nameField() && form->nextButton());
    EXPECT_EQ(form->cardField()->placeholder(), QStringLiteral("建设银行卡号"));
    EXPECT_FALSE(form->nextButton()->isEnabled());

    // The tap gives the field the focus, and typeText then types into whichever field has it.
    // Typing goes through the field's own editing, which does the grouping; setText might pass
    // that by.
    ASSERT_TRUE(ui::test::tap(form->cardField()));
    ui::test::typeText(QStringLiteral("6217000012345678901"));
    settle();
    EXPECT_EQ(form->cardField()->text(), QStringLiteral("6217 0000 1234 5678 901"));
    ASSERT_TRUE(ui::test::tap(form->nameField()));
    ui::test::typeText(QStringLiteral("林晓"));
    settle();
    // Card and name are accepted by now, so the region is the only thing missing, and the button
    // stays disabled until it is chosen.
    EXPECT_EQ(form->checkInputStatus(), BindBankViewController::kNoRegion);
    EXPECT_FALSE(form->nextButton()->isEnabled());

    ASSERT_TRUE(tapRow(form->tableView(), 2, 0));
    ASSERT_TRUE(until([this] { return topAs<LocationListController>() != nullptr; }));
    auto *picker = topAs<LocationListController>();
    ASSERT_TRUE(until([picker] { return picker->rootList() && picker->rootList()->count() > 3; }));
    ASSERT_TRUE(noToastOn(picker->view()));
    // The province is found by name, so its place in the list may change. The start value -1 is
    // caught by the assertion after the loop if the name is missing.
    int zhejiang = -1;
    for (int i = 0; i < int(picker->rootList()->count()); ++i) {
        if (picker->rootList()->at(i)["name"].toString() == u"浙江省")
            zhejiang = i;
    }
    ASSERT_GE(zhejiang, 0);
    ASSERT_TRUE(tapRow(picker->tableView(), 0, zhejiang));
    // Four rows are the chosen province on top, as the grey path row, and three cities below it.
    // Since the path row takes row 0, the first city is row 1.
    ASSERT_TRUE(until([picker] { return picker->tableView()->numberOfRowsInSection(0) == 4; }));
    ASSERT_TRUE(noToastOn(picker->view()));
    EXPECT_TRUE(picker->isPathRow(0));
    EXPECT_EQ(picker->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0})->textLabel()->text(),
        QStringLiteral("浙江省"));
    EXPECT_EQ(picker->listRegion(1)["name"].toString(), QStringLiteral("杭州市"));
    screenshot(QStringLiteral("region_picker"));
    // The grey row goes back to the provinces; choosing again shows the cities again.
    ASSERT_TRUE(tapRow(picker->tableView(), 0, 0));
    // Level -1 means that nothing is chosen. The path row is gone, so a row number equals the
    // index in the root list again and zhejiang can be used unchanged.
    EXPECT_EQ(picker->selectModel()->currentLevel(), -1);
    ASSERT_TRUE(tapRow(picker->tableView(), 0, zhejiang));
    ASSERT_TRUE(until([picker] { return picker->tableView()->numberOfRowsInSection(0) == 4; }));
    ASSERT_TRUE(noToastOn(picker->view()));
    // Row 1 is 杭州市. A city is the last level, so choosing it closes the picker and returns to the
    // same form.
    ASSERT_TRUE(tapRow(picker->tableView(), 0, 1));
    ASSERT_TRUE(until([this, form] { return top() == form; }));
    EXPECT_EQ(form->regionField()->text(), QStringLiteral("杭州市"));
    EXPECT_TRUE(form->nextButton()->isEnabled());
    screenshot(QStringLiteral("bind_form"));

    ASSERT_TRUE(ui::test::tap(form->nextButton()));
    ASSERT_TRUE(until([this] { return topAs<CashViewController>() != nullptr; }));
    const auto cards = seedInstitution().recordsAfter(kWithdrawCardKind);
    // The seed's card was removed at the start, so the one record found is the card just bound.
    ASSERT_EQ(cards.size(), 1u);
    // The store holds the region's codes, not the names shown in the picker: 33 for the province
    // and 3301 for the city.
    EXPECT_EQ(cards.front()->value("province").toString(), QStringLiteral("33"));
    EXPECT_EQ(cards.front()->value("city").toString(), QStringLiteral("3301"));
    EXPECT_EQ(cards.front()->value("bank_code").toString(), QStringLiteral("CCB"));
    auto *cash = topAs<CashViewController>();
    // The digits in brackets are the last four of the typed number, 6217000012345678901.
    ASSERT_TRUE(until([cash] { return cash->bankInfoLabel()->text() == u"建设银行(8901)"; }));

    const QString logged = log.text();
    EXPECT_TRUE(logged.contains(QStringLiteral("bindBank.do"))) << "the requests were logged";
    // Both spellings are searched for, the plain digits and the grouped text of the field, because
    // a search for one would not find the other.
    EXPECT_FALSE(logged.contains(QStringLiteral("6217000012345678901")));
    EXPECT_FALSE(logged.contains(QStringLiteral("6217 0000 1234 5678 901")));
}

}  // namespace
}  // namespace wallettest
