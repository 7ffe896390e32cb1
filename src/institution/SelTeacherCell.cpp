/*
 * Builds a picker row in code, fills it from a teacher model and places its views by the current
 * cell size. The constructor creates the views first and then calls awakeFromNib() itself, which
 * relies on the photo already having a frame. After that, setCellInfo() changes only texts and
 * images and requests a layout.
 */
#include "institution/SelTeacherCell.h"

#include "common/NSDateCategory.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

ui::Label *teacherRowLabel(ui::View *superview, double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

}  // namespace

SelTeacherCell::SelTeacherCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    using namespace UIColorQMConstant;
    ui::View *content = contentView();
    _photoImageView = new ui::ImageView(ui::Image(), content);
    _photoImageView->setContentMode(ui::View::ContentMode::AspectFill);
    // The frame is needed before the first layout, since awakeFromNib() reads its height. With a
    // row of 80 and a photo of 50, the top margin is 15.
    _photoImageView->setFrame(ui::Rect(15, (kRowHeight - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    _nameLbl = teacherRowLabel(content, 15, zq_gray_600());
    _phoneNumberLbl = teacherRowLabel(content, 13, zq_gray_400());
    _selectImageView = new ui::ImageView(ui::Image::named(kUnselectedImage), content);
    _selectImageView->setContentMode(ui::View::ContentMode::Center);
    _courseNumLbl = teacherRowLabel(content, 13, zq_gray_400());
    _evaluateLabel = teacherRowLabel(content, 13, zq_gray_400());
    _addDateLbl = teacherRowLabel(content, 12, zq_gray_400());
    awakeFromNib();
}

void SelTeacherCell::awakeFromNib()
{
    // Half of 50 gives a radius of 25, a full circle; clipping then cuts the picture to that
    // shape.
    _photoImageView->setCornerRadius(_photoImageView->height() / 2);
    _photoImageView->setClipsToBounds(true);
    setSelectionStyle(SelectionStyle::None);
    UIViewBorders::addBottomBorderWithHeight(
        contentView(), 0.5, ui::Color::rgb(221, 221, 221), 15, 15, 0);
}

void SelTeacherCell::setCellInfo(const AllTeacherListModelPtr &model)
{
    // A null model leaves the row showing what it showed before.
    if (!model)
        return;
    UIImageViewAliyun::setAliyunImageWithURL(_photoImageView, model->avatarUrl,
        ui::Image::named(kPhotoPlaceholder), _photoImageView->bounds().size());
    _nameLbl->setText(model->name);
    _selectImageView->setImage(
        ui::Image::named(model->isRecommend ? kSelectedImage : kUnselectedImage));
    _courseNumLbl->setText(sys::format(kCourseFormat, model->courseNum));
    _evaluateLabel->setText(sys::format(kCommentFormat, model->commentNum));
    _addDateLbl->setText(sys::format(kAddDateFormat, NSDateCategory::dayString(model->createDate)));
    setNeedsLayout();
}

void SelTeacherCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    const double textX = 15 + kPhotoSide + 12;
    // The 50 held back on the right is room for the mark. In a row 375 wide, text starts at 77 and
    // is 248 wide.
    const double textWidth = w - textX - 50;
    _photoImageView->setFrame(ui::Rect(15, (h - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    // The three text lines take 60 together, ending at 20, 40 and 60, and are centred as one
    // block: a height of 80 puts the top at 10.
    const double top = (h - 60) / 2;
    _nameLbl->setFrame(ui::Rect(textX, top, textWidth, 20));
    _courseNumLbl->setFrame(ui::Rect(textX, top + 22, 90, 18));
    _evaluateLabel->setFrame(ui::Rect(textX + 95, top + 22, 90, 18));
    // Starts 190 into the text column and takes what is left: 58 in a row 375 wide. Below a width
    // of 317 the remainder would be negative, so it is held at 0.
    _phoneNumberLbl->setFrame(ui::Rect(textX + 190, top + 22, std::max(0.0, textWidth - 190), 18));
    _addDateLbl->setFrame(ui::Rect(textX, top + 42, textWidth, 18));
    // Leaves a margin of 20 on the right and a gap of 6 after the text column.
    _selectImageView->setFrame(ui::Rect(w - 44, (h - 24) / 2, 24, 24));
}
