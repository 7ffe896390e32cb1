/*
 * Builds a bar of tab buttons above a horizontally paged scroll view, with buttons, pages and
 * items matched by index. The scroll position drives the selection: a tap merely scrolls, and
 * scrollViewDidScroll then works out the tab, marks its button, moves the indicator and tells the
 * delegate. Construction leaves the frames empty, and layoutSubviews sets them from the view's
 * size whenever it runs.
 */
#include "pay/screens/ZQPTabPageScrollView.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

ZQPTabPageScrollView::ZQPTabPageScrollView(const QList<ZQPTabPageScrollViewPageItem> &pageItems,
    const std::optional<ZQPTabPageScrollViewParameter> &parameter,
    ZQPTabPageScrollViewDelegate *delegate, ui::View *superview)
    : ui::View(ui::Rect(), superview),
      _pageItems(pageItems),
      _parameter(parameter.value_or(ZQPTabPageScrollViewParameter()))
{
    // The first button is selected below and widths are divided by the number of tabs, so an empty
    // list cannot work. The assertion is checked in debug builds only.
    Q_ASSERT(!_pageItems.isEmpty());
    // Set before the loop, because the delegate decorates each button as it is made.
    _delegate = delegate;
    const ZQPTabPageScrollViewParameter &p = _parameter;
    _tabBar = new ui::View(ui::Rect(), this);
    for (int i = 0; i < _pageItems.size(); ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _tabBar);
        button->setTitle(_pageItems.at(i).tabName(), ui::Control::kNormal);
        button->setTitleColor(
            p.titleColor().value_or(ZQPTabPageScrollViewParameter::kDefaultTitleColor),
            ui::Control::kNormal);
        button->setTitleColor(
            p.selectTitleColor().value_or(ZQPTabPageScrollViewParameter::kDefaultSelectTitleColor),
            ui::Control::kSelected);
        button->titleLabel()->setFont(p.titleFont().value_or(
            ui::Font::system(ZQPTabPageScrollViewParameter::kDefaultTitleFontSize)));
        // At this point the button has its title, colours and font but no tag, and it is not yet
        // in tabButtons().
        if (_delegate)
            _delegate->ZQPTabPageScrollViewDecorateTabButton(this, button);
        button->addTarget(
            this, [this, button](ui::Control *) { tabButtonTouchup(button); },
            ui::Control::kTouchUpInside);
        // Set after the decoration, so a tag given by the delegate is overwritten.
        // tabButtonTouchup needs the page's index here.
        button->setTag(i);
        _tabButtons << button;
    }
    _separatorView = new ui::View(ui::Rect(), _tabBar);
    _separatorView->setBackgroundColor(p.separatorColor());
    _tabButtons.first()->setSelected(true);
    _indicatorView = new ui::View(ui::Rect(), _tabBar);
    _indicatorView->setBackgroundColor(p.indicatorColor());

    _contentView = new ui::ScrollView(ui::Rect(), this);
    _contentView->setPagingEnabled(true);
    _contentView->setShowsHorizontalScrollIndicator(false);
    _contentView->setShowsVerticalScrollIndicator(false);
    _contentView->setDelegate(this);
    for (const ZQPTabPageScrollViewPageItem &item : std::as_const(_pageItems)) {
        auto *page = new ui::View(ui::Rect(), _contentView);
        // An item without a view still gets an empty page, which keeps the page indexes level with
        // the tabs.
        if (ui::View *tab = item.tabView())
            page->addSubview(tab);
        _pages << page;
    }
}

void ZQPTabPageScrollView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ZQPTabPageScrollViewParameter &p = _parameter;
    const double w = width();
    const double tabHeight = double(p.tabHeight());
    _tabBar->setFrame(ui::Rect(0, 0, w, tabHeight));
    const double buttonWidth = w / _tabButtons.size();
    // The indicator and the separator take their height from the buttons: with the defaults, 40 −
    // (2 + 1) = 37. On a view 375 wide, three tabs are 125 wide each.
    const double buttonHeight = tabHeight - double(p.indicatorHeight() + p.separatorHeight());
    for (int i = 0; i < _tabButtons.size(); ++i)
        _tabButtons.at(i)->setFrame(ui::Rect(i * buttonWidth, 0, buttonWidth, buttonHeight));
    const double separator = double(p.separatorHeight());
    _separatorView->setFrame(ui::Rect(0, tabHeight - separator, w, separator));
    // Has to come after the buttons and the separator are placed, since it reads both frames.
    placeIndicator();

    // One page per tab side by side, each exactly as high as the area: it never scrolls
    // vertically.
    const ui::Size page(w, std::max(height() - tabHeight, 0.0));
    _contentView->setFrame(ui::Rect(ui::Point(0, tabHeight), page));
    _contentView->setContentSize(ui::Size(page.width() * _pages.size(), page.height()));
    for (int i = 0; i < _pages.size(); ++i) {
        _pages.at(i)->setFrame(ui::Rect(ui::Point(i * page.width(), 0), page));
        // Asked for again at each layout, because the item holds a guarded pointer that turns null
        // when the view is destroyed.
        if (ui::View *tab = _pageItems.at(i).tabView())
            tab->setFrame(ui::Rect(ui::Point(0, 0), page));
    }
}

void ZQPTabPageScrollView::placeIndicator()
{
    const ZQPTabPageScrollViewParameter &p = _parameter;
    // On a 375-point screen with three tabs and the default factor, 375 / 3 × 2/3 gives about 83.3
    // points. Centred under a first button 125 wide, the indicator starts at 62.5 − 41.7, about
    // 20.8.
    const double w = ui::Screen::bounds().width() / _tabButtons.size() * p.indicatorWidthFactor();
    const double h = double(p.indicatorHeight());
    const ui::Rect under = _tabButtons.at(_tabIndex)->frame();
    const double bottom = _separatorView->frame().y();
    _indicatorView->setFrame(ui::Rect(under.center().x() - w / 2, bottom - h, w, h));
}

// Leaves _tabIndex and the buttons alone: they follow in scrollViewDidScroll as the content moves.
void ZQPTabPageScrollView::tabButtonTouchup(ui::Button *button)
{
    _contentView->setContentOffset(
        ui::Point(button->tag() * ui::Screen::bounds().width(), 0), true);
}

void ZQPTabPageScrollView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    const double w = scrollView->frame().width();
    // Before the first layout the width is zero, and the division below needs a positive one.
    if (w <= 0)
        return;
    // A page more than half in view is the selected one; bouncing past either end keeps the
    // end's tab rather than pointing past the buttons.
    const double x = scrollView->contentOffset().x();
    const int last = int(_tabButtons.size()) - 1;
    // With pages 375 wide, an offset of 180 gives floor(0.98) = 0 and 190 gives floor(1.007) = 1.
    // A bounce to −200 gives −1, which the clamp turns into 0.
    _tabIndex = std::clamp(int(std::floor((x + w / 2) / w)), 0, last);
    // Clearing all buttons first leaves exactly one selected, whichever was selected before.
    for (ui::Button *button : std::as_const(_tabButtons))
        button->setSelected(false);
    _tabButtons.at(_tabIndex)->setSelected(true);
    // placeIndicator reads _tabIndex, so the index has to be updated before this.
    ui::animate(this, 0.3, [this] { placeIndicator(); });
    if (_delegate)
        _delegate->ZQPTabPageScrollViewDidPageItemSelected(
            this, _pageItems.at(_tabIndex), _tabIndex);
}
