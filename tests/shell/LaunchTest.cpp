// The launch sequence and the application's life cycle: the order of the steps, the launch
// link and push payload, the sound setting, the life-cycle moments passed on and announced.
#include "account/ThirdLibLoadManager.h"
#include "account/VersionUpgradeManager.h"
#include "api/ObjectGraphStore.h"
#include "common/ZQCommonProxy.h"
#include "common/ZQLogPersistence.h"
#include "common/ZQLogReportManager.h"
#include "framework/CusAlertView.h"
#include "kit/VQNotificationPermission.h"
#include "shell/AppDelegate.h"
#include "shell/ShellTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "support/LogCapture.h"
#include "sys/Clock.h"
#include "sys/Database.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/Reachability.h"
#include "sys/SerialQueue.h"
#include "sys/SingleInstance.h"
#include "sys/UserDefaults.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/CrashReporter.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

using shelltest::ShellFixture;

namespace {

// Each test drives the shared application through the fixture's own delegate and then reads two
// records: the launch log, which steps() turns into a list of step names, and _calls, the base
// fixture's list of calls such as "ad:show" or "route:push". The log shows which steps ran and in
// what order; _calls shows what they set off elsewhere.
class Launch : public ShellFixture {
protected:
    // The base fixture is set up first. The sink and the Debug level must be in place before a
    // test calls launch(), because steps() knows only the lines the capture received.
    void SetUp() override
    {
        ShellFixture::SetUp();
        sys::Logger::shared().addSink(capture);
        sys::Logger::shared().setLevel(
            QString::fromLatin1(AppDelegate::kLaunchLogName), sys::LogLevel::Debug);
        ui::Application::shared().setDelegate(&delegate);
    }
    // The logger is shared by the whole process, so the sink and the lowered level are taken back
    // here; otherwise they would carry over into the next test. The base fixture goes last, the
    // reverse of SetUp().
    void TearDown() override
    {
        sys::Logger::shared().removeSink(capture);
        sys::Logger::shared().resetLevels();
        ShellFixture::TearDown();
    }
    // The steps as they began, in order.
    QStringList steps()
    {
        // Flushing first makes sure that lines already logged have reached the capture before it
        // is read.
        sys::Logger::shared().flush();
        QStringList out;
        for (const QString &line : capture->lines()) {
            // The prefix "launch: " is 8 characters long, so mid(8) turns "launch: 2 window" into
            // "2 window". Lines without the prefix are skipped.
            if (line.startsWith(QLatin1String("launch: ")))
                out << line.mid(8);
        }
        return out;
    }
    // Builds the dictionary handed to launch(). An empty link or a push that is Nothing leaves its
    // key out altogether, so options(QString(), push) holds the push alone. With neither, the
    // result is still a dictionary, an empty one, which is not the same as launching without
    // options.
    static sys::Value options(const QString &url, const sys::Value &push)
    {
        sys::DictionaryPtr dictionary = sys::Dictionary::create();
        if (!url.isEmpty())
            dictionary->set(ThirdLibLoadManager::kLaunchOptionsURLKey, url);
        if (!push.isNothing())
            dictionary->set(ThirdLibLoadManager::kLaunchOptionsRemoteNotificationKey, push);
        return sys::Value(dictionary);
    }

    // Shared ownership lets the logger and the fixture hold the same sink; the fixture can go on
    // reading its lines whatever the logger does with its own reference.
    std::shared_ptr<testsupport::LogCapture> capture = std::make_shared<testsupport::LogCapture>();
    AppDelegate delegate;
};

// Walks one signed-out launch from start to termination. The order of the checks matters: what
// holds when launch() returns, then what the clock brings, then what the first frame brings, and
// the shutdown last.
TEST_F(Launch, RunsItsStepsInOrderWithTheVersionCheckHalfASecondLater)
{
    // The cast goes through a pointer so that a service other than the fake gives null, which the
    // assertion reports, instead of an exception.
    auto *analytics = dynamic_cast<vendor::testing::FakeAnalytics *>(&vendor::Analytics::shared());
    ASSERT_TRUE(analytics);
    ASSERT_TRUE(ui::Application::shared().launch());
    // The whole list is compared, so an added, missing or moved step fails. S1 to S12 are the
    // parts of step 3 and come before step 4. The list has 3 + 12 + 8 = 23 entries, which also
    // shows that step 12 has not run by the time launch() returns.
    EXPECT_EQ(steps(),
        (QStringList{"1 acceleration kit", "2 window", "3 services", "S1 log", "S2 reachability",
            "S3 url cache", "S4 object-graph store", "S5 share service", "S6 analytics",
            "S7 crash reporter", "S8 payment module", "S9 analytics switch", "S10 map service",
            "S11 push client", "S12 launch options", "4 root navigation", "5 account",
            "6 first screen", "7 remote notifications", "8 version check", "9 common proxy",
            "10 launch advertisement", "11 sound setting"}));
    EXPECT_EQ(vendor::AccelerationKit::shared().calls(), QStringList{"start"});
    ASSERT_TRUE(delegate.window());
    EXPECT_TRUE(delegate.window()->isKeyWindow());
    EXPECT_EQ(delegate.window()->tag(), CusAlertView::kWindowTag);
    EXPECT_EQ(ViewControllerManager::defaultManager()->mainWindow(), delegate.window());
    EXPECT_EQ(ZQCommonProxy::sharedInstance()->delegate(), &delegate);
    EXPECT_TRUE(ObjectGraphStore::defaultDatabase());
    EXPECT_TRUE(ObjectGraphStore::defaultDatabase()->path().endsWith("/Library/model.sqlite"));
    EXPECT_TRUE(analytics->isStarted());
    EXPECT_FALSE(analytics->isCrashReportEnabled());
    EXPECT_TRUE(vendor::CrashReporter::shared().isStarted());
    // Signed out: the reporter learns user 0 and no token.
    EXPECT_EQ(vendor::CrashReporter::shared().userValues().value("userNumber"), "0");
    EXPECT_EQ(vendor::CrashReporter::shared().userIdentifier(), "0");
    auto *notifications
        = dynamic_cast<vendor::testing::FakeNotifications *>(&vendor::Notifications::shared());
    ASSERT_TRUE(notifications);
    EXPECT_EQ(notifications->registrations(), 1);
    // Exact order again: the advertisement is shown before the IM and sync sides hear that the app
    // is active.
    EXPECT_EQ(_calls.list, (QStringList{"sync:cancel", "ad:show", "im:active", "sync:active"}));

    EXPECT_FALSE(analytics->eventIds().contains("check_update"));
    // The clock is moved by hand, so no real time passes. 0.49 s is just short of the half second
    // and 0.49 + 0.02 = 0.51 s just beyond it, which pins the delay from both sides.
    sys::Clock::advance(0.49);
    EXPECT_FALSE(analytics->eventIds().contains("check_update"));
    sys::Clock::advance(0.02);
    EXPECT_TRUE(analytics->eventIds().contains("check_update"));

    // What the first frame does not need (the connections' set-up, the tabs not shown) waits
    // until it is painted.
    EXPECT_TRUE(testsupport::waitUntil([&] { return steps().size() > 23; }));
    // The launch itself left 23 entries, at indices 0 to 22, so the late step is at index 23.
    // value() gives an empty string when the index is out of range, so a step that never came
    // shows as a plain mismatch.
    EXPECT_EQ(steps().value(23), "12 after the first frame");

    // Termination lets the IM work under way end, stops the kit and closes the store.
    ui::Application::shared().terminate();
    EXPECT_EQ(_calls.list.back(), QStringLiteral("im:terminate"));
    // The complete list is compared: one start and one stop, with no reactivation in between.
    EXPECT_EQ(vendor::AccelerationKit::shared().calls(), (QStringList{"start", "stop"}));
    // The same accessor returned a database after the launch; a null result here is how the closed
    // store shows itself.
    EXPECT_FALSE(ObjectGraphStore::defaultDatabase());
}

// Signed in, the first frame shows the selected tab: the other tabs' screens load once it is
// painted, not before.
TEST_F(Launch, TheTabsNotShownLoadOnceTheFirstFrameIsPainted)
{
    // Signing in comes before the launch, because the root navigation is chosen during it and the
    // tab bar is needed here.
    signInMaster(QStringLiteral("小星星"));
    ASSERT_TRUE(ui::Application::shared().launch());
    const QList<ui::ViewController *> tabs
        = ViewControllerManager::defaultManager()->tabBarController()->viewControllers();
    // Guards the loop below, which starts at index 1 and would check nothing if there were a
    // single tab.
    ASSERT_GE(tabs.size(), 3);
    EXPECT_TRUE(tabs[0]->isViewLoaded());
    for (int i = 1; i < tabs.size(); ++i)
        EXPECT_FALSE(tabs[i]->isViewLoaded()) << i;
    // Polls until the views of all tabs are loaded. The first tab already was, so the wait is for
    // the others.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return std::all_of(
            tabs.begin(), tabs.end(), [](ui::ViewController *tab) { return tab->isViewLoaded(); });
    }));
    EXPECT_TRUE(steps().contains("12 after the first frame"));
}

// The system's notification question, unanswered so far, is put once the first frame is up: its
// alert covers the first screen and must not hold back its frame. Registering for pushes does
// not wait for it.
TEST_F(Launch, TheNotificationQuestionComesOnceTheFirstFrameIsUp)
{
    auto *permissions
        = dynamic_cast<vendor::testing::FakePermissions *>(&vendor::Permissions::shared());
    ASSERT_TRUE(permissions);
    // An undecided status is what makes the app ask at all. The answer Never, set next, leaves the
    // question open, so the launch is seen with its request still pending.
    permissions->setStatus(
        vendor::PermissionKind::Notifications, vendor::PermissionStatus::NotDetermined);
    permissions->setAnswer(
        vendor::PermissionKind::Notifications, vendor::testing::FakePermissions::Answer::Never);
    ASSERT_TRUE(ui::Application::shared().launch());
    // Checked directly after launch() returns, before events are processed: the question has not
    // been put, while the registration checked below has already happened.
    EXPECT_TRUE(permissions->requests().isEmpty());
    auto *notifications
        = dynamic_cast<vendor::testing::FakeNotifications *>(&vendor::Notifications::shared());
    ASSERT_TRUE(notifications);
    EXPECT_EQ(notifications->registrations(), 1);

    EXPECT_TRUE(testsupport::waitUntil([&] { return !permissions->requests().isEmpty(); }));
    EXPECT_TRUE(steps().contains("12 after the first frame"));
    // One more round of events gives a repeated question the chance to show up; the comparison
    // with a one-element list then proves it was asked once.
    testsupport::processEvents();
    EXPECT_EQ(permissions->requests(), QList{vendor::PermissionKind::Notifications});
}

// Link and push arrive together. The link keeps step 10 from running, so there is no advertisement
// whose dismissal could route the push a second time.
TEST_F(Launch, ALaunchLinkSkipsTheAdvertisementAndThePushWaitsForItsDismissal)
{
    const sys::Value push(
        sys::Dictionary::create({{"f", "b"}, {"s", "nuvoorg://x?a=org_msg_list"}}));
    signInMaster(QStringLiteral("小星星"));
    ASSERT_TRUE(ui::Application::shared().launch(options("nuvoorg://open?a=url", push)));
    EXPECT_FALSE(steps().contains("10 launch advertisement"));
    // Processing the options hands the push to the root navigation, which has no tabs yet; the
    // launch with a link never routes it again.
    EXPECT_EQ(_calls.list.filter("route:"), QStringList{"route:push"});
    EXPECT_FALSE(_calls.list.contains("ad:show"));
}

// The push comes without a link, so the advertisement is shown and its dismissal is what sets off
// the handling of the payload. The check is made on both sides of that moment.
TEST_F(Launch, ThePushOfALaunchIsHandledWhenTheAdvertisementIsDismissed)
{
    const sys::Value push(
        sys::Dictionary::create({{"f", "b"}, {"s", "nuvoorg://x?a=org_msg_list"}}));
    ASSERT_TRUE(ui::Application::shared().launch(options(QString(), push)));
    EXPECT_FALSE(_calls.list.contains("route:remote payload analysis"));
    // The launch leaves its continuation in this callback. It must be set before it is called by
    // hand on the next line, which stands in for the user closing the advertisement.
    ASSERT_TRUE(_ads.dismissed);
    _ads.dismissed();
    EXPECT_TRUE(_calls.list.contains("route:remote payload analysis"));
}

// The counterpart of the case above: the continuation is there, but with neither link nor push to
// handle, running it must route nothing.
TEST_F(Launch, WithoutLaunchOptionsTheAdvertisementsDismissalDoesNothingMore)
{
    ASSERT_TRUE(ui::Application::shared().launch());
    ASSERT_TRUE(_ads.dismissed);
    _ads.dismissed();
    EXPECT_TRUE(_calls.list.filter("route:").isEmpty());
}

TEST_F(Launch, TheSoundSettingIsWrittenOnlyWhenAbsent)
{
    // The value found before the launch, where nullopt means that the key is absent, and the value
    // expected after it.
    struct Case {
        std::optional<bool> before;
        bool after;
    };
    // The middle case carries the weight: a launch that always wrote true would still pass the
    // first and the last, but would turn a stored false into true.
    for (const Case &c : {Case{std::nullopt, true}, Case{false, false}, Case{true, true}}) {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        (void)defaults.removeObjectForKey(AppDelegate::kIsPlaySoundKey);
        if (c.before)
            (void)defaults.setBool(*c.before, AppDelegate::kIsPlaySoundKey);
        // The loop launches three times in one process. The reset makes the application launchable
        // again, and the delegate is set anew after it, before the next launch.
        ui::Application::shared().resetForTests();
        ui::Application::shared().setDelegate(&delegate);
        ASSERT_TRUE(ui::Application::shared().launch());
        EXPECT_EQ(defaults.objectForKey(AppDelegate::kIsPlaySoundKey).toBool(), c.after);
    }
}

// These are static functions of the delegate, so no fixture and no launch are needed.
TEST(LaunchArguments, TheLinkIsTheFirstArgumentInTheAppsSchemeAndPushValuesAreSkipped)
{
    EXPECT_EQ(AppDelegate::launchUrlFromArguments({"orbilo", "--push", "nuvoorg://push?a=1",
                  "https://example.com", "nuvoorg://open?a=url"}),
        QUrl("nuvoorg://open?a=url"));
    // An option at the very end with no value after it must not yield a link either.
    EXPECT_TRUE(AppDelegate::launchUrlFromArguments({"orbilo", "--push-socket"}).isEmpty());
    const sys::DictionaryPtr options
        = AppDelegate::launchOptionsFromArguments({"orbilo", "nuvoorg://open?a=org_msg_list"})
              .dictionary();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->value(ThirdLibLoadManager::kLaunchOptionsURLKey).toString(),
        "nuvoorg://open?a=org_msg_list");
    // Without a link the options are Nothing, not an empty dictionary.
    EXPECT_TRUE(AppDelegate::launchOptionsFromArguments({"orbilo"}).isNothing());
}

// One trip to the background and back is checked against three records: the calls to the IM and
// sync sides, the calls to the acceleration kit, and the announced notifications.
TEST_F(Launch, LifeCycleMomentsReachTheServicesAndAreAnnounced)
{
    QStringList posted;
    QObject observer;
    for (const char *name : {ui::Application::kDidEnterBackgroundNotification,
             ui::Application::kWillEnterForegroundNotification,
             ui::Application::kDidBecomeActiveNotification,
             ui::Application::kWillResignActiveNotification,
             ui::Application::kWillTerminateNotification,
             ui::Application::kDidFinishLaunchingNotification}) {
        sys::NotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(name),
            nullptr, [&posted](const sys::Notification &n) { posted << n.name; });
    }
    ASSERT_TRUE(ui::Application::shared().launch());
    // Drops the calls the launch made, so the comparison below sees just the trip. The list of
    // posted names is not cleared and therefore begins with the launch's own two.
    _calls.list.clear();
    ui::Application &app = ui::Application::shared();
    // Going from active to hidden passes through two moments, resigning active and then entering
    // the background. The way back likewise gives entering the foreground and then becoming
    // active, so two state changes post four names.
    app.setState(ui::Application::stateForPlatformState(Qt::ApplicationHidden));
    app.setState(ui::Application::stateForPlatformState(Qt::ApplicationActive));
    EXPECT_EQ(
        _calls.list, (QStringList{"im:background", "sync:background", "im:active", "sync:active"}));
    // The kit's "start" comes from the launch. Coming back adds a single "reactivate"; going to
    // the background adds nothing.
    EXPECT_EQ(vendor::AccelerationKit::shared().calls(), (QStringList{"start", "reactivate"}));
    EXPECT_EQ(posted,
        (QStringList{"UIApplicationDidFinishLaunchingNotification",
            "UIApplicationDidBecomeActiveNotification", "UIApplicationWillResignActiveNotification",
            "UIApplicationDidEnterBackgroundNotification",
            "UIApplicationWillEnterForegroundNotification",
            "UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(ui::Application::stateForPlatformState(Qt::ApplicationInactive),
        ui::Application::State::Inactive);
    EXPECT_EQ(ui::Application::stateForPlatformState(Qt::ApplicationSuspended),
        ui::Application::State::Background);
}

// Holds what the statistics service was sent.
class StatisticsTransport : public ZQLogReportTransport {
public:
    // Counts the post and reports success before returning, so an upload through this transport
    // never waits for a network and never fails. The address and body are not kept.
    void postJson(const QUrl &, const QByteArray &, int, Success ok, Failure) override
    {
        ++posts;
        ok(QByteArrayLiteral("GIF89a"));
    }
    int posts = 0;
};

TEST_F(Launch, GoingToTheBackgroundUploadsTheStatistics)
{
    // Forces a connected status so that the outcome does not depend on the machine's own network.
    // It is lifted again at the end, because the object is shared.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    ZQLogReportManager *manager = ZQLogReportManager::shareInstance();
    auto transport = std::make_shared<StatisticsTransport>();
    manager->setTransport(transport);
    manager->setServiceUrl(QStringLiteral("https://stat.example.org"));
    manager->setAesKey(QStringLiteral("fedcba9876543210"));
    manager->setReportPolicy(2);
    manager->startNotifier();
    testsupport::processEvents();
    auto message = std::make_shared<ZQLogMessage>();
    message->eventType = ZQLogMessage::kEventTypeEvent;
    manager->reportMessage(message);
    // Running an empty block synchronously on the serial queue returns after everything queued
    // earlier has run, so the message has been dealt with before the launch starts.
    ZQLogReportManager::reportQueue().sync([] {});
    ASSERT_TRUE(ui::Application::shared().launch());
    // Posts made up to this point, during the launch for instance, must not count as the
    // background upload; the wait below therefore looks for a number above this one.
    const int before = transport->posts;
    ui::Application::shared().setState(ui::Application::State::Background);
    // Each poll first drains the report queue and then wants both a new post and a manager that
    // has finished reporting, so that no upload is still running when the test ends.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        ZQLogReportManager::reportQueue().sync([] {});
        return transport->posts > before && !manager->isReporting();
    }));
    sys::Reachability::shared()->setForcedStatus(std::nullopt);
}

TEST_F(Launch, ASecondInstancesLinkReachesTheOpenUrlEntryPoint)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("instance.sock");
    sys::SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    // Connected before the launch, so that a link from a later start finds its receiver.
    AppDelegate::openUrlsFromOtherInstances(&running);
    ASSERT_TRUE(ui::Application::shared().launch());
    // A later start of the app: it blocks on its socket, so it runs beside the event loop.
    bool handedOver = false;
    // The thread writes handedOver and this thread reads it after join(), which orders the two
    // accesses, so a plain bool is enough. The wait below uses EXPECT on purpose to note: leaving
    // early while the thread is still joinable would end the process.
    std::thread second([&] {
        sys::SingleInstance later(path);
        handedOver = later.sendToRunning("nuvoorg://open?a=org_msg_list", 3000);
    });
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return _calls.list.contains("route:url nuvoorg://open?a=org_msg_list"); }));
    second.join();
    EXPECT_TRUE(handedOver);
    // A running instance keeps its socket: another cannot take it over.
    sys::SingleInstance another(path);
    EXPECT_FALSE(another.listen());
    // Only its user may connect to it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    // The mask joins the read, write and execute bits of group and others; a single one of them
    // set on the socket file makes the check fail.
    EXPECT_FALSE(QFileInfo(path).permissions() & others);
}

// Three situations at one path: no file at all, a file that nobody answers on, and a new listener
// taking that file's place. The live socket of the case above is refused; the dead one is not.
TEST_F(Launch, AStartTakesOverTheSocketACrashedRunLeftAndFindsNoneWhereNoneIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("instance.sock");
    sys::SingleInstance nobody(path);
    EXPECT_FALSE(nobody.sendToRunning("nuvoorg://open?a=org_msg_list", 200));
    // A socket file nobody answers on, as a crashed run leaves it.
    {
        QLocalServer crashed;
        ASSERT_TRUE(crashed.listen(path));
        crashed.close();
        QFile stale(path);
        // Closing the server may remove its socket file. An ordinary file is then put in its
        // place, so the path is occupied either way.
        if (!stale.exists()) {
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.close();
        }
    }
    // Confirms that the leftover exists; without it the next checks would only repeat the case of
    // the empty path.
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(nobody.sendToRunning("nuvoorg://open?a=org_msg_list", 200));
    sys::SingleInstance next(path);
    QString error;
    EXPECT_TRUE(next.listen(&error)) << qPrintable(error);
    EXPECT_TRUE(next.isListening());
}

}  // namespace

namespace {

// Calls the alert directly, so no server answer about versions is needed to see how it is
// presented and dismissed.
TEST_F(Launch, TheVersionCheckOffersAnUpdateInTheAppsOwnAlert)
{
    AppDelegate::installStartupServices();
    ASSERT_TRUE(ui::Application::shared().launch());
    VersionUpgradeManager::defaultManager()->showForcedUpgradeAlert();
    testsupport::processEvents();
    ui::View *ignore = ui::test::findByText(VersionUpgradeManager::kIgnoreTitle);
    ASSERT_TRUE(ignore);
    EXPECT_TRUE(ui::test::findByText(VersionUpgradeManager::kUpgradeTitle));
    // The buttons belong to the app's own alert.
    bool inCusAlert = false;
    // Climbs from the button through its superviews until one is owned by a CusAlertView. If there
    // is none, the climb ends at null and the flag stays false.
    for (ui::View *v = ignore; v && !inCusAlert; v = v->superview())
        inCusAlert = qobject_cast<CusAlertView *>(v->owningController()) != nullptr;
    EXPECT_TRUE(inCusAlert);
    ASSERT_TRUE(ui::test::tap(ignore));
    // Closing the alert may take an animation and further events, so both are run out before the
    // button is looked for again.
    ui::test::finishAnimations();
    testsupport::processEvents();
    EXPECT_FALSE(ui::test::findByText(VersionUpgradeManager::kIgnoreTitle));
}

}  // namespace

// No launch here: the delegate's method is called directly with 8 raw bytes, and the requester
// must hold them as 16 lower-case hex digits, the byte 0x1a becoming "1a".
TEST_F(Launch, TheRegistrationsTokenIsTheNotificationRequestersGrant)
{
    ui::Application &app = ui::Application::shared();
    delegate.didRegisterForRemoteNotifications(&app, QByteArray::fromHex("1a2b3c4d5e6f7081"));
    EXPECT_EQ(VQNotificationPermission::sharedInstance()->deviceID(), "1a2b3c4d5e6f7081");
    EXPECT_EQ(VQNotificationPermission::sharedInstance()->authorizationStatus(), 2);
    // The requester is a shared instance that outlives the test, so the grant is taken back for
    // those that follow.
    VQNotificationPermission::sharedInstance()->unauthorize();
}
