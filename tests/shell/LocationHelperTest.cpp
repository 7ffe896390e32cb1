// The one-shot location look-ups over scripted location and geocoder stand-ins and a local
// server for the city look-up; the permission test and the location-disabled alert.
#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "shell/BaiduLocationHelper.h"
#include "shell/ShellTestSupport.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "sys/Device.h"
#include "sys/Logger.h"
#include "sys/UrlOpener.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/SystemUrls.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

using shelltest::ShellFixture;
using vendor::Coordinate;

namespace {

// One run of a callback. The tag names the look-up whose callback it was, which is how the tests
// tell a superseded callback from its successor.
struct HelperCall {
    QString tag;
    sys::Value result;
    sys::Error error;
};

// A look-up takes a report from the scripted location service and then goes one of three ways:
// straight to the callback with the coordinate, through the scripted geocoder for an address, or
// through a POST to the local server for the city. record() gathers what reaches the callback in
// calls, and drain() lets stragglers arrive before the tests count them.
class LocationHelper : public ShellFixture {
protected:
    // The server has to run before its address can be given to the deploy hosts, and the fakes are
    // installed before the helper is fetched and used.
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.start());
        testsupport::pointDeployHostsAt(server.url(), nullptr, QString());
        signInMaster(QStringLiteral("橙果教育"));
        location = vendor::testing::installFakeLocationService();
        search = vendor::testing::installFakeMapSearch();
        ASSERT_TRUE(vendor::MapService::start(QStringLiteral("test-map-key")));
        helper = BaiduLocationHelper::shareInstance();
    }
    // Stops the map service and removes the host overrides, since both are process-wide and the
    // server they point at goes away with the fixture.
    void TearDown() override
    {
        vendor::MapService::stop();
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }

    // The tag is captured by value, so each callback keeps its own. It also holds the fixture's
    // pointer and so may run only while the fixture exists.
    BaiduLocationHelper::Callback record(const QString &tag)
    {
        return [this, tag](const sys::Value &result, const sys::Error &error) {
            calls.append({tag, result, error});
        };
    }
    // Returns as soon as there are at least this many calls. It cannot show that no more will
    // come, which is why tests follow it with drain() and an exact count.
    bool waitForCalls(int count)
    {
        return testsupport::waitUntil([this, count] { return calls.size() >= count; });
    }
    // Lets every queued report and answer run out.
    void drain()
    {
        // Waits for an empty connection queue and for each request received to be settled,
        // answered or abandoned by its client: with 2 requests, 1 reply and 1 abandoned will do.
        // The result is not checked, so running out of time here does not itself fail a test.
        testsupport::waitUntil([this] {
            return APIManager::shareInstance()->connectionQueue().empty()
                && server.repliesSent() + server.abandonedCount() >= server.requestCount();
        });
        testsupport::processEvents();
        // The second round picks up events that were posted while the first one ran.
        testsupport::processEvents();
    }

    testsupport::HttpTestServer server;
    vendor::testing::FakeLocationService *location = nullptr;
    vendor::testing::FakeMapSearch *search = nullptr;
    BaiduLocationHelper *helper = nullptr;
    QList<HelperCall> calls;
    // The point the scripted service reports. The tests compare results with it, so a coordinate
    // from elsewhere is noticed.
    const Coordinate here{31.2304, 121.4737};
};

}  // namespace

TEST_F(LocationHelper, ALaterLookUpSupersedesTheRunningOneWhoseCallbackNeverRuns)
{
    // The first look-up's city request is on the wire when the second starts.
    testsupport::Reply slow = testsupport::Reply::json(R"({"code": 1})");
    // The delay keeps the first answer outstanding long enough for the second look-up to start.
    slow.delayMs = 150;
    server.routeReply("POST", QStringLiteral("/lbs/geoInfo"), slow);
    location->setLocations({here});
    helper->getNowLocationCityWithCallback(record(QStringLiteral("first")));
    // Without this wait the second look-up could start before the city request was sent, and the
    // case of an answer arriving late would not be covered.
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    helper->getNowLocationCooWithCallback(record(QStringLiteral("second")));
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return server.repliesSent() + server.abandonedCount() >= 1; }));
    // The late answer has been sent or abandoned by now. Draining gives it the chance to reach a
    // callback, so the count of 1 below means that it was dropped.
    drain();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].tag, QStringLiteral("second"));
    EXPECT_TRUE(calls[0].error.isNull());
    const sys::DictionaryPtr result = calls[0].result.dictionary();
    ASSERT_TRUE(result);
    // A coordinate look-up yields lat and lng and nothing more; an address look-up yields six
    // entries.
    EXPECT_EQ(result->count(), 2);
    EXPECT_DOUBLE_EQ(result->value(QStringLiteral("lat")).toDouble(), here.latitude);
    EXPECT_DOUBLE_EQ(result->value(QStringLiteral("lng")).toDouble(), here.longitude);
    EXPECT_EQ(helper->coordinate(), here);
    // The look-up is one-shot: having delivered its coordinate, it has stopped the service's
    // updates.
    EXPECT_FALSE(location->isUpdating());
    // The callback stays until the next look-up or a close.
    EXPECT_TRUE(helper->hasCallback());
    helper->closeNowLocation();
    EXPECT_FALSE(helper->hasCallback());
}

TEST_F(LocationHelper, AReportWithoutALocationGivesTheErrorThenTheSameCallbackGetsTheResult)
{
    // The first report carries no location and the second does. A single look-up receives both,
    // which shows that the error does not end it.
    location->setReports({std::nullopt, here});
    helper->getNowLocationCooWithCallback(record(QStringLiteral("coo")));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(calls[0].result.isNil());
    // The message for the user travels in the error's domain, not in a separate text.
    EXPECT_EQ(calls[0].error.domain, QStringLiteral("获取地址失败"));
    EXPECT_EQ(calls[0].error.code, -1);
    EXPECT_TRUE(calls[1].error.isNull());
    EXPECT_DOUBLE_EQ(
        calls[1].result.dictionary()->value(QStringLiteral("lat")).toDouble(), here.latitude);
}

TEST_F(LocationHelper, AnAddressCarriesTheLocatedCoordinateAndEveryPartOrTheGeocoderError)
{
    // A geocoder code and answer with the expected parts. A null title marks the case that must
    // end in an error.
    struct Case {
        int code;
        vendor::ReverseGeoCodeResult answer;
        const char *title;
        const char *city;
        const char *district;
    };
    vendor::ReverseGeoCodeResult full;
    // Differs from the located point, 31.2310 against 31.2304 in latitude, so the lat and lng
    // checks reveal which of the two coordinates the result carries.
    full.location = {31.2310, 121.4740};  // a little off the located point
    full.address = QStringLiteral("上海市黄浦区人民大道200号");
    full.addressDetail = {QStringLiteral("上海市"), QStringLiteral("上海市"),
        QStringLiteral("黄浦区"), QStringLiteral("人民大道"), QStringLiteral("200号")};
    vendor::ReverseGeoCodeResult partial = full;
    // A null district must still appear in the result, as an empty string, instead of dropping
    // out.
    partial.addressDetail.district = QString();
    const Case cases[] = {
        {0, full, "上海市黄浦区人民大道200号", "上海市", "黄浦区"},
        {0, partial, "上海市黄浦区人民大道200号", "上海市", ""},
        {7, full, nullptr, nullptr, nullptr},
    };
    location->setLocations({here});
    for (const Case &c : cases) {
        calls.clear();
        // Code 0 means success for the geocoder. With code 7 the answer is filled in all the same,
        // to show that the code decides and the answer is then ignored.
        search->setReverseGeoCode(c.code, c.answer);
        helper->getNowLocationWithCallback(record(QStringLiteral("address")));
        ASSERT_TRUE(waitForCalls(1));
        drain();
        ASSERT_EQ(calls.size(), 1);
        if (!c.title) {
            EXPECT_TRUE(calls[0].result.isNil());
            EXPECT_EQ(calls[0].error.domain, QStringLiteral("无法反查地址"));
            EXPECT_EQ(calls[0].error.code, c.code);
            continue;
        }
        const sys::DictionaryPtr result = calls[0].result.dictionary();
        ASSERT_TRUE(result);
        // lat, lng, title, city, province and district. Street name and number appear only inside
        // the title.
        EXPECT_EQ(result->count(), 6);
        EXPECT_DOUBLE_EQ(result->value(QStringLiteral("lat")).toDouble(), here.latitude);
        EXPECT_DOUBLE_EQ(result->value(QStringLiteral("lng")).toDouble(), here.longitude);
        EXPECT_EQ(result->value(QStringLiteral("title")).toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(result->value(QStringLiteral("city")).toString(), QString::fromUtf8(c.city));
        EXPECT_EQ(result->value(QStringLiteral("province")).toString(), QStringLiteral("上海市"));
        // Comparing the text alone would not do, because a null and an empty QString compare
        // equal. The type check shows that the entry is really a string.
        EXPECT_TRUE(result->value(QStringLiteral("district")).isString());
        EXPECT_EQ(
            result->value(QStringLiteral("district")).toString(), QString::fromUtf8(c.district));
    }
}

// Code 1 is the one success here, and 0 is a failure, unlike the geocoder's codes. A failure
// passes the server's code on and uses msg as the error's domain.
TEST_F(LocationHelper, TheCityLookUpPostsOnlyTheCoordinatesAndSucceedsOnlyWithCodeOne)
{
    struct Case {
        const char *body;
        qint64 code;  // of the error; -2 for a success
        const char *domain;
    };
    // The last case has an empty msg, for which the helper puts a default text in its place; the
    // code 3 is still passed on.
    const Case cases[] = {
        {R"({"code": 1, "data": {"city": "上海市"}})", -2, nullptr},
        {R"({"code": 0, "msg": "暂不支持该地区"})", 0, "暂不支持该地区"},
        {R"({"code": 3, "msg": ""})", 3, "现在连不上网络，请稍后重试"},
    };
    location->setLocations({here});
    for (const Case &c : cases) {
        calls.clear();
        // Forgets the requests of the case before, so that the count of 1 below is this case's
        // own.
        server.clearRequests();
        server.routeReply(
            "POST", QStringLiteral("/lbs/geoInfo"), testsupport::Reply::json(QByteArray(c.body)));
        helper->getNowLocationCityWithCallback(record(QStringLiteral("city")));
        ASSERT_TRUE(waitForCalls(1)) << c.body;
        drain();
        ASSERT_EQ(calls.size(), 1);
        ASSERT_EQ(server.requestCount(QStringLiteral("/lbs/geoInfo")), 1);
        const testsupport::RecordedRequest &sent = server.lastRequest();
        EXPECT_DOUBLE_EQ(sent.formField(QStringLiteral("lng")).toDouble(), here.longitude);
        EXPECT_DOUBLE_EQ(sent.formField(QStringLiteral("lat")).toDouble(), here.latitude);
        EXPECT_NE(helper->http_task_id(), 0);
        if (c.code == -2) {
            EXPECT_TRUE(calls[0].error.isNull());
            // The callback gets the whole response, so the city is reached through its "data"
            // entry.
            EXPECT_EQ(calls[0]
                          .result.dictionary()
                          ->value(QStringLiteral("data"))
                          .dictionary()
                          ->value(QStringLiteral("city"))
                          .toString(),
                QStringLiteral("上海市"));
            continue;
        }
        EXPECT_TRUE(calls[0].result.isNil());
        EXPECT_EQ(calls[0].error.domain, QString::fromUtf8(c.domain));
        EXPECT_EQ(calls[0].error.code, c.code);
    }
}

// The digits after the decimal points, 987654 and 123456, are distinctive enough to be searched
// for in the log as plain text.
TEST_F(LocationHelper, TheCityRequestLogsNoCoordinateAboveDebugLevel)
{
    server.routeReply(
        "POST", QStringLiteral("/lbs/geoInfo"), testsupport::Reply::json(R"({"code": 1})"));
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    // Lines below Info are dropped from here on, so whatever the capture holds was logged above
    // Debug.
    sys::Logger::shared().setDefaultLevel(sys::LogLevel::Info);
    helper->getLocationCityWithLocation({31.987654, 121.123456}, record(QStringLiteral("city")));
    // The outcome is kept and asserted only after the logger is restored. Asserting here would
    // leave the function on failure with the sink and the level still in place.
    const bool answered = waitForCalls(1);
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    sys::Logger::shared().resetLevels();
    ASSERT_TRUE(answered);
    const QString all = sink->lines().join(u'\n');
    // Shows that the request was logged at all; otherwise the two checks for missing digits would
    // pass on an empty log.
    EXPECT_TRUE(all.contains(QStringLiteral("/lbs/geoInfo"))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("987654"))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("123456"))) << qPrintable(all);
}

// Closes the helper while the server is still holding its answer back for 150 ms, so the
// cancellation falls between request and reply.
TEST_F(LocationHelper, ACancelledCityRequestReportsNothing)
{
    testsupport::Reply slow = testsupport::Reply::json(R"({"code": 1})");
    slow.delayMs = 150;
    server.routeReply("POST", QStringLiteral("/lbs/geoInfo"), slow);
    helper->getLocationCityWithLocation(here, record(QStringLiteral("city")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    helper->closeNowLocation();
    // The server still answers; the answer must reach nobody.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return server.repliesSent() + server.abandonedCount() >= 1; }));
    // An empty list proves something only once the answer has had time to arrive, hence the drain
    // before the check.
    drain();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(helper->hasCallback());
}

// The helper has one callback slot. The city request replaces the callback but leaves the location
// look-up running, so the coordinate and the server's answer both arrive under the tag "city".
TEST_F(LocationHelper, ADirectCityRequestTakesOverTheRunningLookUpsCallbackWithoutClosingIt)
{
    server.routeReply(
        "POST", QStringLiteral("/lbs/geoInfo"), testsupport::Reply::json(R"({"code": 1})"));
    location->setLocations({here});
    helper->getNowLocationCooWithCallback(record(QStringLiteral("coo")));
    helper->getLocationCityWithLocation(here, record(QStringLiteral("city")));
    ASSERT_TRUE(waitForCalls(2));
    drain();
    ASSERT_EQ(calls.size(), 2);
    for (const HelperCall &call : calls) {
        EXPECT_EQ(call.tag, QStringLiteral("city"));
        EXPECT_TRUE(call.error.isNull());
    }
    // The direct request leaves the look-up's type alone. The location report is therefore still
    // delivered as a coordinate and does not start a city request of its own.
    EXPECT_EQ(helper->type(), BaiduLocationHelper::TypeCoordinate);
}

// After a failure the helper lets go of the service, and the next look-up takes it up again. In
// between, reports meant for others must not reach the old callback.
TEST_F(LocationHelper, AFailedServiceIsDroppedAndItsLaterReportsReachNobody)
{
    const sys::Error denied(vendor::LocationService::kErrorDomain, vendor::LocationService::Denied,
        QStringLiteral("denied"));
    location->setFailure(denied);
    helper->getNowLocationCooWithCallback(record(QStringLiteral("coo")));
    ASSERT_TRUE(waitForCalls(1));
    // The service's error is passed on unchanged, not replaced by the helper's own text.
    EXPECT_EQ(calls[0].error, denied);
    EXPECT_FALSE(helper->hasService());

    // Another user of the shared service starts it again: its reports are not ours.
    location->setFailure(sys::Error());
    location->setLocations({here});
    // Starts the shared service without going through the helper, so that a report is sent while
    // the helper is not listening.
    vendor::LocationService::shared().startUpdates();
    drain();
    EXPECT_EQ(calls.size(), 1);

    // The next look-up listens afresh.
    helper->getNowLocationCooWithCallback(record(QStringLiteral("again")));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls[1].tag, QStringLiteral("again"));
    EXPECT_TRUE(calls[1].error.isNull());
}

// The look-up is tied to a QObject that is destroyed before the event loop runs again. The report
// then arrives with its context gone, and the callback must not run.
TEST_F(LocationHelper, TheCallbackOfAGoneContextIsDropped)
{
    location->setLocations({here});
    auto context = std::make_unique<QObject>();
    helper->getNowLocationCooWithCallback(record(QStringLiteral("coo")), context.get());
    context.reset();
    drain();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LocationHelper, PermissionFollowsTheStatusAndTheSystemVersion)
{
    using S = vendor::PermissionStatus;
    // A location status and a system version with the expected verdict.
    struct Case {
        S status;
        const char *version;
        bool allowed;
    };
    const Case cases[] = {
        {S::NotDetermined, "9.3", false},
        {S::Restricted, "9.3", false},
        {S::Denied, "9.3", false},
        {S::Authorized, "7.1", true},
        {S::Authorized, "9.3", true},
        {S::AuthorizedWhenInUse, "7.1", false},
        {S::AuthorizedWhenInUse, "8.0", true},
        {S::AuthorizedWhenInUse, "10.3.1", true},
    };
    // Authorized is enough on both versions tried, while AuthorizedWhenInUse counts from 8.0 on.
    // Version 10.3.1 shows that versions are compared as numbers: as text, "10" would sort before
    // "8" and be refused.
    for (const Case &c : cases) {
        vendor::Permissions::shared().setStatus(vendor::PermissionKind::Location, c.status);
        sys::Device::current().setSystemVersion(QString::fromLatin1(c.version));
        EXPECT_EQ(helper->authStatusLocationManager(), c.allowed)
            << int(c.status) << " on " << c.version;
    }
    // The device object is shared, so the pretended version is withdrawn at the end.
    sys::Device::current().reset();
}

// Before version 8 the alert has one button that merely closes it; from then on there are two, and
// one opens the settings. Each button is tapped in a case of its own.
TEST_F(LocationHelper, TheDisabledAlertOffersTheSettingsFromVersionEightOn)
{
    // The alert is searched for and tapped as part of the user interface, so a visible key window
    // is put up first.
    ui::Window window;
    window.makeKeyAndVisible();
    struct Case {
        const char *version;
        QStringList buttons;
        const char *tapped;
        bool opensSettings;
    };
    const Case cases[] = {
        {"7.1", {QStringLiteral("知道了")}, "知道了", false},
        {"9.3", {QStringLiteral("忽略"), QStringLiteral("去设置")}, "忽略", false},
        {"9.3", {QStringLiteral("忽略"), QStringLiteral("去设置")}, "去设置", true},
    };
    for (const Case &c : cases) {
        // Without this, a settings address opened in one case would still be listed in the next.
        sys::UrlOpener::shared().clearOpened();
        sys::Device::current().setSystemVersion(QString::fromLatin1(c.version));
        helper->locationServerEnableWarn();
        // The alert's appearance is completed before its texts are looked up, and the same is done
        // after the tap before checking that it has gone.
        ui::test::finishAnimations();
        testsupport::processEvents();
        ASSERT_TRUE(ui::test::findByText(QStringLiteral("定位服务未开启")));
        ASSERT_TRUE(ui::test::findByText(QStringLiteral("请在系统设置>隐私中开启定位服务")));
        for (const QString &button : c.buttons)
            EXPECT_TRUE(ui::test::findByText(button)) << c.version;
        // With a single button expected, the absence of the settings button has to be checked
        // separately, since the loop above only looks for buttons that should be there.
        if (c.buttons.size() == 1) {
            EXPECT_FALSE(ui::test::findByText(QStringLiteral("去设置")));
        }
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(QString::fromUtf8(c.tapped))));
        ui::test::finishAnimations();
        testsupport::processEvents();
        EXPECT_FALSE(ui::test::findByText(QStringLiteral("定位服务未开启")));
        // Looks through everything opened for the settings address. The comparison works both
        // ways, so the buttons that merely close the alert must not open it.
        bool opened = false;
        for (const sys::UrlOpener::Opened &o : sys::UrlOpener::shared().opened())
            opened = opened || o.url == vendor::SystemUrls::settingsUrl();
        EXPECT_EQ(opened, c.opensSettings) << c.version << " " << c.tapped;
    }
    sys::Device::current().reset();
}
