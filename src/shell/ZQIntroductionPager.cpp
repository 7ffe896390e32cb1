/*
 * Pages through full-size panels laid side by side in a scroll view, above a blurred background.
 * buildIntroductionWithPanels replaces the panels, lays them out and announces the first; after
 * that, scrolling is turned into a page index, and panelShown passes each change to the page
 * control and the delegate. _currentIndex is the shared state that keeps one page from being
 * announced repeatedly. finish fades the pager and reports afterwards, leaving its removal to
 * others.
 */
#include "shell/ZQIntroductionPager.h"

#include "framework/UIImageZQUIImage.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/DrawingContext.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kIntroductionPagerHeaderHeight = 64;
// Room for the text strip: layoutSubviews places the title, separator and description at offsets
// from its top, the last one ending at 56 + 60 = 116.
constexpr double kIntroductionPagerTextsHeight = 140;
constexpr double kIntroductionPagerFadeSeconds = 0.3;
constexpr double kIntroductionPagerBlurRadius = 24;

}  // namespace

ZQIntroductionPanel::ZQIntroductionPanel(
    const ui::Rect &frame, const ui::Image &image, const QString &title, const QString &description)
    : ui::View(frame)
{
    _imageView = new ui::ImageView(image, this);
    _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    _headerView = new ui::View(ui::Rect(), this);
    _titleLabel = new ui::Label(ui::Rect(), this);
    _titleLabel->setText(title);
    _titleLabel->setFont(ui::Font::bold(22));
    _titleLabel->setTextColor(ui::Color::whiteColor());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _separatorView = new ui::View(ui::Rect(), this);
    _separatorView->setBackgroundColor(ui::Color::white(1, 0.6));
    _descriptionLabel = new ui::Label(ui::Rect(), this);
    _descriptionLabel->setText(description);
    _descriptionLabel->setFont(ui::Font::system(15));
    _descriptionLabel->setTextColor(ui::Color::whiteColor());
    _descriptionLabel->setTextAlignment(ui::TextAlignment::Center);
    // Zero lifts the line limit, so the description can wrap within its 60-point frame.
    _descriptionLabel->setNumberOfLines(0);
}

void ZQIntroductionPanel::setTitleHidden(bool hidden)
{
    _titleLabel->setHidden(hidden);
    setNeedsLayout();
}

void ZQIntroductionPanel::setDescriptionHidden(bool hidden)
{
    _descriptionLabel->setHidden(hidden);
    setNeedsLayout();
}

void ZQIntroductionPanel::setHeaderHidden(bool hidden)
{
    _headerView->setHidden(hidden);
    setNeedsLayout();
}

void ZQIntroductionPanel::setSeparatorHidden(bool hidden)
{
    _separatorView->setHidden(hidden);
    setNeedsLayout();
}

// Hiding one text does not shrink the strip; it is given up only when title, separator and
// description are all hidden. At height 667 with header and texts visible, the picture runs from
// 64 to 527; with all of them hidden it fills the 667. The clamp to 0 matters for panels lower
// than 64 + 140.
void ZQIntroductionPanel::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The picture takes whatever the visible texts and header leave free.
    const double top = _headerView->isHidden() ? 0 : kIntroductionPagerHeaderHeight;
    const bool texts
        = !_titleLabel->isHidden() || !_descriptionLabel->isHidden() || !_separatorView->isHidden();
    const double bottom = texts ? h - kIntroductionPagerTextsHeight : h;
    _headerView->setFrame(ui::Rect(0, 0, w, kIntroductionPagerHeaderHeight));
    _imageView->setFrame(ui::Rect(0, top, w, std::max(0.0, bottom - top)));
    _titleLabel->setFrame(ui::Rect(20, bottom + 10, w - 40, 30));
    _separatorView->setFrame(ui::Rect(40, bottom + 48, w - 80, 1));
    _descriptionLabel->setFrame(ui::Rect(20, bottom + 56, w - 40, 60));
}

// Subviews are added back to front: background, panels, page control, skip button. Keep that
// order, or the scroll view would cover the controls.
ZQIntroductionPager::ZQIntroductionPager(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _backgroundView = new ui::ImageView(ui::Image(), this);
    _backgroundView->setContentMode(ui::View::ContentMode::AspectFill);
    _backgroundView->setClipsToBounds(true);
    _scrollView = new ui::ScrollView(bounds(), this);
    _scrollView->setPagingEnabled(true);
    _scrollView->setBounces(false);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setDelegate(this);
    _pageControl = new ui::PageControl(ui::Rect(), this);
    _pageControl->setPageIndicatorTintColor(ui::Color::white(0.85));
    _pageControl->setCurrentPageIndicatorTintColor(ui::Color::white(0.45));
    _skipButton = new ui::Button(ui::Button::Type::Custom, this);
    _skipButton->titleLabel()->setFont(ui::Font::system(15));
    _skipButton->setTitleColor(ui::Color::white(0.3));
    _skipButton->setObjectName(QStringLiteral("introductionSkipButton"));
    _skipButton->addTarget(
        this,
        [this](ui::Control *) { finish(ZQIntroductionPagerDelegate::FinishType::SkipButton); },
        ui::Control::kTouchUpInside);
}

// Deletes the panels of the previous build first, so the new list must not contain any of them. A
// null background leaves the plain white of the pager.
void ZQIntroductionPager::buildIntroductionWithPanels(
    const QList<ZQIntroductionPanel *> &panels, const ui::Image &background)
{
    for (const auto &old : std::as_const(_panels))
        delete old.data();
    _panels.clear();
    // Flattened onto the pager's white first: blurring transparent edges would leave dark fringes.
    ui::Image blurred;
    if (!background.isNull()) {
        ui::DrawingContext flat(background.size(), true, background.scale());
        flat.setFillColor(ui::Color::whiteColor());
        flat.fill(ui::Rect(ui::Point(0, 0), background.size()));
        flat.drawImage(background, ui::Rect(ui::Point(0, 0), background.size()));
        blurred = UIImageZQUIImage::blur(flat.image(), kIntroductionPagerBlurRadius);
    }
    _backgroundView->setImage(blurred);
    for (ZQIntroductionPanel *panel : panels) {
        _scrollView->addSubview(panel);
        _panels << panel;
    }
    _pageControl->setNumberOfPages(int(_panels.size()));
    _currentIndex = 0;
    _pageControl->setCurrentPage(0);
    setNeedsLayout();
    // Called directly so that panel frames and content size are in place before the offset is
    // reset.
    layoutSubviews();
    _scrollView->setContentOffset(ui::Point(0, 0));
    // Announced by hand: _currentIndex is already 0, so scrollViewDidScroll would see no change
    // and stay silent.
    if (!_panels.isEmpty())
        panelShown(0);
}

// Leaves out panels deleted elsewhere, so positions in this list can differ from
// currentPanelIndex, which counts their slots too.
QList<ZQIntroductionPanel *> ZQIntroductionPager::panels() const
{
    QList<ZQIntroductionPanel *> list;
    for (const auto &panel : _panels) {
        if (panel)
            list << panel.data();
    }
    return list;
}

void ZQIntroductionPager::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    _backgroundView->setFrame(b);
    _scrollView->setFrame(b);
    int i = 0;
    for (const auto &panel : std::as_const(_panels)) {
        if (panel)
            panel->setFrame(ui::Rect(i * b.width(), 0, b.width(), b.height()));
        // Counts deleted panels as well, so the remaining ones keep the page that matches their
        // index in _panels.
        ++i;
    }
    _scrollView->setContentSize(ui::Size(std::max(1, i) * b.width(), b.height()));
    const ui::Size dots = _pageControl->sizeThatFits(b.size());
    _pageControl->setFrame(
        ui::Rect((b.width() - dots.width()) / 2, b.height() - 40, dots.width(), 20));
    _skipButton->setFrame(ui::Rect(b.width() - 70, 26, 60, 32));
}

// Rounds to the nearest page, so the index changes halfway through a swipe: at width 375, offset
// 187 gives page 0 and 188 gives page 1. The early return prevents a division by zero and a clamp
// with an upper bound of -1.
void ZQIntroductionPager::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    const double width = scrollView->bounds().width();
    if (width <= 0 || _panels.isEmpty())
        return;
    const int index = std::clamp(
        int(std::lround(scrollView->contentOffset().x() / width)), 0, int(_panels.size()) - 1);
    if (index != _currentIndex)
        panelShown(index);
}

// Checks once more where the scroll came to rest; without a page change this does nothing.
void ZQIntroductionPager::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    scrollViewDidScroll(scrollView);
}

void ZQIntroductionPager::panelShown(int index)
{
    // Stored before the delegate is called, so currentPanelIndex already gives the new page there.
    // The panel passed on is null if it has been deleted.
    _currentIndex = index;
    _pageControl->setCurrentPage(index);
    if (auto *d = _delegate.get())
        d->introductionDidChangeToPanelWithIndex(this, _panels.value(index).data(), index);
}

void ZQIntroductionPager::finish(ZQIntroductionPagerDelegate::FinishType type)
{
    // A second tap during the fade is ignored, so one fade yields one report.
    if (_finishing)
        return;
    _finishing = true;
    ui::animate(
        this, kIntroductionPagerFadeSeconds, [this] { setAlpha(0); },
        [this, type](bool) {
            // Reset before the delegate call, which comes last: the delegate may delete the pager,
            // and no member is touched afterwards.
            _finishing = false;
            if (auto *d = _delegate.get())
                d->introductionDidFinishWithType(this, type);
        });
}
