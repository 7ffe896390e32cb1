/*
 * Shows a delegate's photos as pages of a horizontal scroll view, keeping views only for the pages
 * in sight plus a small recycling pool. A scroll tiles the pages and, when the index changes,
 * frees distant images and loads the neighbours. Reloading and layout move the offset themselves,
 * so they raise _performingLayout to keep scrollViewDidScroll from treating that as paging. The
 * photo lists have one slot per photo, filled from the delegate on demand and emptied again as the
 * user moves away.
 */
#include "kit/ZQPictueBrowser.h"

#include "kit/ZQCaptionView.h"
#include "kit/ZQZoomingScrollView.h"
#include "sys/ImageLoader.h"
#include "ui/View.h"

#include <cmath>

namespace {

// The smallest rectangle on whole points that holds `r`.
ui::Rect zqBrowserIntegral(const ui::Rect &r)
{
    // The edges are rounded, not the size: x 10.4 with width 20.2 ends at 30.6, so the result runs
    // from 10 to 31 and is 21 wide.
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    return ui::Rect(left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top);
}

}  // namespace

ZQPictueBrowserException::ZQPictueBrowserException(const QString &name, const QString &reason)
    : std::logic_error((name + QStringLiteral(": ") + reason).toStdString()),
      _name(name),
      _reason(reason)
{ }

ZQPictueBrowser::ZQPictueBrowser(ZQPictureBrowserDelegate *delegate, QObject *parent)
    : ui::ViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTransitioningDelegate(this);
    _delegate = delegate;
}

ZQPictueBrowser::~ZQPictueBrowser()
{
    // Detached first, so that no scroll callback reaches a half-destroyed browser.
    if (_pagingScrollView)
        _pagingScrollView->setDelegate(nullptr);
    cancelPreviousPerformRequests();
    // Passing false also avoids photoAtIndex, which could call the delegate during destruction.
    releaseAllUnderlyingPhotos(false);
    // Recycled pages were taken out of the scroll view, so no superview deletes them.
    qDeleteAll(_recycledPages);
    _recycledPages.clear();
    sys::ImageLoader::shared().clearMemory();
}

// MARK: view

void ZQPictueBrowser::viewDidLoad()
{
    ui::View *v = view();
    v->setBackgroundColor(ui::Color::black());
    v->setClipsToBounds(true);
    _pagingScrollView = new ui::ScrollView(frameForPagingScrollView(), v);
    _pagingScrollView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _pagingScrollView->setPagingEnabled(true);
    _pagingScrollView->setDelegate(this);
    _pagingScrollView->setShowsHorizontalScrollIndicator(false);
    _pagingScrollView->setShowsVerticalScrollIndicator(false);
    _pagingScrollView->setBackgroundColor(ui::Color::black());
    // Set before reloadData, whose performLayout scrolls to the current page within this size.
    _pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    reloadData();
    ui::ViewController::viewDidLoad();
}

void ZQPictueBrowser::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    layoutVisiblePages();
}

void ZQPictueBrowser::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Until this is set scrollViewDidScroll does nothing, and setCurrentPhotoIndex tiles the pages
    // itself.
    _viewIsActive = true;
}

void ZQPictueBrowser::viewWillTransitionToSize(
    const ui::Size &size, ui::TransitionCoordinator *coordinator)
{
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    // The size change can move the scroll offset. The index is saved before it and put back inside
    // the animation, while _rotating keeps scroll callbacks from replacing it.
    _pageIndexBeforeRotation = _currentPageIndex;
    _rotating = true;
    coordinator->animateAlongsideTransition(
        this,
        [this] {
            _currentPageIndex = _pageIndexBeforeRotation;
            layoutVisiblePages();
        },
        [this] { _rotating = false; });
}

void ZQPictueBrowser::willMoveToParentViewController(ui::ViewController *parent)
{
    // Once the browser has been told it has no parent, it can't be given one again; the throw
    // comes before the base class hears of the move.
    if (parent && _hasBelongedToViewController)
        throw ZQPictueBrowserException(kInstanceReuseName, kInstanceReuseReason);
    ui::ViewController::willMoveToParentViewController(parent);
}

void ZQPictueBrowser::didMoveToParentViewController(ui::ViewController *parent)
{
    ui::ViewController::didMoveToParentViewController(parent);
    if (!parent)
        _hasBelongedToViewController = true;
}

void ZQPictueBrowser::didReceiveMemoryWarning()
{
    releaseAllUnderlyingPhotos(true);
    ui::ViewController::didReceiveMemoryWarning();
}

// MARK: data

quint64 ZQPictueBrowser::numberOfPhotos()
{
    // The delegate's answer is kept until reloadData resets it. Without a delegate the count
    // becomes 0, and that is kept in the same way.
    if (_photoCount == kPhotoCountNotAsked) {
        if (auto *d = _delegate.get())
            _photoCount = d->numberOfPhotosInPhotoBrowser(this);
        if (_photoCount == kPhotoCountNotAsked)
            _photoCount = 0;
    }
    return _photoCount;
}

ZQPicturePtr ZQPictueBrowser::slotLookup(QList<ZQPicturePtr> &list, quint64 index, bool thumb)
{
    // An index past the end answers null without asking the delegate.
    if (index >= quint64(list.size()))
        return nullptr;
    if (list[qsizetype(index)])
        return list[qsizetype(index)];
    auto *d = _delegate.get();
    if (!d)
        return nullptr;
    // A null answer isn't stored, so the next lookup of this slot asks again.
    ZQPicturePtr item = thumb ? d->photoBrowserThumbPhotoAtIndex(this, index)
                              : d->photoBrowserPhotoAtIndex(this, index);
    // The delegate may have reloaded the browser meanwhile.
    if (item && index < quint64(list.size()))
        list[qsizetype(index)] = item;
    return item;
}

ZQPicturePtr ZQPictueBrowser::photoAtIndex(quint64 index)
{
    return slotLookup(_photos, index, false);
}

ZQPicturePtr ZQPictueBrowser::thumbPhotoAtIndex(quint64 index)
{
    return slotLookup(_thumbPhotos, index, true);
}

void ZQPictueBrowser::reloadData()
{
    _photoCount = kPhotoCountNotAsked;
    const quint64 n = numberOfPhotos();
    // Done while the old lists still exist, since they are the way to reach the items whose images
    // are to be unloaded.
    releaseAllUnderlyingPhotos(true);
    _photos = QList<ZQPicturePtr>(qsizetype(n));
    _thumbPhotos = QList<ZQPicturePtr>(qsizetype(n));
    // Keeps the current page where possible: index 9 with 4 photos left becomes 3.
    _currentPageIndex = n > 0 ? std::min(_currentPageIndex, n - 1) : 0;
    if (isViewLoaded()) {
        // Pages and caption bars, last first; the paging area's own scroll indicators stay
        // (it shows none, but it keeps them by plain pointer).
        const QList<ui::View *> placed = _pagingScrollView->subviews();
        for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
            if ((*it)->objectName() == QStringLiteral("scrollIndicator"))
                continue;
            (*it)->removeFromSuperview();
            (*it)->deleteLater();
        }
        performLayout();
        view()->setNeedsLayout();
    }
}

void ZQPictueBrowser::performLayout()
{
    _performingLayout = true;
    // Pages removed by reloadData live on until the event loop deletes them. Left in this list
    // they would still count as displayed, and tilePages would make no new ones.
    _visiblePages.clear();
    qDeleteAll(_recycledPages);
    _recycledPages.clear();
    // Comes before tilePages, which picks its pages from the scroll position.
    _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(_currentPageIndex));
    tilePages();
    _performingLayout = false;
}

void ZQPictueBrowser::releaseAllUnderlyingPhotos(bool preserveCurrent)
{
    ZQPicturePtr current;
    // This can ask the delegate for the current item if its slot is empty. Thumbnails are unloaded
    // in either case.
    if (preserveCurrent)
        current = photoAtIndex(_currentPageIndex);
    for (const ZQPicturePtr &photo : std::as_const(_photos))
        if (photo && !(preserveCurrent && photo == current))
            photo->unloadUnderlyingImage();
    for (const ZQPicturePtr &thumb : std::as_const(_thumbPhotos))
        if (thumb)
            thumb->unloadUnderlyingImage();
}

// MARK: paging

void ZQPictueBrowser::setCurrentPhotoIndex(quint64 index)
{
    const quint64 n = numberOfPhotos();
    if (n == 0)
        index = 0;
    else if (index >= n)
        index = n - 1;
    _currentPageIndex = index;
    if (isViewLoaded()) {
        jumpToPageAtIndex(index);
        // Before the view has appeared the jump's scroll callback returns early, so the pages are
        // tiled here.
        if (!_viewIsActive)
            tilePages();
    }
}

void ZQPictueBrowser::jumpToPageAtIndex(quint64 index)
{
    if (index >= numberOfPhotos())
        return;
    const ui::Rect pageFrame = frameForPageAtIndex(index);
    // A page's frame starts kPadding inside its slot, so taking that off gives the slot's start,
    // the offset at which the page is centred.
    _pagingScrollView->setContentOffset(ui::Point(pageFrame.x() - kPadding, 0), false);
}

quint64 ZQPictueBrowser::clampedPageIndex(double position, double width)
{
    const quint64 n = numberOfPhotos();
    // With slots 340 wide, position 700 falls in page 2; if there are only two photos it is cut to
    // 1.
    const double value = std::floor(float(position) / float(width));
    // Written as a negation so that NaN, from a zero position over a zero width, also gives 0, as
    // do positions left of the first page.
    if (!(value > 0))
        return 0;
    if (n > 0 && value > double(n - 1))
        return n - 1;
    return quint64(value);
}

void ZQPictueBrowser::tilePages()
{
    // Adding views and calling the delegate below may lead back here; the flag stops a nested run
    // from changing the lists in use.
    if (_tiling || !_pagingScrollView)
        return;
    const ui::Rect visibleBounds = _pagingScrollView->bounds();
    const double width = visibleBounds.width();
    if (width <= 0)
        return;
    _tiling = true;
    // The scroll view reaches kPadding past the screen on each side and pages are inset by the
    // same amount, hence twice the padding. With padding 10 and width 340, offset 0 gives only
    // page 0, as 319 / 340 is below 1; at offset 21 the right edge reaches 340 and page 1 joins.
    const quint64 first = clampedPageIndex(visibleBounds.left() + kPadding * 2, width);
    const quint64 last = clampedPageIndex(visibleBounds.right() - kPadding * 2 - 1, width);

    QList<QPointer<ZQZoomingScrollView>> kept;
    for (const QPointer<ZQZoomingScrollView> &page : std::as_const(_visiblePages)) {
        if (!page)
            continue;
        if (page->index() >= first && page->index() <= last) {
            kept << page;
            continue;
        }
        _recycledPages << page.data();
        // A caption is made for one photo, so it is discarded instead of being recycled with the
        // page.
        if (ui::View *caption = page->captionView()) {
            caption->removeFromSuperview();
            caption->deleteLater();
        }
        page->prepareForReuse();
        page->removeFromSuperview();
    }
    _visiblePages = kept;
    // The pages recycled first go first, while dequeueRecycledPage takes from the other end.
    while (_recycledPages.size() > kMaxRecycledPages)
        _recycledPages.takeFirst()->deleteLater();

    for (quint64 index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        ZQZoomingScrollView *page = dequeueRecycledPage();
        if (!page) {
            page = new ZQZoomingScrollView();
            page->setPhotoBrowser(this);
            if (auto *d = _delegate.get())
                if (const std::optional<ui::Color> colour = d->resetBackgroundColor())
                    page->resetBackgroundColor(colour);
        }
        // Listed before it is configured, so pageDisplayingPhoto can find it if a load reports
        // back meanwhile.
        _visiblePages << page;
        configurePage(page, index);
        _pagingScrollView->addSubview(page);
        if (ui::View *caption = captionViewForPhotoAtIndex(index)) {
            caption->setFrame(frameForCaptionView(caption, index));
            _pagingScrollView->addSubview(caption);
            page->setCaptionView(caption);
        }
    }
    _tiling = false;
}

bool ZQPictueBrowser::isDisplayingPageForIndex(quint64 index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

ZQZoomingScrollView *ZQPictueBrowser::pageDisplayedAtIndex(quint64 index) const
{
    for (const QPointer<ZQZoomingScrollView> &page : _visiblePages)
        if (page && page->index() == index)
            return page;
    return nullptr;
}

ZQZoomingScrollView *ZQPictueBrowser::pageDisplayingPhoto(const ZQPicturePtr &photo) const
{
    // Load callbacks pass an expired item as null; without this test it would match a page that
    // has no photo.
    if (!photo)
        return nullptr;
    for (const QPointer<ZQZoomingScrollView> &page : _visiblePages)
        if (page && page->photo() == photo)
            return page;
    return nullptr;
}

QList<ZQZoomingScrollView *> ZQPictueBrowser::visiblePages() const
{
    QList<ZQZoomingScrollView *> pages;
    for (const QPointer<ZQZoomingScrollView> &page : _visiblePages)
        if (page)
            pages << page.data();
    return pages;
}

ZQZoomingScrollView *ZQPictueBrowser::dequeueRecycledPage()
{
    return _recycledPages.isEmpty() ? nullptr : _recycledPages.takeLast();
}

void ZQPictueBrowser::configurePage(ZQZoomingScrollView *page, quint64 index)
{
    page->setFrame(frameForPageAtIndex(index));
    page->setPhotoBrowser(this);
    page->setIndex(index);
    const ZQPicturePtr photo = photoAtIndex(index);
    // The delegate is asked for a thumbnail only when the full image isn't there yet.
    if (!photo || !photo->imageExist())
        page->setThumbPhoto(thumbPhotoAtIndex(index));
    page->setPhoto(photo);
    QPointer<ZQPictueBrowser> self(this);
    std::weak_ptr<ZQPicture> madeFor = photo;
    // Pages are reused, so a loaded photo counts only if it is the one this block was made for.
    // The weak pointers keep the block from extending the life of browser or photo.
    page->setImageDidLoadBlock([self, madeFor](ZQZoomingScrollView *, ZQPicturePtr loaded) {
        const ZQPicturePtr expected = madeFor.lock();
        if (self && loaded && loaded == expected)
            self->loadAdjacentPhotosIfNecessary(loaded);
    });
}

ui::View *ZQPictueBrowser::captionViewForPhotoAtIndex(quint64 index)
{
    // No value means the delegate leaves the choice to the browser, while a null pointer means no
    // caption for this photo.
    if (auto *d = _delegate.get())
        if (const std::optional<ZQCaptionView *> bar
            = d->photoBrowserCaptionViewForPhotoAtIndex(this, index))
            return *bar;
    const ZQPicturePtr photo = photoAtIndex(index);
    // A null caption gets no bar; an empty one does.
    if (photo && !photo->caption().isNull())
        return new ZQCaptionView(photo);
    return nullptr;
}

void ZQPictueBrowser::scrollViewDidScroll(ui::ScrollView *)
{
    if (!_viewIsActive || _performingLayout || _rotating)
        return;
    tilePages();
    const ui::Rect visibleBounds = _pagingScrollView->bounds();
    // Measured at the centre, so the index changes halfway: with width 340, offset 171 puts the
    // centre at 341, on page 1.
    const quint64 index = clampedPageIndex(visibleBounds.center().x(), visibleBounds.width());
    const quint64 previous = _currentPageIndex;
    // Set before the call below, because loadAdjacentPhotosIfNecessary compares against it.
    _currentPageIndex = index;
    if (index != previous)
        didStartViewingPageAtIndex(index);
}

void ZQPictueBrowser::didStartViewingPageAtIndex(quint64 index)
{
    const quint64 n = numberOfPhotos();
    if (n == 0)
        return;
    const quint64 held = quint64(_photos.size());
    // Slots from index - 1 to index + 1 stay; at index 5, slots 0 to 3 and 7 onwards are emptied,
    // and the delegate is asked again when the user returns. Writing i + 1 < index avoids an
    // unsigned subtraction.
    if (index > 0) {
        for (quint64 i = 0; i + 1 < index && i < held; ++i) {
            if (ZQPicturePtr &photo = _photos[qsizetype(i)]) {
                photo->unloadUnderlyingImage();
                photo.reset();
            }
        }
    }
    if (index < n - 1) {
        for (quint64 i = index + 2; i < held; ++i) {
            if (ZQPicturePtr &photo = _photos[qsizetype(i)]) {
                photo->unloadUnderlyingImage();
                photo.reset();
            }
        }
    }
    const ZQPicturePtr current = photoAtIndex(index);
    // If the image isn't there yet, the page's load block starts the neighbours later.
    if (current && !current->underlyingImage().isNull())
        loadAdjacentPhotosIfNecessary(current);
    // Layout passes call this method too, so the delegate hears of an index only when it differs
    // from the last one reported.
    if (index != _previousPageIndex) {
        if (auto *d = _delegate.get())
            d->photoBrowserDidDisplayPhotoAtIndex(this, index);
        _previousPageIndex = index;
    }
}

void ZQPictueBrowser::loadAdjacentPhotosIfNecessary(const ZQPicturePtr &photo)
{
    ZQZoomingScrollView *page = pageDisplayingPhoto(photo);
    // This ends the chain of loads: a neighbour that finishes calls back here and goes no further
    // unless it has become the current page.
    if (!page || page->index() != _currentPageIndex)
        return;
    const quint64 n = numberOfPhotos();
    if (_currentPageIndex > 0)
        loadAdjacentPhoto(_currentPageIndex - 1);
    if (n > 0 && _currentPageIndex < n - 1)
        loadAdjacentPhoto(_currentPageIndex + 1);
}

void ZQPictueBrowser::loadAdjacentPhoto(quint64 index)
{
    const ZQPicturePtr photo = photoAtIndex(index);
    if (!photo || !photo->underlyingImage().isNull())
        return;
    // The load may outlast both browser and item, so the callbacks hold neither. They touch a page
    // only if one shows this photo at that moment, as when the user has already scrolled to it.
    QPointer<ZQPictueBrowser> self(this);
    std::weak_ptr<ZQPicture> item = photo;
    photo->loadUnderlyingImageProgress(
        [self, item](double progress) {
            if (!self)
                return;
            if (ZQZoomingScrollView *page = self->pageDisplayingPhoto(item.lock()))
                page->setProgress(progress);
        },
        [self, item](const ui::Image &, const sys::Error &, bool) {
            const ZQPicturePtr loaded = item.lock();
            if (!self || !loaded)
                return;
            ZQZoomingScrollView *page = self->pageDisplayingPhoto(loaded);
            if (!page)
                return;
            // Success is judged by the image the item now holds, not by the callback's arguments.
            if (!loaded->underlyingImage().isNull()) {
                page->displayImage();
                self->loadAdjacentPhotosIfNecessary(loaded);
            } else {
                page->displayImageFailure();
            }
        });
}

void ZQPictueBrowser::layoutVisiblePages()
{
    if (!_pagingScrollView)
        return;
    _performingLayout = true;
    // Resizing the content and the calls below can disturb the index, so it is restored at the
    // end.
    const quint64 remembered = _currentPageIndex;
    _pagingScrollView->setContentSize(contentSizeForPagingScrollView());
    const ui::Rect viewBounds = view()->bounds();
    for (const QPointer<ZQZoomingScrollView> &page : std::as_const(_visiblePages)) {
        if (!page)
            continue;
        page->setFrame(frameForPageAtIndex(page->index()));
        if (ui::View *caption = page->captionView())
            caption->setFrame(frameForCaptionView(caption, page->index()));
        if (viewBounds != _previousLayoutBounds) {
            page->adjustMaxMinZoomScalesForCurrentBounds();
            _previousLayoutBounds = viewBounds;
        }
    }
    _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(remembered));
    didStartViewingPageAtIndex(_currentPageIndex);
    _currentPageIndex = remembered;
    _performingLayout = false;
}

// MARK: geometry

ui::Rect ZQPictueBrowser::frameForPagingScrollView()
{
    // Widened by kPadding on both sides, which leaves a gap between pages while each still fills
    // the screen: a 320-point view with padding 10 gives slots of 340.
    const ui::Rect b = view()->bounds();
    return zqBrowserIntegral(
        ui::Rect(b.x() - kPadding, b.y(), b.width() + 2 * kPadding, b.height()));
}

ui::Size ZQPictueBrowser::contentSizeForPagingScrollView()
{
    const ui::Rect b = _pagingScrollView->bounds();
    return ui::Size(b.width() * double(numberOfPhotos()), b.height());
}

ui::Rect ZQPictueBrowser::frameForPageAtIndex(quint64 index) const
{
    const ui::Rect b = _pagingScrollView->bounds();
    // With slots of 340 and padding 10, page 2 starts at 690 and is 320 wide.
    return zqBrowserIntegral(ui::Rect(
        b.width() * double(index) + kPadding, b.y(), b.width() - 2 * kPadding, b.height()));
}

ui::Point ZQPictueBrowser::contentOffsetForPageAtIndex(quint64 index) const
{
    return ui::Point(_pagingScrollView->bounds().width() * double(index), 0);
}

ui::Rect ZQPictueBrowser::frameForCaptionView(ui::View *captionView, quint64 index) const
{
    const ui::Rect pageFrame = frameForPageAtIndex(index);
    // The bar is measured at the page's width and set against its bottom edge: 60 high on a page
    // of 568, it starts at 508. It shares the page's coordinates because both are subviews of the
    // paging view.
    const double height = captionView->sizeThatFits(ui::Size(pageFrame.width(), 0)).height();
    return zqBrowserIntegral(
        ui::Rect(pageFrame.x(), pageFrame.height() - height, pageFrame.width(), height));
}
