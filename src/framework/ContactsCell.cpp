#include "framework/ContactsCell.h"

#include "framework/UIColorQMConstant.h"
#include "framework/nibLoader.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kContactsMarkSide = 20;
}  // namespace

ContactsCell::ContactsCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    _photoImageView = new ui::ImageView();
    _photoImageView->setCornerRadius(kPhotoSide / 2);
    _photoImageView->setClipsToBounds(true);
    contentView()->addSubview(_photoImageView);
    _nameLbl = new ui::Label();
    _nameLbl->setFont(ui::Font::system(15));
    _nameLbl->setTextColor(UIColorQMConstant::zq_gray_600());
    contentView()->addSubview(_nameLbl);
    _selectImageView = new ui::ImageView(ui::Image::named(kSelectImage));
    contentView()->addSubview(_selectImageView);
    // The check mark shows the choice.
    setSelectionStyle(SelectionStyle::None);
}

void ContactsCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new ContactsCell(); });
}

void ContactsCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    _selectImageView->setImage(ui::Image::named(kSelectImage));
}

void ContactsCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    _photoImageView->setFrame(
        ui::Rect(kMargin, (area.height() - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    _selectImageView->setFrame(ui::Rect(area.width() - kMargin - kContactsMarkSide,
        (area.height() - kContactsMarkSide) / 2, kContactsMarkSide, kContactsMarkSide));
    const double nameX = _photoImageView->frame().right() + 10;
    _nameLbl->setFrame(
        ui::Rect(nameX, 0, _selectImageView->frame().x() - kMargin - nameX, area.height()));
}
