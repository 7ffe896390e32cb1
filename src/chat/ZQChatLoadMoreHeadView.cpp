/*
 * Shows a spinner above a scroll view when the user pulls past the top, and asks the delegate for
 * more content. Scrolling above offset zero moves the state from normal to pulled and reserves
 * inset for the spinner; the end of deceleration then starts loading after a short delay. The
 * owner must forward both scroll events and report when loading has finished, since only that
 * report returns the state to normal and allows another pull.
 */
#include "chat/ZQChatLoadMoreHeadView.h"

#include "sys/Dispatch.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ScrollView.h"

#include <algorithm>

ZQChatLoadMoreHeadView::ZQChatLoadMoreHeadView(const ui::Rect &frame, View *superview)
    : View(frame, superview)
{
    _indicator = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::Gray, this);
    _indicator->setHidesWhenStopped(true);
    _indicator->setFrame(ui::Rect(0, 0, kIndicatorSide, kIndicatorSide));
    setState(kStateNormal);
}

void ZQChatLoadMoreHeadView::setState(int state)
{
    _state = state;
    if (state == kStateLoading || state == kStatePulled) {
        _indicator->startAnimating();
        setHidden(false);
    } else {
        _indicator->stopAnimating();
        setHidden(true);
    }
}

void ZQChatLoadMoreHeadView::layoutSubviews()
{
    View::layoutSubviews();
    _indicator->setCenter(ui::Point(bounds().width() / 2, bounds().height() / 2));
}

void ZQChatLoadMoreHeadView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (_state != kStateNormal || !_canLoadMore || !scrollView
        || scrollView->contentOffset().y() >= 0)
        return;
    setState(kStatePulled);
    setTopInsetShare(scrollView, frame().height());
    ui::Rect rect = frame();
    // Places the view just above the content, in the space the added inset opens.
    rect.moveTop(-rect.height());
    setFrame(rect);
}

void ZQChatLoadMoreHeadView::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (_state != kStatePulled || !scrollView || scrollView->isTracking() || !_delegate)
        return;
    // The block holds the view, not the screen: the screen is asked again when it runs.
    sys::dispatchAfter(kRefreshDelay, this, [this] {
        setState(kStateLoading);
        if (ZQChatLoadMoreHeadViewDelegate *delegate = _delegate.get())
            delegate->zqChatLoadMoreHeadViewDidTriggerRefresh(this);
    });
}

void ZQChatLoadMoreHeadView::zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(
    ui::ScrollView *scrollView)
{
    if (scrollView) {
        // Content that fits within the frame turns further loading off and gives the reserved
        // inset back.
        if (_canLoadMore && scrollView->contentSize().height() <= scrollView->frame().height())
            _canLoadMore = false;
        setTopInsetShare(scrollView, _canLoadMore ? frame().height() : 0);
    }
    sys::dispatchAfter(0, this, [this] { setState(kStateNormal); });
}

void ZQChatLoadMoreHeadView::setTopInsetShare(ui::ScrollView *scrollView, double share)
{
    ui::EdgeInsets inset = scrollView->contentInset();
    // Takes out this view's previous share before adding the new one, so insets set by others
    // survive and repeated calls do not pile up. With a top inset of 64 and a height of 40,
    // pulling gives 104, and a share of 0 later restores 64.
    inset.top = std::max(0.0, inset.top - _topInsetShare) + share;
    _topInsetShare = share;
    scrollView->setContentInset(inset);
}
