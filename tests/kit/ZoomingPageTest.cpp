// The zooming photo page: fitted frames and zoom scales, the loading ring, thumbnail and
// failure states, taps through the real event path, reuse, and pictures of each state.
#include "kit/ZQZoomingScrollView.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/Device.h"
#include "sys/ImageLoader.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::Reply;
using ui::Point;
using ui::Rect;
using ui::Size;

namespace {

// Puts one zooming page into a window and checks its frames, scales and views as photos arrive,
// fail or are replaced. This stub stands in for the browser and merely counts what the page asks
// of it. Photos come either from memory or from a local HTTP server, so the tests wait in real
// time for loading and move the virtual clock for animations and tap delays. The page is 320 by
// 480 in nearly all tests, and the expected rectangles are worked out from that size.
class ZoomingPageBrowserStub : public ui::ViewController, public ZQZoomingPageBrowser {
public:
    int dismissed = 0;
    int saved = 0;
    int cancelled = 0;
    bool animated = false;
    ui::ViewController *photoBrowserController() override { return this; }
    // Neither dismisses anything nor calls the completion, so the page stays in place and one test
    // can send several taps.
    void dismissViewControllerAnimated(bool a, std::function<void()>) override
    {
        ++dismissed;
        animated = a;
    }
    void savePhoto() override { ++saved; }
    void cancelPreviousPerformRequests() override { ++cancelled; }
};

// A photo-like picture: a sky, a sun and a hill, so screenshots show where it sits.
QImage zoomingPagePicture(int w, int h)
{
    QImage px(w, h, QImage::Format_ARGB32);
    px.fill(QColor(120, 180, 235));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(w * 0.75, h * 0.3), h * 0.12, h * 0.12);
    p.setBrush(QColor(70, 150, 80));
    p.drawEllipse(QPointF(w * 0.35, h * 1.05), w * 0.6, h * 0.5);
    return px;
}

// Encodes the picture in memory, so the server sends a real PNG that passes through the normal
// decoding.
QByteArray zoomingPagePng(int w, int h)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    zoomingPagePicture(w, h).save(&buffer, "PNG");
    return data;
}

void zoomingPageExpectRect(const Rect &actual, const Rect &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

class ZoomingPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test before it can wait for a server that is not running.
        ASSERT_TRUE(server.start());
        server.routeReply(
            "GET", "/big.png", Reply::text(zoomingPagePng(600, 400), 200, "image/png"));
        server.routeReply("GET", "/missing.png", Reply::withStatus(404));
        // Held back a while, so that the thumbnail is surely seen first on a loaded machine.
        Reply slow = Reply::text(zoomingPagePng(600, 400), 200, "image/png");
        slow.delayMs = 600;
        server.routeReply("GET", "/slow-big.png", slow);
        // The loader is shared by the whole process; a picture kept from an earlier test would
        // skip the loading states examined here.
        sys::ImageLoader::shared().clearMemory();
        browser = new ZoomingPageBrowserStub;
        browser->installAsRootOf(&window);
        window.makeKeyAndVisible();
        // Set explicitly, so the expected frames do not follow the device profile or the window
        // size.
        page = new ZQZoomingScrollView(Rect(0, 0, 320, 480), browser->view());
        page->setPhotoBrowser(browser);
    }
    // The device object is shared as well, and the fitting test switches its profile.
    void TearDown() override { sys::Device::current().reset(); }

    // Numbers the query, so two loads of one path within a test have different URLs and the second
    // cannot be served from a cached first.
    QUrl unique(const QString &path)
    {
        return server.url(path + QStringLiteral("?n=%1").arg(++_serial));
    }
    void showImage(int w, int h)
    {
        // The image is handed over later even when it is already in memory, so the helper waits
        // for it and then forces a layout before frames are read.
        page->setPhoto(ZQPicture::photoWithImage(ui::Image(zoomingPagePicture(w, h), 1.0)));
        ASSERT_TRUE(testsupport::waitUntil([this] { return page->isDisplayingImage(); }));
        ui::test::layoutAll();
    }

    testsupport::VirtualClockScope clock;
    HttpTestServer server;
    ui::Window window;
    ZoomingPageBrowserStub *browser = nullptr;
    // Turns null when the page is deleted, which one test does on purpose.
    QPointer<ZQZoomingScrollView> page;

private:
    int _serial = 0;
};

}  // namespace

TEST_F(ZoomingPage, FitsTheImageAndAllowsThreeTimesItsOwnSize)
{
    // The fit is the smallest of 320/w, 480/h and 1, so small images are not enlarged. For 3000 x
    // 2000 it is 0.10667, giving 320 x 213.333, a top of 133.33 cut to 133 and a maximum of 3 /
    // 0.10667 = 28.125. The tablet allows four times: 1000 x 3000 fits at 0.16, so its maximum is
    // 4 / 0.16 = 25.
    const struct {
        QSize image;
        bool tablet;
        Rect frame;
        double maximum;
    } cases[] = {
        {{3000, 2000}, false, Rect(0, 133, 320, 213.333), 28.125},
        {{200, 100}, false, Rect(60, 190, 200, 100), 3},
        {{200, 100}, true, Rect(60, 190, 200, 100), 4},
        {{1000, 3000}, true, Rect(80, 0, 160, 480), 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image.width());
        sys::Device::current().useProfile(c.tablet ? "iPad Air 2" : "iPhone 6s");
        // Empties the page first, since displaying is skipped while a photo is already shown, and
        // the next row has to be fitted afresh.
        page->prepareForReuse();
        showImage(c.image.width(), c.image.height());
        zoomingPageExpectRect(page->photoImageView()->frame(), c.frame);
        // Zoom scales are relative to the fitted frame, so 1 means fitted for every image size.
        EXPECT_EQ(page->minimumZoomScale(), 1);
        EXPECT_NEAR(page->maximumZoomScale(), c.maximum, 1e-9);
        EXPECT_EQ(page->zoomScale(), 1);
        EXPECT_NEAR(page->contentSize().width(), c.frame.width(), 0.01);
        EXPECT_TRUE(page->loadingIndicator()->isHidden());
        // A second display of the same photo changes nothing.
        page->photoImageView()->setFrame(Rect(1, 2, 3, 4));
        // The odd frame set just above acts as a marker: a repeated fitting would overwrite it.
        page->displayImage();
        zoomingPageExpectRect(page->photoImageView()->frame(), Rect(1, 2, 3, 4));
    }
    // A 160-wide centring when the page turns wider.
    page->setFrame(Rect(0, 0, 480, 320));
    page->adjustMaxMinZoomScalesForCurrentBounds();
    zoomingPageExpectRect(page->photoImageView()->frame(), Rect(186, 0, 106.667, 320));
    EXPECT_NEAR(page->maximumZoomScale(), 4 / (320.0 / 3000), 1e-9);
}

TEST_F(ZoomingPage, TheRingShowsTheProgressAsAPercentage)
{
    page->showLoadingIndicator();
    EXPECT_FALSE(page->loadingIndicator()->isHidden());
    EXPECT_EQ(page->loadingIndicator()->progressLabel()->text(), "0%");
    ui::test::layoutAll();
    // A 40 point ring centred in the page: (320 - 40) / 2 = 140 and (480 - 40) / 2 = 220.
    zoomingPageExpectRect(page->loadingIndicator()->frame(), Rect(140, 220, 40, 40));
    // The label shows the value as given, rounded to whole percent (42.6 becomes 43), while the
    // ring is held between 0 and 1. The page itself keeps the raw value.
    const struct {
        double value;
        const char *label;
        double ring;
    } cases[] = {{0.5, "50%", 0.5}, {1.2, "120%", 1}, {-0.3, "-30%", 0}, {0.426, "43%", 0.426}};
    for (const auto &c : cases) {
        page->setProgress(c.value);
        EXPECT_EQ(page->loadingIndicator()->progressLabel()->text(), QString(c.label));
        EXPECT_DOUBLE_EQ(page->loadingIndicator()->progress(), c.ring);
        EXPECT_EQ(page->progress(), c.value);
    }
}

TEST_F(ZoomingPage, DoubleTapZoomsAroundThePointAndBackKeepingTheImageCentred)
{
    showImage(200, 100);
    // The point is in the image's own coordinates, here its centre.
    page->handleDoubleTap(Point(100, 50));
    ui::test::advance(0.5);
    // A double tap withdraws the pending single tap, which would otherwise dismiss the browser
    // during the zoom.
    EXPECT_EQ(browser->cancelled, 1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    // 400 x 200 now: wider than the page, so flush left; lower, so centred vertically.
    zoomingPageExpectRect(page->photoImageView()->frame(), Rect(0, 140, 400, 200));
    // The tapped point lies at 100 x 2 = 200 after the zoom; less half the page width of 160 that
    // leaves an offset of 40.
    EXPECT_NEAR(page->contentOffset().x(), 40, 0.01);
    // Once zoomed in, a double tap returns to scale 1 wherever it lands.
    page->handleDoubleTap(Point(10, 10));
    ui::test::advance(0.5);
    EXPECT_EQ(browser->cancelled, 2);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
    zoomingPageExpectRect(page->photoImageView()->frame(), Rect(60, 190, 200, 100));
}

TEST_F(ZoomingPage, TapsReachTheBrowserThroughTheRecognisers)
{
    showImage(200, 100);
    ZQTapDetectingImageView *image = page->photoImageView();

    ASSERT_TRUE(ui::test::tap(image));
    ui::test::advance(0.2);
    EXPECT_EQ(browser->dismissed, 0);  // a second tap may still come
    ui::test::advance(1);
    EXPECT_EQ(browser->dismissed, 1);
    EXPECT_TRUE(browser->animated);

    // Beside the image the background layer takes the tap.
    ASSERT_TRUE(ui::test::tap(page->tapView(), Point(10, 10)));
    ui::test::advance(1);
    EXPECT_EQ(browser->dismissed, 2);

    // No virtual time passes between the two taps, so they count as a double tap: it zooms and
    // must not dismiss.
    ASSERT_TRUE(ui::test::tap(image));
    ASSERT_TRUE(ui::test::tap(image));
    ui::test::advance(1);
    EXPECT_EQ(browser->dismissed, 2);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    // Back to 1, so that a zoom caused by the three taps below would be noticed.
    page->setZoomScale(1);

    // Three quick taps do nothing: neither the dismissal count nor the scale may change.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ui::test::tap(image));
    ui::test::advance(1);
    EXPECT_EQ(browser->dismissed, 2);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);

    // One sheet for one press, though the recogniser also reports the lift.
    ASSERT_TRUE(ui::test::longPress(image, 0.8));
    ui::test::advance(1);
    // ASSERT guards the first() below, which needs a non-empty list.
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    EXPECT_EQ(sheet->title(), QString());
    ASSERT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    ASSERT_TRUE(ui::test::tap(ui::test::findByText("保存")));
    ui::test::advance(1);
    EXPECT_EQ(browser->saved, 1);
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().isEmpty());
}

TEST_F(ZoomingPage, TheThumbnailShowsFirstAndGrowsIntoTheFullImage)
{
    // Given before the photo, so that it is there to be shown while the slow download runs.
    page->setThumbPhoto(ZQPicture::photoWithImage(ui::Image(zoomingPagePicture(100, 50), 1.0)));
    page->setPhoto(ZQPicture::photoWithURL(unique("/slow-big.png")));
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return !page->photoImageView()->image().isNull(); }));
    // A thumbnail does not count as the displayed image, which lets the full image still replace
    // it.
    EXPECT_FALSE(page->isDisplayingImage());
    // The thumbnail keeps its own size and is centred: (320 - 100) / 2 = 110 and (480 - 50) / 2 =
    // 215.
    zoomingPageExpectRect(page->photoImageView()->frame(), Rect(110, 215, 100, 50));
    EXPECT_EQ(page->maximumZoomScale(), 1);  // a thumbnail cannot be zoomed
    EXPECT_FALSE(page->loadingIndicator()->isHidden());
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("zooming-page-thumbnail.png")));

    ASSERT_TRUE(testsupport::waitUntil([this] { return page->isDisplayingImage(); }));
    const Rect fitted(0, 133, 320, 213.333);
    zoomingPageExpectRect(page->photoImageView()->frame(), fitted);
    // Waiting for the download takes real time while the virtual clock stands still, so the growth
    // has been set up but is still at its first frame.
    zoomingPageExpectRect(page->photoImageView()->presentationFrame(), Rect(110, 215, 100, 50));
    // The growth is under way at 0.2 s and has to be complete at 0.45 s; in between the width is
    // only bounded.
    ui::test::advance(0.2);
    const Rect mid = page->photoImageView()->presentationFrame();
    EXPECT_GT(mid.width(), 100);
    EXPECT_LT(mid.width(), 320);
    ui::test::advance(0.25);
    zoomingPageExpectRect(page->photoImageView()->presentationFrame(), fitted);
    EXPECT_TRUE(page->loadingIndicator()->isHidden());
}

TEST_F(ZoomingPage, AFailureShowsThePictureUnlessAThumbnailIsOnScreen)
{
    page->setPhoto(ZQPicture::photoWithURL(unique("/missing.png")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return page->loadingError() != nullptr; }));
    ui::test::layoutAll();
    const Size failure = page->loadingError()->frame().size();
    ASSERT_GT(failure.width(), 0);
    // The expected place is worked out from the failure view's actual size, so another picture
    // does not break the test. The position is cut to whole points.
    zoomingPageExpectRect(page->loadingError()->frame(),
        Rect(std::floor((320 - failure.width()) / 2), std::floor((480 - failure.height()) / 2),
            failure.width(), failure.height()));
    EXPECT_TRUE(page->loadingIndicator()->isHidden());
    EXPECT_TRUE(page->photoImageView()->image().isNull());
    ASSERT_TRUE(ui::test::savePng(&window, testsupport::screenshotPath("zooming-page-failed.png")));

    page->prepareForReuse();
    testsupport::processEvents();
    EXPECT_EQ(page->loadingError(), nullptr);
    page->setThumbPhoto(ZQPicture::photoWithImage(ui::Image(zoomingPagePicture(100, 50), 1.0)));
    page->setPhoto(ZQPicture::photoWithURL(unique("/missing.png")));
    // No error view will appear to wait for, so the hidden ring marks the end of the failed load.
    ASSERT_TRUE(testsupport::waitUntil([this] { return page->loadingIndicator()->isHidden(); }));
    EXPECT_EQ(page->loadingError(), nullptr);
    // The thumbnail stays as the best picture available, but still unzoomable and not counted as
    // displayed.
    EXPECT_FALSE(page->photoImageView()->image().isNull());
    EXPECT_FALSE(page->isDisplayingImage());
    EXPECT_EQ(page->maximumZoomScale(), 1);
}

TEST_F(ZoomingPage, ReuseEmptiesThePageAndLateCompletionsFindItGone)
{
    int loaded = 0;
    page->setIndex(3);
    // Counts calls that come with a photo, so a call with null would not raise the number.
    page->setImageDidLoadBlock(
        [&loaded](ZQZoomingScrollView *, ZQPicturePtr photo) { loaded += photo ? 1 : 0; });
    showImage(200, 100);
    EXPECT_EQ(loaded, 1);
    auto *button = new ui::Button(ui::Button::Type::Custom, page.data());
    // One button fills both roles, so the page holds two references that have to be cleared
    // separately.
    page->setSelectedButton(button);
    page->setCaptionView(button);
    // Set right before the reuse, so its load is still under way when the page is emptied.
    page->setThumbPhoto(ZQPicture::photoWithImage(ui::Image(zoomingPagePicture(10, 10), 1.0)));

    page->prepareForReuse();
    EXPECT_EQ(page->photo(), nullptr);
    EXPECT_EQ(page->thumbPhoto(), nullptr);
    EXPECT_EQ(page->selectedButton(), nullptr);
    EXPECT_EQ(page->captionView(), nullptr);
    EXPECT_FALSE(page->imageDidLoadBlock());
    EXPECT_TRUE(page->photoImageView()->image().isNull());
    EXPECT_FALSE(page->isDisplayingImage());
    EXPECT_EQ(page->index(), ZQZoomingScrollView::kNoIndex);
    // The thumbnail load still pending finds nothing to show.
    testsupport::processEvents();
    EXPECT_TRUE(page->photoImageView()->image().isNull());

    // A download whose page is gone before it ends.
    ZQPicturePtr photo = ZQPicture::photoWithURL(unique("/big.png"));
    page->setPhoto(photo);
    delete page.data();
    ASSERT_TRUE(testsupport::waitUntil([&photo] { return !photo->underlyingImage().isNull(); }));
    // Runs what the finished download has queued, which must cope with the page being gone.
    testsupport::processEvents();
    EXPECT_EQ(loaded, 1);
}

TEST_F(ZoomingPage, PicturesOfLoadingAndDisplaying)
{
    page->setFrame(Rect(0, 0, 375, 667));
    page->showLoadingIndicator();
    page->setProgress(0.42);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("zooming-page-loading.png")));
    // Set while the ring is still showing, so the second screenshot also covers the change from
    // loading to displaying.
    page->setPhoto(ZQPicture::photoWithImage(ui::Image(zoomingPagePicture(1200, 800), 2.0)));
    ASSERT_TRUE(testsupport::waitUntil([this] { return page->isDisplayingImage(); }));
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(&window, testsupport::screenshotPath("zooming-page-displaying.png")));
}
