/*
 * Builds a table cell with a round picture on the left and two lines of text beside it. The
 * constructor makes the subviews without frames, and setInfo fills them from one record and asks
 * for a layout. layoutSubviews then places them from the content view's current size.
 */
#include "signup/TeacherCell.h"

#include "kit/UIImageViewAliyun.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

TeacherCell::TeacherCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    _avatarView = new ui::ImageView(ui::Image(), contentView());
    // Without clipping, the corner radius set in setInfo would not cut the square picture to a
    // circle.
    _avatarView->setClipsToBounds(true);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(ui::Color::rgb(61, 61, 61));
    _countLabel = new ui::Label(ui::Rect(), contentView());
    _countLabel->setFont(ui::Font::system(14));
    _countLabel->setTextColor(ui::Color::rgb(157, 157, 157));
}

void TeacherCell::setInfo(const sys::Value &info)
{
    const QString avatar = info["teacher_avatar_url"].toString();
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_avatarView, avatar,
        ui::Image::named(QStringLiteral("icon_head2")), ui::Size(kAvatarSide, kAvatarSide));
    _avatarView->setCornerRadius(kAvatarSide / 2);
    _nameLabel->setText(info["teacher_user_name"].toString(QString("")));
    _countLabel->setText(sys::format(kCountFormat, info["count"].toInt()));
    setNeedsLayout();
}

void TeacherCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double top = (area.height() - kAvatarSide) / 2;
    _avatarView->setFrame(ui::Rect(15, top, kAvatarSide, kAvatarSide));
    const double left = 15 + kAvatarSide + 12;
    // The text starts at 87 and keeps 10 free on the right: a content view 320 wide gives 223, and
    // one narrower than 97 gives 0 instead of a negative width.
    const double width = std::max(0.0, area.width() - left - 10);
    _nameLabel->setFrame(ui::Rect(left, top + 6, width, 22));
    _countLabel->setFrame(ui::Rect(left, top + 34, width, 20));
}
