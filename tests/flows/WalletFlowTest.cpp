// The owner's withdrawal in the running app: the wallet behind the pay password from the home
// screen, an amount with cents, the code the platform prints, and the balance the app and the
// platform then hold, both less exactly that amount.
#include "flows/FlowFixture.h"

#include "kit/ZQPayPasswordView.h"
#include "server/core/Store.h"
#include "sys/Decimal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"
#include "wallet/CashSucViewController.h"
#include "wallet/CashViewController.h"
#include "wallet/WalletManageHeadView.h"
#include "wallet/WalletManageViewController.h"

#include <memory>

namespace flows {
namespace {

std::optional<sys::Decimal> walletFlowStoredBalance(platformserver::Store &store)
{
    const auto wallets = store.of(platformserver::Store::kSeedInstitution)
                             .recordsAfter(QStringLiteral("pay_wallets"));
    if (wallets.empty())
        return std::nullopt;
    return sys::Decimal::fromString(wallets.front()->value("balance").toString());
}

std::vector<sys::DictionaryPtr> walletFlowWithdrawals(platformserver::Store &store)
{
    std::vector<sys::DictionaryPtr> out;
    for (const sys::DictionaryPtr &movement :
        store.of(platformserver::Store::kSeedInstitution)
            .recordsAfter(QStringLiteral("wallet_transactions"))) {
        if (movement->value("op_info").toString() == u"withdraw")
            out.push_back(movement);
    }
    return out;
}

using WalletFlow = FlowApp;

TEST_F(WalletFlow, WithdrawWithThePrintedCode)
{
    const FlowAccount owner = demoOwner();
    const std::optional<sys::Decimal> before = walletFlowStoredBalance(platform.store());
    ASSERT_TRUE(before);
    const size_t withdrawalsBefore = walletFlowWithdrawals(platform.store()).size();
    ASSERT_TRUE(signIn(owner)) << qPrintable(topScreenName());

    // 首页 → 资金管理: the pay-password alert takes the six digits as they are typed.
    ASSERT_TRUE(selectTab(QStringLiteral("首页")));
    ASSERT_TRUE(waitForText(WalletManageViewController::kTitle));
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());
    ASSERT_TRUE(tapText(WalletManageViewController::kTitle));
    ZQPayPasswordView *password = nullptr;
    ASSERT_TRUE(waitFor([&] {
        password = ui::test::findByClass<ZQPayPasswordView>();
        return password && waitForText(QStringLiteral("请输入支付密码"), nullptr, 0);
    })) << "no pay-password alert";
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_pay_password")));
    ASSERT_TRUE(ui::test::tap(password));
    typeKeys(QStringLiteral("135790"));

    ASSERT_TRUE(waitForScreen(QStringLiteral("WalletManageViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    auto *wallet = topScreenAs<WalletManageViewController>();
    ASSERT_TRUE(waitForText(QStringLiteral("￥3000.00"), wallet->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_home")));

    // 提现 → the amount (with cents) → the code the platform printed → 确认提现.
    ASSERT_TRUE(waitFor([wallet] { return wallet->headView()->cashButton()->isEnabled(); }));
    ASSERT_TRUE(tapText(WalletManageHeadView::kCashTitle, wallet->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CashViewController")));
    auto *cash = topScreenAs<CashViewController>();
    ASSERT_TRUE(waitFor([cash] { return cash->bankInfoLabel()->text() == u"工商银行(5678)"; }));
    ASSERT_TRUE(typeInto(cash->moneyNumTextField(), QStringLiteral("123.45")));
    EXPECT_EQ(cash->moneyNumTextField()->text(), QStringLiteral("123.45"));
    ASSERT_TRUE(tapText(CashViewController::kSmsCodeTitle, cash->view()));
    ASSERT_TRUE(waitFor([&] { return !lastCode(owner.login).isEmpty(); }))
        << "no code printed: " << qPrintable(hudText());
    ASSERT_TRUE(waitForText(CashViewController::kCodeSent));
    const QString code = lastCode(owner.login);
    ASSERT_TRUE(typeInto(cash->codeTextField(), code));
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_withdraw_form")));
    ASSERT_TRUE(tapText(CashViewController::kSubmitTitle, cash->view()));

    // The outcome the owner sees, then what the platform holds.
    ASSERT_TRUE(waitForScreen(QStringLiteral("CashSucViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    auto *success = topScreenAs<CashSucViewController>();
    EXPECT_EQ(success->bankInfoLabel()->text(), QStringLiteral("工商银行（尾号5678）￥123.45"));
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_withdraw_success")));
    const sys::Decimal amount = *sys::Decimal::fromString(QStringLiteral("123.45"));
    EXPECT_EQ(walletFlowStoredBalance(platform.store()), before->subtract(amount));
    const auto withdrawals = walletFlowWithdrawals(platform.store());
    ASSERT_EQ(withdrawals.size(), withdrawalsBefore + 1);
    EXPECT_EQ(sys::Decimal::fromString(withdrawals.back()->value("op_money").toString()), amount);
    EXPECT_EQ(sys::Decimal::fromString(withdrawals.back()->value("curr_balance").toString()),
        before->subtract(amount));

    // Back on the wallet the balance shown is the platform's new one.
    ASSERT_TRUE(ui::test::tap(success->finishButton()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("WalletManageViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("￥2876.55"), wallet->view()))
        << qPrintable(wallet->headView()->balanceLabel()->text());
    EXPECT_TRUE(screenshot(QStringLiteral("wallet_after_withdrawal")));
}

}  // namespace
}  // namespace flows
