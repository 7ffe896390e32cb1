#include "home/ZQPieStreamTableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQPieStreamTableViewCell::ZQPieStreamTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
    const auto label = [this](double size, const ui::Color &colour, ui::TextAlignment alignment) {
        auto *l = new ui::Label(ui::Rect(), contentView());
        l->setFont(ui::Font::system(size));
        l->setTextColor(colour);
        l->setBackgroundColor(ui::Color::whiteColor());
        l->setTextAlignment(alignment);
        return l;
    };
    _nameLabel = label(15, UIColorQMConstant::zq_gray_500(), ui::TextAlignment::Left);
    _valueLabel = label(16, UIColorQMConstant::zq_gray_600(), ui::TextAlignment::Center);
    _rateLabel = label(16, UIColorQMConstant::zq_gray_600(), ui::TextAlignment::Right);
    _line = new ui::View(ui::Rect(), contentView());
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_100());
}

void ZQPieStreamTableViewCell::setData(
    const QString &data, const QString &value, const QString &rate)
{
    _dataString = data;
    _valueString = value;
    _rateString = rate;
    _nameLabel->setText(data);
    _valueLabel->setText(value);
    _rateLabel->setText(rate);
    setNeedsLayout();
}

void ZQPieStreamTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double column = (bounds.width() - 60) / 3;
    _nameLabel->setFrame(ui::Rect(30, 14, column, 17));
    _valueLabel->setFrame(ui::Rect(30 + column, 10, column, 21));
    _rateLabel->setFrame(ui::Rect(30 + 2 * column, 10, column, 21));
    _line->setFrame(ui::Rect(30, bounds.height() - 0.5, bounds.width() - 30, 0.5));
}
