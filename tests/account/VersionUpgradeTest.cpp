// The version check against a local upgrade service: forced and optional alerts, no alert
// without an update, and "check_update" reported straight to the analytics client each time.
#include "account/VersionUpgradeManager.h"
#include "common/ZQUpdateManager.h"
#include "framework/CusAlertView.h"
#include "framework/ZQAnalyticsHelper.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/HttpClient.h"
#include "sys/Singleton.h"
#include "sys/UrlOpener.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// One call to the alert presenter, kept so that a test can answer it later. The completion takes a
// button index: 0 is the cancel title and 1 the first of the other titles.
struct ShownUpgradeAlert {
    QString title;
    QString message;
    QString cancelTitle;
    QStringList otherTitles;
    std::function<void(qint64)> completion;
};

class VersionUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto cert = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(cert.isNull());
        ASSERT_TRUE(_server.startTls(cert.certificate, cert.key));
        // The handler reads _reply when a request arrives, so check() can change the answer
        // without setting the route again.
        _server.route("POST", QStringLiteral("/apk/upgrade"),
            [this](const testsupport::RecordedRequest &) { return _reply; });
        // The server's certificate is self-signed, and a client that verifies it would refuse the
        // connection.
        _client.setAllowInvalidCertificates(true);
        // Both singletons are reset before anything is set on them. Done after the next lines, the
        // reset would throw away the client and the service address.
        sys::Singleton<ZQUpdateManager>::reset();
        sys::Singleton<VersionUpgradeManager>::reset();
        ZQUpdateManager::shareInstance()->setHttpClient(&_client);
        // The address is only host and port. As the server was started with TLS, the check gets an
        // answer only if the manager talks https to it.
        ZQUpdateManager::shareInstance()->setServiceUrl(
            QStringLiteral("127.0.0.1:%1").arg(_server.port()));
        _analytics = vendor::testing::installFakeAnalytics();
        sys::UrlOpener::shared().reset();
        VersionUpgradeManager::setAlertPresenter([this](const QString &title,
                                                     const QString &message,
                                                     const QString &cancelTitle,
                                                     const QStringList &otherTitles,
                                                     std::function<void(qint64)> completion) {
            _alerts.push_back({title, message, cancelTitle, otherTitles, std::move(completion)});
        });
        // A forced update ends the app; recording the status here keeps the test process running
        // and lets the tests check it.
        VersionUpgradeManager::setTerminator([this](int status) { _exits.push_back(status); });
    }
    void TearDown() override
    {
        // The presenter and the terminator are static and their lambdas capture this fixture, so
        // they must go before it is destroyed.
        VersionUpgradeManager::setAlertPresenter(nullptr);
        VersionUpgradeManager::setTerminator(nullptr);
        vendor::testing::uninstallFakes();
        sys::UrlOpener::shared().reset();
        sys::Singleton<VersionUpgradeManager>::reset();
        // The manager was given a plain pointer to _client, so it is reset while that member still
        // exists.
        sys::Singleton<ZQUpdateManager>::reset();
    }

    // Runs one whole check: sets the answer, starts the request, waits until the client has
    // nothing running and then processes the events that are left, so that an alert is recorded by
    // the time this returns. A failed assertion in here leaves only this helper, not the calling
    // test, which is why the tests assert the alert count before they index.
    void check(const QByteArray &answer)
    {
        _reply = testsupport::Reply::json(answer);
        VersionUpgradeManager::defaultManager()->checkUpdate();
        ASSERT_TRUE(testsupport::waitUntil([this] { return _client.runningCount() == 0; }));
        testsupport::processEvents();
    }
    static QList<QUrl> opened()
    {
        return sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::Browser);
    }

    testsupport::HttpTestServer _server;
    sys::HttpClient _client;
    testsupport::Reply _reply;
    vendor::testing::FakeAnalytics *_analytics = nullptr;
    std::vector<ShownUpgradeAlert> _alerts;
    std::vector<int> _exits;
};

TEST_F(VersionUpgradeTest, ForcedUpdateOffersOnlyUpgradeThenOpensThePageAndEnds)
{
    check(R"({"code": 0, "data": {"has_update": true, "force": true, "new_version": "2.1.0",
        "url": "https://apps.example.test/orbilo", "notice": "修复问题"}})");
    ASSERT_EQ(_alerts.size(), 1u);
    EXPECT_EQ(_alerts[0].title, QStringLiteral("有可用的新版本2.1.0"));
    EXPECT_EQ(_alerts[0].message, QStringLiteral("修复问题"));
    EXPECT_EQ(_alerts[0].cancelTitle, QStringLiteral("马上升级"));
    EXPECT_TRUE(_alerts[0].otherTitles.isEmpty());
    // No new answer has arrived since the alert above, so asking for it again must add nothing.
    VersionUpgradeManager::defaultManager()->showForcedUpgradeAlert();
    EXPECT_EQ(_alerts.size(), 1u) << "once per check";

    // The forced alert has no other titles, so index 0, elsewhere the choice to ignore, means
    // upgrade here: the page opens and the app then ends with status 0.
    _alerts[0].completion(0);
    EXPECT_EQ(opened(), QList<QUrl>{QUrl("https://apps.example.test/orbilo")});
    EXPECT_EQ(_exits, std::vector<int>{0});
}

TEST_F(VersionUpgradeTest, OptionalUpdateCanBeIgnoredAndAsksAgainNextCheck)
{
    // A null "force" counts as not forced and a null "notice" must not stop the alert.
    const QByteArray answer = R"({"code": 0, "data": {"has_update": true, "force": null,
        "new_version": "2.1.0", "url": "https://apps.example.test/orbilo", "notice": null}})";
    check(answer);
    ASSERT_EQ(_alerts.size(), 1u);
    EXPECT_EQ(_alerts[0].cancelTitle, QStringLiteral("忽略此版本"));
    EXPECT_EQ(_alerts[0].otherTitles, QStringList{QStringLiteral("马上升级")});
    // Ignoring opens no page and is not remembered: the same version in the next answer brings up
    // a second alert.
    _alerts[0].completion(0);
    EXPECT_TRUE(opened().isEmpty());
    check(answer);
    ASSERT_EQ(_alerts.size(), 2u);
    // Index 1 is the upgrade button here. Unlike the forced case the app goes on running, so
    // _exits stays empty.
    _alerts[1].completion(1);
    EXPECT_EQ(opened().size(), 1);
    EXPECT_TRUE(_exits.empty());
}

TEST_F(VersionUpgradeTest, NoUpdateShowsNothingButIsStillReported)
{
    // With analysis switched off the event must still arrive, which shows that the report does not
    // depend on this switch.
    ZQAnalyticsHelper::startWithEnableAnalyze(false);
    check(R"({"code": 0, "data": {"has_update": false}})");
    EXPECT_TRUE(_alerts.empty());
    EXPECT_EQ(_analytics->eventIds(), QStringList{"check_update"});
    // TearDown does not touch the switch, so it is turned on again here for the tests that follow.
    ZQAnalyticsHelper::startWithEnableAnalyze(true);
}

TEST_F(VersionUpgradeTest, AnAddressThatIsNoWebPageIsNotOpenedButTheForcedAlertStillEnds)
{
    check(R"({"code": 0, "data": {"has_update": true, "force": true, "new_version": "2.1.0",
        "url": "nuvoorg://kfLogin?app_token=x", "notice": ""}})");
    ASSERT_EQ(_alerts.size(), 1u);
    _alerts[0].completion(0);
    // Asks for everything the opener recorded, without the Browser filter of the fixture's
    // opened(), so an address sent elsewhere would show up too.
    EXPECT_TRUE(sys::UrlOpener::shared().opened().isEmpty());
    EXPECT_EQ(_exits, std::vector<int>{0});
}

TEST_F(VersionUpgradeTest, TheAppsAlertPresentsTheForcedUpdate)
{
    // Comes first in the test so that the window and the alert are created under the virtual
    // clock, which the advance calls then move on.
    testsupport::VirtualClockScope clock;
    ui::Window main;
    main.setTag(CusAlertView::kWindowTag);
    main.makeKeyAndVisible();
    // Replaces the recorder from SetUp, so _alerts stays empty and the alert has to be looked up
    // on the stack instead.
    VersionUpgradeManager::setAlertPresenter(VersionUpgradeManager::appAlertPresenter());
    check(R"({"code": 0, "data": {"has_update": true, "force": true, "new_version": "2.1.0",
        "url": "https://apps.example.test/orbilo", "notice": "修复问题"}})");
    const QList<CusAlertView *> open = CusAlertViewStack::sharedInstance().alertViews();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->titleLabel()->text(), QStringLiteral("有可用的新版本2.1.0"));
    ASSERT_EQ(open[0]->buttons().size(), 1);
    // The clock is moved on before the tap, and again after it before the opened page and the exit
    // status are read.
    ui::test::advance(0.3);
    ASSERT_TRUE(ui::test::tap(open[0]->buttons().first()));
    ui::test::advance(0.3);
    EXPECT_EQ(opened(), QList<QUrl>{QUrl("https://apps.example.test/orbilo")});
    EXPECT_EQ(_exits, std::vector<int>{0});
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting an object in the first pass can post a deferred delete for another one, which this
    // second pass collects. Both run while the local window and clock still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
