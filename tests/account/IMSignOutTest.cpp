// The account manager wired to the real IM facade: a master account's sign-in logs in to IM
// and its sign-out logs the IM session out, against the fake IM server.
#include "account/AccountTestSupport.h"
#include "account/UserAccountManager.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/LoginUserData.h"
#include "api/ZQUserAccount.h"
#include "common/ZQCNNetworkUtil.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/service/IMServiceSetup.h"
#include "im/service/ZQIMManager.h"
#include "support/DeployHosts.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Logger.h"
#include "sys/SystemLogSink.h"

#include <gtest/gtest.h>

namespace {

// Runs one master account through sign-in and sign-out with the installed IM service, and compares
// the client's state with the sessions the fake server sees. The fake server has to be running
// before its addresses are read, and the hosts are set before the service is installed. Client
// state is checked directly after each call, whereas the socket opens and closes in its own time
// and is polled.
constexpr qint64 kMasterNumber = 5000000001;

class IMSignOutTest : public accounttest::AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ASSERT_TRUE(_imServer.start());
        // The number has to equal user_number in the sign-in reply below, since that is the id the
        // IM login is made with.
        _imServer.store().addAccount({kMasterNumber, ZQIMManagerAccountInterface::kInstitutionRole,
            QStringLiteral("im-m"), QStringLiteral("孙老师"), QString()});
        // The same word goes into the deploy hosts below as kSocketTokenWordKey; server and client
        // must hold equal words.
        _imServer.setSocketTokenWord(QStringLiteral("test-word-51c8"));
        // The IM hosts (REST and socket) on the fake IM server, the rest on the test server.
        const QString base = _imServer.httpsBaseUrl();
        const QString socket = _imServer.webSocketUrl().toString();
        // Development, beta and production keys all get the same address, so the test reaches the
        // fake server whichever of these the app selects.
        testsupport::pointDeployHostsAt(_server.url(),
            sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
                {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base},
                {ZQIMSocketEngine::kSocketDevelopmentKey, socket},
                {ZQIMSocketEngine::kSocketBetaKey, socket},
                {ZQIMSocketEngine::kSocketProductionKey, socket},
                {ZQIMSocketEngine::kSocketTokenWordKey, QStringLiteral("test-word-51c8")}}));
        // The fake IM server's certificate is made at run time; accepted in tests only.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        _server.routeReply("POST", "/app/user/loginOut.do",
            testsupport::Reply::json(R"({"code": 0, "data": {}})"));
        IMServiceSetup::install();
    }
    void TearDown() override
    {
        // Taken down in reverse: the IM service goes before the account fixture it was installed
        // on top of.
        IMServiceSetup::uninstall();
        // The logger is shared by the whole process, so the sink and the secret word are taken off
        // it before the next test.
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        sys::Logger::removeSecret(QStringLiteral("test-word-51c8"));
        AccountFixture::TearDown();
    }

    testsupport::FakeIMServer _imServer;
};

TEST_F(IMSignOutTest, AMasterAccountsSignOutLogsTheIMSessionOut)
{
    _server.routeReply("POST", QStringLiteral("/app/orgInfo/login.do"),
        testsupport::Reply::json(R"({"code": 0, "data": {"user_number": 5000000001,
            "auth_token": "tok-m", "im_token": "im-m", "short_name": "阳光琴行",
            "name": "孙老师"}})"));
    bool done = false;
    UserAccountManager::defaultManager()->loginWithAccount(
        LoginUserData(QStringLiteral("13800000001"), QStringLiteral("orbilo2026")),
        [&done](const sys::DictionaryPtr &, const sys::Error &) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }));

    ZQIMManager *facade = ZQIMManager::shareInstance();
    ASSERT_TRUE(facade->isLogin());
    EXPECT_EQ(IMEnvironment::shareInstance()->oAuthToken(), QStringLiteral("im-m"));
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->userId, kMasterNumber);
    EXPECT_EQ(IMEnvironment::shareInstance()->debugMode(), 2);
    // Being logged in does not yet mean the socket is open, so the server's session count is
    // waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return _imServer.openSessionCount() == 1; }));

    UserAccountManager::defaultManager()->logOutCallback();
    // These three hold as soon as logOutCallback returns; only the server's view of the closed
    // session needs waiting.
    EXPECT_FALSE(Common::shareInstance()->mainAccount()->isLogin());
    EXPECT_FALSE(facade->isLogin());
    EXPECT_FALSE(facade->imService()->bIsServiceActive());
    EXPECT_TRUE(testsupport::waitUntil([&] { return _imServer.openSessionCount() == 0; }));
    // Lets the sign-out report started above finish before the fixture is torn down.
    EXPECT_TRUE(waitForRequests());
}

}  // namespace
