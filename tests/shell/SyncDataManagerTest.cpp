// Server reminders: asked on each activation while the tabs show and signed in, one alert at a
// time, "查看详情" opening the reminder's page; the answer's models and cache.
#include "shell/SyncDataManager.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "shell/ShellTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "support/HttpTestServer.h"
#include "sys/JsonAdapter.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using shelltest::ShellFixture;

namespace {

// A successful answer with %1 as the place for the isRemind flag, filled in for each request. The
// rule's url is null on purpose, for the check on missing values in the cached model.
const QByteArray kSyncTestReminder = R"({"code": 0, "data": {
  "remind": {"title": "规则更新", "content": "请查看", "url": "https://127.0.0.1/rule", "isRemind": %1},
  "platformRule": {"title": "服务规则", "url": null}}})";

// Runs the real sync manager against a local server that counts the reminder requests, so a test
// can tell a request that was not made from an answer that showed nothing.
class SyncReminders : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.start());
        server.route(
            "POST", SyncSimpleData::kRemindPath, [this](const testsupport::RecordedRequest &) {
                // `remind` is read when a request arrives, so a test may change it at any time
                // before the request it is meant for.
                return testsupport::Reply::json(
                    QByteArray(kSyncTestReminder).replace("%1", remind ? "true" : "false"));
            });
        QString base = server.url().toString();
        // Drops the slash that ends the server's address, so that appending "/app" does not give a
        // double slash.
        base.chop(1);
        DeployConfig::setOverridesForTesting(sys::Dictionary::create({
            {DeployConfig::kHostOrgApiKey, base},
            {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
        }));
        // Runs after the overrides are set, so that the addresses are built from the local server.
        ZQDeployEnv::sharedInstance()->updateURLs();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        // The real manager rather than the fixture's recorder.
        sync = SyncDataManager::shareInstance();
        SyncDataManagerInterface::setShared(sync);
    }
    void TearDown() override
    {
        // The manager was given a plain pointer to the window, so it is reset before the window is
        // destroyed. The base class comes last, as it wipes the singletons used here.
        ViewControllerManager::defaultManager()->resetForTesting();
        window.reset();
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }
    int reminders() const { return server.requestCount(SyncSimpleData::kRemindPath); }
    // `expectedRequests` is the total since the server started, not the number this activation
    // adds. The wait also needs the refresh to be over, because a request is counted before its
    // answer has been handled. A wait that times out is not reported here; the caller's own checks
    // have to show it.
    void activate(int expectedRequests)
    {
        sync->applicationDidBecomeActive();
        testsupport::waitUntil(
            [&] { return reminders() >= expectedRequests && !sync->data()->isRefreshing(); });
        ui::test::finishAnimations();
        testsupport::processEvents();
    }

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    SyncDataManager *sync = nullptr;
    bool remind = true;
};

}  // namespace

// Neither start() nor an activation sends a request while nobody is signed in, and the manager
// still counts as enabled afterwards.
TEST_F(SyncReminders, SignedOutNothingIsAsked)
{
    sync->start();
    sync->applicationDidBecomeActive();
    testsupport::processEvents();
    EXPECT_EQ(reminders(), 0);
    EXPECT_TRUE(sync->enable());
}

TEST_F(SyncReminders, OneAlertAcrossActivationsAndItsButtonOpensThePage)
{
    signInMaster(QStringLiteral("橙果教育"));
    ViewControllerManager::defaultManager()->showMain();
    // Showing the tabs makes the first request. Its alert must be up before the next activation,
    // or the test would not show that a second answer adds no second alert.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sync->alertVC() != nullptr; }));
    // One request from showing the tabs and one from this activation make two.
    activate(2);
    EXPECT_EQ(reminders(), 2);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView *alert = sync->alertVC();
    EXPECT_EQ(alert->title(), QStringLiteral("规则更新"));
    EXPECT_EQ(alert->message(), QStringLiteral("请查看"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("查看详情"));

    ui::View *detail = ui::test::findByText(QStringLiteral("查看详情"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(ui::test::tap(detail));
    ui::test::finishAnimations();
    testsupport::processEvents();
    EXPECT_FALSE(sync->alertVC());
    auto *page = qobject_cast<WebPageViewController *>(
        ViewControllerManager::defaultManager()->currentNavgation()->topViewController());
    ASSERT_TRUE(page);
    // Once the page has started loading, its address carries the screen and network values.
    EXPECT_EQ(QUrl(page->urlPath()).adjusted(QUrl::RemoveQuery).toString(),
        QStringLiteral("https://127.0.0.1/rule"));

    // The answer was cached and reads as models; the rule's missing values are empty texts.
    const std::shared_ptr<SyncModel> model = sync->data()->sync_data();
    ASSERT_TRUE(model && model->platformRule);
    const sys::ArrayPtr rows = model->platfromRulePlistItem();
    // The null url of the answer comes out as an empty text, not as a nil value.
    EXPECT_EQ(rows->at(0)["url"], sys::Value(""));
    EXPECT_EQ(rows->at(0)["secondVC"], sys::Value("WebPageViewController"));
    EXPECT_FALSE(sync->data()->cacheFilePath().isEmpty());
}

TEST_F(SyncReminders, AReminderNotToShowAndALeftTabBarShowNothing)
{
    remind = false;
    signInMaster(QStringLiteral("橙果教育"));
    ViewControllerManager::defaultManager()->showMain();
    // Waits for both answers, the one from showing the tabs and the one from the activation, so
    // the checks below do not pass merely because an answer is still on its way.
    activate(2);
    EXPECT_FALSE(sync->alertVC());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());

    // After the login screen replaced the tabs, activations ask nothing.
    ViewControllerManager::defaultManager()->showLogin(false);
    // The count so far is the base of the comparison, so the check covers the activation alone.
    const int asked = reminders();
    sync->applicationDidBecomeActive();
    testsupport::processEvents();
    EXPECT_EQ(reminders(), asked);
}

// Needs no fixture, as the dictionaries are handed straight to setData. The first has no
// platformRule, which leaves that part of the model null. In the second, "maybe" cannot be read as
// the flag, so the whole answer is dropped and the title is still "t".
TEST(SyncModelParsing, AFailedParseKeepsTheLastGoodModel)
{
    SyncSimpleData data;
    auto good = sys::Dictionary::create(
        {{"remind", sys::Dictionary::create({{"title", "t"}, {"isRemind", true}})}});
    data.setData(good);
    ASSERT_TRUE(data.sync_data() && data.sync_data()->remind);
    EXPECT_TRUE(data.sync_data()->remind->isRemind);
    EXPECT_FALSE(data.sync_data()->platformRule);
    data.setData(
        sys::Dictionary::create({{"remind", sys::Dictionary::create({{"isRemind", "maybe"}})}}));
    ASSERT_TRUE(data.sync_data());
    EXPECT_EQ(data.sync_data()->remind->title, QStringLiteral("t"));
}
