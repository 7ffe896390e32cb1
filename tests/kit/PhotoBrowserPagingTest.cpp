// The photo browser's paging: the index and count, the geometry of the paging area, pages and
// caption bars, recycling, releasing far photos, preloading neighbours, layout passes, size
// changes, memory warnings and the one-parent rule.
#include "kit/ZQCaptionView.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"

#include "kit/PhotoBrowserTesting.h"

using ui::Rect;

namespace {

// Drives a photo browser the way a host screen would and checks both what it lays out and what it
// asks its delegate. The fixture's `screen` plays that delegate: it holds the photos and
// thumbnails to hand out, and keeps counters and a list of displayed indexes that the tests read
// back. A test fills `screen` first, then opens the browser at an index and moves it with
// `scrollTo`, in offsets that are multiples of `kSlot`. Because `screen` keeps its own pointers to
// the items, a test can still inspect an item after the browser has let go of it.
class PhotoBrowserPaging : public PhotoBrowserFixture { };

}  // namespace

TEST_F(PhotoBrowserPaging, TheIndexIsClampedToThePhotosAndTheCountAskedOnce)
{
    // With five photos, index 9 becomes 4, the last valid one. With none, every index becomes 0,
    // since count - 1 would wrap around in an unsigned type.
    const struct {
        int count;
        quint64 index;
        quint64 expected;
    } cases[] = {{5, 9, 4}, {5, 2, 2}, {0, 0, 0}, {0, 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        screen->photos = imageItems(c.count, 60, 40);
        screen->countAsked = 0;
        ZQPictueBrowser b(screen);
        b.setCurrentPhotoIndex(c.index);
        EXPECT_EQ(b.currentIndex(), c.expected);
        // Setting and reading the index must work before there is a view, so the clamping cannot
        // depend on layout.
        EXPECT_FALSE(b.isViewLoaded());
        b.setCurrentPhotoIndex(c.index);
        EXPECT_EQ(b.numberOfPhotos(), quint64(c.count));
        // Two index changes and a count query share one question to the delegate. The empty cases
        // matter here too: a count of 0 has to be remembered as an answer, not taken for "not
        // asked yet".
        EXPECT_EQ(screen->countAsked, 1);
    }

    // No photos: nothing to page through, yet one empty page for index 0.
    screen->photos.clear();
    ZQPictueBrowser empty(screen);
    empty.view()->setFrame(Rect(0, 0, 375, 667));
    ui::test::layoutAll();
    EXPECT_EQ(empty.pagingScrollView()->contentSize().width(), 0);
    ASSERT_EQ(empty.visiblePages().size(), 1);
    EXPECT_EQ(empty.visiblePages().first()->index(), 0u);
    EXPECT_EQ(empty.visiblePages().first()->photo(), nullptr);
    // The placeholder page has no photo behind it, so the delegate must not hear of it as
    // displayed.
    EXPECT_TRUE(screen->displayed.isEmpty());

    // A reload asks the count again and starts over with empty slots.
    screen->photos = imageItems(3, 60, 40);
    screen->countAsked = 0;
    empty.reloadData();
    // Already 1 before `numberOfPhotos` is called: the reload itself asks for the count, and the
    // later query uses the stored answer.
    EXPECT_EQ(screen->countAsked, 1);
    EXPECT_EQ(empty.numberOfPhotos(), 3u);
    EXPECT_EQ(screen->countAsked, 1);
    ui::test::layoutAll();
    EXPECT_EQ(empty.pagingScrollView()->contentSize().width(), 3 * kSlot);
    ASSERT_EQ(pageIndexes(&empty), QList<quint64>{0});
    EXPECT_EQ(empty.visiblePages().first()->photo(), screen->photos[0]);
}

TEST_F(PhotoBrowserPaging, PagesSitTenPointsInFromSlotsTwentyPointsWiderThanTheView)
{
    screen->photos = imageItems(3);
    screen->photos[1]->setCaption(
        QStringLiteral("一张很长的照片说明，用来看它在底部的说明栏里怎样折成几行显示"));
    open(1);
    // The paging area starts 10 points left of the view and is 20 wider (375 + 20 = 395). At
    // offset `kSlot`, a page placed at `kSlot` + 10 therefore lands at -10 + 10 = 0 and fills the
    // view exactly, while the gap between pages stays off screen.
    photoBrowserExpectRect(browser->pagingScrollView()->frame(), Rect(-10, 0, 395, 667));
    EXPECT_EQ(browser->pagingScrollView()->contentSize(), ui::Size(3 * kSlot, 667));
    EXPECT_EQ(browser->pagingScrollView()->contentOffset(), ui::Point(kSlot, 0));
    ASSERT_EQ(pageIndexes(browser), QList<quint64>{1});
    ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(1);
    photoBrowserExpectRect(page->frame(), Rect(kSlot + 10, 0, 375, 667));

    // The caption bar sits along the page's bottom, as tall as its wrapped text needs.
    auto *bar = qobject_cast<ZQCaptionView *>(page->captionView());
    ASSERT_NE(bar, nullptr);
    // The bar is a sibling of its page, not a child, so its frame is in paging coordinates and has
    // to carry the slot offset itself.
    EXPECT_EQ(bar->superview(), browser->pagingScrollView());
    EXPECT_EQ(bar->label()->text(), screen->photos[1]->caption());
    const double height = bar->sizeThatFits(ui::Size(375, 0)).height();
    EXPECT_GT(height, 2 * 17 + 20);  // at least two lines
    // The height is rounded up to whole points and the top edge is derived from the rounded value,
    // so the bar ends exactly at 667.
    photoBrowserExpectRect(
        bar->frame(), Rect(kSlot + 10, 667 - std::ceil(height), 375, std::ceil(height)));
    EXPECT_FALSE(bar->isUserInteractionEnabled());

    // Photos without a caption get no bar; a bar's text never stays empty.
    scrollTo(2 * kSlot);
    EXPECT_EQ(browser->pageDisplayedAtIndex(2)->captionView(), nullptr);
    ZQCaptionView blank(ZQPicture::photoWithImage(ui::Image(photoBrowserPicture(4, 4), 1.0)));
    EXPECT_EQ(blank.label()->text(), " ");
    photoBrowserExpectRect(blank.label()->frame(), Rect(10, 0, 300, 44));
}

TEST_F(PhotoBrowserPaging, PagingReleasesFarPhotosKeepsThumbnailsAndReportsEachPageOnce)
{
    screen->photos = imageItems(8, 60, 40);
    screen->thumbs = imageItems(8, 12, 8);
    open(3);
    EXPECT_EQ(screen->displayed, QList<quint64>{3});
    // Every photo and thumbnail held and loaded.
    for (quint64 i = 0; i < 8; ++i) {
        browser->photoAtIndex(i)->loadUnderlyingImageProgress(nullptr, nullptr);
        browser->thumbPhotoAtIndex(i)->loadUnderlyingImageProgress(nullptr, nullptr);
    }
    ASSERT_TRUE(testsupport::waitUntil([this] {
        for (int i = 0; i < 8; ++i)
            if (screen->photos[i]->underlyingImage().isNull()
                || screen->thumbs[i]->underlyingImage().isNull())
                return false;
        return true;
    }));

    scrollTo(4 * kSlot);
    EXPECT_EQ(browser->currentIndex(), 4u);
    EXPECT_EQ(screen->displayed, (QList<quint64>{3, 4}));
    const QList<ZQPicturePtr> held = browser->photoSlots();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // With page 4 current, only it and its direct neighbours, 3 and 5, keep their photos.
        const bool kept = i >= 3 && i <= 5;
        EXPECT_EQ(held[i] != nullptr, kept);
        // `screen` still owns each photo, so dropping the slot's pointer alone would leave the
        // image in place. A null image shows that the browser unloaded it explicitly.
        EXPECT_EQ(screen->photos[i]->underlyingImage().isNull(), !kept);
        EXPECT_NE(browser->thumbPhotoSlots()[i], nullptr);
        EXPECT_FALSE(screen->thumbs[i]->underlyingImage().isNull());
    }

    // Layout passes report nothing new; the next page is reported once.
    browser->layoutVisiblePages();
    browser->view()->setNeedsLayout();
    ui::test::layoutAll();
    EXPECT_EQ(screen->displayed, (QList<quint64>{3, 4}));
    scrollTo(5 * kSlot);
    // A further 30 points brings the edge of page 6 into view, yet neither reports page 5 again
    // nor counts page 6 as displayed.
    scrollTo(5 * kSlot + 30);
    EXPECT_EQ(screen->displayed, (QList<quint64>{3, 4, 5}));
    // A released slot is filled again from the delegate when needed.
    const int asked = screen->photoAsked.value(0);
    EXPECT_EQ(browser->photoAtIndex(0), screen->photos[0]);
    EXPECT_EQ(screen->photoAsked.value(0), asked + 1);
}

TEST_F(PhotoBrowserPaging, OnlyCoveredPagesExistAndAtMostTwoWaitForReuse)
{
    screen->photos = imageItems(8, 60, 40);
    screen->background = ui::Color::rgb(30, 30, 60);
    open(0);
    for (int step = 0; step <= 14; ++step) {
        SCOPED_TRACE(step);
        scrollTo(step * kSlot / 2);
        // Even steps rest on one slot and odd steps stop halfway between two. Step 3 is offset 1.5
        // slots, so pages 1 and 2 both show; step 14 rests on page 7, the last.
        QList<quint64> expected{quint64(step / 2)};
        if (step % 2)
            expected << quint64(step / 2 + 1);
        EXPECT_EQ(pageIndexes(browser), expected);
        EXPECT_LE(browser->recycledPageCount(), ZQPictueBrowser::kMaxRecycledPages);
        // Recycled pages must still carry the delegate's colour, although it is asked for only
        // twice in the whole run.
        for (ZQZoomingScrollView *page : browser->visiblePages())
            EXPECT_EQ(page->backgroundColor(), *screen->background);
    }
    // One page at rest and one more while two show: nothing else was ever made.
    EXPECT_EQ(screen->backgroundAsked, 2);
    EXPECT_EQ(browser->currentIndex(), 7u);
}

TEST_F(PhotoBrowserPaging, NeighboursLoadOnlyOnceTheCurrentPhotoHasArrived)
{
    const struct {
        const char *current;
        bool neighboursLoad;
    } cases[] = {{"/photo.png", true}, {"/missing.png", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        screen->photos = {ZQPicture::photoWithURL(unique("/thumb.png")),
            ZQPicture::photoWithURL(unique(c.current)),
            ZQPicture::photoWithURL(unique("/thumb.png"))};
        open(1);
        ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(1);
        // Waits for either outcome, because the missing picture ends in an error and never
        // displays an image.
        ASSERT_TRUE(testsupport::waitUntil(
            [page] { return page->isDisplayingImage() || page->loadingError(); }));
        if (c.neighboursLoad) {
            ASSERT_TRUE(testsupport::waitUntil([this] {
                return !screen->photos[0]->underlyingImage().isNull()
                    && !screen->photos[2]->underlyingImage().isNull();
            }));
        } else {
            // Give a wrongly started load every chance to finish.
            ui::test::advance(1);
            // The condition never holds, so this spends the whole wait on purpose and its result
            // is ignored.
            testsupport::waitUntil([] { return false; }, 300);
            EXPECT_TRUE(screen->photos[0]->underlyingImage().isNull());
            EXPECT_TRUE(screen->photos[2]->underlyingImage().isNull());
        }
        browser->dismissViewControllerAnimated(false, nullptr);
        testsupport::processEvents();
    }
}

TEST_F(PhotoBrowserPaging, ThumbnailsOnlyForPhotosNotAtHandAndNoneAnswersAreAskedAgain)
{
    // Three situations: an image already in memory, one still to be fetched, and one that the
    // delegate withholds at first.
    screen->photos = {ZQPicture::photoWithImage(ui::Image(photoBrowserPicture(60, 40), 1.0)),
        ZQPicture::photoWithURL(unique("/slow.png")), ZQPicture::photoWithURL(cached(60, 40))};
    screen->thumbs = imageItems(3, 12, 8);
    screen->answersNone = {2};
    open(0);
    EXPECT_EQ(browser->pageDisplayedAtIndex(0)->thumbPhoto(), nullptr);
    scrollTo(kSlot);
    EXPECT_EQ(browser->pageDisplayedAtIndex(1)->thumbPhoto(), screen->thumbs[1]);

    // The delegate has nothing for 2 yet: an empty page showing the thumbnail, asked again.
    scrollTo(2 * kSlot);
    ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(2);
    EXPECT_EQ(page->photo(), nullptr);
    EXPECT_EQ(page->thumbPhoto(), screen->thumbs[2]);
    // A null answer leaves the slot empty, which is what makes the next request go back to the
    // delegate.
    EXPECT_EQ(browser->photoSlots()[2], nullptr);
    const int asked = screen->photoAsked.value(2);
    screen->answersNone.clear();
    EXPECT_EQ(browser->photoAtIndex(2), screen->photos[2]);
    EXPECT_EQ(screen->photoAsked.value(2), asked + 1);
    // Once filled, the slot answers by itself and the delegate's count stays put.
    EXPECT_EQ(browser->photoAtIndex(2), screen->photos[2]);
    EXPECT_EQ(screen->photoAsked.value(2), asked + 1);
}

TEST_F(PhotoBrowserPaging, AMemoryWarningKeepsOnlyTheCurrentImage)
{
    screen->photos = imageItems(3, 60, 40);
    screen->thumbs = imageItems(3, 12, 8);
    open(1);
    for (quint64 i = 0; i < 3; ++i) {
        browser->photoAtIndex(i)->loadUnderlyingImageProgress(nullptr, nullptr);
        browser->thumbPhotoAtIndex(i)->loadUnderlyingImageProgress(nullptr, nullptr);
    }
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return !screen->thumbs[2]->underlyingImage().isNull(); }));
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ui::ViewController::kMemoryWarningNotification), nullptr);
    EXPECT_FALSE(screen->photos[1]->underlyingImage().isNull());
    for (int i : {0, 2})
        EXPECT_TRUE(screen->photos[i]->underlyingImage().isNull());
    for (int i = 0; i < 3; ++i) {
        // Thumbnails go for every index, even the current one, whose full image is kept.
        EXPECT_TRUE(screen->thumbs[i]->underlyingImage().isNull());
        // Unlike paging away, which empties far slots, a warning drops only the images.
        EXPECT_NE(browser->photoSlots()[i], nullptr);  // the slots keep their items
    }
}

TEST_F(PhotoBrowserPaging, ScrollsBeforeAppearingOrWhileTheSizeChangesAreIgnored)
{
    screen->photos = imageItems(4);
    // Built by hand instead of with `open`, to reach the state where the view is loaded but has
    // not yet appeared.
    browser = new ZQPictueBrowser(screen);
    browser->setCurrentPhotoIndex(1);
    browser->loadViewIfNeeded();
    scrollTo(3 * kSlot);
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(pageIndexes(browser), QList<quint64>{1});
    browser->setCurrentPhotoIndex(1);
    browser->presentInViewController(screen, nullptr);
    settle();
    ASSERT_TRUE(browser->isViewActive());
    EXPECT_EQ(screen->displayed, QList<quint64>{1});
    ZQZoomingScrollView *page = browser->pageDisplayedAtIndex(1);
    ASSERT_TRUE(testsupport::waitUntil([page] { return page->isDisplayingImage(); }));
    // 600 points of width fitted into 375 give a scale of 0.625, so the limit here is 4.8.
    EXPECT_NEAR(page->maximumZoomScale(), 3 / 0.625, 1e-9);

    // Turned to landscape: scrolls during the change do nothing, the same photo stays.
    window.transitionToSize(ui::Size(667, 375));
    EXPECT_TRUE(browser->isRotating());
    scrollTo(0);
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(pageIndexes(browser), QList<quint64>{1});
    // Steps just past the end of the transition, so that the browser has left its rotating state.
    ui::test::advance(ui::Window::kSizeTransitionDuration + 0.001);
    EXPECT_FALSE(browser->isRotating());
    // The next layout pass puts the paging area back on the current photo.
    browser->view()->setNeedsLayout();
    ui::test::layoutAll();
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(screen->displayed, QList<quint64>{1});
    photoBrowserExpectRect(browser->pagingScrollView()->frame(), Rect(-10, 0, 687, 375));
    // The slot width follows the new view: 667 + 20 = 687, so photo 1 starts at 687 and its page
    // at 697.
    EXPECT_EQ(browser->pagingScrollView()->contentOffset(), ui::Point(687, 0));
    // The same page object is resized in place; its zoom limit must then be worked out afresh, 3 /
    // 0.9375 = 3.2.
    ASSERT_EQ(browser->pageDisplayedAtIndex(1), page);
    photoBrowserExpectRect(page->frame(), Rect(697, 0, 667, 375));
    // 600 x 400 fitted into 667 x 375: scale 0.9375.
    EXPECT_NEAR(page->maximumZoomScale(), 3 / 0.9375, 1e-9);
    // The fitted width is 600 x 0.9375 = 562.5, leaving 104.5 points to share. Half of that is
    // 52.25, and the left edge is expected on the whole point, 52.
    photoBrowserExpectRect(page->photoImageView()->frame(), Rect(52, 0, 562.5, 375));
}

TEST_F(PhotoBrowserPaging, AnInstanceServesOneParentOnly)
{
    screen->photos = imageItems(1, 6, 4);
    auto *b = new ZQPictueBrowser(screen, screen);
    screen->addChildViewController(b);
    b->removeFromParentViewController();
    try {
        // Even the former parent is refused, and even after a proper removal: having had a parent
        // once is enough.
        screen->addChildViewController(b);
        // Without this line the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "a second parent was accepted";
    } catch (const ZQPictueBrowserException &e) {
        EXPECT_EQ(e.name(), "Pelago Instance Reuse");
        EXPECT_EQ(e.reason(), "Pelago instances cannot be reused.");
    }
    // The refused attempt must not leave the browser half attached.
    EXPECT_EQ(b->parentViewController(), nullptr);
}
