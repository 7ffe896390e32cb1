/*
 * Builds a selectable list row in code: a name label on the left and a mark picture at the right
 * edge. The row starts and is reused with the unchosen picture; code that fills it sets the name,
 * the item and the chosen picture through the accessors.
 */
#include "framework/SimpleSelectCell.h"

#include "framework/UIColorQMConstant.h"
#include "framework/nibLoader.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kSimpleSelectMargin = 15;
constexpr double kSimpleSelectMarkSide = 20;
}  // namespace

SimpleSelectCell::SimpleSelectCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    _nameLbl = new ui::Label();
    _nameLbl->setFont(ui::Font::system(15));
    _nameLbl->setTextColor(UIColorQMConstant::zq_gray_600());
    contentView()->addSubview(_nameLbl);
    _selectImageView = new ui::ImageView(ui::Image::named(kSelectImage));
    contentView()->addSubview(_selectImageView);
    // The check mark shows the choice.
    setSelectionStyle(SelectionStyle::None);
}

void SimpleSelectCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new SimpleSelectCell(); });
}

void SimpleSelectCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Only the mark is reset; the name and the item keep their old values until the row is filled
    // again.
    _selectImageView->setImage(ui::Image::named(kSelectImage));
}

void SimpleSelectCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    _selectImageView->setFrame(ui::Rect(area.width() - kSimpleSelectMargin - kSimpleSelectMarkSide,
        (area.height() - kSimpleSelectMarkSide) / 2, kSimpleSelectMarkSide, kSimpleSelectMarkSide));
    // Reads the mark's frame, so the mark is placed first. With a content width of 375 the mark
    // starts at 340 and the label runs from 15 to 325.
    _nameLbl->setFrame(ui::Rect(kSimpleSelectMargin, 0,
        _selectImageView->frame().x() - 2 * kSimpleSelectMargin, area.height()));
}
