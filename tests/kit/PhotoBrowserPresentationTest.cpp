// The photo browser on and off the screen: zoom or fade in by what is at hand, zoom or fade out
// by what is on screen, the status bar, saving to the album behind the HUD, and pictures of the
// browser over its calling screen.
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/ProgressView.h"
#include "vendor/testing/FakeDeviceServices.h"

#include "kit/PhotoBrowserTesting.h"

using ui::Rect;
using ui::Size;

namespace {

// Drives the photo browser through opening, closing, saving and picture taking above a calling
// screen with three thumbnails. Each test puts photo items into the screen's lists, presents a
// browser on it, moves the virtual clock by fixed steps and reads back the state of the browser,
// the screen and the HUD. Items built by cached() are at hand at once, while the slow and missing
// routes keep a page loading or make it fail. A browser has to be dismissed and the events
// processed before the same screen presents the next one.
class PhotoBrowserShowing : public PhotoBrowserFixture {
protected:
    void SetUp() override
    {
        // The base fixture creates the screen, so it has to run before thumbnails can be put on
        // it.
        PhotoBrowserFixture::SetUp();
        library = vendor::testing::installFakePhotoLibrary();
        // These are views for indexes 0 to 2; the screen's photo and thumb lists stay empty until
        // a test fills them.
        screen->showThumbnails({ui::Image(photoBrowserPicture(120, 80, 30), 1.0),
            ui::Image(photoBrowserPicture(120, 80, 120), 1.0),
            ui::Image(photoBrowserPicture(120, 80, 300), 1.0)});
    }
    void TearDown() override
    {
        // The base class dismisses a browser that is still presented, and this order lets it do so
        // while the fake library is still installed.
        PhotoBrowserFixture::TearDown();
        vendor::testing::uninstallDeviceServiceFakes();
    }

    vendor::testing::FakePhotoLibrary *library = nullptr;
};

}  // namespace

TEST_F(PhotoBrowserShowing, OpensWithAZoomFromTheThumbnailWhenAnImageIsAtHandElseFades)
{
    // The size tells which item started the zoom: 600 x 400 is the full photo, 120 x 80 the
    // thumbnail item. The third row has no local picture and the fourth names no source view;
    // either lack alone leads to a fade.
    const struct {
        bool namesSource;
        bool fullLocal;
        bool thumbLocal;
        bool zooms;
        Size startImage;
    } cases[] = {
        {true, true, true, true, Size(600, 400)},
        {true, false, true, true, Size(120, 80)},
        {true, false, false, false, Size()},
        {false, true, true, false, Size()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.namesSource << c.fullLocal << c.thumbLocal);
        screen->namesThumbViews = c.namesSource;
        // cached() puts the bytes on disk under a URL the server has no route for, so a picture
        // can come from the cache alone. The slow route holds its reply back for 8000 ms, so that
        // item counts as not at hand.
        screen->photos
            = {ZQPicture::photoWithURL(c.fullLocal ? cached(600, 400) : unique("/slow.png"))};
        screen->thumbs
            = {ZQPicture::photoWithURL(c.thumbLocal ? cached(120, 80, 30) : unique("/slow.png"))};
        // The fixture's open() is not used here because it settles for 0.6 s, which would skip the
        // moment when the picture is still in flight.
        browser = new ZQPictueBrowser(screen);
        browser->presentInViewController(screen, nullptr);
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return screen->presentedViewController() == browser.data(); }));
        // This stops inside the transition; settle() below then moves past its end.
        ui::test::advance(0.1);
        // The thumbnail is hidden while its picture flies.
        EXPECT_EQ(screen->thumbViews[0]->isHidden(), c.zooms);
        settle();
        EXPECT_FALSE(screen->thumbViews[0]->isHidden());
        EXPECT_EQ(browser->animator() != nullptr, c.zooms);
        ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
        ASSERT_NE(page, nullptr);
        if (c.zooms) {
            EXPECT_EQ(browser->animator()->fromImage().size(), c.startImage);
            // The zoom's start picture is still on the page after landing. In the second row that
            // is the 120 x 80 thumbnail, because the full photo has not arrived yet.
            EXPECT_EQ(page->photoImageView()->image().size(), c.startImage);
            EXPECT_EQ(browser->originOrientation(), 1);
            // Outside a transition the browser names no views.
            EXPECT_EQ(browser->fromViewForAnimator(browser->animator().get()), nullptr);
            EXPECT_EQ(browser->toViewForAnimator(browser->animator().get()), nullptr);
            EXPECT_EQ(browser->fromOrientationForAnimator(browser->animator().get()), 1);
        } else {
            EXPECT_EQ(browser->modalTransitionStyle(),
                ui::ViewController::ModalTransitionStyle::CrossDissolve);
        }

        // Closing without animation neither zooms nor tells the delegate.
        browser->dismissViewControllerAnimated(false, nullptr);
        // The animator is gone even in the rows that opened with a zoom, so the opening's animator
        // is not kept for an unanimated close.
        EXPECT_EQ(browser->animator(), nullptr);
        EXPECT_EQ(screen->willFinish, 0);
        // The dismissal needs a turn of the event loop before the screen is free for the next
        // row's browser.
        testsupport::processEvents();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}

TEST_F(PhotoBrowserShowing, ClosesWithAZoomOnlyWhileItsImageIsOnScreen)
{
    // What decides the zoom out is whether the photo loaded, not whether a thumbnail is named: the
    // last row names none and still zooms.
    const struct {
        const char *name;
        bool namesSource;
        bool loads;
        bool zooms;
    } cases[] = {
        {"review photo", true, true, true},
        {"failed photo", true, false, false},
        {"chat image", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screen->namesThumbViews = c.namesSource;
        // The screen outlives the rounds, so its count starts again here and can be compared with
        // exactly 1 below.
        screen->willFinish = 0;
        if (!c.loads)
            screen->photos = {ZQPicture::photoWithURL(unique("/missing.png"))};
        else if (c.namesSource)
            screen->photos = {ZQPicture::photoWithURL(cached(600, 400))};
        else
            screen->photos = imageItems(1);
        screen->thumbs.clear();
        open(0);
        ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
        // Waiting for either result lets the failed photo through as well, since its page never
        // displays an image.
        ASSERT_TRUE(testsupport::waitUntil(
            [page] { return page->isDisplayingImage() || page->loadingError(); }));
        EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
        EXPECT_EQ(ui::Application::shared().statusBarAnimation(), ui::StatusBarAnimation::Fade);

        // A guarded pointer becomes null when the browser is destroyed and does not keep it alive,
        // so it can prove the deletion below.
        QPointer<ZQPictueBrowser> closing = browser;
        bool completed = false;
        browser->dismissViewControllerAnimated(true, [&completed] { completed = true; });
        // The delegate hears of an animated close within the call itself, before any animation
        // time has passed.
        EXPECT_EQ(screen->willFinish, 1);
        EXPECT_EQ(browser->animator() != nullptr, c.zooms);
        if (!c.zooms) {
            EXPECT_EQ(browser->modalTransitionStyle(),
                ui::ViewController::ModalTransitionStyle::CrossDissolve);
        }
        ui::test::advance(0.1);
        // Zooming back into the named thumbnail hides it until the picture lands.
        EXPECT_EQ(screen->thumbViews[0]->isHidden(), c.zooms && c.namesSource);
        settle();
        testsupport::processEvents();
        EXPECT_TRUE(completed);
        EXPECT_TRUE(closing.isNull());
        // Gone with the browser: the loader's pictures in memory (the disk keeps its copies).
        sys::ImageLoader &loader = sys::ImageLoader::shared();
        // Just the first row has a URL with stored data to look up; the failed photo stored
        // nothing and the chat image was given directly.
        if (c.loads && c.namesSource) {
            const QString key = loader.cacheKeyForUrl(screen->photos[0]->photoURL());
            EXPECT_EQ(loader.imageFromMemoryCache(key), nullptr);
            EXPECT_TRUE(loader.diskImageExists(key));
        }
        EXPECT_FALSE(screen->thumbViews[0]->isHidden());
        EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
        EXPECT_EQ(ui::Application::shared().statusBarAnimation(), ui::StatusBarAnimation::Fade);
    }
}

TEST_F(PhotoBrowserShowing, SavingShowsProgressThenTheOutcomeInOneHud)
{
    // Nothing to save before the image has arrived.
    screen->photos = {ZQPicture::photoWithURL(unique("/slow.png"))};
    // The page is still waiting for the delayed reply here, so savePhoto() finds no image and must
    // leave neither a HUD nor an album entry.
    open(0);
    browser->savePhoto();
    testsupport::processEvents();
    EXPECT_EQ(ui::ProgressHud::hudForView(browser->view()), nullptr);
    EXPECT_TRUE(library->savedImages().isEmpty());
    browser->dismissViewControllerAnimated(false, nullptr);
    testsupport::processEvents();

    screen->photos = imageItems(1);
    open(0);
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return browser->pageDisplayedAtIndex(0)->isDisplayingImage(); }));
    // Both outcomes run in one browser, which is what lets the second save show whether the first
    // HUD is used again.
    const struct {
        int error;
        const char *text;
        ui::ProgressHud::Mode mode;
        const char *picture;
    } cases[] = {
        {0, "保存成功", ui::ProgressHud::Mode::CustomView, "photo-browser-saved.png"},
        {vendor::PhotoLibrary::WriteFailed, "保存失败", ui::ProgressHud::Mode::Text,
            "photo-browser-save-failed.png"},
    };
    ui::ProgressHud *first = nullptr;
    // Counts attempts, not successes: the fake lists the image of a failed write too, so the size
    // goes from 0 to 1 and then to 2.
    int saves = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The error has to be set before savePhoto(), since the fake's write takes its outcome
        // from it.
        library->setSaveError(c.error);
        browser->savePhoto();
        ui::ProgressHud *hud = ui::ProgressHud::hudForView(browser->view());
        ASSERT_NE(hud, nullptr);
        if (!first)
            first = hud;
        EXPECT_EQ(hud, first);
        EXPECT_EQ(ui::ProgressHud::allHudsForView(browser->view()).size(), 1);
        EXPECT_TRUE(hud->isShowing());
        EXPECT_EQ(hud->labelText(), "保存中…");
        EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::Indeterminate);
        EXPECT_EQ(hud->minSize(), Size(120, 120));
        // The album write waits for a later turn of the main loop.
        EXPECT_EQ(library->savedImages().size(), saves);
        ASSERT_TRUE(testsupport::waitUntil([hud, &c] { return hud->labelText() == c.text; }));
        EXPECT_EQ(library->savedImages().size(), ++saves);
        // The photo is saved at its own 600 x 400 pixels, not at the size the page draws it.
        EXPECT_EQ(library->savedImages().last().size(), QSize(600, 400));
        EXPECT_EQ(hud->mode(), c.mode);
        // The failure uses the text mode and yet carries a custom view with a picture, so this
        // holds for both rows.
        ASSERT_NE(hud->customView(), nullptr);
        EXPECT_FALSE(qobject_cast<ui::ImageView *>(hud->customView())->image().isNull());
        ui::test::advance(0.3);
        ui::test::layoutAll();
        ASSERT_TRUE(ui::test::savePng(&window, testsupport::screenshotPath(c.picture)));
        // After the outcome appears the clock moves 0.3 + 1.1 = 1.4 s and the HUD must still show;
        // at 1.6 s it must be gone. The last 0.5 s keeps this hide apart from the next save.
        ui::test::advance(1.1);
        EXPECT_TRUE(hud->isShowing());
        ui::test::advance(0.2);
        EXPECT_FALSE(hud->isShowing());
        ui::test::advance(0.5);
    }

    // An empty outcome hides at once, but never before the HUD has shown for a second.
    browser->showProgressHUDWithMessage(QStringLiteral("保存中…"));
    browser->showProgressHUDCompleteMessage(QString());
    // The two checks fall at 0.9 s and 1.1 s, on either side of the one-second minimum.
    ui::test::advance(0.9);
    EXPECT_TRUE(first->isShowing());
    ui::test::advance(0.2);
    EXPECT_FALSE(first->isShowing());
}

TEST_F(PhotoBrowserShowing, PicturesOfTheBrowserOverItsCallingScreen)
{
    // One item for each state of a page: loaded from the cache, still loading, and failed with a
    // 404.
    screen->photos = {ZQPicture::photoWithURL(cached(600, 400, 30)),
        ZQPicture::photoWithURL(unique("/slow.png")),
        ZQPicture::photoWithURL(unique("/missing.png"))};
    screen->photos[0]->setCaption(QStringLiteral("周末的公开课：孩子们在操场上写生"));
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(
        &window, testsupport::screenshotPath("photo-browser-calling-screen.png")));

    browser = new ZQPictueBrowser(screen);
    browser->presentInViewController(screen, nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return screen->presentedViewController() == browser.data(); }));
    // The first photo is cached and its thumbnail view is named, so the browser zooms in, and 0.15
    // s catches the picture on its way.
    ui::test::advance(0.15);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("photo-browser-zooming.png")));
    settle();
    ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->isDisplayingImage(); }));
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("photo-browser-loaded.png")));

    // Pages lie 395 points apart, so this offset shows page 1 and twice as much, 790, shows page
    // 2.
    scrollTo(kSlot);
    settle();
    EXPECT_FALSE(browser->pageDisplayedAtIndex(1)->loadingIndicator()->isHidden());
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("photo-browser-loading.png")));

    scrollTo(2 * kSlot);
    // The wait below captures the pointer by value, so it watches this page and not the first one.
    page = browser->pageDisplayedAtIndex(2);
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->loadingError() != nullptr; }));
    settle();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("photo-browser-failed.png")));
}
