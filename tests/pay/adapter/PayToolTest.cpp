// The payment adapter: what configEnvironment registers with the payment module for each
// environment and account, the account layer's start-up step and sign-ins reaching it, and
// every sign-out taking the account out of the module and out of the course info holder.
#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "account/UserAccountManager.h"
#include "account/ZQPayToolInterface.h"
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/LoginUserData.h"
#include "api/ModelManager.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "pay/adapter/PayAdapterSetup.h"
#include "pay/adapter/ZQPayTool.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPaySdk.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Follows an account from sign-in through `ZQPayTool` into the payment module's shared
// `ZQPCustomData`, and out again at sign-out. Nearly everything checked lives in process-wide
// objects, so the base fixture resets them before and after each test and installs the API layer
// ahead of the adapter. The password tests swap in their own screen maker and keep its completion,
// which lets them end the screen whenever they like. The others let the module answer for itself,
// and it refuses while the registration is incomplete.
const QString kPayKey = QStringLiteral("Pq7Lm2Xv9Rt4Kw8N");

void resetAppState()
{
    // Pending writes are finished first; one still queued could put a file back after its folder
    // has been removed below.
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    DeployConfig::setOverridesForTesting(nullptr);
    ZQPUIApperance::resetShareInstanceForTesting();
    ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr);
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::preferences()).removeRecursively();
    QDir(sys::AppHome::caches()).removeRecursively();
    QDir(sys::Keychain::defaultKeychain().folder()).removeRecursively();
    // The documents folder is the one folder made again here, so it exists, empty, when a test
    // starts.
    QDir().mkpath(sys::AppHome::documents());
}

// Looked up on each call, so no test holds an account pointer across a reset of the singletons.
ZQUserAccount *account()
{
    return Common::shareInstance()->mainAccount();
}

class PayToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        ASSERT_TRUE(_server.start());
        // Needs the address of the started server, and has to follow the reset, which clears the
        // deploy overrides.
        testsupport::pointDeployHostsAt(
            _server.url(), sys::Dictionary::create({{DeployConfig::kPayAppKeyKey, kPayKey}}));
        APISetup::install();
        vendor::testing::installFakePushClient();
        PushHelper::resetProcessStateForTesting();
        PayAdapterSetup::install();
        _log = std::make_shared<testsupport::LogCapture>();
        sys::Logger::shared().addSink(_log);
    }

    void TearDown() override
    {
        sys::Logger::shared().removeSink(_log);
        // Both running and waiting connections must be gone before the adapter and the API layer
        // are taken down; a reply arriving later would meet state that has already been reset.
        testsupport::waitUntil([] {
            const APIManager *queue = APIManager::shareInstance();
            return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
        });
        // Lets callbacks that are already queued run while everything they use is still installed.
        testsupport::processEvents();
        PayAdapterSetup::uninstall();
        vendor::testing::uninstallFakes();
        APISetup::uninstall();
        resetAppState();
    }

    static ZQPCustomData *module() { return ZQPCustomData::shareInstance(); }

    testsupport::HttpTestServer _server;
    std::shared_ptr<testsupport::LogCapture> _log;
};

// One row pairs the app's environment number with the two values the module should receive for it.
struct EnvironmentCase {
    qint64 appEnv;
    qint64 payDeploy;
    QString upPayMode;
};

class PayEnvironmentTest : public PayToolTest,
                           public ::testing::WithParamInterface<EnvironmentCase> { };

TEST_P(PayEnvironmentTest, RegistersTheModulesEnvironmentAndTheAppWhileSignedOut)
{
    const EnvironmentCase c = GetParam();
    // Set before `configEnvironment`, which translates the environment in force at the moment it
    // is called.
    ZQDeployEnv::sharedInstance()->setEnvType(c.appEnv);
    ZQPayTool::configEnvironment();

    EXPECT_EQ(ZQPAPIUrlDeploy::deployEnvType(), c.payDeploy);
    EXPECT_EQ(module()->UPPayMode(), c.upPayMode);
    EXPECT_FALSE(module()->sandBox());
    EXPECT_EQ(module()->appType(), QStringLiteral("4"));
    EXPECT_EQ(module()->privateKey(), kPayKey);
    EXPECT_EQ(module()->deviceId(), Common::shareInstance()->device_uuid());
    EXPECT_EQ(module()->platform(), Common::shareInstance()->system_name());
    EXPECT_EQ(module()->alipayScheme(), QStringLiteral("nuvoorg"));
    EXPECT_TRUE(module()->userId().isEmpty()) << "no one is signed in";
    // The app's own values are all registered by now, yet the registration counts as incomplete
    // because the user is missing.
    EXPECT_FALSE(module()->checkCustomInfoComplete());

    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    EXPECT_FALSE(look->naviBackImage().isNull());
    const ui::TextAttributes title = look->naviTitleAttributes();
    // Colour and font can each be unset, so both are checked before they are read through.
    ASSERT_TRUE(title.color && title.font);
    EXPECT_EQ(*title.color, ui::Color::rgb(60, 61, 61));
    EXPECT_EQ(title.font->pointSize(), 18);
}

// Environments 0 and 3 give 1 with "01", environment 1 gives 3 with "00", and 2 gives 0 with "00".
// The values 7 and -1 get the same result as 2, which pins the fallback for numbers outside 0 to
// 3.
INSTANTIATE_TEST_SUITE_P(AppEnvironments, PayEnvironmentTest,
    ::testing::Values(EnvironmentCase{0, 1, "01"}, EnvironmentCase{1, 3, "00"},
        EnvironmentCase{2, 0, "00"}, EnvironmentCase{3, 1, "01"}, EnvironmentCase{7, 0, "00"},
        EnvironmentCase{-1, 0, "00"}));

TEST_F(PayToolTest, RegistersTheSignedInAccountAndReplacesItWithTheNextOne)
{
    account()->loginWithPerson(5, QStringLiteral("tok-5"), 1, nullptr, QStringLiteral("S"), 1);
    ZQPayTool::configEnvironment();
    EXPECT_EQ(module()->userId(), QStringLiteral("5"));
    EXPECT_EQ(module()->userRole(), ZQPayTool::kUserRole);
    EXPECT_EQ(module()->appAuthToken(), QStringLiteral("tok-5"));
    EXPECT_TRUE(module()->checkCustomInfoComplete());

    // The second account signs in without a sign-out between, so its values must overwrite the
    // first. Its id is above 4294967295, so it would come out changed if it passed through 32 bits
    // on its way to the text.
    account()->loginWithPerson(
        5000000002, QStringLiteral("tok-b"), 2, nullptr, QStringLiteral("S"), 1);
    ZQPayTool::configEnvironment();
    EXPECT_EQ(module()->userId(), QStringLiteral("5000000002"));
    EXPECT_EQ(module()->appAuthToken(), QStringLiteral("tok-b"));
}

TEST_F(PayToolTest, EverySignOutTakesTheAccountOutOfTheModuleAndTheCourseInfoHolder)
{
    // Fills both places a sign-out has to empty. The assertion at its end matters: without a
    // complete registration first, finding it empty afterwards would prove nothing.
    const auto signedIn = [this] {
        account()->loginWithPerson(5, QStringLiteral("tok-5"), 1, nullptr, QStringLiteral("S"), 1);
        ZQPayTool::configEnvironment();
        auto info = std::make_shared<TeacherCourseInfoModel>();
        info->isInWhiteList = true;
        info->courseEditUrl = QStringLiteral("https://edit");
        ModelManager::defaultManager().setTeacherCourseInfoModel(info);
        ASSERT_TRUE(module()->checkCustomInfoComplete());
    };
    // After a sign-out the course info holder must still give an object, only with its fields back
    // at their defaults; a null pointer fails as well.
    const auto signedOut = [this](const char *how) {
        EXPECT_TRUE(module()->userId().isEmpty()) << how;
        EXPECT_TRUE(module()->appAuthToken().isEmpty()) << how;
        EXPECT_EQ(module()->userRole(), 0) << how;
        EXPECT_FALSE(module()->checkCustomInfoComplete()) << how;
        const TeacherCourseInfoModelPtr info
            = ModelManager::defaultManager().teacherCourseInfoModel();
        ASSERT_TRUE(info) << how;
        EXPECT_FALSE(info->isInWhiteList) << how;
        EXPECT_TRUE(info->courseEditUrl.isNull()) << how;
    };
    const QStringList steps = UserAccountManager::defaultManager()->signOutStepNames();
    EXPECT_TRUE(steps.contains(ZQPayTool::kSignOutStepName));
    EXPECT_TRUE(steps.contains(PayAdapterSetup::kCourseInfoSignOutStep));

    // Signs in afresh for each way of signing out, so the second cannot pass on what the first has
    // cleared.
    signedIn();
    UserAccountManager::defaultManager()->logOutCallback();
    signedOut("the user's sign-out");

    signedIn();
    account()->logoutWithOperation(kZQDataOpeKickedOut);
    signedOut("signed in elsewhere (900006)");

    // The module answers as before any sign-in until the next account registers.
    std::optional<ZQPError> refused;
    bool answered = false;
    ZQPaySdk::payWithPath(ZQPAPIUrlDeploy::hostApiStr() + QStringLiteral("/wallet/orgAccountInfo"),
        sys::Dictionary::create(), [&](const sys::Value &, const std::optional<ZQPError> &error) {
            refused = error;
            answered = true;
        });
    // The callback writes to local variables by reference, so the test waits here until it has
    // run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), ZQPError::kCodeCustomInfoIncomplete);
}

TEST_F(PayToolTest, TheStartUpStepAndASignInReachTheInstalledAdapter)
{
    // `configEnvironment` is not called in this test: what the module holds must have come through
    // the installed adapter, first from the start-up step and then from the sign-in.
    ThirdLibLoadManager::application(sys::Value());
    EXPECT_EQ(module()->privateKey(), kPayKey) << "the start-up step registered the app";
    EXPECT_TRUE(module()->userId().isEmpty());

    // The numeric `user_number` of this reply has to arrive in the module as the text
    // "5000000001", and `auth_token` as its token.
    _server.routeReply("POST", "/app/orgInfo/login.do",
        testsupport::Reply::json(R"({"code": 0, "data": {"user_number": 5000000001,
            "auth_token": "tok-m", "im_token": "im-m", "short_name": "阳光琴行",
            "name": "孙老师"}})"));
    bool done = false;
    UserAccountManager::defaultManager()->loginWithAccount(
        LoginUserData(QStringLiteral("13800000001"), QStringLiteral("orbilo2026")),
        [&done](const sys::DictionaryPtr &, const sys::Error &) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }));
    EXPECT_EQ(module()->userId(), QStringLiteral("5000000001"));
    EXPECT_EQ(module()->appAuthToken(), QStringLiteral("tok-m"));
    // Flushed before reading, so that lines still on their way to the sink are searched too.
    sys::Logger::shared().flush();
    for (const QString &line : _log->lines())
        EXPECT_FALSE(line.contains(QStringLiteral("no payment module installed")))
            << qPrintable(line);
}

// The module's pay-password screen as the flow meets it: the completion is kept for the test to
// end the screen with, as its back button or its save would.
struct SetPwdStandIn {
    ZQPPayActionManager::PayResultCallback completion;
    // When false, the maker reports the incomplete registration at once and returns no screen.
    bool makesScreen = true;
    QPointer<ui::ViewController> screen;
};

// `backType` starts at -1, which none of these tests reports, so a callback that never came cannot
// pass for a 0 or a 1.
struct SetPwdOutcome {
    int calls = 0;
    qint64 backType = -1;
    std::optional<ZQPError> error;
    sys::DictionaryPtr info;
};

class SetPwdFlowTest : public PayToolTest {
protected:
    void SetUp() override
    {
        PayToolTest::SetUp();
        // The maker captures the fixture, so it must not outlive it; `TearDown` removes it before
        // anything else.
        ZQPayTool::setSetPwdScreenMaker([this](ZQPPayActionManager::PayResultCallback done) {
            _module.completion = std::move(done);
            if (!_module.makesScreen) {
                // The completion runs before the maker returns, so the caller gets its report
                // first and the null screen after it.
                _module.completion(1, ZQPaySdk::customInfoNoCompleteError(), QString());
                // The cast gives both returns the same type, which a lambda without a stated
                // return type requires.
                return static_cast<ui::ViewController *>(nullptr);
            }
            _module.screen = new ui::ViewController;
            return _module.screen.data();
        });
        _nav = new ui::NavigationController(new ui::ViewController);
        _target = new ui::ViewController;
        // The target sits above a first controller, so the stack holds two before any password
        // screen is pushed.
        _nav->pushViewController(_target, false);
    }

    void TearDown() override
    {
        ZQPayTool::setSetPwdScreenMaker(nullptr);
        // One test deletes the navigation controller itself. The weak pointer is null then, and
        // deleting null does nothing.
        delete _nav.data();
        PayToolTest::TearDown();
    }

    void open()
    {
        ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(_target,
            [this](qint64 backType, const std::optional<ZQPError> &error, const QString &,
                const sys::DictionaryPtr &info) {
                ++_outcome.calls;
                _outcome.backType = backType;
                _outcome.error = error;
                _outcome.info = info;
            });
    }

    SetPwdStandIn _module;
    SetPwdOutcome _outcome;
    QPointer<ui::NavigationController> _nav;
    QPointer<ui::ViewController> _target;
};

TEST_F(SetPwdFlowTest, LeavingOrSavingReturnsToTheTargetAndReportsHowItEnded)
{
    account()->loginWithPerson(5, QStringLiteral("tok-5"), 1, nullptr, QStringLiteral("S"), 1);
    // Both back types must return to the target and be passed on unchanged, the only difference
    // between the passes being the number reported.
    for (const qint64 backType : {qint64(1), qint64(0)}) {
        // Cleared on each pass, so the expected single call is counted per screen and not over the
        // loop.
        _outcome = {};
        open();
        ASSERT_TRUE(_module.screen);
        EXPECT_EQ(_nav->topViewController(), _module.screen.data());
        EXPECT_TRUE(_module.screen->hidesBottomBarWhenPushed());
        EXPECT_EQ(module()->userId(), QStringLiteral("5")) << "registered before the screen";
        _module.completion(backType, std::nullopt, QString());
        EXPECT_EQ(_nav->topViewController(), _target.data()) << backType;
        EXPECT_EQ(_outcome.calls, 1);
        EXPECT_EQ(_outcome.backType, backType);
        EXPECT_FALSE(_outcome.error);
        EXPECT_FALSE(_outcome.info);
    }
}

TEST_F(SetPwdFlowTest, AnIncompleteRegistrationPushesNothingAndStillReports)
{
    _module.makesScreen = false;
    open();
    EXPECT_EQ(_nav->topViewController(), _target.data());
    // The two are the first controller and the target: nothing was pushed, and nothing was popped
    // by the early completion either.
    EXPECT_EQ(_nav->viewControllers().size(), 2);
    EXPECT_EQ(_outcome.calls, 1);
    EXPECT_EQ(_outcome.backType, 1);
    ASSERT_TRUE(_outcome.error);
    EXPECT_EQ(_outcome.error->code(), ZQPError::kCodeCustomInfoIncomplete);
}

TEST_F(SetPwdFlowTest, ATargetGoneBeforeTheEndStillHearsNothingPoppedButTheBlockIsCalled)
{
    open();
    ASSERT_TRUE(_module.screen);
    // Deleting the navigation controller takes the target with it, as the next assertion confirms.
    // The completion survives in the fixture and can still be called.
    delete _nav.data();
    ASSERT_FALSE(_target);
    _module.completion(1, std::nullopt, QString());
    EXPECT_EQ(_outcome.calls, 1);
    EXPECT_EQ(_outcome.backType, 1);
}

TEST_F(PayToolTest, TheModulesOwnScreenRefusesAnIncompleteRegistrationAndPushesNothing)
{
    // No maker is set in this test, so the module's own screen and its own check are used.
    auto *nav = new ui::NavigationController(new ui::ViewController);
    int calls = 0;
    std::optional<ZQPError> error;
    ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(nav->topViewController(),
        [&](qint64 backType, const std::optional<ZQPError> &e, const QString &,
            const sys::DictionaryPtr &) {
            ++calls;
            EXPECT_EQ(backType, 1);
            error = e;
        });
    EXPECT_EQ(nav->viewControllers().size(), 1) << "no one signed in: nothing is pushed";
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ZQPError::kCodeCustomInfoIncomplete);
    EXPECT_EQ(error->reason(), QStringLiteral("客户端注册信息不完整，请检查"));

    account()->loginWithPerson(5, QStringLiteral("tok-5"), 1, nullptr, QStringLiteral("S"), 1);
    // A null block is accepted when the caller does not want to hear how the screen ended.
    ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(nav->topViewController(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 2) << "signed in: the module's screen is pushed";
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    // The plain pointer is owned by the test, which deletes the controller together with what was
    // pushed on it.
    delete nav;
}

TEST_F(PayToolTest, TheCheckoutEntryRegistersTheSignedInAccountBeforeAskingTheModule)
{
    // The signed-out case has to come first, because the account signed in for the second case is
    // not signed out again.
    const struct {
        const char *name;
        bool signedIn;
    } cases[] = {{"signed out", false}, {"signed in, registration cleared", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            account()->loginWithPerson(
                5, QStringLiteral("tok-5"), 1, nullptr, QStringLiteral("S"), 1);
        // Whatever registered before (a sign-in, the start-up step) is gone: only the entry's
        // own registration can let the module make its screen.
        ZQPayTool::clearUserRegistration();
        int calls = 0;
        std::optional<ZQPError> error;
        ui::ViewController *checkout
            = ZQPayTool::payViewControllerWithOrderId(QStringLiteral("P2026120001"), true,
                [&](qint64 backType, const std::optional<ZQPError> &e, const QString &) {
                    ++calls;
                    EXPECT_EQ(backType, 1);
                    error = e;
                });
        EXPECT_EQ(checkout != nullptr, c.signedIn);
        // The registration was cleared just above, so finding "5" here shows that the entry point
        // registered the account by itself.
        EXPECT_EQ(module()->userId(), c.signedIn ? QStringLiteral("5") : QString());
        // The block runs at once only on a refusal; when a screen is made, it has not been called
        // by the time the screen is returned.
        EXPECT_EQ(calls, c.signedIn ? 0 : 1);
        if (!c.signedIn) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), ZQPError::kCodeCustomInfoIncomplete);
        }
        // The screen was never pushed, so the test deletes it; after a refusal the pointer is null
        // and this does nothing.
        delete checkout;
    }
}

}  // namespace
