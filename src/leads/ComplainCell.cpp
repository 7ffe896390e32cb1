/*
 * Builds the row's label and check mark once, then changes their look with the choice and places
 * them at layout. The mark's visibility and the title's colour change together in setSelectCell.
 */
#include "leads/ComplainCell.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ComplainCell::ComplainCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(15));
    _selectedImageView = new ui::ImageView(ui::Image::named(kCheckImage), contentView());
    setSelectCell(false);
}

ComplainCell::ComplainCell(Style, const QString &reuseIdentifier)
    : ComplainCell(reuseIdentifier) { }

void ComplainCell::setCellTitle(const QString &title)
{
    _nameLabel->setText(title);
}

void ComplainCell::setSelectCell(bool selected)
{
    _selectedImageView->setHidden(!selected);
    _nameLabel->setTextColor(selected ? ui::Color::rgb(252, 126, 35) : ui::Color::rgb(61, 61, 61));
}

void ComplainCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const ui::Size mark = _selectedImageView->image().size();
    // An image without a size still gets a 16 by 16 place.
    const double markWidth = mark.width() > 0 ? mark.width() : 16;
    const double markHeight = mark.height() > 0 ? mark.height() : 16;
    _selectedImageView->setFrame(ui::Rect(
        area.width() - 15 - markWidth, (area.height() - markHeight) / 2, markWidth, markHeight));
    // The 45 is three gaps of 15: left of the title, between title and mark, and right of the
    // mark. At width 320 with a mark of 16, the title spans 15 to 274 and the mark starts at 289.
    _nameLabel->setFrame(
        ui::Rect(15, 0, std::max(0.0, area.width() - 45 - markWidth), area.height()));
}
