// The in-app web page over local TLS pages: the first load's parameters, the bridge only for
// the platform's https hosts, the answers to page events, the auth cookie and account events.
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/SignUpChange.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "shell/MyWebView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Reachability.h"
#include "sys/UserDefaults.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/web/WebView.h"
#include "vendor/MapSearch.h"
#include "vendor/MapView.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QSslConfiguration>

using shelltest::ShellFixture;

namespace {

// The app registers its page schemes in main(), before the application object exists.
const bool kWebPageTestSchemes = [] {
    // This initializer runs during static initialization, ahead of main(), so both schemes are
    // registered before a test can build a web view. The courier scheme carries the events that
    // the page script's raise() sends. The returned true gives SetUp a value to assert.
    ui::WebView::registerAppScheme(QStringLiteral("courier"));
    ui::WebView::registerAppScheme(QStringLiteral("nuvoorg"));
    return true;
}();

// The page side of the bridge: answers are recorded in window.received; events go out as
// courier URLs in an iframe.
const QByteArray kWebPageTestScript = R"(<script>
window.received = JSON.parse(sessionStorage.getItem('received') || '[]');
function keep(event) {
  received.push(event);
  sessionStorage.setItem('received', JSON.stringify(received));
}
window.Courier = {
  trigger: function(type, id, payload) { keep({type: type, payload: payload}); },
  triggerCallback: function(id) { keep({type: 'ack'}); }
};
function raise(type, payload) {
  var f = document.createElement('iframe');
  f.style.display = 'none';
  f.src = 'courier://event/' + type + '?' +
      encodeURIComponent(JSON.stringify({id: 7, type: type, payload: payload || {}}));
  document.body.appendChild(f);
}
</script>)";

// The script sits in the head, so received, keep and raise exist before the body is parsed. The
// title matters as much as the body: tests take the title signal as proof that a document has
// arrived.
QByteArray webPageTestHtml(const QByteArray &title, const QByteArray &body = QByteArray())
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title + "</title>"
        + kWebPageTestScript + "</head><body>" + body + "</body></html>";
}

// The charset is given in the header as well as in the meta tag, because the titles are Chinese
// and are compared character by character.
testsupport::Reply webPageTestPage(const QByteArray &title, const QByteArray &body = QByteArray())
{
    return testsupport::Reply::text(webPageTestHtml(title, body), 200, "text/html; charset=utf-8");
}

// Runs the page against three local servers that differ in the ways the bridge rule cares about:
// platform is TLS on the listed host, other is TLS under a host that is not listed, and plain has
// no TLS. Page events go out through raise() and the answers are read back from the page's own
// received list, so a test sees what the page saw.
class WebPage : public ShellFixture {
protected:
    // Order matters here: trust is set up before a page can connect, the servers start before
    // their addresses go into the settings, and the settings are in place before the window and
    // its navigation stack exist.
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(kWebPageTestSchemes);
        // The tests inspect the Cookie header, so a token left over from an earlier test would
        // falsify both the checks for its presence and those for its absence.
        ui::WebView::deleteAllCookies();
        const testsupport::TestCertificate own = testsupport::makeSelfSignedCertificate();
        const testsupport::TestCertificate foreign
            = testsupport::makeSelfSignedCertificate(QStringLiteral("localhost"));
        // The deployment's trusted authorities: what the app's web view accepts besides the
        // system's.
        // Each test makes new certificates under the same names: the last test's go first.
        savedTls = QSslConfiguration::defaultConfiguration();
        // A copy is changed, so savedTls keeps the earlier configuration for TearDown. The default
        // configuration is process-wide, and without the restore these certificates would stay
        // accepted in later tests.
        QSslConfiguration config = savedTls;
        config.setCaCertificates(config.caCertificates() << own.certificate << foreign.certificate);
        QSslConfiguration::setDefaultConfiguration(config);
        ASSERT_TRUE(platform.startTls(own.certificate, own.key));
        ASSERT_TRUE(other.startTls(foreign.certificate, foreign.key));
        ASSERT_TRUE(plain.start());
        // Paths without a route of their own get this page, so a test can open an address such as
        // /own or /acct without registering it first. Tests that need another title or body add a
        // route.
        for (testsupport::HttpTestServer *server : {&platform, &other, &plain})
            server->setFallback(
                [](const testsupport::RecordedRequest &) { return webPageTestPage("页面"); });
        QString base = platform.url().toString();
        // Drops the slash that ends the server's root address. Otherwise base + "/app" would hold
        // a double slash, and the route /app/baoming/getCourseInfo.do would not match the request.
        base.chop(1);
        DeployConfig::setOverridesForTesting(sys::Dictionary::create({
            {DeployConfig::kHostOrgApiKey, base},
            {DeployConfig::kHostIApiKey, base + QStringLiteral("/app")},
            {WebPageViewController::kBridgeHostsSetting, sys::Array::create({"127.0.0.1"})},
            {WebPageViewController::kCookieDomainSetting, "127.0.0.1"},
            {WebPageViewController::kDevCookieDomainSetting, "localhost"},
        }));
        // Comes after the overrides so that the addresses are worked out from them and not from
        // the deployment's own settings.
        ZQDeployEnv::sharedInstance()->updateURLs();
        ZQDeployEnv::sharedInstance()->setEnvType(ZQDeployEnv::kEnvProduction);
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        // The root stays on the stack beneath every page a test pushes. A controller count of 1
        // therefore means that the page has left.
        nav = new ZQNavigationController(new PlaceholderViewController(QStringLiteral("Root")));
        nav->installAsRootOf(window.get());
        settle();
    }
    // The window goes first, while the overrides and the TLS configuration its pages were using
    // still apply. The rest resets process-wide state that the next test would otherwise inherit.
    void TearDown() override
    {
        window.reset();
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        QSslConfiguration::setDefaultConfiguration(savedTls);
        ShellFixture::TearDown();
    }
    // Handling events can start new animations, for example when a page reacts to its push, so
    // animations are finished once more after the event pass.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }
    // Pushes a page for `url` and waits until its document is loaded and titled.
    WebPageViewController *open(const QUrl &url)
    {
        auto *page = new WebPageViewController;
        page->setUrlPath(url.toString());
        bool titled = false;
        // Connected before the push, so the title signal cannot fire unseen.
        QObject::connect(
            page, &WebPageViewController::pageTitleRead, page, [&titled] { titled = true; });
        nav->pushViewController(page, true);
        settle();
        EXPECT_TRUE(testsupport::waitUntil([&titled] { return titled; }, 30000));
        // The lambda refers to the local variable titled. A later reload of the same page emits
        // the signal again, and a connection still in place would then write to a variable that no
        // longer exists.
        QObject::disconnect(page, &WebPageViewController::pageTitleRead, page, nullptr);
        return page;
    }
    // Turns the asynchronous evaluation into a blocking call by running the event loop until the
    // callback has stored its result. On a timeout the expectation fails and the caller gets an
    // invalid QVariant.
    static QVariant eval(WebPageViewController *page, const QString &script)
    {
        QVariant result;
        bool done = false;
        page->webView()->evaluateJavaScript(script, page, [&](const QVariant &r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 10000));
        return result;
    }
    // The payload is pasted unquoted into the script, so it must be valid as a JavaScript
    // expression; "{}" becomes an empty object. The trailing 1 gives the evaluation a plain
    // result, since the page's raise() returns nothing. On return the event has been raised in the
    // page but not necessarily answered, so callers have to wait for the effect they expect.
    static void raise(WebPageViewController *page, const QString &type, const QString &json = "{}")
    {
        eval(page, QStringLiteral("raise('%1', %2); 1").arg(type, json));
    }
    // The events the page has received, as JSON values.
    static sys::ArrayPtr received(WebPageViewController *page)
    {
        // The list crosses over as one JSON string and is parsed here, which gives the checks sys
        // values to compare instead of nested QVariants.
        const QString text = eval(page, QStringLiteral("JSON.stringify(received)")).toString();
        return sys::Json::parse(text.toUtf8()).array();
    }
    // The loop runs on after a match, so the newest event wins: with two setAuthToken events in
    // the list, the payload of the second is returned. The result is nil when none matches, and
    // also when the matching event has no payload.
    static sys::Value lastEvent(WebPageViewController *page, const QString &type)
    {
        sys::Value found;
        if (const sys::ArrayPtr list = received(page))
            for (const sys::Value &event : list->items())
                if (event["type"].toString() == type)
                    found = event["payload"];
        return found;
    }
    // Polls the full list, so an event of this type that arrived earlier ends the wait at once. To
    // wait for a fresh answer, remove the old one first, as roundTrip does. A timeout returns nil
    // without failing the test; the caller has to check.
    static sys::Value waitForEvent(WebPageViewController *page, const QString &type)
    {
        sys::Value found;
        testsupport::waitUntil(
            [&] {
                found = lastEvent(page, type);
                return !found.isNil();
            },
            10000);
        return found;
    }
    // The page had time to hand an event over: a later marker event has come back.
    static void roundTrip(WebPageViewController *page)
    {
        // An old setCheckLogin would satisfy the wait below before the new question was answered.
        // With received = [login, setCheckLogin] the filter leaves [login], and the next answer is
        // appended to that.
        eval(page,
            QStringLiteral(
                "received = received.filter(function(e){return e.type!='setCheckLogin';}); 1"));
        raise(page, QStringLiteral("getCheckLogin"));
        waitForEvent(page, QStringLiteral("setCheckLogin"));
    }
    // The last request of a page (not its icon).
    static const testsupport::RecordedRequest &pageRequest(
        const testsupport::HttpTestServer &server)
    {
        // Searches from the newest request backwards, because the engine may ask for the site icon
        // after the page. If icons are all there is, the last request is returned.
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
            if (!it->path.endsWith(QStringLiteral(".ico")))
                return *it;
        return server.lastRequest();
    }
    static QString cookieOf(const testsupport::RecordedRequest &request)
    {
        return QString::fromUtf8(request.header("Cookie"));
    }

    // The process default from before SetUp, put back by TearDown.
    QSslConfiguration savedTls;
    testsupport::HttpTestServer platform;
    testsupport::HttpTestServer other;
    // Serves without TLS, so its pages fail the https half of the bridge rule.
    testsupport::HttpTestServer plain;
    std::unique_ptr<ui::Window> window;
    ZQNavigationController *nav = nullptr;
    // The foreign server under a host name of its own.
    QUrl foreignUrl(const QString &path) const
    {
        // Port and path stay as they are, so the request still reaches the same server. The new
        // host matches the name on the foreign certificate, and so the TLS handshake can succeed.
        QUrl url = other.url(path);
        url.setHost(QStringLiteral("localhost"));
        return url;
    }
};

}  // namespace

TEST(WebPageUrl, TheFirstLoadCarriesScreenAndNetworkAfterThePagesOwnQuery)
{
    // A 375-point screen at scale 2 through the device profile, which the next fixture sets
    // again (a fixed screen size would outlive this test).
    sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
    using S = sys::Reachability::Status;
    struct Case {
        const char *url;
        S network;
        const char *expected;
    };
    // With 375 points at scale 2, sw is 375 and pw is 750. The cases cover an existing query, no
    // query, and an already encoded one that must not be encoded twice. The parameters go in front
    // of the fragment, and an unreachable network leaves net out altogether.
    const Case cases[] = {
        {"https://m.example.com/p?a=1#/route/2", S::ReachableViaWiFi,
            "https://m.example.com/p?a=1&sw=375&pw=750&net=wifi#/route/2"},
        {"https://m.example.com/p", S::NotReachable, "https://m.example.com/p?sw=375&pw=750"},
        {"https://m.example.com/p?q=%E4%B8%AD", S::ReachableViaWWAN,
            "https://m.example.com/p?q=%E4%B8%AD&sw=375&pw=750&net=3G"},
    };
    for (const Case &c : cases) {
        sys::Reachability::shared()->setForcedStatus(c.network);
        // Compared fully encoded, because the default string form of a QUrl would decode %E4%B8%AD
        // and hide a change in the encoding.
        EXPECT_EQ(MyWebView::withScreenWidthURL(QUrl(QString::fromUtf8(c.url)))
                      .toString(QUrl::FullyEncoded),
            QString::fromUtf8(c.expected))
            << c.url;
    }
    sys::Reachability::shared()->setForcedStatus(std::nullopt);
    // An empty address stays empty; with parameters added it would no longer be recognised as
    // having nothing to load.
    EXPECT_TRUE(MyWebView::withScreenWidthURL(QUrl()).isEmpty());
}

TEST(WebPageUrl, HideTitleFollowsTheParameterAndKeepsItsValueWithoutOne)
{
    struct Case {
        bool before;
        const char *url;
        bool after;
    };
    // There are three outcomes: 1 or true hides the title, 0 shows it, and a missing parameter
    // leaves the earlier value alone. The {true, "x=1"} case tells "missing" apart from "0".
    const Case cases[] = {
        {false, "https://h/p?hideTitle=1", true},
        {false, "https://h/p?x=2&hideTitle=true", true},
        {true, "https://h/p?hideTitle=0", false},
        {true, "https://h/p?x=1", true},
        {false, "https://h/p", false},
    };
    for (const Case &c : cases) {
        WebPageViewController page;
        // Set before the address, since it is setUrlPath that reads the parameter and may replace
        // this value.
        page.setHideTitle(c.before);
        page.setUrlPath(QString::fromUtf8(c.url));
        EXPECT_EQ(page.hideTitle(), c.after) << c.url;
        EXPECT_EQ(page.shouldHiddenNavigationBar(), c.after);
    }
}

TEST_F(WebPage, TheBridgeIsOnlyForHttpsPagesOfThePlatformsHosts)
{
    struct Case {
        QUrl url;
        bool bridge;
    };
    // Each refused address breaks the rule in its own way: the scheme is http, the host is not
    // listed, or the host merely begins with the listed one. The last would pass if hosts were
    // compared by prefix instead of as a whole.
    const Case cases[] = {
        {platform.url(QStringLiteral("/a")), true},
        {QUrl(QStringLiteral("http://127.0.0.1/a")), false},
        {foreignUrl(QStringLiteral("/a")), false},
        {QUrl(QStringLiteral("https://127.0.0.1.evil.example/a")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WebPageViewController::isBridgeUrl(c.url), c.bridge)
            << c.url.toString().toStdString();
}

TEST_F(WebPage, OnlyLowerCaseHttpAddressesLoadOthersLeaveAtOnce)
{
    for (const QString &url :
        {QStringLiteral("HTTP://127.0.0.1/x"), QStringLiteral("ftp://h/x"), QString()}) {
        auto *page = new WebPageViewController;
        page->setUrlPath(url);
        nav->pushViewController(page, true);
        settle();
        // The first pass completes the push, and the second gives the page time to take itself off
        // the stack again.
        settle();
        EXPECT_EQ(nav->viewControllers().size(), 1) << url.toStdString();
    }
    // Leaving is not enough: the addresses must not have been requested on the way out either.
    EXPECT_EQ(platform.requestCount() + plain.requestCount(), 0);
}

TEST_F(WebPage, AnswersThePagesQuestionsWithTheListedEvents)
{
    // The employee gets code 1 and not 23, which the coupon check further down depends on. The
    // employee's token is token-2002, so it cannot be confused with the master's token-1001.
    signInEmployee(QStringLiteral("橙果教育"), {1});
    WebPageViewController *page = open(platform.url(QStringLiteral("/index?a=1")));
    // The user agent names the app on the captured system agent.
    EXPECT_FALSE(sys::UserDefaults::standard()
                     .stringForKey(WebPageViewController::kUserAgentDefaultsKey)
                     .isEmpty());
    EXPECT_TRUE(QString::fromUtf8(pageRequest(platform).header("User-Agent"))
                    .endsWith(QStringLiteral("-Orbilo-institution-")
                        + Common::shareInstance()->app_version()));
    EXPECT_EQ(pageRequest(platform).queryItem(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(page->title(), QStringLiteral("页面"));

    raise(page, QStringLiteral("getAuthToken"));
    EXPECT_EQ(waitForEvent(page, QStringLiteral("setAuthToken"))["auth_token"].toString(),
        QStringLiteral("token-2002"));
    raise(page, QStringLiteral("getCheckLogin"));
    // The answer is the string "1", not a number or a boolean, and the signed-out counterpart is
    // "0".
    EXPECT_EQ(waitForEvent(page, QStringLiteral("setCheckLogin"))["isLogin"], sys::Value("1"));
    raise(page, QStringLiteral("getVersionInfo"));
    const sys::Value version = waitForEvent(page, QStringLiteral("setVersionInfo"));
    EXPECT_EQ(version["os"].toString(), QStringLiteral("ios"));
    EXPECT_EQ(version["version"].toString(), Common::shareInstance()->app_version());
    EXPECT_EQ(version["uuid"].toString(), Common::shareInstance()->device_uuid());

    // An employee without code 23 gets the window's refusal and no picker.
    raise(page, QStringLiteral("toSendCouponPage"), QStringLiteral("{\"totalCount\": 3}"));
    EXPECT_TRUE(
        testsupport::waitUntil([] { return ui::test::findByText(QStringLiteral("暂无权限")); }));
    EXPECT_EQ(nav->topViewController(), page);

    // Share content with a link shows the button; an empty link clears the content only.
    raise(page, QStringLiteral("setShareInfo"),
        QStringLiteral("{\"title\": \"t\", \"url\": \"https://127.0.0.1/s\"}"));
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->shareParameters() != nullptr; }));
    ASSERT_TRUE(page->shareButton());
    raise(page, QStringLiteral("setShareInfo"), QStringLiteral("{\"url\": \"\"}"));
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->shareParameters() == nullptr; }));
    // The button outlives the content: once shown it stays, even though shareParameters() is null
    // again.
    EXPECT_TRUE(page->shareButton());

    // No event is ever acknowledged.
    roundTrip(page);
    const sys::ArrayPtr all = received(page);
    ASSERT_TRUE(all);
    // The type is checked directly because an ack is recorded without a payload, and lastEvent
    // would report it as nil, just like an event that never came. The round trip before this gave
    // a late acknowledgement time to arrive.
    for (const sys::Value &event : all->items())
        EXPECT_NE(event["type"].toString(), QStringLiteral("ack"));

    // Signed out: an empty token and "0".
    bool reloaded = false;
    // Connected before the logout, so the title of the reloaded document is caught.
    QObject::connect(
        page, &WebPageViewController::pageTitleRead, page, [&reloaded] { reloaded = true; });
    Common::shareInstance()->mainAccount()->logout();
    ASSERT_TRUE(testsupport::waitUntil([&reloaded] { return reloaded; }, 20000));
    QObject::disconnect(page, &WebPageViewController::pageTitleRead, page, nullptr);
    raise(page, QStringLiteral("getAuthToken"));
    // The received list survives the reload through sessionStorage, so the token-2002 answer is
    // still in it. waitForEvent would return that one at once; this waits until the newest answer
    // holds an empty token.
    testsupport::waitUntil(
        [page] { return lastEvent(page, "setAuthToken")["auth_token"].toString().isEmpty(); });
    EXPECT_EQ(lastEvent(page, QStringLiteral("setAuthToken"))["auth_token"], sys::Value(""));
}

TEST_F(WebPage, LocationAnswersUnderThePagesNameOrShowsTheFailure)
{
    signInMaster(QStringLiteral("橙果教育"));
    // The fakes are installed before the page opens, so its first location request already meets
    // them.
    vendor::testing::FakeLocationService *location = vendor::testing::installFakeLocationService();
    vendor::testing::installFakeMapSearch();
    ASSERT_TRUE(vendor::MapService::start(QStringLiteral("test-map-key")));
    WebPageViewController *page = open(platform.url(QStringLiteral("/loc")));

    // A refused service: the page's overlay turns into the failure text and no answer goes out.
    location->setFailure(sys::Error(vendor::LocationService::kErrorDomain,
        vendor::LocationService::Denied, QStringLiteral("denied")));
    // The page picks the name of the answer: courierType is the event type under which the
    // coordinates come back. Using two names, again and hereItIs, keeps the refused request and
    // the successful one apart.
    raise(page, QStringLiteral("getLocation"), QStringLiteral("{\"courierType\": \"again\"}"));
    EXPECT_TRUE(testsupport::waitUntil(
        [] { return ui::test::findByText(QStringLiteral("定位失败，请检查你的定位设置")); }));
    EXPECT_TRUE(lastEvent(page, QStringLiteral("again")).isNil());

    location->setFailure(sys::Error());
    location->setLocations({vendor::Coordinate{31.2, 121.5}});
    raise(page, QStringLiteral("getLocation"), QStringLiteral("{\"courierType\": \"hereItIs\"}"));
    const sys::Value answer = waitForEvent(page, QStringLiteral("hereItIs"));
    EXPECT_DOUBLE_EQ(answer["lat"].toDouble(), 31.2);
    EXPECT_DOUBLE_EQ(answer["lng"].toDouble(), 121.5);
    // Balances the start above, so the map service does not run on into later tests.
    vendor::MapService::stop();
}

TEST_F(WebPage, FinishChargeOpensTheVoucherOrOffersTheThreeChoices)
{
    signInMaster(QStringLiteral("橙果教育"));
    // The path begins with /app because the second host setting is the platform's base address
    // with that suffix.
    platform.routeReply("POST", QStringLiteral("/app/baoming/getCourseInfo.do"),
        testsupport::Reply::json(R"({"code": 0, "data": {"signupPurchaseId": "p9"}})"));
    WebPageViewController *charge = open(platform.url(QStringLiteral("/charge")));
    // Both ways the sign-up lists hear that the charge is done, so none offers it again.
    int changes = 0;
    sys::NotificationCenter::defaultCenter().addObserver(charge, SignUpChange::kNotification,
        nullptr, [&changes](const sys::Notification &) { ++changes; });
    // This flag picks the branch for the same finishCharge event: true leads to the voucher
    // screen, false to the sheet of choices.
    charge->setSignupCompleted(true);
    raise(charge, QStringLiteral("finishCharge"), QStringLiteral("{\"signupPurchaseId\": \"p9\"}"));
    EXPECT_TRUE(testsupport::waitUntil([&changes] { return changes == 1; }, 10000));
    ASSERT_TRUE(testsupport::waitUntil(
        [this] {
            // The class is tested before the cast, since the web page itself is on top until the
            // voucher screen has been pushed.
            return nav->topViewController()->inherits("PlaceholderViewController")
                && static_cast<PlaceholderViewController *>(nav->topViewController())
                       ->screenClassName()
                == QStringLiteral("SignUpSuccessViewController");
        },
        10000));
    auto *voucher = static_cast<PlaceholderViewController *>(nav->topViewController());
    EXPECT_EQ(voucher->arguments()->value("hasPay"), sys::Value(true));
    EXPECT_EQ(
        platform.lastRequest().formField(QStringLiteral("signupPurchaseId")), QStringLiteral("p9"));
    // Returns to the same charge page, so the second event is raised by a page that has already
    // finished one charge.
    nav->popViewController(false);
    settle();

    charge->setSignupCompleted(false);
    raise(charge, QStringLiteral("finishCharge"), QStringLiteral("{\"signupPurchaseId\": \"p9\"}"));
    ASSERT_TRUE(
        testsupport::waitUntil([] { return ui::test::findByText(QStringLiteral("拍摄票据")); }));
    // The counter runs on from the first half: 1 for the voucher and 1 for the sheet. The
    // notification is therefore posted once per finishCharge, whichever branch follows.
    EXPECT_EQ(changes, 2);
    for (const char *title : {"办理报名", "返回", "取消"})
        EXPECT_TRUE(ui::test::findByText(QString::fromUtf8(title))) << title;
    // "拍摄票据" opens the receipts screen for the same sign-up.
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("拍摄票据"))));
    settle();
    auto *notes = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->screenClassName(), QStringLiteral("SignUpNoteViewController"));
    EXPECT_EQ(notes->arguments()->value("signupPurchaseId"), sys::Value("p9"));
}

TEST_F(WebPage, PagesOutsideThePlatformGetNoBridgeAndNoCookie)
{
    signInMaster(QStringLiteral("橙果教育"));
    // The platform's page goes first to prove that the cookie and the bridge work in this session.
    // Without that, their absence on the other pages would prove nothing.
    WebPageViewController *own = open(platform.url(QStringLiteral("/own")));
    EXPECT_TRUE(
        cookieOf(pageRequest(platform)).contains(QStringLiteral("ORG_AUTH_TOKEN=token-1001")));
    roundTrip(own);

    for (const QUrl &url :
        {foreignUrl(QStringLiteral("/foreign")), plain.url(QStringLiteral("/plain"))}) {
        WebPageViewController *page = open(url);
        raise(page, QStringLiteral("getAuthToken"));
        raise(page, QStringLiteral("finish"));
        // Nothing is expected to come back, so there is no event to wait for, and roundTrip cannot
        // help because its marker needs the bridge too. The test lets events and half a second of
        // time pass before it looks.
        testsupport::processEvents();
        ui::test::advance(0.5);
        testsupport::processEvents();
        EXPECT_TRUE(lastEvent(page, QStringLiteral("setAuthToken")).isNil())
            << url.toString().toStdString();
        EXPECT_EQ(nav->topViewController(), page);
    }
    EXPECT_FALSE(cookieOf(pageRequest(other)).contains(QStringLiteral("ORG_AUTH_TOKEN")));
    // (A local http page cannot show the Secure flag: the engine counts loopback as secure.)

    // A platform page that navigates to a foreign host loses the bridge there.
    nav->popToRootViewController(false);
    settle();
    WebPageViewController *page = open(platform.url(QStringLiteral("/start")));
    bool titled = false;
    // Connected after open() has returned, so the flag stands for the second document and not for
    // the start page.
    QObject::connect(
        page, &WebPageViewController::pageTitleRead, page, [&titled] { titled = true; });
    eval(page,
        QStringLiteral("location.href = '%1'; 1")
            .arg(foreignUrl(QStringLiteral("/away")).toString()));
    ASSERT_TRUE(testsupport::waitUntil([&titled] { return titled; }, 20000));
    // urlPath follows the navigation, and the address carries no screen parameters because this
    // was not the page's first load.
    EXPECT_EQ(page->urlPath(), foreignUrl(QStringLiteral("/away")).toString());
    raise(page, QStringLiteral("getAuthToken"));
    testsupport::processEvents();
    EXPECT_TRUE(lastEvent(page, QStringLiteral("setAuthToken")).isNil());
}

TEST_F(WebPage, AccountEventsReachOnlyAnUncoveredPageAndSignOutRemovesTheCookie)
{
    WebPageViewController *page = open(platform.url(QStringLiteral("/acct")));
    EXPECT_FALSE(cookieOf(pageRequest(platform)).contains(QStringLiteral("ORG_AUTH_TOKEN")));
    ASSERT_TRUE(page->listensToAccount());
    // Signing in while it shows: the cookie, a reload and "login".
    const int before = platform.requestCount();
    signInMaster(QStringLiteral("橙果教育"));
    bool reloaded = false;
    QObject::connect(
        page, &WebPageViewController::pageTitleRead, page, [&reloaded] { reloaded = true; });
    ASSERT_TRUE(testsupport::waitUntil([&reloaded] { return reloaded; }, 20000));
    EXPECT_GT(platform.requestCount(), before);
    EXPECT_TRUE(
        cookieOf(pageRequest(platform)).contains(QStringLiteral("ORG_AUTH_TOKEN=token-1001")));

    // Works whether login came before or after the reload, since the page script keeps its list in
    // sessionStorage.
    EXPECT_FALSE(waitForEvent(page, QStringLiteral("login")).isNil());

    // Signing out: both removal events, and the reload carries no cookie.
    reloaded = false;
    // The connection made for the sign-in is still active, so clearing the flag is enough to watch
    // for this reload.
    Common::shareInstance()->mainAccount()->logout();
    ASSERT_TRUE(testsupport::waitUntil([&reloaded] { return reloaded; }, 20000));
    EXPECT_FALSE(waitForEvent(page, QStringLiteral("removeAuthToken")).isNil());
    EXPECT_FALSE(lastEvent(page, QStringLiteral("removeUserInfo")).isNil());
    EXPECT_FALSE(cookieOf(pageRequest(platform)).contains(QStringLiteral("ORG_AUTH_TOKEN")));

    // Covered once, it hears nothing more, also after it shows again.
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("Cover")), false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_FALSE(page->listensToAccount());
    // Both copies have to go. The login from the first sign-in would otherwise still be found
    // below, and a script that starts again would restore it from sessionStorage.
    eval(page, QStringLiteral("received = []; sessionStorage.clear(); 1"));
    signInMaster(QStringLiteral("橙果教育"));
    // The marker is requested after the sign-in, so a login event sent to this page would have had
    // time to show up before the check.
    roundTrip(page);
    EXPECT_TRUE(lastEvent(page, QStringLiteral("login")).isNil());
}

TEST_F(WebPage, TestEnvironmentsSetTheCookieForTheDevelopmentDomainToo)
{
    signInMaster(QStringLiteral("橙果教育"));
    struct Case {
        qint64 env;
        bool devCookie;
    };
    for (const Case c :
        {Case{ZQDeployEnv::kEnvProduction, false}, Case{ZQDeployEnv::kEnvTest, true}}) {
        // Cookies outlive a change of environment, so each round starts without those of the round
        // before.
        ui::WebView::deleteAllCookies();
        ZQDeployEnv::sharedInstance()->setEnvType(c.env);
        // Loading this page under the chosen environment is what sets the cookies. The foreign
        // page opened next then shows in its request whether the development domain got one.
        open(platform.url(QStringLiteral("/env")));
        // The development domain's page is outside the bridge list; the cookie still reaches it.
        open(foreignUrl(QStringLiteral("/dev")));
        EXPECT_EQ(
            cookieOf(pageRequest(other)).contains(QStringLiteral("ORG_AUTH_TOKEN")), c.devCookie)
            << c.env;
    }
}

// Starting the page's process takes seconds: the bar shows the load from the page's first
// frame on, not once the engine first reports.
TEST_F(WebPage, TheBarShowsTheLoadFromThePagesFirstFrame)
{
    platform.route("", QStringLiteral("/slow"),
        [](const testsupport::RecordedRequest &) { return webPageTestPage("慢页"); });
    auto *page = new WebPageViewController;
    page->setUrlPath(platform.url(QStringLiteral("/slow")).toString());
    // Loaded as the push builds it, before the event loop has run once.
    page->view();
    ASSERT_TRUE(page->progressBar());
    // Checked before the page is pushed or an event handled, so the value cannot have come from
    // the engine's progress reports.
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), ui::WebView::kStartProgress);
    EXPECT_DOUBLE_EQ(page->progressBar()->alpha(), 1);
    bool titled = false;
    QObject::connect(
        page, &WebPageViewController::pageTitleRead, page, [&titled] { titled = true; });
    nav->pushViewController(page, false);
    ASSERT_TRUE(testsupport::waitUntil([&titled] { return titled; }, 30000));
    ui::test::finishAnimations();
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 1);
}

TEST_F(WebPage, TitleBackWithCloseAndTheHiddenBarStrip)
{
    platform.route("", QStringLiteral("/one"), [](const testsupport::RecordedRequest &) {
        return webPageTestPage("第一页", "<a id='next' href='/two'>next</a>");
    });
    platform.route("", QStringLiteral("/two"),
        [](const testsupport::RecordedRequest &) { return webPageTestPage("第二页"); });
    auto *page = new WebPageViewController;
    page->setUrlPath(platform.url(QStringLiteral("/one?hideTitle=1")).toString());
    // The opener's title is expected to give way to the title of the document, checked after the
    // load.
    page->setTitle(QStringLiteral("打开者的标题"));
    bool titled = false;
    QObject::connect(
        page, &WebPageViewController::pageTitleRead, page, [&titled] { titled = true; });
    nav->pushViewController(page, true);
    settle();
    ASSERT_TRUE(testsupport::waitUntil([&titled] { return titled; }, 30000));
    EXPECT_EQ(page->title(), QStringLiteral("第一页"));
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // With the navigation bar hidden the content starts at y = 20, which leaves the strip above it
    // free. The progress bar lies over the top edge of the web view, from y = 20 to 23, and takes
    // no room from it.
    EXPECT_DOUBLE_EQ(page->webView()->frame().y(), 20);
    EXPECT_DOUBLE_EQ(page->progressBar()->frame().y(), 20);
    EXPECT_DOUBLE_EQ(page->progressBar()->frame().height(), 3);
    ui::test::finishAnimations();
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 1);
    EXPECT_DOUBLE_EQ(page->progressBar()->alpha(), 0) << "the loaded page shows no bar";
    ASSERT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("web_page_hide_title.png"))));

    titled = false;
    // Clicked from inside the page, so this is an ordinary navigation that adds a history entry;
    // the back steps below need one.
    eval(page, QStringLiteral("document.getElementById('next').click(); 1"));
    ASSERT_TRUE(testsupport::waitUntil([&titled] { return titled; }, 20000));
    EXPECT_EQ(page->title(), QStringLiteral("第二页"));
    // The followed link kept its own address: no screen parameters.
    EXPECT_EQ(pageRequest(platform).queryItem(QStringLiteral("sw")), QString());

    // The progress bar only moves forward.
    page->webViewProgressUpdateProgress(0.2);
    // The earlier load left the bar at 1, so a report of 0.2 must not pull it back.
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 1);

    ASSERT_TRUE(page->webView()->canGoBack());
    // The first back stays on the screen and moves through the page's history. It also adds the
    // second left button, 关闭, which leaves the screen whatever history remains.
    page->onBack(nullptr);
    settle();
    EXPECT_EQ(nav->topViewController(), page) << "back goes back in the page first";
    QList<ui::BarButtonItem *> left = page->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(1)->title(), QStringLiteral("关闭"));
    page->close();
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}
