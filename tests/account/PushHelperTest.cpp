// Push binding against the scripted push client and a local server: the token text, the retry
// budget of the process, the push-info request and what a bind without ids sends.
#include "account/PushHelper.h"
#include "account/AccountTestSupport.h"
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"
#include "vendor/PushClient.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

namespace {

// Drives registerAndBind against a fake push client whose ids and error code each test chooses,
// then counts binds and recorded push-info requests. A bind with both ids leads to one setPushInfo
// request; a failing bind leads to another bind while retries remain. The device token comes from
// a replaceable static source, and the account is signed in directly, without a sign-in request.
// Since binding finishes later than the call, tests wait for a count before they check that
// nothing else happened.
class PushHelperTest : public accounttest::AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        _push = vendor::testing::installFakePushClient();
        _server.routeReply("POST", "/app/user/setPushInfo.do",
            testsupport::Reply::json(R"({"code": 0, "data": {}})"));
        // Five bytes, so the formatted text has one full group and a short one: "0a0b0c0d 0e".
        PushHelper::setDeviceTokenSource([] { return QByteArray::fromHex("0a0b0c0d0e"); });
    }
    void TearDown() override
    {
        // The source is static and would otherwise carry over into later tests.
        PushHelper::setDeviceTokenSource(nullptr);
        AccountFixture::TearDown();
    }
    // Stores the IM token and signs the account in locally, so the push-info request is the one
    // these tests look for on the server.
    static void signInEmployee()
    {
        NSUserDefaultsnuvo::setLoginUserInfo(sys::Dictionary::create({{"im_token", "im-1"}}));
        Common::shareInstance()->mainAccount()->loginWithPerson(
            77, QStringLiteral("tok-1"), ZQUserAccount::kAccountTypeEmployee, nullptr, "x", 2);
    }

    vendor::testing::FakePushClient *_push = nullptr;
};

TEST(PushHelperToken, TextIsLowerCaseHexInGroupsOfFourBytes)
{
    // 32 bytes, 0x01 to 0x20, give eight groups of eight digits with seven spaces between them.
    QByteArray token;
    for (int i = 1; i <= 0x20; ++i)
        token.append(char(i));
    EXPECT_EQ(PushHelper::tokenText(token),
        QStringLiteral("01020304 05060708 090a0b0c 0d0e0f10 11121314 15161718 191a1b1c 1d1e1f20"));
    // Fewer than four bytes make one short group with no trailing space, and capitals in the input
    // make no difference.
    EXPECT_EQ(PushHelper::tokenText(QByteArray::fromHex("ABCDEF")), QStringLiteral("abcdef"));
    EXPECT_EQ(PushHelper::tokenText(QByteArray()), QString());
}

TEST_F(PushHelperTest, WithoutAnAccountNothingIsRegisteredOrBound)
{
    PushHelper::defalutHelper()->registerAndBind();
    testsupport::processEvents();
    EXPECT_TRUE(_push->registeredTokens().isEmpty());
    EXPECT_EQ(_push->bindCount(), 0);
}

TEST_F(PushHelperTest, ABindSendsThePushInfo)
{
    signInEmployee();
    _push->setIds("app-1", "user-1", "channel-1");
    PushHelper::defalutHelper()->registerAndBind();
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return _server.requestCount("/app/user/setPushInfo.do") == 1; }));
    // The client is given the raw bytes; the grouped text is used only in the request's token
    // field.
    EXPECT_EQ(_push->registeredTokens(), QList<QByteArray>{QByteArray::fromHex("0a0b0c0d0e")});
    const testsupport::RecordedRequest &request = _server.lastRequest();
    EXPECT_EQ(request.formField("baidu_uid"), QStringLiteral("user-1"));
    EXPECT_EQ(request.formField("baidu_cid"), QStringLiteral("channel-1"));
    EXPECT_EQ(request.formField("app_type"), QStringLiteral("4"));
    EXPECT_EQ(request.formField("deploy_status"), QStringLiteral("2")) << "a store build";
    EXPECT_EQ(request.formField("develop_status"), QStringLiteral("1"));
    EXPECT_EQ(request.formField("token"), QStringLiteral("0a0b0c0d 0e"));
    EXPECT_EQ(PushHelper::defalutHelper()->baiduChannelId(), QStringLiteral("channel-1"));
}

TEST_F(PushHelperTest, ABindWithoutIdsSendsNothing)
{
    signInEmployee();
    _push->setIds("app-1", QString(), "channel-1");
    PushHelper::defalutHelper()->registerAndBind();
    // Waiting for the bind first matters: a request count of zero before the bind would prove
    // nothing.
    ASSERT_TRUE(testsupport::waitUntil([this] { return _push->bindCount() == 1; }));
    testsupport::processEvents();
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(_server.requestCount("/app/user/setPushInfo.do"), 0);
}

TEST_F(PushHelperTest, SixFailingBindsGiveFiveRetriesForTheWholeProcess)
{
    signInEmployee();
    _push->setBindErrorCode(30607);
    PushHelper::defalutHelper()->registerAndBind();
    // One first bind plus five retries make six.
    ASSERT_TRUE(testsupport::waitUntil([this] { return _push->bindCount() == 6; }));
    // Two more turns of the event loop give a seventh bind the chance to show itself.
    testsupport::processEvents();
    testsupport::processEvents();
    EXPECT_EQ(_push->bindCount(), 6);
    EXPECT_EQ(PushHelper::retryCount(), 5);

    // A later sign-in whose bind fails is not retried.
    PushHelper::defalutHelper()->registerAndBind();
    ASSERT_TRUE(testsupport::waitUntil([this] { return _push->bindCount() == 7; }));
    testsupport::processEvents();
    testsupport::processEvents();
    // Six earlier binds plus this one make seven: the budget is not refilled by a new
    // registerAndBind call.
    EXPECT_EQ(_push->bindCount(), 7);
    EXPECT_EQ(_server.requestCount("/app/user/setPushInfo.do"), 0);
}

}  // namespace
