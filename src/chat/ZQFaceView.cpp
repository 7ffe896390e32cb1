/*
 * Puts the emoticon grid and a page indicator together, listens to the grid both as scroll view
 * and as emoticon source, and moves the indicator or hands the chosen emoticon on.
 */
#include "chat/ZQFaceView.h"

#include "ui/Color.h"
#include "ui/PageControl.h"

#include <cmath>

ZQFaceView::ZQFaceView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    // The grid is inset by 5 on each side, so its pages are 10 narrower than this view.
    const ui::Rect grid = ui::Rect(0, 0, frame.width(), frame.height()).adjusted(5, 5, -5, -5);
    _facialView = new ZQFacialView(grid, this);
    _facialView->setDelegate(this);
    _facialView->setFacialDelegate(this, this);
    _facialView->loadFacialView(1, ui::Size(30, 30));

    auto *pages = new ui::PageControl(
        ui::Rect((frame.width() - 20) / 2, frame.height() - 5 - 10, 20, 10), this);
    pages->setNumberOfPages(kPages);
    pages->setCurrentPage(0);
    pages->setCurrentPageIndicatorTintColor(ui::Color(1, 0.6, 0));
    pages->setPageIndicatorTintColor(ui::Color(0.8, 0.8, 0.8));
    _pageCon = pages;
}

void ZQFaceView::setDelegate(ZQFaceDelegate *delegate, QObject *context)
{
    _delegate = delegate;
    _delegateContext = context;
}

void ZQFaceView::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    // At offset 320 with a width of 320 this gives page 1. A width of 0 is skipped to avoid
    // dividing by it.
    const double width = scrollView->frame().width();
    if (_pageCon && width > 0)
        _pageCon->setCurrentPage(int(std::floor(scrollView->contentOffset().x() / width)));
}

void ZQFaceView::selectThenSendImage(const ui::Image &image, const QString &emoji)
{
    // Once the context object is destroyed its QPointer is null, and the raw delegate is no longer
    // touched.
    if (_delegate && _delegateContext)
        _delegate->selectThenSendImage(image, emoji);
}
