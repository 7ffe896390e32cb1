#include "kit/AttentionPopViewTableViewCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/Label.h"

AttentionPopViewTableViewCell::AttentionPopViewTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    _titleLabel = new ui::Label(ui::Rect(0, 0, kWidth, height()), contentView());
    _titleLabel->setFont(ui::Font::system(14));
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _bottomLine = new ui::View(ui::Rect(0, height() - 0.5, kWidth, 0.5), contentView());
    _bottomLine->setBackgroundColor(UIColorQMConstant::zq_gray_200());
}

void AttentionPopViewTableViewCell::setTitle(const QString &title)
{
    _title = title;
    _titleLabel->setText(title);
}

void AttentionPopViewTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    _titleLabel->setTextColor(
        selected ? UIColorQMConstant::zq_orange() : UIColorQMConstant::zq_gray_500());
}

void AttentionPopViewTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double h = height();
    _titleLabel->setFrame(ui::Rect(0, 0, kWidth, h));
    // The line stays inside the bottom edge: in a row 44 high it covers 43.5 to 44.
    _bottomLine->setFrame(ui::Rect(0, h - 0.5, kWidth, 0.5));
}
