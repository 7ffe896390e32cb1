/*
 * Builds the icon and the label once in the constructor and places them again at each layout pass,
 * from the content view's current size.
 */
#include "courses/AddCategoryCell.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

AddCategoryCell::AddCategoryCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _addImageView = new ui::ImageView(ui::Image::named(kAddImage), contentView());
    _textLbl = new ui::Label(ui::Rect(), contentView());
    _textLbl->setText(kText);
    _textLbl->setFont(ui::Font::system(15));
    _textLbl->setTextColor(ui::Color::rgb(252, 126, 35));
}

void AddCategoryCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double height = contentView()->bounds().height();
    _addImageView->setFrame(ui::Rect(15, (height - 16) / 2, 16, 16));
    // The label starts 8 after the icon (15 + 16 + 8 = 39); taking 54 off the width leaves 15 free
    // at the right.
    _textLbl->setFrame(ui::Rect(39, 0, contentView()->bounds().width() - 54, height));
}
