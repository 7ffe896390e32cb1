// The launch advertisement: its picture addresses, which item shows, the overlay's countdown,
// skip and click-through on the virtual clock, and the list fetched from a local server.
#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "shell/AdViewCell.h"
#include "shell/HomeAdManager.h"
#include "shell/HomeAdView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "sys/Clock.h"
#include "sys/DiskCache.h"
#include "sys/ImageLoader.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QImage>

using shelltest::ShellFixture;

namespace {

// Makes a small one-coloured PNG in memory. The buffer writes straight into bytes, so it must be
// opened for writing before the image is saved; the colour is the only thing that differs between
// pictures.
QByteArray launchAdPng(const QColor &colour)
{
    QImage image(75, 111, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one entry as the server would list it. The start and end are seconds on the same clock as
// sys::Clock::now(), so tests write windows as offsets, such as now - 60 to now + 60 for one that
// is open.
sys::DictionaryPtr launchAdItem(const QString &material, double start, double end,
    const sys::Value &seconds = sys::Value(5), const QString &clickThrough = QString(""))
{
    return sys::Dictionary::create({
        {"material", material},
        {"clickThrough", clickThrough},
        {"start_time", start},
        {"end_time", end},
        {"seconds", seconds},
    });
}

// Runs the advertisement over a real window, a navigation stack with one placeholder, and a local
// HTTP server. The advertisement's manager and overlay are shared objects, so the tests let a
// shown overlay finish its fade before they end or show the next one.
class LaunchAd : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.start());
        // Sends the app's hosts to the local server, so the list request lands there. The override
        // is global and is taken back in TearDown.
        testsupport::pointDeployHostsAt(server.url());
        // Any address below /ad/ yields a picture, so a test can invent names freely. These are
        // dark cyan, while those put in by cache() are dark yellow.
        server.routePrefix("GET", QStringLiteral("/ad/"), [](const testsupport::RecordedRequest &) {
            return testsupport::Reply::text(launchAdPng(Qt::darkCyan), 200, "image/png");
        });
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        nav = new ZQNavigationController(new PlaceholderViewController(QStringLiteral("Home")));
        nav->installAsRootOf(window.get());
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        // Read once, so all the windows in a test are measured from the same moment.
        now = sys::Clock::now();
        settle();
    }
    void TearDown() override
    {
        // Screens leave their stack before the window goes, as they do in the app.
        if (nav && nav->presentedViewController())
            nav->dismissViewController(false);
        if (nav)
            nav->popToRootViewController(false);
        settle();
        window.reset();
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }
    // Finishes animations, runs the pending events, then finishes animations again, because the
    // events may have started new ones.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
    }
    QString material(const QString &name) const
    {
        return server.url(QStringLiteral("/ad/") + name).toString();
    }
    // Puts the item's picture in the image disk cache, as an earlier download would have.
    static void cache(const sys::DictionaryPtr &item)
    {
        // The key comes from the full picture address with its size suffix, not from the bare
        // material. The overlay looks for that address, so a picture stored under the material
        // alone would not be found.
        sys::ImageLoader &loader = sys::ImageLoader::shared();
        ASSERT_TRUE(loader.storeImageData(
            launchAdPng(Qt::darkYellow), loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item))));
    }
    // Shows the stored list as the launch does; answers how often the launch's handler ran.
    void showStored(const sys::ArrayPtr &items)
    {
        HomeAdManager::sharedManager()->setAdArray(items);
        HomeAdManager::sharedManager()->showHomeADViewHandleNotification([this] { ++handled; });
        settle();
    }
    // The overlay goes up once its picture is decoded off the main thread, and its time runs
    // from its first frame on screen.
    static bool overlayUp()
    {
        // Waits for both conditions, since being in the window is not enough: the tests go on to
        // advance the clock and need the countdown to have started.
        HomeAdView *overlay = HomeAdView::shareInstance();
        return testsupport::waitUntil(
            [overlay] { return overlay->superview() != nullptr && overlay->isCountingDown(); });
    }
    QString countdown() const { return HomeAdView::shareInstance()->countdownButton()->title(); }

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    QPointer<ZQNavigationController> nav;
    double now = 0;
    // Counts runs of the launch's handler. It must reach exactly one for each showing, so tests
    // with several showings set it back to 0 between them.
    int handled = 0;
};

// The picture is asked for in pixels, with 110 points left for the logo on the taller screens. For
// 375 x 667 at scale 2 that is 750 by (667 - 110) * 2 = 1114; for 414 x 736 at scale 3 it is 1242
// by 626 * 3 = 1878. The 480-point screen keeps its full height, 480 * 2 = 960.
TEST(LaunchAdPicture, AddressFollowsTheScreenAndItsLogoStrip)
{
    const sys::DictionaryPtr item = launchAdItem(QStringLiteral("https://img.example/a"), 0, 1);
    struct Case {
        ui::Size screen;
        double scale;
        const char *suffix;
    } cases[] = {
        {ui::Size(375, 667), 2, "@0e_750w_1114h_1c_0i_1o_90Q_1x.png"},
        {ui::Size(320, 480), 2, "@0e_640w_960h_1c_0i_1o_90Q_1x.png"},
        {ui::Size(414, 736), 3, "@0e_1242w_1878h_1c_0i_1o_90Q_1x.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(HomeAdManager::pictureUrl(item, c.screen, c.scale).toString(),
            QStringLiteral("https://img.example/a") + QLatin1String(c.suffix));
    }
    // An entry without a material gives an empty address and no half-built one made of the suffix
    // alone.
    EXPECT_TRUE(
        HomeAdManager::pictureUrl(sys::Dictionary::create({{"seconds", 3}}), ui::Size(375, 667), 2)
            .isEmpty());
}

TEST_F(LaunchAd, OnlyCachedItemsInTheirWindowAreShown)
{
    const sys::DictionaryPtr live = launchAdItem(material("live"), now - 60, now + 60);
    const sys::DictionaryPtr alsoLive = launchAdItem(material("also"), now - 1, now + 3600);
    // Its window is open, so the missing picture is the only reason to pass it over.
    const sys::DictionaryPtr notCached = launchAdItem(material("later"), now - 60, now + 60);
    const sys::DictionaryPtr ended = launchAdItem(material("ended"), now - 120, now - 60);
    const sys::DictionaryPtr noWindow = sys::Dictionary::create({{"material", material("nw")}});
    // The ended entry and the one without a window are cached too, which leaves their times as the
    // only reason to reject them.
    for (const auto &item : {live, alsoLive, ended, noWindow})
        cache(item);

    const sys::ArrayPtr skipped = sys::Array::create({notCached, ended, noWindow});
    EXPECT_FALSE(HomeAdView::checkImageCache(skipped));
    EXPECT_FALSE(HomeAdView::checkImageCache(nullptr));
    const sys::ArrayPtr all = sys::Array::create({notCached, live, ended, alsoLive, noWindow});
    EXPECT_TRUE(HomeAdView::checkImageCache(all));
    QSet<QString> picked;
    // Several entries may qualify and the choice varies between calls. Sixty draws make it very
    // unlikely to miss one: with two equal chances, the odds of seeing only one of them are 1 in 2
    // to the 59th.
    for (int i = 0; i < 60; ++i)
        picked << HomeAdView::shareInstance()->setDisplayImage(all)->value("material").toString();
    EXPECT_EQ(picked, (QSet<QString>{material("live"), material("also")}));

    // Nothing qualifies: the launch goes on at once and nothing shows.
    showStored(skipped);
    // No clock time is advanced before this check, so the handler may not wait for a fade that has
    // nothing to fade.
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(HomeAdView::shareInstance()->isShow());
}

TEST_F(LaunchAd, CountdownClosesWhenTheTimeIsUp)
{
    // The picture stays "seconds" seconds, at least 3; a fractional time still closes.
    struct Case {
        // The raw value from the list, the whole seconds it must turn into, and each countdown
        // text from the first frame to the close. A value of 1 is raised to 3, a nil value also
        // gives 3, and 3.5 is rounded up to 4.
        sys::Value seconds;
        double staysFor;
        QStringList shown;
    } cases[] = {
        {sys::Value(5), 5, {"5秒", "4秒", "3秒", "2秒", "1秒", "0秒"}},
        {sys::Value(1), 3, {"3秒", "2秒", "1秒", "0秒"}},
        {sys::Value(), 3, {"3秒", "2秒", "1秒", "0秒"}},
        {sys::Value(3.5), 4, {"4秒", "3秒", "2秒", "1秒", "0秒"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.staysFor);
        handled = 0;
        const sys::DictionaryPtr item = launchAdItem(material("count"), now - 60, now + 3600);
        // Set afterwards so that the nil case goes through the same path as the numbers.
        item->set(QStringLiteral("seconds"), c.seconds);
        cache(item);
        showStored(sys::Array::create({item}));
        HomeAdView *overlay = HomeAdView::shareInstance();
        ASSERT_TRUE(overlay->isShow());
        ASSERT_TRUE(overlayUp());
        ui::Window *adWindow = overlay->cusWindow();
        EXPECT_EQ(overlay->window(), adWindow);
        // One level below alerts, so an alert can still appear above the advertisement.
        EXPECT_EQ(adWindow->windowLevel(), ui::Window::kLevelAlert - 1);
        QStringList shown{countdown()};
        // Takes one step per second and stops when the overlay closes; the limit of 10 keeps a
        // countdown that never ends from hanging the test. With 3.5 seconds the overlay is still
        // showing after steps 1 to 3 and closed after step 4, which leaves "0秒" as the last text.
        for (int second = 1; overlay->isShow() && second <= 10; ++second) {
            ui::test::advance(1.0);
            shown << countdown();
            EXPECT_EQ(overlay->isShow(), second < c.staysFor) << second;
        }
        EXPECT_EQ(shown, c.shown);
        // The fade: 0.25 s of waiting, then 0.5 s to transparent, then the launch goes on.
        ui::test::advance(HomeAdView::kFadeDelay + 0.01);
        EXPECT_EQ(handled, 0);
        ui::test::advance(HomeAdView::kFadeDuration + 0.01);
        settle();
        EXPECT_EQ(handled, 1);
        EXPECT_FALSE(overlay->superview());
        nav->popToRootViewController(false);
        settle();
        EXPECT_EQ(nav->viewControllers().size(), 1) << "nothing opens without a tap";
    }
}

TEST_F(LaunchAd, TheLaunchGoesOnWhileThePictureIsDecoded)
{
    const sys::DictionaryPtr item = launchAdItem(material("slow"), now - 60, now + 3600);
    cache(item);
    // Makes the two calls directly, because showStored() also settles, and the events it runs
    // could deliver the decoded picture before the checks below.
    HomeAdManager::sharedManager()->setAdArray(sys::Array::create({item}));
    HomeAdManager::sharedManager()->showHomeADViewHandleNotification([this] { ++handled; });
    // Back from the launch's call: nothing covers the screen yet, and no time runs: ten seconds
    // pass on the clock before the picture arrives.
    HomeAdView *overlay = HomeAdView::shareInstance();
    // isShow() is true from the moment an entry is chosen, while superview() is set only when the
    // picture goes up. The two must not be treated as the same thing.
    EXPECT_TRUE(overlay->isShow());
    EXPECT_FALSE(overlay->superview());
    ui::test::advance(10);
    ASSERT_TRUE(overlayUp());
    EXPECT_TRUE(overlay->isShow());
    EXPECT_FALSE(overlay->cell()->image().isNull());
    // The picture stays its five seconds from when it went up.
    EXPECT_EQ(countdown(), QStringLiteral("5秒"));
    // Four of the five seconds leave one, even though ten had already passed while the picture was
    // awaited; the next second closes the overlay.
    ui::test::advance(4.0);
    EXPECT_TRUE(overlay->isShow());
    EXPECT_EQ(countdown(), QStringLiteral("1秒"));
    ui::test::advance(1.0);
    EXPECT_FALSE(overlay->isShow());
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(LaunchAd, ThePictureIsReadOnceTheLaunchLetsItGo)
{
    // The launch holds the reading until its first frame is on screen.
    const sys::DictionaryPtr item = launchAdItem(material("held"), now - 60, now + 3600);
    cache(item);
    // The hold is static and covers all cells, so it needs a matching releaseReads() or later
    // pictures would never be read.
    AdViewCell::holdReads();
    showStored(sys::Array::create({item}));
    HomeAdView *overlay = HomeAdView::shareInstance();
    // Ten seconds are twice the picture's time, so a countdown that had wrongly begun would have
    // closed the overlay by now.
    ui::test::advance(10);
    settle();
    EXPECT_TRUE(overlay->isShow());
    EXPECT_TRUE(overlay->cell()->image().isNull());
    EXPECT_FALSE(overlay->superview());
    EXPECT_EQ(handled, 0);
    AdViewCell::releaseReads();
    ASSERT_TRUE(overlayUp());
    EXPECT_FALSE(overlay->cell()->image().isNull());
    EXPECT_EQ(countdown(), QStringLiteral("5秒"));
    // Closes early instead of waiting out the countdown; the launch still goes on only after the
    // full fade.
    HomeAdView::dismiss();
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
}

TEST_F(LaunchAd, NoOverlayWhenThePictureCannotBeReadOrIsSkippedFirst)
{
    // A cached file that is no picture: the launch goes on and nothing covers the screen.
    const sys::DictionaryPtr broken = launchAdItem(material("broken"), now - 60, now + 60);
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    // Writes to the disk cache directly, under the key the overlay will use. The entry therefore
    // counts as cached and is chosen, and the failure comes only when the bytes are decoded.
    ASSERT_TRUE(loader.diskCache().setData(
        loader.cacheKeyForUrl(HomeAdManager::pictureUrl(broken)), QByteArray("not a picture")));
    showStored(sys::Array::create({broken}));
    HomeAdView *overlay = HomeAdView::shareInstance();
    // The failure is reported from the reading, so the test waits for it; it does not advance the
    // clock, as there is no fade to sit through.
    ASSERT_TRUE(testsupport::waitUntil([this] { return handled == 1; }));
    EXPECT_FALSE(overlay->isShow());
    EXPECT_FALSE(overlay->superview());

    // Dismissed while its picture is read: the launch goes on once, and the picture arriving
    // later puts nothing up.
    handled = 0;
    const sys::DictionaryPtr item = launchAdItem(material("early"), now - 60, now + 60);
    cache(item);
    // Calls the manager directly again: settling first could let the picture arrive before
    // dismiss(), and the case would no longer be tested.
    HomeAdManager::sharedManager()->setAdArray(sys::Array::create({item}));
    HomeAdManager::sharedManager()->showHomeADViewHandleNotification([this] { ++handled; });
    HomeAdView::dismiss();
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
    // The checks that follow mean something only after the late picture has really arrived. It may
    // fill the cell, but it must neither put the overlay up nor run the handler again.
    ASSERT_TRUE(testsupport::waitUntil([overlay] { return !overlay->cell()->image().isNull(); }));
    settle();
    EXPECT_FALSE(overlay->superview());
    EXPECT_EQ(handled, 1);
}

TEST_F(LaunchAd, TapsSkipAndClickThrough)
{
    const QString page = QStringLiteral("https://m.orbilo.example/summer");
    // A picture without a page takes no tap; skipping goes on with the launch.
    const sys::DictionaryPtr plain = launchAdItem(material("plain"), now - 60, now + 60);
    cache(plain);
    showStored(sys::Array::create({plain}));
    HomeAdView *overlay = HomeAdView::shareInstance();
    ASSERT_TRUE(overlayUp());
    // The result of the tap is left unasserted because the cell need not accept it; what counts is
    // that the overlay is still showing afterwards.
    ui::test::tap(overlay->cell());
    settle();
    EXPECT_TRUE(overlay->isShow());
    ASSERT_TRUE(ui::test::tap(overlay->skipButton()));
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
    // Lets the click-through delay pass as well, so a page opened late after a skip would be
    // caught.
    ui::test::advance(HomeAdManager::kClickThroughDelay + 0.01);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // With a page: the overlay fades, the launch goes on, and 0.1 s later the page is pushed.
    handled = 0;
    const sys::DictionaryPtr linked
        = launchAdItem(material("linked"), now - 60, now + 60, sys::Value(5), page);
    cache(linked);
    showStored(sys::Array::create({linked}));
    ASSERT_TRUE(overlay->isShow());
    ASSERT_TRUE(overlayUp());
    ASSERT_TRUE(ui::test::tap(overlay->cell()));
    // The tap ends the showing at once, but the handler and the page come later, in that order.
    // The checks below step through them: after the fade the handler has run and the stack still
    // holds one screen, and only the further delay makes it two.
    EXPECT_FALSE(overlay->isShow());
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    ui::test::advance(HomeAdManager::kClickThroughDelay + 0.01);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2);
    auto *web = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(web);
    // Compares without the query, so parameters added to the address on opening do not matter.
    EXPECT_EQ(QUrl(web->urlPath()).adjusted(QUrl::RemoveQuery).toString(), page);
}

TEST_F(LaunchAd, OverlayScreenshot)
{
    const sys::DictionaryPtr item = launchAdItem(material("shot"), now - 60, now + 60);
    cache(item);
    showStored(sys::Array::create({item}));
    HomeAdView *overlay = HomeAdView::shareInstance();
    ASSERT_TRUE(overlay->isShow());
    ASSERT_TRUE(overlayUp());
    EXPECT_FALSE(overlay->cell()->image().isNull());
    EXPECT_FALSE(overlay->logoView()->image().isNull());
    // The cell takes 557 of the 667 points and leaves 110 for the logo, in step with the picture's
    // size. The countdown ends at 275 + 40 = 315, where the skip button begins, and that one
    // reaches the right edge at 375.
    EXPECT_EQ(overlay->cell()->frame(), ui::Rect(0, 0, 375, 557));
    EXPECT_EQ(overlay->skipButton()->frame(), ui::Rect(315, 20, 60, 35));
    EXPECT_EQ(overlay->countdownButton()->frame(), ui::Rect(275, 20, 40, 35));
    EXPECT_TRUE(ui::test::savePng(
        overlay->cusWindow(), testsupport::screenshotPath(QStringLiteral("launch_ad.png"))));
    // Closes the overlay and lets it fade, so that the shared view is out of its window before the
    // fixture takes things down.
    HomeAdView::dismiss();
    ui::test::advance(HomeAdView::kFadeDelay + HomeAdView::kFadeDuration + 0.02);
    settle();
    EXPECT_EQ(handled, 1);
}

TEST_F(LaunchAd, FetchStoresTheListAndDownloadsItsPictures)
{
    // Steers the server from the test: a nil answer becomes a 500, anything else is sent as JSON.
    // The handler holds a reference, so assigning a new value changes the next reply.
    sys::Value answer;
    server.setFallback([&answer](const testsupport::RecordedRequest &r) {
        // Matches only the end of the path, because the request may arrive with one or two leading
        // slashes.
        if (!r.path.endsWith(QLatin1String("/service/getKaiPing.do")))
            return testsupport::Reply::withStatus(404);
        if (answer.isNil())
            return testsupport::Reply::withStatus(500);
        return testsupport::Reply::json(sys::Json::serialize(answer));
    });
    // Counts change notices from the standard defaults, which shows whether a fetch wrote the list
    // or left it alone.
    int writes = 0;
    sys::NotificationCenter::defaultCenter().addObserver(window.get(),
        QString::fromLatin1(sys::UserDefaults::kDidChangeNotification),
        &sys::UserDefaults::standard(), [&writes](const sys::Notification &) { ++writes; });
    HomeAdManager *manager = HomeAdManager::sharedManager();
    // Triggers one fetch and waits for it to finish. Empty queues alone would also be true before
    // the request is sent, so the count must first have risen above its earlier value; both
    // spellings of the path are added up for that.
    auto fetch = [this, manager] {
        const int before = server.requestCount(QStringLiteral("//service/getKaiPing.do"))
            + server.requestCount(QStringLiteral("/service/getKaiPing.do"));
        manager->applicationDidBecomeActive();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const int sent = server.requestCount(QStringLiteral("//service/getKaiPing.do"))
                + server.requestCount(QStringLiteral("/service/getKaiPing.do"));
            const APIManager *queue = APIManager::shareInstance();
            return sent > before && queue->connectionQueue().empty()
                && queue->waitConnectionQueue().empty();
        }));
        // Lets events still pending after the queues empty run before the caller checks the stored
        // list.
        testsupport::processEvents();
    };

    // The second entry opens only in 600 seconds. Its picture must be downloaded all the same, so
    // that it is ready when its time comes.
    const sys::ArrayPtr items = sys::Array::create({
        launchAdItem(material("one"), now - 60, now + 60),
        launchAdItem(material("two"), now + 600, now + 1200),
    });
    answer = sys::Value(sys::Dictionary::create(
        {{"code", 0}, {"msg", ""}, {"data", sys::Dictionary::create({{"items", items}})}}));
    fetch();
    // Compares by content, with a missing list standing as nil, so a failed fetch shows up as a
    // mismatch.
    EXPECT_EQ(
        manager->adArray() ? sys::Value(manager->adArray()) : sys::Value(), sys::Value(items));
    EXPECT_EQ(writes, 1);
    // Both pictures, in and out of their windows, are fetched into the cache.
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    for (const sys::Value &item : items->items())
        EXPECT_TRUE(testsupport::waitUntil([&] {
            // Looks under the same key that the overlay's cache check uses, so a picture found
            // here is one that can be shown.
            return loader.diskImageExists(
                loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item.dictionary())));
        }));

    // The same list again is not written; a failure keeps it; no "items" removes it.
    fetch();
    EXPECT_EQ(writes, 1);
    // The server now answers 500, and the stored list has to survive that.
    answer = sys::Value();
    fetch();
    EXPECT_TRUE(manager->adArray());
    answer = sys::Value(
        sys::Dictionary::create({{"code", 0}, {"msg", ""}, {"data", sys::Dictionary::create()}}));
    fetch();
    // A successful answer without "items" means there is nothing to advertise. The list goes from
    // the manager and its key from the defaults, so a later launch cannot bring it back.
    EXPECT_FALSE(manager->adArray());
    EXPECT_TRUE(sys::UserDefaults::standard().objectForKey(HomeAdManager::kLanchAdKey).isNil());
}

TEST_F(LaunchAd, EveryActivationFetchesSignedInOrNot)
{
    int asked = 0;
    server.setFallback([&asked](const testsupport::RecordedRequest &r) {
        // Adds 1 for the list request and 0 for anything else, so other requests caused by signing
        // in or showing the main tabs do not count.
        asked += r.path.endsWith(QLatin1String("/service/getKaiPing.do"));
        return testsupport::Reply::json(R"({"code":0,"msg":"","data":{"items":[]}})");
    });
    // Gets the shared manager before the first notice is posted; activate() itself only posts and
    // does not call it.
    HomeAdManager::sharedManager();
    // Announces activation the way the application does, not by calling the manager, so the test
    // also covers the manager's subscription to the notice.
    const auto activate = [] {
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(ui::Application::kDidBecomeActiveNotification));
        testsupport::waitUntil([] {
            const APIManager *queue = APIManager::shareInstance();
            return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
        });
        settle();
    };
    activate();
    EXPECT_TRUE(testsupport::waitUntil([&asked] { return asked == 1; })) << "signed out";
    signInMaster(QStringLiteral("晓林艺术"));
    ViewControllerManager::defaultManager()->showMain();
    settle();
    activate();
    // The total must be exactly 2: one fetch while signed out and one more after signing in, with
    // none added by showing the main tabs.
    EXPECT_TRUE(testsupport::waitUntil([&asked] { return asked == 2; })) << "on the main tabs";
}

}  // namespace
