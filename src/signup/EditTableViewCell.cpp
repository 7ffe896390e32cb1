/*
 * Lays out a caption of fixed width on the left and a text field that takes the rest of the row,
 * both at full row height.
 */
#include "signup/EditTableViewCell.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

constexpr double kEditCellInset = 15;
constexpr double kEditCellCaptionWidth = 80;

}  // namespace

EditTableViewCell::EditTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    _leftLabel = new ui::Label(ui::Rect(), contentView());
    _leftLabel->setFont(ui::Font::system(15));
    _leftLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    _rightTextField = new ui::TextField(ui::Rect(), contentView());
    _rightTextField->setFont(ui::Font::system(15));
    _rightTextField->setTextColor(ui::Color::rgb(51, 51, 51));
}

void EditTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _leftLabel->setFrame(ui::Rect(kEditCellInset, 0, kEditCellCaptionWidth, bounds.height()));
    const double left = kEditCellInset + kEditCellCaptionWidth;
    // At a width of 375 the field starts at 95 and is 265 wide. Below a width of 110 the
    // subtraction would turn negative, so it is held at 0.
    _rightTextField->setFrame(
        ui::Rect(left, 0, std::max(0.0, bounds.width() - left - kEditCellInset), bounds.height()));
}
