#include "pay/screens/ZQPaySdk.h"

#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class ZQPaySdkTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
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
    ZQPaySdk::setPayDeploy(ZQPAPIUrlDeploy::deployEnvTypeForAppEnvType(1));
    ZQPaySdk::registerSandBox(false);
    EXPECT_TRUE(ZQPaySdk::registerAppType(4, "Pq7Lm2Xv9Rt4Kw8N", "device-1", "iOS"));
    ZQPaySdk::registerAlipayScheme("nuvoorg");
    ZQPaySdk::registerUPPayMode(ZQPAPIUrlDeploy::upPayModeForDeployEnvType(3));
    ZQPaySdk::registerWeixinAppId("wx123", "Orbilo");
    EXPECT_FALSE(ZQPaySdk::registerUserId("10086", 6, ""));
    EXPECT_TRUE(ZQPaySdk::registerUserId("10086", 6, "app-token"));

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
