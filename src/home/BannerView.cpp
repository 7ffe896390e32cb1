/*
 * Runs an endless strip of banner pages by placing a copy at each end and jumping, without
 * animation, from a copy to the real page it repeats. setData builds the strip and reloadData lays
 * out the pages and starts the advance timer. Each scroll works out the current page from the
 * offset, which drives the dots, the title and the next tick. The jump is made only once a
 * movement has come to rest. Page indexes count positions in the strip with its copies, so the
 * dots use one less.
 */
#include "home/BannerView.h"

#include "framework/UIColorQMConstant.h"
#include "home/BannerViewModelProtocol.h"
#include "sys/Clock.h"
#include "sys/Timer.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"

#include <cmath>

namespace {

// Far enough ahead that a paused carousel never ticks while the home tab is hidden.
constexpr double kPausedSeconds = 1e8;
constexpr double kPageControlWidth = 120;
constexpr double kPageControlHeight = 30;

}  // namespace

BannerView::BannerView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    _backgroundImage = new ui::ImageView(ui::Image(), this);
    _backgroundImage->setFrame(bounds());
    _backgroundImage->setContentMode(ui::View::ContentMode::AspectFill);
    _backgroundImage->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _backgroundImage->setBackgroundColor(ui::Color::clear());

    _scrollView = new ui::ScrollView(bounds(), this);
    _scrollView->setPagingEnabled(true);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setScrollsToTop(false);
    _scrollView->setBackgroundColor(ui::Color::clear());
    _scrollView->setDelegate(this);

    _titleView = new ui::View(ui::Rect(0, height() - kTitleHeight, width(), kTitleHeight), this);
    _titleView->setBackgroundColor(ui::Color::whiteColor());
    _titleView->setHidden(true);
    _titleLabel = new ui::Label(ui::Rect(10, 7, width() - 10, 16), _titleView);
    _titleLabel->setFont(ui::Font::system(13));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _lineLabel = new ui::View(ui::Rect(0, 29.5, width(), 0.5), _titleView);
    _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_300());

    _pageControl = new ui::PageControl(
        ui::Rect(width() - 130, height() - 32, kPageControlWidth, kPageControlHeight), this);
    _pageControl->setHidesForSinglePage(true);
    _pageControl->setCurrentPageIndicatorTintColor(UIColorQMConstant::zq_orange());
    _pageControl->setPageIndicatorTintColor(ui::Color::white(1, 0.3));
    // The dots let touches through to the page beneath them.
    _pageControl->setUserInteractionEnabled(false);
    setHidden(true);
}

BannerView::~BannerView()
{
    // Both timer callbacks use this view, so neither may fire after it is gone.
    stopTimer();
    if (_restartTimer)
        _restartTimer->invalidate();
}

void BannerView::setData(const BannerItemList &data)
{
    // Items are compared as pointers, so new objects with equal contents count as a change. An
    // empty list always passes, to stop the timer and hide the view.
    if (!_data.isEmpty() && data == _data)
        return;
    _data = data;
    _dataArray = data;
    // Banners A, B, C become C, A, B, C, A, with the real pages at 1 to 3. A single banner gets no
    // copies and can't be scrolled.
    if (data.size() > 1) {
        _dataArray.append(data.first());
        _dataArray.prepend(data.last());
    }
    if (!data.isEmpty()) {
        reloadData();
        setHidden(false);
    } else {
        stopTimer();
        setHidden(true);
    }
}

void BannerView::setIsNeedTitle(bool on)
{
    _isNeedTitle = on;
    if (!_data.isEmpty())
        reloadData();
}

void BannerView::reloadData()
{
    stopTimer();
    _currentPageIndex = _data.size() > 1 ? 1 : 0;
    const double w = width();
    const double h = height();
    const int pages = int(_dataArray.size());
    const double pageHeight = _isNeedTitle ? h - kTitleHeight : h;
    _scrollView->setFrame(ui::Rect(0, 0, w, pageHeight));
    _scrollView->setContentSize(ui::Size(w * pages, pageHeight));
    // With copies present the strip starts one page in, at the first real banner.
    _scrollView->setContentOffset(ui::Point(pages >= 2 ? w : 0, 0), false);
    _scrollView->setScrollEnabled(pages > 1);
    _pageControl->setNumberOfPages(int(_data.size()));
    _pageControl->setCurrentPage(0);
    _titleView->setHidden(!_isNeedTitle);
    _titleView->setFrame(ui::Rect(0, pageHeight, w, kTitleHeight));
    _pageControl->setFrame(ui::Rect(w - 130, _isNeedTitle ? h - 32 - kTitleHeight : h - 32,
        kPageControlWidth, kPageControlHeight));

    for (ui::View *page : _scrollView->subviews()) {
        if (qobject_cast<BannerCellView *>(page)) {
            page->removeFromSuperview();
            // The deletion waits for the event loop, so a page whose own tap leads to this reload
            // is not destroyed while its handler is still running.
            page->deleteLater();
        }
    }
    for (int i = 0; i < pages; ++i) {
        auto *page
            = new BannerCellView(ui::Rect(i * w, 0, w, pageHeight), _dataArray.at(i), _scrollView);
        page->setDelegate(this);
    }
    updateTitle();
    if (pages > 1)
        initTimer();
}

void BannerView::initTimer()
{
    stopTimer();
    _timer = sys::Timer::scheduled(kTimeInterval, true, this, [this] { tick(); });
}

void BannerView::stopTimer()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

void BannerView::pause()
{
    // The timer is kept and only its fire date moves, which lets awake resume it; without a timer
    // both do nothing.
    if (_timer)
        _timer->setFireDate(sys::Clock::now() + kPausedSeconds);
}

void BannerView::awake()
{
    if (_timer)
        _timer->setFireDate(sys::Clock::now() + kTimeInterval);
}

void BannerView::tick()
{
    const int pages = int(_dataArray.size());
    // Advances from real pages only. In a strip of five, page 3 moves on to the copy at 4, and the
    // end of that animation jumps back to page 1.
    if (_currentPageIndex >= 1 && _currentPageIndex < pages - 1) {
        _scrollView->setContentOffset(
            ui::Point((_currentPageIndex + 1) * _scrollView->frame().width(), 0), true);
    }
}

void BannerView::bannerCellViewTapAction(const std::shared_ptr<BannerViewModelProtocol> &model)
{
    if (_delegate)
        _delegate->bannerView(this, model);
}

void BannerView::scrollViewDidScroll(ui::ScrollView *)
{
    if (_data.size() <= 1)
        return;
    const double w = _scrollView->frame().width();
    if (w <= 0)
        return;
    // Rounds to the nearest page, changing over at the halfway point. With a width of 320, offset
    // 470 gives floor(0.97) + 1 = 1, and offset 480 gives floor(1) + 1 = 2.
    _currentPageIndex = int(std::floor((_scrollView->contentOffset().x() - w / 2) / w)) + 1;
    _pageControl->setCurrentPage(_currentPageIndex - 1);
    updateTitle();
}

void BannerView::scrollViewWillBeginDragging(ui::ScrollView *)
{
    stopTimer();
    // A restart still pending from an earlier drag is dropped too, or the strip could begin to
    // advance under the finger.
    if (_restartTimer)
        _restartTimer->invalidate();
    _restartTimer.reset();
}

void BannerView::scrollViewDidEndDragging(ui::ScrollView *, bool decelerate)
{
    if (_restartTimer)
        _restartTimer->invalidate();
    // The one-shot timer only starts the advance, whose first tick comes 4 seconds later, so the
    // strip rests about 7 seconds after the finger lifts.
    _restartTimer = sys::Timer::scheduled(kRestartAfterDrag, false, this, [this] {
        _restartTimer.reset();
        if (_dataArray.size() > 1)
            initTimer();
    });
    // A drag that ends without gliding gets no end of deceleration, so the jump is made here.
    if (!decelerate)
        jumpAtCopies();
}

void BannerView::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    jumpAtCopies();
}

void BannerView::scrollViewDidEndScrollingAnimation(ui::ScrollView *)
{
    jumpAtCopies();
}

void BannerView::jumpAtCopies()
{
    const int pages = int(_dataArray.size());
    if (pages < 2)
        return;
    const double w = width();
    // With five pages of width 320, the leading copy at 0 jumps to offset 3 * 320 = 960, and the
    // trailing copy at 4 jumps to 320. Both ends show the same banner, so the move isn't seen.
    if (_currentPageIndex == 0)
        _scrollView->setContentOffset(ui::Point((pages - 2) * w, 0), false);
    else if (_currentPageIndex == pages - 1)
        _scrollView->setContentOffset(ui::Point(w, 0), false);
}

void BannerView::updateTitle()
{
    if (!_isNeedTitle || _dataArray.isEmpty())
        return;
    // The strip's own index also works on the copies, as they carry the same item; a null item
    // gives an empty title.
    const int index = qBound(0, _currentPageIndex, int(_dataArray.size()) - 1);
    _titleLabel->setText(_dataArray.at(index) ? _dataArray.at(index)->name() : QString());
}

void BannerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect frame = _pageControl->frame();
    // Only the horizontal place is set here, 13 from the right edge: a width of 375 gives 375 - 13
    // - 120 = 242. The height set by reloadData stays.
    _pageControl->setFrame(
        ui::Rect(width() - 13 - frame.width(), frame.y(), frame.width(), frame.height()));
}
