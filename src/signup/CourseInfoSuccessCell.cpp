/*
 * Shows one course of a finished sign-up as read-only labels. The constructor creates the labels
 * with empty frames, setCellInfo stores the line and has updateUI turn it into text, and
 * layoutSubviews places everything from the current width. Counts, reductions and money texts go
 * through the static helpers of CourseInfoCell, so the rules for reading and formatting them stay
 * there. The receivable amount is the line's own payPrice and is not worked out again from the
 * other fields.
 */
#include "signup/CourseInfoSuccessCell.h"

#include "api/Amount.h"
#include "framework/UIColorQMConstant.h"
#include "signup/CourseInfoCell.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Font.h"

namespace {

constexpr double kSuccessCellInset = 15;
constexpr double kSuccessCellLineGap = 8;
constexpr qint64 kFullDiscount = 100;

}  // namespace

CourseInfoSuccessCell::CourseInfoSuccessCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    _courseNameLabel = makeLabel(15, UIColorQMConstant::zq_gray_600());
    _teacherNameLabel = makeLabel(13, UIColorQMConstant::zq_gray_500());
    _countLabel = makeLabel(13, UIColorQMConstant::zq_gray_500());
    _priceLabel = makeLabel(15, UIColorQMConstant::zq_gray_600());
    _priceLabel->setTextAlignment(ui::TextAlignment::Right);
    _discountLabel = makeLabel(13, UIColorQMConstant::zq_gray_500());
    _preferentialLabel = makeLabel(13, UIColorQMConstant::zq_gray_500());
    _preferentialLabel->setTextAlignment(ui::TextAlignment::Right);
    _receivableLabel = makeLabel(15, ui::Color::rgb(252, 126, 35));
    _receivableLabel->setTextAlignment(ui::TextAlignment::Right);
    // The hairline over the receivable amount.
    _receivableLine = new ui::View(ui::Rect(), contentView());
    _receivableLine->setBackgroundColor(ui::Color::rgb(221, 221, 221));
}

ui::Label *CourseInfoSuccessCell::makeLabel(double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), contentView());
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

void CourseInfoSuccessCell::setCellInfo(const sys::Value &line)
{
    _dicCourseInfo = line;
    updateUI();
}

void CourseInfoSuccessCell::updateUI()
{
    const sys::Value &line = _dicCourseInfo;
    _courseNameLabel->setText(line["courseName"].toString(QString("")));
    _teacherNameLabel->setText(line["teacherName"].toString(QString("")));
    _countLabel->setText(sys::format(kCountFormat, CourseInfoCell::integerOf(line["count"], 0)));
    _priceLabel->setText(CourseInfoCell::moneyText(Amount::strict(line["originPrice"])));
    // The discount is the percentage that is still paid, as CourseInfoCell::payable multiplies by
    // it and divides by 100. So 85 reads "折扣：85%", while 100 or more counts as no discount and
    // reads "折扣：无".
    const qint64 discount = CourseInfoCell::integerOf(line["discount"], 0);
    _discountLabel->setText(
        discount < kFullDiscount ? sys::format(kDiscountFormat, discount) : kNoDiscountText);
    // Parsed once, on the first call. The unchecked dereference relies on the literal being a
    // valid decimal, so keep it one when changing the threshold.
    static const sys::Decimal least = *sys::Decimal::fromString(QStringLiteral("0.001"));
    const std::optional<sys::Decimal> preferential
        = CourseInfoCell::reductionOf(line["preferential"]);
    // A reduction that could not be read shows "优惠：-￥--", so that it is not mistaken for none. 50
    // shows "优惠：-￥50.00", and an empty text, 0 or anything else under 0.001 shows "优惠：无". The test
    // for a missing value must stay first, because the comparison dereferences it.
    _preferentialLabel->setText(!preferential || *preferential >= least
            ? sys::format(kPreferentialFormat, CourseInfoCell::moneyText(preferential))
            : kNoPreferentialText);
    _receivableLabel->setText(sys::format(
        kReceivableFormat, CourseInfoCell::moneyText(Amount::strict(line["payPrice"]))));
}

void CourseInfoSuccessCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double inner = w - 2 * kSuccessCellInset;
    const double half = inner / 2;
    // Name and price split the first row 65 to 35: at a width of 375, inner is 345 and they get
    // 224.25 and 120.75.
    _courseNameLabel->setFrame(ui::Rect(kSuccessCellInset, 10, inner * 0.65, 21));
    _priceLabel->setFrame(ui::Rect(kSuccessCellInset + inner * 0.65, 10, inner * 0.35, 21));
    _teacherNameLabel->setFrame(ui::Rect(kSuccessCellInset, 35, half, 18));
    _countLabel->setFrame(ui::Rect(kSuccessCellInset, 57, half, 18));
    _discountLabel->setFrame(ui::Rect(kSuccessCellInset + half, 35, half, 18));
    _discountLabel->setTextAlignment(ui::TextAlignment::Right);
    _preferentialLabel->setFrame(ui::Rect(kSuccessCellInset + half, 57, half, 18));
    const double receivableTop = 92;
    _receivableLabel->setFrame(ui::Rect(kSuccessCellInset, receivableTop, inner, 21));
    // The line sits at 92 − 8 = 84, clear of the count row that ends at 75, and spans the full
    // width without the inset.
    _receivableLine->setFrame(ui::Rect(0, receivableTop - kSuccessCellLineGap, w, 0.5));
}
