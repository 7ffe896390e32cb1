// The owner's withdrawal in the running app: the wallet behind the pay password from the home
// screen, an amount with cents, the code the platform prints, and the balance the app and the
// platform then hold, both less exactly that amount.
#include "flows/FlowFixture.h"

#include "kit/ZQBGButton.h"
#include "kit/ZQPayPasswordView.h"
#include "server/core/Store.h"
#include "sys/Decimal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"
#include "wallet/BindBankViewController.h"
#include "wallet/CashSucViewController.h"
#include "wallet/CashViewController.h"
#include "wallet/WalletManageHeadView.h"
#include "wallet/WalletManageViewController.h"

#include <memory>

namespace flows {
namespace {

// Runs the wallet screens end to end and compares what they show with the records in the
// platform's store, which the two helpers here read directly instead of through the app. Both
// tests sign in and take the same route through the pay password to the wallet. One then withdraws
// to the card already on record; the other first removes the cards, so that 提现 leads through
// binding a new one. Baselines are read from the store before sign-in, and a screen's pointer is
// fetched once that screen has been waited for.
std::optional<sys::Decimal> walletFlowStoredBalance(platformserver::Store &store)
{
    const auto wallets = store.of(platformserver::Store::kSeedInstitution)
                             .recordsAfter(QStringLiteral("pay_wallets"));
    // Calling front() on an empty list would be undefined, so a store without a wallet gives no
    // value and the caller's assertion fails instead.
    if (wallets.empty())
        return std::nullopt;
    // The balance goes from text to a decimal, not to a double, so cents compare exactly: 3000.00
    // less 123.45 is 2876.55 with nothing lost to binary rounding.
    return sys::Decimal::fromString(wallets.front()->value("balance").toString());
}

// Keeps the order in which the store hands the records over; the first test relies on the newest
// withdrawal being last.
std::vector<sys::DictionaryPtr> walletFlowWithdrawals(platformserver::Store &store)
{
    std::vector<sys::DictionaryPtr> out;
    for (const sys::DictionaryPtr &movement :
        store.of(platformserver::Store::kSeedInstitution)
            .recordsAfter(QStringLiteral("wallet_transactions"))) {
        // Filtering on the kind keeps other movements in the same table from disturbing the count
        // taken before and after.
        if (movement->value("op_info").toString() == u"withdraw")
            out.push_back(movement);
    }
    return out;
}

// Adds the shared route to the wallet. It reports failure by returning null because ASSERT_ macros
// need a function returning void, so each test asserts on the pointer itself.
class WalletFlow : public FlowApp {
protected:
    // 首页 → 资金管理 with the demo pay password; the wallet screen, null when it never shows.
    WalletManageViewController *openWallet()
    {
        // The chain stops at the first step that fails, so the title is tapped only after it has
        // appeared and the reminder step has succeeded.
        if (!selectTab(QStringLiteral("首页")) || !waitForText(WalletManageViewController::kTitle)
            || !readPlatformReminder() || !tapText(WalletManageViewController::kTitle))
            return nullptr;
        ZQPayPasswordView *password = nullptr;
        // The view is looked up again on each pass, and it must exist in the same pass as the
        // prompt. After success the pointer is therefore the one found together with the text.
        if (!waitFor([&] {
                password = ui::test::findByClass<ZQPayPasswordView>();
                return password && waitForText(QStringLiteral("请输入支付密码"), nullptr, 0);
            }))
            return nullptr;
        EXPECT_TRUE(screenshot(QStringLiteral("wallet_pay_password")));
        // The keys typed next name no target, so the password view is tapped first.
        if (!ui::test::tap(password))
            return nullptr;
        typeKeys(QStringLiteral("135790"));
        if (!waitForScreen(QStringLiteral("WalletManageViewController")))
            return nullptr;
        return topScreenAs<WalletManageViewController>();
    }
};

TEST_F(WalletFlow, WithdrawWithThePrintedCode)
{
    const FlowAccount owner = demoOwner();
    const std::optional<sys::Decimal> before = walletFlowStoredBalance(platform.store());
    // The value is dereferenced further down, so the test must stop here if the store has no
    // wallet.
    ASSERT_TRUE(before);
    const size_t withdrawalsBefore = walletFlowWithdrawals(platform.store()).size();
    ASSERT_TRUE(signIn(owner)) << qPrintable(topScreenName());

    // 首页 → 资金管理: the pay-password alert takes the six digits as they are typed.
    WalletManageViewController *wallet = openWallet();
    ASSERT_TRUE(wallet) << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    // The balance before the withdrawal is pinned here because the literal checked at the end
    // depends on it: 3000.00 − 123.45 = 2876.55.
    ASSERT_TRUE(waitForText(QStringLiteral("￥3000.00"), wallet->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_home")));

    // 提现 → the amount (with cents) → the code the platform printed → 确认提现.
    ASSERT_TRUE(waitFor([wallet] { return wallet->headView()->cashButton()->isEnabled(); }));
    ASSERT_TRUE(tapText(WalletManageHeadView::kCashTitle, wallet->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CashViewController")));
    auto *cash = topScreenAs<CashViewController>();
    // The label shows the bank and the last four digits of the card. Waiting for it means the card
    // has arrived before an amount is entered.
    ASSERT_TRUE(waitFor([cash] { return cash->bankInfoLabel()->text() == u"工商银行(5678)"; }));
    ASSERT_TRUE(typeInto(cash->moneyNumTextField(), QStringLiteral("123.45")));
    // Reads the field back to show that it accepted the decimal point and both cents unchanged.
    EXPECT_EQ(cash->moneyNumTextField()->text(), QStringLiteral("123.45"));
    ASSERT_TRUE(tapText(CashViewController::kSmsCodeTitle, cash->view()));
    // Two separate signs are awaited: the platform has printed a code, and the app has told the
    // owner so. The code is read after both, when it can't be empty.
    ASSERT_TRUE(waitFor([&] { return !lastCode(owner.login).isEmpty(); }))
        << "no code printed: " << qPrintable(hudText());
    ASSERT_TRUE(waitForText(CashViewController::kCodeSent));
    const QString code = lastCode(owner.login);
    ASSERT_TRUE(typeInto(cash->codeTextField(), code));
    // The notice about the sent code must be gone before the picture and the submission; text in
    // the HUD after that belongs to what follows.
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_withdraw_form")));
    ASSERT_TRUE(tapText(CashViewController::kSubmitTitle, cash->view()));

    // The outcome the owner sees, then what the platform holds.
    ASSERT_TRUE(waitForScreen(QStringLiteral("CashSucViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    auto *success = topScreenAs<CashSucViewController>();
    // The success screen writes the card with full-width brackets and 尾号, unlike the form's
    // "(5678)", so the two texts can't share one literal.
    EXPECT_EQ(success->bankInfoLabel()->text(), QStringLiteral("工商银行（尾号5678）￥123.45"));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_withdraw_success")));
    const sys::Decimal amount = *sys::Decimal::fromString(QStringLiteral("123.45"));
    // The left side is an optional: a wallet that had vanished would compare unequal and fail the
    // check, not crash it.
    EXPECT_EQ(walletFlowStoredBalance(platform.store()), before->subtract(amount));
    const auto withdrawals = walletFlowWithdrawals(platform.store());
    // Exactly one more also rules out a withdrawal booked twice, and it guarantees that back()
    // below has an element.
    ASSERT_EQ(withdrawals.size(), withdrawalsBefore + 1);
    EXPECT_EQ(sys::Decimal::fromString(withdrawals.back()->value("op_money").toString()), amount);
    // The movement carries the balance after it was booked, so it must agree with the wallet
    // record checked above.
    EXPECT_EQ(sys::Decimal::fromString(withdrawals.back()->value("curr_balance").toString()),
        before->subtract(amount));

    // Back on the wallet the balance shown is the platform's new one.
    ASSERT_TRUE(ui::test::tap(success->finishButton()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WalletManageViewController")));
    // The pointer dates from before the withdrawal, so this looks for the new balance on that same
    // screen object, not on a fresh wallet.
    ASSERT_TRUE(waitForText(QStringLiteral("￥2876.55"), wallet->view()))
        << qPrintable(wallet->headView()->balanceLabel()->text());
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_after_withdrawal")));
}

TEST_F(WalletFlow, BindACardThenWithdrawAndGoBackToTheWallet)
{
    // The institution has no card yet.
    platformserver::InstitutionData demo
        = platform.store().of(platformserver::Store::kSeedInstitution);
    // With no card on record 提现 opens the bank list instead of the withdrawal form. The cards go
    // before sign-in, so the app has no chance to load them earlier.
    for (const sys::DictionaryPtr &card : demo.recordsAfter(QStringLiteral("withdraw_cards")))
        ASSERT_TRUE(demo.removeRecord(QStringLiteral("withdraw_cards"), card->value("id").toInt()));
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    WalletManageViewController *wallet = openWallet();
    ASSERT_TRUE(wallet) << qPrintable(topScreenName()) << " " << qPrintable(hudText());

    // 提现 → 选择银行卡 → 工商银行 → the card form.
    ASSERT_TRUE(waitFor([wallet] { return wallet->headView()->cashButton()->isEnabled(); }));
    ASSERT_TRUE(tapText(WalletManageHeadView::kCashTitle, wallet->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectBankViewController")))
        << qPrintable(topScreenName());
    ASSERT_TRUE(waitForText(QStringLiteral("工商银行"), topScreen()->view()));
    ASSERT_TRUE(tapText(QStringLiteral("工商银行"), topScreen()->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BindBankViewController")));
    auto *form = topScreenAs<BindBankViewController>();
    // The last four digits, 3445, are what the withdrawal form has to show once the card is bound.
    ASSERT_TRUE(typeInto(form->cardField(), QStringLiteral("6222020200112233445")));
    ASSERT_TRUE(typeInto(form->nameField(), QStringLiteral("林晓")));
    // The region row is fetched by its position in the table, so rearranging the form's rows means
    // changing these indexes. The result is checked for null before the tap.
    ui::TableViewCell *regionRow
        = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 2));
    ASSERT_TRUE(regionRow && ui::test::tap(regionRow));
    ASSERT_TRUE(waitForScreen(QStringLiteral("LocationListController")));
    ASSERT_TRUE(waitForText(QStringLiteral("浙江省"), topScreen()->view()));
    ASSERT_TRUE(tapText(QStringLiteral("浙江省"), topScreen()->view()));
    ASSERT_TRUE(waitForText(QStringLiteral("杭州市"), topScreen()->view()));
    ASSERT_TRUE(tapText(QStringLiteral("杭州市"), topScreen()->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BindBankViewController")));
    // The button is awaited only after card number, name and region are all filled in.
    ASSERT_TRUE(waitFor([form] { return form->nextButton()->isEnabled(); }));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_bind_form")));

    // An impatient double tap binds once and says only that it did.
    ASSERT_TRUE(ui::test::tap(form->nextButton()));
    // The result is ignored on purpose: whether the second tap still lands depends on how quickly
    // the first one changes the screen.
    ui::test::tap(form->nextButton());
    QString seen;
    // A notice can come and go before the screen changes, so each pass adds the current HUD text
    // to the record, with "|" between samples. Looking at the HUD only at the end could miss it.
    ASSERT_TRUE(waitFor([&] {
        seen += hudText() + QLatin1Char('|');
        return topScreenName() == u"CashViewController";
    })) << qPrintable(topScreenName() + QStringLiteral(" ") + hudText());
    EXPECT_TRUE(seen.contains(BindBankViewController::kBound)) << qPrintable(seen);
    EXPECT_FALSE(seen.contains(QStringLiteral("已绑定银行卡"))) << qPrintable(seen);
    // Read through the handle taken before the cards were removed, which has to show the newly
    // bound card too.
    EXPECT_EQ(demo.recordsAfter(QStringLiteral("withdraw_cards")).size(), 1u);
    auto *cash = topScreenAs<CashViewController>();
    ASSERT_TRUE(waitFor([cash] { return cash->bankInfoLabel()->text() == u"工商银行(3445)"; }))
        << qPrintable(cash->bankInfoLabel()->text());
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_bound_withdraw")));

    // Back from the withdrawal is the wallet, not the filled form and the bank list.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("WalletManageViewController")))
        << qPrintable(topScreenName());
    // Comparing pointers shows that the stack went back to the original wallet and didn't push
    // another one.
    EXPECT_EQ(topScreen(), wallet);
}

}  // namespace
}  // namespace flows
