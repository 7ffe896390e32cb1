/*
 * Builds the subviews of a calling-code row once, in the constructor, and leaves their frames
 * empty until layoutSubviews places them. Filling the row only swaps the texts, so a reused row
 * needs no new views.
 */
#include "shell/PhoneNumberTableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"

PhoneNumberTableViewCell::PhoneNumberTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _phoneNumberLabel = new ui::Label(ui::Rect(), contentView());
    _phoneNumberLabel->setFont(ui::Font::bold(13));
    _phoneNumberLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _phoneNumberLabel->setTextAlignment(ui::TextAlignment::Right);
    _lineLabel = new ui::View(ui::Rect(), contentView());
    _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_200());
}

// Null data blanks both labels, so a reused row cannot go on showing its previous country.
void PhoneNumberTableViewCell::setData(const CountryMobileModelPtr &data)
{
    _data = data;
    _nameLabel->setText(data ? data->name : QString());
    _phoneNumberLabel->setText(data ? data->callCode : QString());
}

void PhoneNumberTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    _nameLabel->setFrame(ui::Rect(10, 14, 200, 17));
    // Measured from the right edge: in a row 375 wide the number spans 275 to 355, leaving a
    // 20-point margin.
    _phoneNumberLabel->setFrame(ui::Rect(w - 20 - 80, 14, 80, 17));
    _lineLabel->setFrame(ui::Rect(0, h - 0.5, w, 0.5));
}
