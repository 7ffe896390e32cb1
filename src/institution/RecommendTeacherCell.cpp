#include "institution/RecommendTeacherCell.h"

#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"
#include "kit/UIViewRedPoint.h"

#include "api/NSDictionaryJsonObject.h"
#include "common/NSDateCategory.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const ui::Color kRecommendCellLineColor = ui::Color::rgb(221, 221, 221);
const ui::Color kRecommendCellGreyText = ui::Color::rgb(109, 109, 109);

}  // namespace

RecommendTeacherCell::RecommendTeacherCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    _teacherInfoView = new ui::View(ui::Rect(), contentView());
    _teacherInfoView->setBackgroundColor(ui::Color::whiteColor());
    _avatarImageView = new ui::ImageView(ui::Image::named(kAvatarPlaceholder), _teacherInfoView);
    _avatarImageView->setContentMode(ui::View::ContentMode::AspectFill);
    _teacherNameLbl = new ui::Label(ui::Rect(), _teacherInfoView);
    _teacherNameLbl->setFont(ui::Font::system(16));
    _teacherNameLbl->setTextColor(ui::Color::rgb(51, 51, 51));
    _courseNumLabel = new ui::Label(ui::Rect(), _teacherInfoView);
    _evaluateLabel = new ui::Label(ui::Rect(), _teacherInfoView);
    _addDateLabel = new ui::Label(ui::Rect(), _teacherInfoView);
    for (ui::Label *label : {_courseNumLabel, _evaluateLabel, _addDateLabel})
        label->setFont(ui::Font::system(13));
    const auto makeButton = [this](const QString &title) {
        auto *button = new ZQObjectButton(ui::Button::Type::Custom, contentView());
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(title);
        button->titleLabel()->setFont(ui::Font::system(14));
        return button;
    };
    _leftButton = makeButton(kRemoveTitle);
    _midButton = makeButton(kMoveUpTitle);
    _rightButton = makeButton(kMoveDownTitle);
    for (ZQObjectButton *button : {_midButton, _rightButton})
        button->setTitleEdgeInsets(ui::EdgeInsets(0, 6, 0, 0));
    _bottomBand = new ui::View(ui::Rect(), contentView());
    _bottomBand->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // The mark never changes: every row of this list is a recommended teacher.
    UIViewRedPoint::addTopLeftImg(_teacherInfoView, ui::Image::named(kRecommendMark));
    setShowStyle();
}

double RecommendTeacherCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kRowHeight;
}

void RecommendTeacherCell::setShowStyle()
{
    for (ui::Label *label : {_courseNumLabel, _evaluateLabel, _addDateLabel})
        label->setTextColor(kRecommendCellGreyText);
    for (ZQObjectButton *button : {_leftButton, _midButton, _rightButton})
        button->setTitleColor(kRecommendCellGreyText);
    UIViewBorders::addBottomBorderWithHeight(
        _teacherInfoView, 0.5, kRecommendCellLineColor, 15, 15, 0);
    UIViewBorders::addRightBorderWithWidth(_leftButton, 0.5, kRecommendCellLineColor, 0, 10, 10);
    UIViewBorders::addRightBorderWithWidth(_midButton, 0.5, kRecommendCellLineColor, 0, 10, 10);
    _avatarImageView->setCornerRadius(kAvatarSide / 2);
    _avatarImageView->setClipsToBounds(true);
}

void RecommendTeacherCell::setCellInfo(const sys::Value &info)
{
    _dicInfo = info;
    UIImageViewAliyun::setAliyunImageWithURL(_avatarImageView,
        NSDictionaryJsonObject::stringValueForKey(info, QStringLiteral("photo"), QString()),
        ui::Image::named(kAvatarPlaceholder), ui::Size(kAvatarSide, kAvatarSide));
    _teacherNameLbl->setText(info[QStringLiteral("name")].toString(QString("")));
    _courseNumLabel->setText(
        sys::format(kCourseNumFormat, info[QStringLiteral("deliverCoursesCount")].toInt()));
    _evaluateLabel->setText(
        sys::format(kEvaluateFormat, info[QStringLiteral("commentCount")].toInt()));
    // Whole milliseconds divided as integers: the fraction of a second is dropped.
    const qint64 createSeconds = info[QStringLiteral("createTime")].toInt() / 1000;
    _addDateLabel->setText(
        sys::format(kAddDateFormat, NSDateCategory::dayString(double(createSeconds))));
}

void RecommendTeacherCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    _teacherInfoView->setFrame(ui::Rect(0, 0, w, kInfoHeight));
    _avatarImageView->setFrame(ui::Rect(15, 20, kAvatarSide, kAvatarSide));
    const double textX = 15 + kAvatarSide + 12;
    const double textW = w - textX - 15;
    _teacherNameLbl->setFrame(ui::Rect(textX, 16, textW, 22));
    const double third = textW / 3;
    _courseNumLabel->setFrame(ui::Rect(textX, 44, third, 18));
    _evaluateLabel->setFrame(ui::Rect(textX + third, 44, third, 18));
    _addDateLabel->setFrame(ui::Rect(textX, 64, textW, 18));
    const double buttonW = w / 3;
    _leftButton->setFrame(ui::Rect(0, kInfoHeight, buttonW, kButtonHeight));
    _midButton->setFrame(ui::Rect(buttonW, kInfoHeight, buttonW, kButtonHeight));
    _rightButton->setFrame(ui::Rect(2 * buttonW, kInfoHeight, w - 2 * buttonW, kButtonHeight));
    const double bandY = kInfoHeight + kButtonHeight;
    _bottomBand->setFrame(ui::Rect(0, bandY, w, std::max(0.0, contentView()->height() - bandY)));
}
