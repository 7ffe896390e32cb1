/*
 * Builds, fills and lays out one sign-up record row. The constructor makes the views once; each
 * setCellInfo then stores the record and runs updateUI, which rewrites the texts, the button and
 * the first course line's offset, so a reused row shows nothing of its former record. updateUI
 * ends by asking for a layout, and layoutSubviews computes the frames from the content width. A
 * tap on the status button hands the stored record to the callback.
 */
#include "signup/SignUpTableViewCell.h"

#include "api/Amount.h"
#include "framework/UIColorQMConstant.h"

#include "api/NSDictionaryJsonObject.h"
#include "common/NSDateCategory.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {

// With these sizes the body starts at 60, and the lowest element, a second course line, ends at
// 128 of the row's 140.
constexpr double kSignUpRowStripHeight = 10;
constexpr double kSignUpRowNumberHeight = 40;
constexpr double kSignUpRowSide = 15;
constexpr double kSignUpRowLineHeight = 20;
constexpr double kSignUpRowCourseHeight = 18;
constexpr double kSignUpRowRightColumn = 100;
constexpr double kSignUpRowButtonWidth = 80;
constexpr double kSignUpRowButtonHeight = 30;

// Text and frame stay empty here: updateUI sets the one, layoutSubviews the other.
ui::Label *signUpRowLabel(ui::View *parent, double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

}  // namespace

SignUpTableViewCell::SignUpTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _topView = new ui::View(ui::Rect(), content);
    _midView = new ui::View(ui::Rect(), content);
    _purchaseIdLabel = signUpRowLabel(_midView, 13, UIColorQMConstant::zq_gray_500());
    _timeLabel = signUpRowLabel(_midView, 13, UIColorQMConstant::zq_gray_400());
    _timeLabel->setTextAlignment(ui::TextAlignment::Right);
    _studentNameLabel = signUpRowLabel(content, 15, UIColorQMConstant::zq_gray_600());
    _mobileButton = new ui::Button(ui::Button::Type::Custom, content);
    _mobileButton->titleLabel()->setFont(ui::Font::system(13));
    _mobileButton->setTitleColor(UIColorQMConstant::zq_gray_500());
    _courseNameLabel = signUpRowLabel(content, 13, UIColorQMConstant::zq_gray_500());
    _courseNameLabel2 = signUpRowLabel(content, 13, UIColorQMConstant::zq_gray_500());
    _priceLabel = signUpRowLabel(content, 15, UIColorQMConstant::zq_orange());
    _priceLabel->setTextAlignment(ui::TextAlignment::Right);
    _payButton = new ui::Button(ui::Button::Type::Custom, content);
    _payButton->titleLabel()->setFont(ui::Font::system(13));
    _payButton->setTitleColor(ui::Color::whiteColor());
    // Added once per cell, not per record, so reuse does not stack handlers; the record is looked
    // up at the moment of the tap.
    _payButton->addTarget(
        this, [this](ui::Control *sender) { buttonClickAction(sender); },
        ui::Control::kTouchUpInside);
    // Must come last, since it dereferences the views made above.
    setShowStyle();
}

SignUpTableViewCell::~SignUpTableViewCell() = default;

// The height is the same for any record, so both arguments are ignored and no cell is needed to
// answer.
double SignUpTableViewCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kHeight;
}

qint64 SignUpTableViewCell::statusOf(const sys::Value &record)
{
    return NSDictionaryJsonObject::integerValueForKey(record, QStringLiteral("status"), 1);
}

QString SignUpTableViewCell::buttonTitleForStatus(qint64 status)
{
    switch (status) {
    case kStatusCompleted:
        return QStringLiteral("已完成");
    case kStatusAwaitingPayment:
        return QStringLiteral("立即收款");
    case kStatusAwaitingSignUp:
        return QStringLiteral("立即报名");
    default:
        return QStringLiteral("未知状态");
    }
}

// A completed record shares the grey of an unknown kind; the title tells them apart.
ui::Color SignUpTableViewCell::buttonColorForStatus(qint64 status)
{
    switch (status) {
    case kStatusAwaitingPayment:
        return ui::Color::rgb(252, 126, 35);
    case kStatusAwaitingSignUp:
        return ui::Color::rgb(63, 165, 242);
    default:
        return ui::Color::rgb(157, 157, 157);
    }
}

// To be called once per cell: each call adds another hairline, while layoutSubviews places just
// the one it finds.
void SignUpTableViewCell::setShowStyle()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::Gray);
    _topView->setBackgroundColor(ui::Color::rgb(247, 245, 246));
    _midView->setBackgroundColor(ui::Color::clear());
    auto *line = new ui::View(ui::Rect(), _midView);
    // No member keeps the hairline; layoutSubviews looks it up by this name.
    line->setObjectName(QStringLiteral("hairline"));
    line->setBackgroundColor(ui::Color::rgb(221, 221, 221));
    _mobileButton->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    _mobileButton->setContentEdgeInsets(ui::EdgeInsets());
    _mobileButton->setImage(ui::Image::named(kPhoneImage));
    _payButton->setCornerRadius(3);
    _payButton->setClipsToBounds(true);
}

void SignUpTableViewCell::setCellInfo(const sys::Value &info)
{
    _dicSignUpInfo = info;
    updateUI();
}

void SignUpTableViewCell::updateUI()
{
    const sys::Value &record = _dicSignUpInfo;
    const qint64 status = statusOf(record);
    const QString tradeNo
        = NSDictionaryJsonObject::stringValueForKey(record, QStringLiteral("tradeNo"), QString(""));
    const qint64 signUpTime
        = NSDictionaryJsonObject::longLongValueForKey(record, QStringLiteral("signUpTime"), 0);
    qint64 time = 0;
    // A record of an unknown kind shows no number: a reused row must not keep another's.
    QString number = QStringLiteral("");
    // The kind decides both the number and which of the record's times is shown.
    switch (status) {
    case kStatusCompleted:
        number = tradeNo;
        // The later of the two times: 1000000 and 1060000 give 1060000. A missing "updateTime"
        // counts as 0 and leaves the sign-up time.
        time = std::max(signUpTime,
            NSDictionaryJsonObject::longLongValueForKey(record, QStringLiteral("updateTime"), 0));
        break;
    case kStatusAwaitingPayment:
        number = kUnpaidText;
        time = signUpTime;
        break;
    case kStatusAwaitingSignUp:
        number = tradeNo;
        time = NSDictionaryJsonObject::longLongValueForKey(record, QStringLiteral("createTime"), 0);
        break;
    default:
        break;
    }
    _purchaseIdLabel->setText(number);
    // Whole seconds: the milliseconds are cut, never rounded up into the next minute.
    _timeLabel->setText(NSDateCategory::strFromDate(double(time / 1000), kTimeFormat));

    const QString name = NSDictionaryJsonObject::stringValueForKey(
        record, QStringLiteral("studentName"), QString(""));
    _studentNameLabel->setText(name.isEmpty() ? kNoStudentText : name);
    _mobileButton->setTitle(NSDictionaryJsonObject::stringValueForKey(
        record, QStringLiteral("studentMobile"), QString("")));

    // A record without a course array is treated like one with an empty array.
    const sys::ArrayPtr courses
        = NSDictionaryJsonObject::arrayValueForKey(record, QStringLiteral("courseInfos"));
    const qsizetype count = courses ? courses->count() : 0;
    // Needs an index below count, so each use below tests count first.
    const auto courseName = [&courses](qsizetype index) {
        return NSDictionaryJsonObject::stringValueForKey(
            courses->at(index), QStringLiteral("courseName"), QString(""));
    };
    if (count == 0) {
        _courseNameLabel->setText(kNoCourseText);
    } else {
        _courseNameLabel->setText(courseName(0));
    }
    // Kept in a member because layoutSubviews needs it later: 21 for none or one course, 8 for two
    // or more, which makes room for the second line.
    _courseNameLabelTop = count >= 2 ? kTwoCourseTop : kSingleCourseTop;
    _courseNameLabel2->setHidden(count < 2);
    // Two courses show both names; three or more show the first name and the dots. With fewer than
    // two the hidden label is emptied as well.
    _courseNameLabel2->setText(
        count == 2 ? courseName(1) : (count > 2 ? kMoreCoursesText : QString("")));
    // The mobile is shown only for a record that has courses.
    _mobileButton->setHidden(count == 0);

    _priceLabel->setText(sys::format(kPriceFormat,
        Amount::display(
            NSDictionaryJsonObject::objectValueForKey(record, QStringLiteral("totalPrice")))));

    _payButton->setBackgroundColor(buttonColorForStatus(status));
    _payButton->setTitle(buttonTitleForStatus(status));
    // New texts alone would leave the old frames: the name's width and the course offset both
    // depend on the record.
    setNeedsLayout();
}

void SignUpTableViewCell::buttonClickAction(QObject *)
{
    if (_buttonClickCallback)
        _buttonClickCallback(_dicSignUpInfo);
}

void SignUpTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    _topView->setFrame(ui::Rect(0, 0, w, kSignUpRowStripHeight));
    _midView->setFrame(ui::Rect(0, kSignUpRowStripHeight, w, kSignUpRowNumberHeight));
    // The number and the time share the strip equally: a width of 375 gives (375 - 30) / 2 = 172.5
    // each.
    const double half = (w - 2 * kSignUpRowSide) / 2;
    _purchaseIdLabel->setFrame(ui::Rect(kSignUpRowSide, 0, half, kSignUpRowNumberHeight));
    _timeLabel->setFrame(ui::Rect(kSignUpRowSide + half, 0, half, kSignUpRowNumberHeight));
    if (auto *line
        = _midView->findChild<ui::View *>(QStringLiteral("hairline"), Qt::FindDirectChildrenOnly))
        line->setFrame(
            ui::Rect(kSignUpRowSide, kSignUpRowNumberHeight - 0.5, w - 2 * kSignUpRowSide, 0.5));

    // 10 + 40 + 10 = 60, the top of the student line and of the price.
    const double bodyTop = kSignUpRowStripHeight + kSignUpRowNumberHeight + 10;
    const double rightX = w - kSignUpRowSide - kSignUpRowRightColumn;
    // At a width of 375 the right column starts at 260 and the left part is 260 - 15 - 10 = 235
    // wide. The lower bound of 0 keeps a very narrow row from getting a negative width.
    const double leftWidth = std::max(0.0, rightX - kSignUpRowSide - 10);
    // The name takes its natural width, rounded up so that no fraction is cut off, but at most
    // half the left part, which leaves room for the mobile. Of 235 it may use 117.5.
    const double nameWidth = std::min(
        leftWidth / 2, std::ceil(_studentNameLabel->sizeThatFits(ui::Size(w, 100)).width()));
    _studentNameLabel->setFrame(ui::Rect(kSignUpRowSide, bodyTop, nameWidth, kSignUpRowLineHeight));
    const double mobileX = kSignUpRowSide + nameWidth + 10;
    _mobileButton->setFrame(
        ui::Rect(mobileX, bodyTop, std::max(0.0, rightX - 10 - mobileX), kSignUpRowLineHeight));
    // A single course line starts at 60 + 20 + 21 = 101 and is centred on the button beside it (95
    // to 125). With two, the lines start at 88 and 110.
    const double courseTop = bodyTop + kSignUpRowLineHeight + _courseNameLabelTop;
    _courseNameLabel->setFrame(
        ui::Rect(kSignUpRowSide, courseTop, leftWidth, kSignUpRowCourseHeight));
    _courseNameLabel2->setFrame(ui::Rect(
        kSignUpRowSide, courseTop + kSignUpRowCourseHeight + 4, leftWidth, kSignUpRowCourseHeight));
    _priceLabel->setFrame(ui::Rect(rightX, bodyTop, kSignUpRowRightColumn, kSignUpRowLineHeight));
    _payButton->setFrame(ui::Rect(w - kSignUpRowSide - kSignUpRowButtonWidth,
        bodyTop + kSignUpRowLineHeight + 15, kSignUpRowButtonWidth, kSignUpRowButtonHeight));
}
