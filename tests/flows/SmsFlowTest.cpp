// The owner buys text messages in the running app: the SMS centre from the discover page, the
// quantity, the payment module's checkout paid from the balance with the pay password, and the
// message count and the wallet the app and the platform then hold.
#include "flows/FlowFixture.h"

#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPPayPswInputView.h"
#include "pay/screens/ZQPPwdInputCodeViewController.h"
#include "pay/screens/ZQPPwdSettingViewController.h"
#include "server/core/PayPassword.h"
#include "server/core/Store.h"
#include "sys/Decimal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"
#include "wallet/ZQCustomTextField.h"
#include "wallet/ZQSMSHeaderView.h"
#include "wallet/ZQSMSPayViewController.h"
#include "wallet/ZQSMSServiceViewController.h"

namespace flows {
namespace {

std::optional<sys::Decimal> smsFlowStoredBalance(platformserver::Store &store)
{
    const auto wallets = store.of(platformserver::Store::kSeedInstitution)
                             .recordsAfter(QStringLiteral("pay_wallets"));
    if (wallets.empty())
        return std::nullopt;
    return sys::Decimal::fromString(wallets.front()->value("balance").toString());
}

qint64 smsFlowStoredCount(platformserver::Store &store)
{
    const auto accounts = store.of(platformserver::Store::kSeedInstitution)
                              .recordsAfter(QStringLiteral("sms_accounts"));
    return accounts.empty() ? -1 : accounts.front()->value("leftCount").toInt(-1);
}

using SmsFlow = FlowApp;

TEST_F(SmsFlow, BuyAnSmsPackageThroughTheCheckoutWithThePayPassword)
{
    const QString kPayPassword = QStringLiteral("135790");
    // The institution has no pay password yet (the seed sets one): the owner sets it on the way.
    ASSERT_TRUE(platform.store().setInstitutionSetting(platformserver::Store::kSeedInstitution,
        platformserver::kPayPasswordSetting, sys::Value::null()));
    const std::optional<sys::Decimal> before = smsFlowStoredBalance(platform.store());
    ASSERT_TRUE(before);
    const qint64 countBefore = smsFlowStoredCount(platform.store());
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());

    // 发现 → 短信中心 → 充值.
    ASSERT_TRUE(selectTab(QStringLiteral("发现")));
    ASSERT_TRUE(waitForText(ZQSMSServiceViewController::kTitle));
    ASSERT_TRUE(tapText(ZQSMSServiceViewController::kTitle));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQSMSServiceViewController")))
        << qPrintable(topScreenName());
    auto *centre = topScreenAs<ZQSMSServiceViewController>();
    ASSERT_TRUE(waitForText(QString::number(countBefore), centre->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("sms_centre")));
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    ASSERT_TRUE(tapText(ZQSMSHeaderView::kPayTitle, centre->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQSMSPayViewController")));
    auto *purchase = topScreenAs<ZQSMSPayViewController>();

    // One step up from the offered quantity; the button shows the exact total.
    const qint64 count = purchase->customTextField()->count() + 100;
    ASSERT_TRUE(ui::test::tap(purchase->customTextField()->addButton()));
    ASSERT_EQ(purchase->customTextField()->count(), count);
    const sys::Decimal total = *ZQSMSPayViewController::totalFor(purchase->unitPirce(), count);
    const QString payTitle = ZQSMSPayViewController::payTitleFor(purchase->unitPirce(), count);
    ASSERT_TRUE(waitForText(payTitle, purchase->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("sms_purchase")));
    ASSERT_TRUE(tapText(payTitle, purchase->view()));

    // The checkout: pay from the balance, the password typed into its password view.
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQPOrderViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    auto *checkout = topScreenAs<ZQPOrderViewController>();
    const QString balanceRow = QStringLiteral("余额支付（可用余额¥%1）").arg(before->toFixed(2));
    ASSERT_TRUE(waitForText(balanceRow, checkout->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("sms_checkout")));
    ASSERT_TRUE(tapText(balanceRow, checkout->view()));

    // Without the institution's pay password the checkout asks the owner to set it, with the
    // code the platform prints, and comes back.
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQPPwdSettingViewController")))
        << qPrintable(topScreenName());
    auto *setting = topScreenAs<ZQPPwdSettingViewController>();
    ASSERT_TRUE(waitFor([setting] { return setting->codeField() != nullptr; }));
    ASSERT_TRUE(waitFor([setting] { return !setting->phoneLabel()->text().isEmpty(); }));
    ASSERT_TRUE(tapText(ZQPPwdSettingViewController::kCodeButtonTitle, setting->view()));
    QString code;
    ASSERT_TRUE(waitFor([&] {
        code = lastCode(demoOwner().login);
        return !code.isEmpty();
    })) << "no code printed";
    // The toast of the sent code covers the form for a moment.
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    ASSERT_TRUE(typeInto(setting->codeField(), code));
    ASSERT_TRUE(waitFor([setting] { return setting->nextButton()->isEnabled(); }));
    EXPECT_TRUE(screenshot(QStringLiteral("sms_pay_password_code")));
    ASSERT_TRUE(tapText(ZQPPwdSettingViewController::kNextTitle, setting->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQPPwdInputCodeViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    auto *input = topScreenAs<ZQPPwdInputCodeViewController>();
    // Its digit boxes take no taps: the keyboard is already on them.
    ASSERT_TRUE(
        waitFor([input] { return input->inputView()->passcodeTextField()->isFirstResponder(); }));
    ui::test::activate();
    typeKeys(kPayPassword);
    ASSERT_TRUE(waitForText(ZQPPwdInputCodeViewController::kConfirmTip, input->view()));
    typeKeys(kPayPassword);
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQPOrderViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    ASSERT_EQ(topScreen(), checkout);
    ASSERT_TRUE(waitFor([] { return hudText().isEmpty(); }));
    ASSERT_TRUE(tapText(balanceRow, checkout->view()));

    ZQPPasswordView *box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        const auto &alerts = ZQPAlertViewStack::sharedInstance().alertViews();
        box = alerts.isEmpty()
            ? nullptr
            : ui::test::findByClass<ZQPPasswordView>(alerts.last()->contentView());
        return box != nullptr;
    })) << qPrintable(topScreenName());
    EXPECT_TRUE(screenshot(QStringLiteral("sms_checkout_password")));
    ASSERT_TRUE(ui::test::tap(box));
    typeKeys(kPayPassword);

    // Back on the centre with the success toast and the grown count.
    ASSERT_TRUE(waitForText(ZQSMSPayViewController::kPaidText))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    ASSERT_TRUE(waitForScreen(QStringLiteral("ZQSMSServiceViewController")));
    EXPECT_TRUE(screenshot(QStringLiteral("sms_paid")));
    ASSERT_TRUE(waitForText(QString::number(countBefore + count), centre->view()))
        << qPrintable(centre->headerView()->smsCountLabel()->text());
    EXPECT_EQ(smsFlowStoredCount(platform.store()), countBefore + count);
    EXPECT_EQ(smsFlowStoredBalance(platform.store()), before->subtract(total));
}

}  // namespace
}  // namespace flows
