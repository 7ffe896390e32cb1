/*
 * Splits the row's frame once, at construction, into a fixed grade column, a bar that takes the
 * width left over and a fixed count column. Later updates change only the two texts and the fill,
 * so the geometry does not follow a new frame.
 */
#include "institution/StarRateIProgressView.h"

#include "framework/UIColorQMConstant.h"
#include "institution/CustomProgressView.h"
#include "ui/Font.h"
#include "ui/Label.h"

StarRateIProgressView::StarRateIProgressView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    using namespace UIColorQMConstant;
    setBackgroundColor(ui::Color::whiteColor());
    const double w = frame.width();
    // Centres the 14-point labels: a row 30 high gives y = 8, so they span 8 to 22.
    const double y = frame.height() / 2 - 7;
    _deLabel = new ui::Label(ui::Rect(0, y, 30, 14), this);
    _deLabel->setFont(ui::Font::system(11));
    _deLabel->setTextColor(zq_gray_600());
    _countLabel = new ui::Label(ui::Rect(w - 45, y, 40, 14), this);
    _countLabel->setFont(ui::Font::system(11));
    _countLabel->setTextAlignment(ui::TextAlignment::Left);
    _countLabel->setTextColor(zq_gray_400());
    // Five points after the grade text, centred on it, leaving the count its 45 points.
    const double barX = _deLabel->frame().right() + 5;
    // For a row 200 wide the bar starts at 35 and is 200 - 85 = 115 wide, ending at 150, 5 points
    // before the count at 155.
    _progress = new CustomProgressView(
        ui::Rect(barX, _deLabel->frame().center().y() - 5, w - 35 - 5 - 45, 10), this);
    _progress->setProgressTintColor(zq_orange_600());
    _progress->setTrackTintColor(zq_gray_200());
    // Half the bar's height of 10, which makes its ends round; clipping keeps the fill inside
    // them.
    _progress->setCornerRadius(5);
    _progress->setClipsToBounds(true);
    _progress->setProgress(0);
}

void StarRateIProgressView::setStarText(const QString &text, double rate, const QString &count)
{
    _deLabel->setText(text);
    _progress->setProgress(rate);
    _countLabel->setText(count);
}
