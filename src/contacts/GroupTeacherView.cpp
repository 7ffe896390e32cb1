/*
 * Builds a card with a photo on top, a name under it and a fixed caption at the bottom. The
 * constructor creates and styles the three subviews once, using the frame's width for centring.
 * setGroupTeacher then fills in the photo and name, so a card can be given another teacher without
 * being rebuilt.
 */
#include "contacts/GroupTeacherView.h"

#include "im/core/GroupDetail.h"
#include "kit/UIImageViewAliyun.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

GroupTeacherView::GroupTeacherView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    const double w = frame.width();
    setBackgroundColor(ui::Color::clear());
    _faceImageView = new ui::ImageView(ui::Image(), this);
    // Centres the 36-point photo: a card 100 wide puts it at x = 32. The heights are fixed, with
    // the name at 42 to 58 and the caption at 65 to 80, so a card needs a height of 80 to hold
    // them all.
    _faceImageView->setFrame(ui::Rect((w - 36) / 2, 0, 36, 36));
    _faceImageView->setClipsToBounds(true);
    _faceImageView->setCornerRadius(2);
    _faceImageView->setBorderWidth(0.5);
    _faceImageView->setBorderColor(ui::Color::hex(QStringLiteral("#f2f4f5")));
    _faceImageView->setBackgroundColor(ui::Color::gray());
    _teacherNameL = new ui::Label(ui::Rect(0, 42, w, 16), this);
    _teacherNameL->setFont(ui::Font::system(15));
    _teacherNameL->setTextColor(ui::Color::hex(QStringLiteral("#3c3d3d")));
    _teacherNameL->setTextAlignment(ui::TextAlignment::Center);
    _teacherNameL->setBackgroundColor(ui::Color::clear());
    _teacherPositionL = new ui::Label(ui::Rect(0, 65, w, 15), this);
    _teacherPositionL->setFont(ui::Font::system(14));
    _teacherPositionL->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    _teacherPositionL->setTextAlignment(ui::TextAlignment::Center);
    _teacherPositionL->setBackgroundColor(ui::Color::clear());
    _teacherPositionL->setText(kCaption);
}

GroupTeacherView::~GroupTeacherView() = default;

void GroupTeacherView::setGroupTeacher(const GroupTeacher &teacher)
{
    // The empty image is passed as the third argument, so no default picture is supplied here.
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_faceImageView, teacher.avatar, ui::Image());
    _teacherNameL->setText(teacher.user_name);
}
