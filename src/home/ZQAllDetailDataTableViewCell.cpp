/*
 * Lays out a name and three right-aligned figures in columns, with a thin line below. setDic()
 * keeps the row and its four texts, writes them to the labels and asks for a layout;
 * layoutSubviews() then measures the name and places everything.
 */
#include "home/ZQAllDetailDataTableViewCell.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQAllDetailDataTableViewCell::ZQAllDetailDataTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(13));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _nameLabel->setBackgroundColor(ui::Color::whiteColor());
    _nameLabel->setNumberOfLines(2);
    // Goes over the addresses of the members, so that each new label is stored in its own field.
    for (ui::Label **label : {&_valueLabel, &_rateLabel, &_missRateLabel}) {
        *label = new ui::Label(ui::Rect(), contentView());
        (*label)->setFont(ui::Font::system(13));
        (*label)->setTextColor(UIColorQMConstant::zq_gray_600());
        (*label)->setBackgroundColor(ui::Color::whiteColor());
        (*label)->setTextAlignment(ui::TextAlignment::Right);
    }
    _line = new ui::View(ui::Rect(), contentView());
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_100());
}

// A missing key becomes an empty text, which also clears what a reused cell showed before.
void ZQAllDetailDataTableViewCell::setDic(const sys::Value &dic)
{
    _dic = dic;
    _dataString = dic["name"].toString(QString(""));
    _valueString = dic["pv"].toString(QString(""));
    _rateString = dic["proportion"].toString(QString(""));
    _missRateString = dic["wastage_rate"].toString(QString(""));
    _nameLabel->setText(_dataString);
    _valueLabel->setText(_valueString);
    _rateLabel->setText(_rateString);
    _missRateLabel->setText(_missRateString);
    // The height of the name's frame depends on its text, so a new row needs a new layout even at
    // the same cell size.
    setNeedsLayout();
}

void ZQAllDetailDataTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double nameWidth = (bounds.width() - 30) / 3;
    // A short name gets just its own height and is centred; a long one is held at kNameMaxHeight.
    const double nameHeight = std::min(kNameMaxHeight,
        NSStringutils::stringHeightWithFont(_dataString, _nameLabel->font(), nameWidth));
    _nameLabel->setFrame(ui::Rect(15, (bounds.height() - nameHeight) / 2, nameWidth, nameHeight));
    // With a width of 345 the name takes 315 / 3 = 105 and each figure (345 - 30 - 105) / 3 = 70.
    // The figures start at 120, 190 and 260 and end at 330, 15 before the edge.
    const double column = (bounds.width() - 30 - nameWidth) / 3;
    double x = nameWidth + 15;
    for (ui::Label *label : {_valueLabel, _rateLabel, _missRateLabel}) {
        label->setFrame(ui::Rect(x, (bounds.height() - 15) / 2, column, 15));
        x += column;
    }
    _line->setFrame(ui::Rect(15, bounds.height() - 0.5, bounds.width() - 15, 0.5));
}
