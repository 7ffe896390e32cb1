/*
 * Builds a course row in code and fills it from one course value. The constructor creates the
 * views without frames, setCellInfo() stores the course and has UpdateUI() write the texts and
 * pictures, and layoutSubviews() places them from the current width and check area. Since rows are
 * reused, UpdateUI() has to overwrite or clear what the earlier course left behind. showDelete()
 * only raises a flag that UpdateUI() reads, so it has to come before setCellInfo() to affect that
 * course.
 */
#include "courses/CourseCell.h"

#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"
#include "kit/UIViewRedPoint.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

const ui::Color kCourseCellLineColor = ui::Color::rgb(221, 221, 221);
const ui::Color kCourseCellGreyText = ui::Color::rgb(109, 109, 109);
const ui::Color kCourseCellPriceColor = ui::Color::rgb(252, 126, 35);
constexpr double kCourseCellPictureWidth = 90;
constexpr double kCourseCellPictureHeight = 70;
constexpr double kStartCaptionWidth = 40;

ui::Label *courseCellLabel(ui::View *parent, double pointSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(pointSize));
    label->setTextColor(color);
    return label;
}

}  // namespace

CourseCell::CourseCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _leftView = new ui::View(ui::Rect(), contentView());
    _leftView->setBackgroundColor(ui::Color::whiteColor());
    // In the lists the check area has width 0 while its image is drawn centred at full size, so
    // without clipping it would spill over the course.
    _leftView->setClipsToBounds(true);
    _selectImageView = new ui::ImageView(ui::Image(), _leftView);
    _selectImageView->setContentMode(ui::View::ContentMode::Center);
    _infoView = new ui::View(ui::Rect(), contentView());
    _infoView->setBackgroundColor(ui::Color::whiteColor());
    _avatarImageView = new ui::ImageView(ui::Image::named(kPlaceholderImage), _infoView);
    _avatarImageView->setContentMode(ui::View::ContentMode::AspectFill);
    _avatarImageView->setClipsToBounds(true);
    _courseNameLbl = courseCellLabel(_infoView, 16, ui::Color::rgb(51, 51, 51));
    _teacherNameLbl = courseCellLabel(_infoView, 13, kCourseCellGreyText);
    _startTime = courseCellLabel(_infoView, 13, kCourseCellGreyText);
    _startTime->setText(kStartCaption);
    _startDateLbl = courseCellLabel(_infoView, 13, kCourseCellGreyText);
    _coursePriceLbl = courseCellLabel(_infoView, 15, kCourseCellPriceColor);
    _courseTypeLbl = courseCellLabel(_infoView, 13, kCourseCellGreyText);
    _studentNumLbl = courseCellLabel(_infoView, 13, kCourseCellGreyText);
    _rightArrowImageView
        = new ui::ImageView(ui::Image::named(QStringLiteral("ic_list_arrow")), _infoView);
    _rightArrowImageView->setContentMode(ui::View::ContentMode::Center);
    _actionView = new ui::View(ui::Rect(), contentView());
    _actionView->setBackgroundColor(ui::Color::whiteColor());
    const QString titles[] = {QString(), kMidTitle, kRightTitle};
    ZQObjectButton *buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto *button = new ZQObjectButton(ui::Button::Type::Custom, _actionView);
        button->setTitle(titles[i]);
        button->titleLabel()->setFont(ui::Font::system(14));
        button->setTitleColor(kCourseCellGreyText);
        buttons[i] = button;
    }
    _leftButton = buttons[0];
    _midButton = buttons[1];
    _rightButton = buttons[2];
    _bottomBand = new ui::View(ui::Rect(), contentView());
    _bottomBand->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    setShowStyle();
}

double CourseCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    // Independent of the course: 100 for the info area, 40 for the action bar and the remaining 10
    // for the grey band below them.
    return kRowHeight;
}

QString CourseCell::getLessonWayStr(qint64 lessonWay)
{
    // Compared as whole values, not as bits: 12 is the entry for 其它 rather than 4 and 8 together,
    // and 3 yields an empty text.
    switch (lessonWay) {
    case 1:
        return QStringLiteral("协商地点");
    case 2:
        return QStringLiteral("在线授课");
    case 4:
        return QStringLiteral("学生上门");
    case 8:
        return QStringLiteral("老师上门");
    case 12:
        return QStringLiteral("其它");
    default:
        return QString();
    }
}

void CourseCell::setShowStyle()
{
    // Drawn once: a second call would stack a second set of lines.
    if (_styled)
        return;
    _styled = true;
    UIViewBorders::addTopBorderWithHeight(_actionView, 0.5, kCourseCellLineColor, 15, 15, 0);
    for (ZQObjectButton *button : {_leftButton, _midButton})
        UIViewBorders::addRightBorderWithWidth(button, 0.5, kCourseCellLineColor, 0, 10, 10);
}

void CourseCell::showDelete()
{
    // The flag is never lowered again, so a row put into this mode stays in it when it is reused.
    _isShowDelete = true;
}

void CourseCell::setLeftViewWidth(double width)
{
    _leftViewWidth = width;
    setNeedsLayout();
}

void CourseCell::setCellInfo(const sys::Value &info)
{
    _dicInfo = info;
    UpdateUI();
}

void CourseCell::UpdateUI()
{
    using namespace NSDictionaryJsonObject;
    const sys::Value &info = _dicInfo;
    const QString photo = stringValueForKey(info, QStringLiteral("photo"), QString(""));
    if (!photo.isEmpty()) {
        UIImageViewAliyun::setAliyunImageWithURL(_avatarImageView, photo,
            ui::Image::named(kPlaceholderImage), _avatarImageView->bounds().size(), true);
    } else {
        // A reused row may still be loading the earlier course's picture.
        UIImageViewAliyun::setAliyunImageWithURL(
            _avatarImageView, QString(), ui::Image::named(kPlaceholderImage));
    }
    _courseNameLbl->setText(stringValueForKey(info, QStringLiteral("name"), QString("")));
    const QString teacher = stringValueForKey(info, QStringLiteral("teacherName"), QString(""));
    _teacherNameLbl->setText(teacher.isEmpty() ? kPendingText : teacher);
    const QString begin = stringValueForKey(info, QStringLiteral("beginTime"), QString(""));
    _startDateLbl->setText(begin.isEmpty() ? kPendingText : begin);
    const qint64 courseType = integerValueForKey(info, QStringLiteral("courseType"), 0);
    // Course types 3 and 13 show no start date. Both labels are set either way, so a reused row
    // gets them back for a course of another type.
    const bool noStart = courseType == 3 || courseType == 13;
    _startDateLbl->setHidden(noStart);
    _startTime->setHidden(noStart);
    _leftButton->setTitle(sys::format(kEnrolledFormat,
        qint64(intValueForkey(info, QStringLiteral("purchaseStudent"), 0)),
        qint64(intValueForkey(info, QStringLiteral("maxStudent"), 0))));
    // The price is money: read exactly, rounded only for the two decimals shown.
    const sys::Decimal price
        = sys::Decimal::fromValue(info[QStringLiteral("price")]).value_or(sys::Decimal());
    // Two decimals even for a shorter price: 99.5 reads ￥99.50. A price that is missing or cannot
    // be read falls back to a default Decimal.
    _coursePriceLbl->setText(sys::format(kPriceFormat, price.toFixed(2)));
    _coursePriceLbl->setTextColor(kCourseCellPriceColor);
    _courseTypeLbl->setText(getLessonWayStr(intValueForkey(info, QStringLiteral("lessonWay"), 0)));
    // Deleted at once: a badge only taken out of the picture would keep its constraints to it.
    delete _recommendImageView.data();
    // The delete above has already reset the QPointer, so a course that is not recommended leaves
    // it null and the row without a badge.
    if (boolValueForKey(info, QStringLiteral("recommend"), false))
        _recommendImageView
            = UIViewRedPoint::addTopLeftImg(_avatarImageView, ui::Image::named(kRecommendImage));
    if (_isShowDelete) {
        _leftButton->setImage(ui::Image::named(kDeleteImage));
        _rightButton->setTitle(kMoveDownTitle);
    }
}

void CourseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double left = _leftViewWidth;
    _leftView->setFrame(ui::Rect(0, 0, left, kInfoHeight));
    _selectImageView->setFrame(ui::Rect(0, 0, left, kInfoHeight));
    _infoView->setFrame(ui::Rect(left, 0, w - left, kInfoHeight));
    const double iw = _infoView->width();
    _avatarImageView->setFrame(ui::Rect(15, 15, kCourseCellPictureWidth, kCourseCellPictureHeight));
    // Left margin, picture and gap put the text at 117. The 30 taken off at the right leaves room
    // for the arrow, which spans 25 to 10 points from that edge; a width of 375 leaves 228 for
    // text.
    const double textX = 15 + kCourseCellPictureWidth + 12;
    const double textW = std::max(0.0, iw - textX - 30);
    _courseNameLbl->setFrame(ui::Rect(textX, 13, textW, 22));
    // The start date ends the line and keeps its full width where the half line is too short
    // for it (a picker's check column narrows the row); the teacher's name gives way.
    const double dateW = std::min(
        std::max(textW / 2 - kStartCaptionWidth, _startDateLbl->intrinsicContentSize().width()),
        std::max(0.0, textW - 2 * kStartCaptionWidth));
    // At a width of 375 and a date 70 wide, half of 228 less the caption gives 74, so the date
    // starts at 271. With a check column of 30 the half gives only 59, so the date keeps its 70
    // and starts at 245.
    const double dateX = textX + textW - dateW;
    // In the same two cases the name gets 114 and 88. The cap on the date's width leaves the name
    // at least 40 as long as the text area is 80 or wider.
    _teacherNameLbl->setFrame(
        ui::Rect(textX, 38, std::max(0.0, dateX - kStartCaptionWidth - textX), 18));
    _startTime->setFrame(ui::Rect(dateX - kStartCaptionWidth, 38, kStartCaptionWidth, 18));
    _startDateLbl->setFrame(ui::Rect(dateX, 38, dateW, 18));
    // The way of teaching lines up with the start caption above it.
    const double secondColumnX = dateX - kStartCaptionWidth;
    // Half the text width, or less when a wide date has pulled the second column to the left, so
    // the price does not run into the way of teaching.
    _coursePriceLbl->setFrame(
        ui::Rect(textX, 62, std::max(0.0, std::min(textW / 2, secondColumnX - textX)), 22));
    _courseTypeLbl->setFrame(ui::Rect(secondColumnX, 64, textX + textW - secondColumnX, 18));
    _studentNumLbl->setFrame(ui::Rect(secondColumnX, 64, 0, 18));
    _rightArrowImageView->setFrame(ui::Rect(iw - 25, 0, 15, kInfoHeight));
    // Starts at 0 rather than at the check area's edge, so opening that column narrows the info
    // area alone and leaves the three buttons where they are.
    _actionView->setFrame(ui::Rect(0, kInfoHeight, w, kActionHeight));
    const double buttonW = w / 3;
    ZQObjectButton *buttons[3] = {_leftButton, _midButton, _rightButton};
    for (int i = 0; i < 3; ++i) {
        const double x = i * buttonW;
        // The last button takes what is left up to w, so rounding in the thirds cannot leave a gap
        // at the right edge.
        buttons[i]->setFrame(ui::Rect(x, 0, i < 2 ? buttonW : w - x, kActionHeight));
    }
    const double bandY = kInfoHeight + kActionHeight;
    _bottomBand->setFrame(ui::Rect(0, bandY, w, std::max(0.0, contentView()->height() - bandY)));
}
