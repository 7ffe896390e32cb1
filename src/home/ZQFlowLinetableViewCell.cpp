/*
 * Builds a table row with a date on the left, a figure on the right and a thin line at the foot.
 * The views are made once in the constructor; setDataString() replaces both texts, and
 * layoutSubviews() derives the frames from the content width.
 */
#include "home/ZQFlowLinetableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQFlowLinetableViewCell::ZQFlowLinetableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
    _dateLabel = new ui::Label(ui::Rect(), contentView());
    _dateLabel->setFont(ui::Font::system(15));
    _dateLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _dateLabel->setBackgroundColor(ui::Color::whiteColor());
    _valueLabel = new ui::Label(ui::Rect(), contentView());
    _valueLabel->setFont(ui::Font::system(18));
    _valueLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _valueLabel->setBackgroundColor(ui::Color::whiteColor());
    _valueLabel->setTextAlignment(ui::TextAlignment::Right);
    _line = new ui::View(ui::Rect(), contentView());
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_100());
}

void ZQFlowLinetableViewCell::setDataString(const QString &date, const QString &value)
{
    _dataString = date;
    _valueString = value;
    _dateLabel->setText(date);
    _valueLabel->setText(value);
    setNeedsLayout();
}

void ZQFlowLinetableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double half = bounds.width() / 2;
    // At a width of 375 the date spans 30 to 187.5 and the figure 187.5 to 345, so the two meet
    // without overlapping.
    _dateLabel->setFrame(ui::Rect(30, 14, half - 30, 17));
    // Both frames end at y = 31 (14 + 17 and 10 + 21), which levels the two font sizes at the
    // foot.
    _valueLabel->setFrame(ui::Rect(half, 10, half - 30, 21));
    _line->setFrame(ui::Rect(30, bounds.height() - 0.5, bounds.width() - 30, 0.5));
}
