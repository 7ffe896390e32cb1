/*
 * Drives the static entry points of the pay SDK and checks what they leave in the shared objects
 * behind them: the registration record, the flow state of the screen and action managers, and the
 * list of kept receipts. That state outlives a test, so the fixture resets it before and after
 * each one, and each starts unregistered. Registration needs both an app type with its key and a
 * user with a token. Until both are there, the payment and screen entries tried here answer their
 * callback with error 1003013013 before they return. Once both are there, kept receipts are
 * resubmitted and screens can be made.
 */
#include "pay/screens/ZQPaySdk.h"

#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPApplePayManager.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPListSaveModel.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include "ui/View.h"
#include "ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

class ZQPaySdkTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Run on both sides of a test, so it neither inherits a registration nor leaves one behind.
    // The deploy type is put back to 0 by its own setter, next to the singletons.
    static void reset()
    {
        sys::Singletons::resetAll();
        ZQPAPIUrlDeploy::setDeployEnvType(0);
    }
};

}  // namespace

// The app registers in this order at start-up and before it pays.
TEST_F(ZQPaySdkTest, RegistrationReachesTheModulesRecord)
{
    // App environment type 1 maps to deploy type 3, which is read back below; type 3 in turn gives
    // the UPPay mode "00".
    ZQPaySdk::setPayDeploy(ZQPAPIUrlDeploy::deployEnvTypeForAppEnvType(1));
    ZQPaySdk::registerSandBox(false);
    EXPECT_TRUE(ZQPaySdk::registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N", "device-1", "iOS"));
    ZQPaySdk::registerAlipayScheme("nuvoorg");
    ZQPaySdk::registerUPPayMode(ZQPAPIUrlDeploy::upPayModeForDeployEnvType(3));
    ZQPaySdk::registerWeixinAppId("wx123", "Orbilo");
    // An empty token is refused; the same user with a token is accepted on the next line.
    EXPECT_FALSE(ZQPaySdk::registerUserId("10086", 6, ""));
    EXPECT_TRUE(ZQPaySdk::registerUserId("10086", 6, "app-token"));

    // The record is fetched once and later registrations show through the same pointer, as the
    // change of app type to "5" does below.
    const ZQPCustomData *data = ZQPCustomData::shareInstance();
    EXPECT_TRUE(data->checkCustomInfoComplete());
    EXPECT_EQ(ZQPAPIUrlDeploy::deployEnvType(), 3);
    EXPECT_FALSE(data->sandBox());
    EXPECT_EQ(data->appType(), "4");
    EXPECT_EQ(data->deviceId(), "device-1");
    EXPECT_EQ(data->platform(), "iOS");
    EXPECT_EQ(data->alipayScheme(), "nuvoorg");
    EXPECT_EQ(ZQPCustomData::shareInstance()->UPPayMode(), "00");
    EXPECT_EQ(data->weixinAppId(), "wx123");
    EXPECT_EQ(data->weixinDescription(), "Orbilo");
    EXPECT_EQ(data->userRole(), 6);
    // Without a key the call is refused even though a type is already registered; with a key, the
    // later type replaces the earlier.
    EXPECT_FALSE(ZQPaySdk::registerAppType(4, ""));
    EXPECT_TRUE(ZQPaySdk::registerAppType(5, "Another1Key2Here"));
    EXPECT_EQ(data->appType(), "5");

    EXPECT_EQ(ZQPaySdk::paySdkVersion(), "1.0.0");
    const ZQPError incomplete = ZQPaySdk::customInfoNoCompleteError();
    EXPECT_EQ(incomplete.code(), 1003013013);
    EXPECT_EQ(incomplete.domain(), "ZQPaySDK");
    EXPECT_EQ(incomplete.reason(), "客户端注册信息不完整，请检查");
}

// Before registration the app's request is answered at once with the registration error, once.
TEST_F(ZQPaySdkTest, AppRequestBeforeRegistrationAnswersAtOnce)
{
    // The count is read straight after the call with no event processing between, so an answer
    // that came late would fail the test, as would a second one.
    int calls = 0;
    std::optional<ZQPError> answered;
    ZQPaySdk::payWithPath(QStringLiteral("https://pay-api.orbilo-edu.com/account/balance"),
        sys::Dictionary::create({{"page", 1}}),
        [&calls, &answered](const sys::Value &data, const std::optional<ZQPError> &error) {
            ++calls;
            answered = error;
            EXPECT_TRUE(data.isNil());
        });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->code(), 1003013013);
}

// The purchase entry answers at once before registration and without a product.
TEST_F(ZQPaySdkTest, ApplePurchaseEntryRefusesBeforeStarting)
{
    // An answer without an error is stored as 0, so an unexpected success would show in the list
    // instead of being lost.
    std::vector<qint64> codes;
    const auto record = [&codes](const std::optional<ZQPError> &error, const sys::Value &second) {
        codes.push_back(error ? error->code() : 0);
        EXPECT_TRUE(second.isNil());
    };
    // The product is a valid one, which leaves the missing registration as the only ground for
    // refusing the first purchase.
    const auto product = ZQPAppleProductModel::productWithId("com.orbilo.coin.30", 1, "");
    ZQPaySdk::payForApplePurchaseWithProduct(product, record);
    ASSERT_TRUE(ZQPaySdk::registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N"));
    ASSERT_TRUE(ZQPaySdk::registerUserId("10086", 6, "app-token"));
    std::optional<ZQPError> missing;
    // Now registered, so the null product is what gets refused, with a code of its own. A separate
    // callback keeps this answer out of `codes`, which must still hold just the first one.
    ZQPaySdk::payForApplePurchaseWithProduct(nullptr,
        [&missing](const std::optional<ZQPError> &error, const sys::Value &) { missing = error; });
    EXPECT_EQ(codes, std::vector<qint64>({1003013013}));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->code(), 1003013002);
    EXPECT_EQ(missing->reason(), "不存在的商品，请检查");
}

// Completing the registration resubmits a kept receipt, the first, which goes to the end of the
// list; another user's is refused before it is sent and stays.
TEST_F(ZQPaySdkTest, RegistrationResubmitsTheKeptReceipts)
{
    ZQPListSaveModel *kept = ZQPApplePayManager::sharedInstance()->unSubmitPays();
    // Both receipts belong to "another", while the user registered below is "10086", so neither
    // may be sent.
    for (const char *id : {"com.orbilo.coin.6", "com.orbilo.coin.30"}) {
        ZQPApplePayResultModel record(*ZQPAppleProductModel::productWithId(id, 1, ""));
        record.receipt = id;
        record.userId = "another";
        kept->addObject(record.toValue());
    }
    // The refusal is observed through the log: the sink collects the lines and `refusals` counts
    // those with the refusal's text.
    const auto log = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(log);
    const auto refusals
        = [&log] { return log->lines().filter(QStringLiteral("不是当前用户")).size(); };
    // The user alone does not complete the registration. Events are processed before the count, so
    // a resubmission that was queued would have had its turn.
    ASSERT_TRUE(ZQPaySdk::registerUserId("10086", 6, "app-token"));
    testsupport::processEvents();
    EXPECT_EQ(refusals(), 0) << "incomplete registration sends nothing";
    ASSERT_TRUE(ZQPaySdk::registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N"));
    // The app type completes the registration and starts the run, whose refusal may come later,
    // hence the wait of up to five seconds.
    EXPECT_TRUE(testsupport::waitUntil([&refusals] { return refusals() == 1; }, 5000));
    // One more round of events gives a second receipt the chance to be tried, which would raise
    // the count to 2.
    testsupport::processEvents();
    EXPECT_EQ(refusals(), 1) << "one receipt per run";
    // The logger is shared by the whole process, so the sink is taken off before the test ends.
    sys::Logger::shared().removeSink(log);
    // This has to stop the test on failure, because the two look-ups below index the list.
    ASSERT_EQ(kept->count(), 2) << "another user's receipts stay";
    // The list began as 6, 30. The first was tried and moved to the end, which gives 30, 6, so the
    // next run would begin with the other receipt.
    EXPECT_EQ(kept->objectAtIndex(0)["productId"].toString(), "com.orbilo.coin.30");
    EXPECT_EQ(kept->objectAtIndex(1)["productId"].toString(), "com.orbilo.coin.6");
    // Leaves nothing that a registration in another test could resubmit.
    kept->removeAllObjects();
}

// Before registration each screen entry answers its block once with the registration error and
// makes no screen; the checkout entry has forgotten the last flow by then.
TEST_F(ZQPaySdkTest, ScreenEntriesBeforeRegistrationAnswerOnce)
{
    // Traces of an earlier flow: a flag that is set, and a callback that fails the test if any
    // entry reports to it. Both must be gone after the loop.
    ZQPViewControllerManager::sharedInstance().notShowResultSucView = true;
    ZQPPayActionManager::sharedInstance().setPayResultCallback([](auto...) { FAIL(); });
    // The entries take different arguments; wrapping each in a lambda gives them one shape, so the
    // same checks run on them all.
    const std::function<ui::ViewController *(ZQPaySdk::PayResultCallback)> entries[] = {
        [](ZQPaySdk::PayResultCallback cb) {
            return ZQPaySdk::payViewControllerWithOrderId("P1", true, std::move(cb));
        },
        [](ZQPaySdk::PayResultCallback cb) {
            return ZQPaySdk::payViewControllerWithOrderId("P1", false, true, std::move(cb));
        },
        [](ZQPaySdk::PayResultCallback cb) {
            return ZQPaySdk::setPwdViewControllerWithCallback(std::move(cb));
        },
        [](ZQPaySdk::PayResultCallback cb) {
            return ZQPaySdk::huabaiViewControllerWithOrderId("P1", 6, nullptr, true, std::move(cb));
        },
        [](ZQPaySdk::PayResultCallback cb) {
            return ZQPaySdk::rechargeStudyCoinViewControllerCallback(std::move(cb));
        },
        // The direct payment makes no screen of its own; it must start nothing either.
        [](ZQPaySdk::PayResultCallback cb) -> ui::ViewController * {
            ZQPaySdk::payWithOrderId("P1", "12.50", 6, true, nullptr, 0, std::move(cb));
            return nullptr;
        },
    };
    for (const auto &entry : entries) {
        int calls = 0;
        ui::ViewController *made = entry(
            [&calls](qint64 backType, const std::optional<ZQPError> &error, const QString &action) {
                // Back type 1 comes with the error, and the action must be a null string, which is
                // stricter than an empty one.
                ++calls;
                EXPECT_EQ(backType, 1);
                ASSERT_TRUE(error);
                EXPECT_EQ(error->code(), 1003013013);
                EXPECT_TRUE(action.isNull());
            });
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(ZQPViewControllerManager::sharedInstance().notShowResultSucView);
    EXPECT_FALSE(ZQPPayActionManager::sharedInstance().payResultCallback());
}

// The pay-password entry leaves an open checkout flow as it was; its screen forwards its own
// back block to its caller only.
TEST_F(ZQPaySdkTest, PasswordEntryKeepsTheOpenFlow)
{
    ASSERT_TRUE(ZQPaySdk::registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N"));
    ASSERT_TRUE(ZQPaySdk::registerUserId("10086", 6, "app-token"));
    QStringList heard;
    // The returned screens belong to the caller, so the test holds them in unique pointers.
    // Opening this one sets up the flow state that the password entry must not touch.
    std::unique_ptr<ui::ViewController> checkout(ZQPaySdk::payViewControllerWithOrderId(
        "P1", true, [&heard](qint64 backType, const std::optional<ZQPError> &, const QString &) {
            heard << QStringLiteral("flow %1").arg(backType);
        }));
    ASSERT_NE(checkout, nullptr);
    std::unique_ptr<ui::ViewController> setting(ZQPaySdk::setPwdViewControllerWithCallback(
        [&heard](qint64 backType, const std::optional<ZQPError> &, const QString &) {
            heard << QStringLiteral("password %1").arg(backType);
        }));
    // The entry returns a plain view controller; its back block is reached through the protocol
    // the screen also implements.
    auto *adopter = dynamic_cast<ZQPViewControllerBackProtocol *>(setting.get());
    ASSERT_NE(adopter, nullptr);
    // The block takes back type, action, error, while the caller's callback takes back type,
    // error, action, so the entry has to reorder them when forwarding.
    adopter->zqp_backCallback()(0, QString(), std::nullopt);
    EXPECT_TRUE(ZQPViewControllerManager::sharedInstance().notShowResultSucView);
    // The pay result still goes to the checkout's callback, and the password callback is not
    // called again.
    ZQPViewControllerManager::finishPayResult(1, std::nullopt, QString());
    EXPECT_EQ(heard, QStringList({"password 0", "flow 1"}));

    // Ending the flow explicitly clears both pieces of state that the password entry had left in
    // place.
    ZQPaySdk::clearLastPayInfo();
    EXPECT_FALSE(ZQPViewControllerManager::sharedInstance().notShowResultSucView);
    EXPECT_FALSE(ZQPPayActionManager::sharedInstance().payResultCallback());
}
