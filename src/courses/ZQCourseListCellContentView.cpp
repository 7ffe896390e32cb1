/*
 * Draws a class course with the cover and status on the left and the texts, price and sign-up
 * figures on the right. setModel stores the record and updateInfo copies it into the subviews,
 * then asks for layout. layoutSubviews stacks the upper texts downwards from the title but places
 * the figures upwards from the bottom edge, so the two groups only fit if the view's height
 * matches the title's line count, which heightForData estimates.
 */
#include "courses/ZQCourseListCellContentView.h"

#include "framework/AsynImageView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"

#include "api/NSStringutils.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// The text column begins at 15 + 100 + 10 = 125 and stops 15 before the right edge, which makes it
// 140 narrower than the view. kTitleInset holds that same 140 for heightForData, so a change to
// these widths has to be made there too.
constexpr double kClassRowPictureLeft = 15;
constexpr double kClassRowPictureTop = 12;
constexpr double kClassRowPictureWidth = 100;
constexpr double kClassRowPictureHeight = 67;
constexpr double kClassRowTextGap = 10;
constexpr double kClassRowRight = 15;
constexpr double kClassRowMoreWidth = 40;
constexpr double kClassRowMoreRight = 5;
// A measured class name above this height takes two lines.
constexpr double kClassRowOneLineLimit = 30;

ui::Label *classRowLabel(ui::View *parent, double pointSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(pointSize));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// Measured without a width limit, so the text is not wrapped; rounding up keeps a fractional
// height such as 15.3 from being cut off.
double classRowLineHeight(const ui::Label *label)
{
    return std::ceil(
        label->sizeThatFits(ui::Size(ui::kGreatestFinite, ui::kGreatestFinite)).height());
}

}  // namespace

ZQCourseListCellContentView::ZQCourseListCellContentView(ui::View *superview)
    : ui::View(ui::Rect(), superview)
{
    _picView = new AsynImageView(ui::Rect(), this);
    _picView->setCornerRadius(4);
    _picView->setClipsToBounds(true);
    _titleLabel = classRowLabel(this, 15, UIColorQMConstant::zq_gray_600());
    _titleLabel->setNumberOfLines(2);
    _courseNameLabel = classRowLabel(this, 13, UIColorQMConstant::zq_gray_400());
    _courseNameLabel->setNumberOfLines(1);
    _courseTypeLabel = classRowLabel(this, 13, UIColorQMConstant::zq_gray_400());
    _priceLabel = classRowLabel(this, 15, UIColorQMConstant::zq_orange());
    _lineLabel = new ui::View(ui::Rect(), this);
    _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _applyInfoLabel = classRowLabel(this, 13, UIColorQMConstant::zq_gray_400());
    _moreBtn = new ui::Button(ui::Button::Type::Custom, this);
    _moreBtn->setImage(ui::Image::named(kMoreImage));
    _statusLabel = classRowLabel(this, 13, UIColorQMConstant::zq_gray_400());
    _statusLabel->setTextAlignment(ui::TextAlignment::Center);
}

ZQCourseListCellContentView::~ZQCourseListCellContentView() = default;

double ZQCourseListCellContentView::heightForData(const ZQCourseModelPtr &model)
{
    const QString name = model ? model->className : QString();
    // There is no view to measure here, so the width comes from the screen: 375 gives 235 for the
    // name. A measured height of exactly 30 still counts as one line and gives 124; anything above
    // gives 136.
    const double height = NSStringutils::stringHeightWithFont(
        name, ui::Font::system(15), ui::Screen::size().width() - kTitleInset);
    return height > kClassRowOneLineLimit ? kTwoLineHeight : kOneLineHeight;
}

QUrl ZQCourseListCellContentView::pictureAddress(const ZQCourseModelPtr &model)
{
    if (!model || model->pothoUrl.isEmpty())
        return QUrl();
    return AsynImageView::aliyunUrl(QUrl(model->pothoUrl),
        ui::Size(kClassRowPictureWidth, kClassRowPictureHeight), ui::Screen::scale());
}

void ZQCourseListCellContentView::setModel(const ZQCourseModelPtr &model)
{
    _model = model;
    updateInfo();
}

void ZQCourseListCellContentView::updateInfo()
{
    // A null record is drawn as a default one, so the labels are still rewritten and keep no text
    // from an earlier record.
    const ZQCourseModel empty;
    const ZQCourseModel &m = _model ? *_model : empty;
    // A reused row may still be loading the earlier record's picture: the new address (or
    // none) replaces it.
    _picView->setImageWithURL(
        pictureAddress(_model), UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()));
    updateStatusLabel();
    _titleLabel->setText(m.className);
    _courseNameLabel->setText(m.courseName);
    updateCourseTypeLabel();
    _priceLabel->setText(m.priceText());
    _applyInfoLabel->setText(sys::format(kApplyInfoFormat, m.studentCount, m.planStudent));
    setNeedsLayout();
}

void ZQCourseListCellContentView::updateStatusLabel()
{
    // The colour returns to grey first, because the record shown before may have been a rejected
    // one and left it red.
    _statusLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    if (!_model) {
        _statusLabel->setText(QString());
        return;
    }
    _statusLabel->setText(_model->statusText());
    if (_model->isStatusRejected())
        _statusLabel->setTextColor(UIColorQMConstant::zq_red());
}

void ZQCourseListCellContentView::updateCourseTypeLabel()
{
    _courseTypeLabel->setText(_model ? _model->typeText() : ZQCourseModel().typeText());
}

void ZQCourseListCellContentView::updatePriceLocation()
{
    // Layout reads this flag to choose the line the price stands on, so a layout pass is needed
    // for the move to show. New records do not reset it.
    _priceMoved = true;
    _moreBtn->setHidden(true);
    setNeedsLayout();
}

void ZQCourseListCellContentView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    _picView->setFrame(ui::Rect(
        kClassRowPictureLeft, kClassRowPictureTop, kClassRowPictureWidth, kClassRowPictureHeight));
    _statusLabel->setFrame(ui::Rect(kClassRowPictureLeft, _picView->frame().bottom() + 10,
        kClassRowPictureWidth, classRowLineHeight(_statusLabel)));
    const double textX = _picView->frame().right() + kClassRowTextGap;
    // In a view 375 wide this is 375 - 125 - 15 = 235; the clamp keeps a view that has no size yet
    // from giving a negative width.
    const double textW = std::max(0.0, w - textX - kClassRowRight);
    const double titleH
        = std::ceil(_titleLabel->sizeThatFits(ui::Size(textW, ui::kGreatestFinite)).height());
    _titleLabel->setFrame(ui::Rect(textX, kClassRowPictureTop, textW, titleH));
    _courseNameLabel->setFrame(ui::Rect(
        textX, _titleLabel->frame().bottom() + 8, textW, classRowLineHeight(_courseNameLabel)));
    const ui::Size typeSize
        = _courseTypeLabel->sizeThatFits(ui::Size(ui::kGreatestFinite, ui::kGreatestFinite));
    _courseTypeLabel->setFrame(ui::Rect(textX, _courseNameLabel->frame().bottom() + 8,
        std::ceil(typeSize.width()), std::ceil(typeSize.height())));
    _lineLabel->setFrame(ui::Rect(textX, _courseTypeLabel->frame().bottom() + 10, textW, 1));
    const double applyH = classRowLineHeight(_applyInfoLabel);
    const double applyY = h - 10 - applyH;
    const double moreX = w - kClassRowMoreRight - kClassRowMoreWidth;
    // The button reaches from 10 above the figures to the bottom edge, so with those numbers it
    // starts at 88 and is 36 high, taller than the text beside it.
    _moreBtn->setFrame(ui::Rect(moreX, applyY - 10, kClassRowMoreWidth, h - (applyY - 10)));
    // The figures end 10 before the button: at a width of 375 the button starts at 330, leaving
    // 330 - 10 - 125 = 195.
    _applyInfoLabel->setFrame(
        ui::Rect(textX, applyY, std::max(0.0, moreX - kClassRowTextGap - textX), applyH));
    const ui::Size rightSize
        = _priceLabel->sizeThatFits(ui::Size(ui::kGreatestFinite, ui::kGreatestFinite));
    const double rightW = std::ceil(rightSize.width());
    const double rightH = std::ceil(rightSize.height());
    // The price lines up by its bottom edge, with the figures once moved and with the type text
    // otherwise. Its right edge is fixed, so a longer price grows to the left.
    const double rightBottom
        = _priceMoved ? _applyInfoLabel->frame().bottom() : _courseTypeLabel->frame().bottom();
    _priceLabel->setFrame(
        ui::Rect(w - kClassRowRight - rightW, rightBottom - rightH, rightW, rightH));
}
