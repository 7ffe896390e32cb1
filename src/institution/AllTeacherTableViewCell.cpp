#include "institution/AllTeacherTableViewCell.h"

#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"
#include "kit/UIViewRedPoint.h"

#include "common/NSDateCategory.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const ui::Color kAllTeacherLineColor = ui::Color::rgb(221, 221, 221);
const ui::Color kAllTeacherGreyText = ui::Color::rgb(109, 109, 109);
const ui::Color kAllTeacherOrange = ui::Color::rgb(252, 126, 35);

}  // namespace

AllTeacherTableViewCell::AllTeacherTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    _infoView = new ui::View(ui::Rect(), contentView());
    _infoView->setBackgroundColor(ui::Color::whiteColor());
    _iconImgView = new ui::ImageView(ui::Image::named(kAvatarPlaceholder), _infoView);
    _iconImgView->setContentMode(ui::View::ContentMode::AspectFill);
    _nameLabel = new ui::Label(ui::Rect(), _infoView);
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    _courseNumLabel = new ui::Label(ui::Rect(), _infoView);
    _evaluateLabel = new ui::Label(ui::Rect(), _infoView);
    _addDateLabel = new ui::Label(ui::Rect(), _infoView);
    for (ui::Label *label : {_courseNumLabel, _evaluateLabel, _addDateLabel})
        label->setFont(ui::Font::system(13));
    const auto makeButton = [this](const QString &title, const QString &image) {
        auto *button = new ZQObjectButton(ui::Button::Type::Custom, contentView());
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(title);
        button->titleLabel()->setFont(ui::Font::system(14));
        if (!image.isEmpty()) {
            button->setImage(ui::Image::named(image));
            button->setTitleEdgeInsets(ui::EdgeInsets(0, 6, 0, 0));
        }
        return button;
    };
    _recommandBtn = makeButton(kRecommendTitle, kRecommendStar);
    _qrcodeBtn = makeButton(kQRCodeTitle, QString());
    _shareBtn = makeButton(kShareTitle, QString());
    _bottomBand = new ui::View(ui::Rect(), contentView());
    setSelectionStyle(SelectionStyle::None);
    awakeFromNib();
}

void AllTeacherTableViewCell::awakeFromNib()
{
    UIViewBorders::addBottomBorderWithHeight(_infoView, 0.5, kAllTeacherLineColor, 15, 15, 0);
    UIViewBorders::addRightBorderWithWidth(_recommandBtn, 0.5, kAllTeacherLineColor, 0, 10, 10);
    UIViewBorders::addRightBorderWithWidth(_qrcodeBtn, 0.5, kAllTeacherLineColor, 0, 10, 10);
    _bottomBand->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _iconImgView->setCornerRadius(kAvatarSide / 2);
    _iconImgView->setClipsToBounds(true);
    for (ui::Label *label : {_courseNumLabel, _evaluateLabel, _addDateLabel})
        label->setTextColor(kAllTeacherGreyText);
    for (ZQObjectButton *button : {_recommandBtn, _qrcodeBtn, _shareBtn})
        button->setTitleColor(kAllTeacherGreyText);
}

void AllTeacherTableViewCell::setCellInfo(const AllTeacherListModelPtr &teacher)
{
    _teacher = teacher;
    if (!teacher)
        return;
    UIImageViewAliyun::setAliyunImageWithURL(_iconImgView, teacher->avatarUrl,
        ui::Image::named(kAvatarPlaceholder), ui::Size(kAvatarSide, kAvatarSide));
    _nameLabel->setText(teacher->name);
    _courseNumLabel->setText(sys::format(kCourseNumFormat, teacher->courseNum));
    _evaluateLabel->setText(sys::format(kEvaluateFormat, teacher->commentNum));
    _addDateLabel->setText(
        sys::format(kAddDateFormat, NSDateCategory::dayString(teacher->createDate)));
    // A reused row may still carry the mark of the teacher it showed before.
    if (_leftTopImgView) {
        _leftTopImgView->removeFromSuperview();
        _leftTopImgView->deleteLater();
        _leftTopImgView = nullptr;
    }
    if (teacher->isRecommend) {
        _leftTopImgView
            = UIViewRedPoint::addTopLeftImg(_infoView, ui::Image::named(kRecommendMark));
        _recommandBtn->setImage(ui::Image::named(kRecommendedStar));
        _recommandBtn->setTitleColor(kAllTeacherOrange);
    } else {
        _recommandBtn->setImage(ui::Image::named(kRecommendStar));
        _recommandBtn->setTitleColor(kAllTeacherGreyText);
    }
    for (ZQObjectButton *button : {_recommandBtn, _qrcodeBtn, _shareBtn})
        button->setObject(teacher);
}

void AllTeacherTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    _infoView->setFrame(ui::Rect(0, 0, w, kInfoHeight));
    _iconImgView->setFrame(ui::Rect(15, 20, kAvatarSide, kAvatarSide));
    const double textX = 15 + kAvatarSide + 12;
    const double textW = w - textX - 15;
    _nameLabel->setFrame(ui::Rect(textX, 16, textW, 22));
    const double third = textW / 3;
    _courseNumLabel->setFrame(ui::Rect(textX, 44, third, 18));
    _evaluateLabel->setFrame(ui::Rect(textX + third, 44, third, 18));
    _addDateLabel->setFrame(ui::Rect(textX, 64, textW, 18));
    const double buttonW = w / 3;
    _recommandBtn->setFrame(ui::Rect(0, kInfoHeight, buttonW, kButtonHeight));
    _qrcodeBtn->setFrame(ui::Rect(buttonW, kInfoHeight, buttonW, kButtonHeight));
    _shareBtn->setFrame(ui::Rect(2 * buttonW, kInfoHeight, w - 2 * buttonW, kButtonHeight));
    const double bandY = kInfoHeight + kButtonHeight;
    _bottomBand->setFrame(ui::Rect(0, bandY, w, std::max(0.0, contentView()->height() - bandY)));
}
