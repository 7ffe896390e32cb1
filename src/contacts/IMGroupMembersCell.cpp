/*
 * Draws a group's members as one row of evenly spread avatars. Each new row throws the old avatars
 * away and builds new ones, with the number of places and their spacing worked out from the screen
 * width alone. A group with fewer members than places therefore keeps the same spacing and fills
 * the strip from the left.
 */
#include "contacts/IMGroupMembersCell.h"

#include "contacts/IMGroupMembersCellMode.h"

#include "im/core/GroupDetail.h"
#include "kit/UIImageViewAliyun.h"

#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>

IMGroupMembersCell::IMGroupMembersCell(Style style, const QString &reuseIdentifier)
    : BaseModeCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
}

IMGroupMembersCell::~IMGroupMembersCell() = default;

qint64 IMGroupMembersCell::calculationMemberCount()
{
    const double room = ui::Screen::size().width() - 2 * kMargin;
    qint64 count = 1;
    // On a 320-point screen the room is 290: four avatars need 245 and five need 310, so the
    // answer is 5.
    while (kAvatarSize + (kAvatarSize + kMargin) * double(count - 1) <= room)
        ++count;
    return count;
}

double IMGroupMembersCell::avatarStep(qint64 count)
{
    // A single place has no gap to share out, and the division below would be by zero.
    if (count < 2)
        return kAvatarSize;
    const double room = ui::Screen::size().width() - 2 * kMargin;
    // For 5 places in 290 points the 40 left over make four gaps of 10, a step of 60, and the last
    // avatar ends at the right margin.
    return kAvatarSize + (room - kAvatarSize * double(count)) / double(count - 1);
}

QList<ui::ImageView *> IMGroupMembersCell::imageViewArray() const
{
    QList<ui::ImageView *> out;
    for (const QPointer<ui::ImageView> &view : _imageViewArray) {
        if (view)
            out << view;
    }
    return out;
}

void IMGroupMembersCell::setMyCellMode(const BaseCellModePtr &mode)
{
    BaseModeCell::setMyCellMode(mode);
    // Cleared before the row's type is checked, so a row of another type leaves the strip empty.
    for (const QPointer<ui::ImageView> &view : _imageViewArray)
        delete view.data();
    _imageViewArray.clear();
    const auto row = std::dynamic_pointer_cast<IMGroupMembersCellMode>(cellMode());
    if (!row)
        return;
    const qint64 count = calculationMemberCount();
    const double step = avatarStep(count);
    const qint64 shown = std::min<qint64>(count, qint64(row->memberArray().size()));
    for (qint64 i = 0; i < shown; ++i) {
        const auto &member = row->memberArray()[size_t(i)];
        auto *avatar = new ui::ImageView(ui::Image(), contentView());
        avatar->setFrame(ui::Rect(kMargin + double(i) * step, 5, kAvatarSize, kAvatarSize));
        avatar->setBackgroundColor(ui::Color::gray());
        avatar->setClipsToBounds(true);
        UIImageViewAliyun::zqck_setAliyunImageWithURL(
            avatar, member ? member->avatar : QString(), ui::Image());
        _imageViewArray << avatar;
    }
}
