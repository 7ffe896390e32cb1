/*
 * Creates the avatar and the name label once and places both again at each layout from the content
 * view's size. Callers fill the two views themselves.
 */
#include "contacts/ContactListTableViewCell.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

ContactListTableViewCell::ContactListTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    auto *photo = new ui::ImageView(ui::Image(), contentView());
    photo->setFrame(ui::Rect(15, 7, kAvatarSize, kAvatarSize));
    photo->setCornerRadius(kAvatarSize / 2);
    photo->setClipsToBounds(true);
    photo->setBackgroundColor(ui::Color::hex(QStringLiteral("#ebeced")));
    photo->setContentMode(ui::View::ContentMode::AspectFill);
    _photoImageView = photo;
    // Has no width until layoutSubviews gives it one.
    auto *name = new ui::Label(ui::Rect(65, 0, 0, kRowHeight), contentView());
    name->setFont(ui::Font::system(15));
    name->setTextColor(ui::Color::black());
    _nameLabel = name;
}

void ContactListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // Centred vertically: at the row height of 54 this is (54 - 40) / 2 = 7, the constructor's
    // value.
    _photoImageView->setFrame(
        ui::Rect(15, (content.height() - kAvatarSize) / 2, kAvatarSize, kAvatarSize));
    // The 80 is 65 on the left plus a margin of 15 on the right: content 375 wide leaves 295. The
    // lower bound avoids a negative width in a narrower cell.
    _nameLabel->setFrame(ui::Rect(65, 0, std::max(0.0, content.width() - 80), content.height()));
}
