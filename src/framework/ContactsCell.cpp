/*
 * Adds a round picture to the selection row and narrows the name to make room for it.
 */
#include "framework/ContactsCell.h"

#include "framework/nibLoader.h"

#include "ui/Label.h"

#include <algorithm>

ContactsCell::ContactsCell(const QString &reuseIdentifier) : SimpleSelectCell(reuseIdentifier)
{
    _photoImageView = new ui::ImageView();
    _photoImageView->setCornerRadius(kPhotoSide / 2);
    _photoImageView->setClipsToBounds(true);
    contentView()->addSubview(_photoImageView);
}

void ContactsCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new ContactsCell(); });
}

void ContactsCell::layoutSubviews()
{
    // Runs first because the name's frame is adjusted from what the base lays out.
    SimpleSelectCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    _photoImageView->setFrame(
        ui::Rect(kMargin, (area.height() - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    // The name moves over to make room for the picture.
    const double nameX = _photoImageView->frame().right() + 10;
    // The right edge stays put: a name spanning 15 to 215 becomes 55 to 215, and one ending before
    // 55 gets width 0.
    const ui::Rect name = nameLbl()->frame();
    nameLbl()->setFrame(
        ui::Rect(nameX, name.y(), std::max(0.0, name.right() - nameX), name.height()));
}
