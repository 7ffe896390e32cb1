/*
 * Lays out the seat editor and keeps the number in _count, with the field's text as its display.
 * The buttons call subtract() and plus(), which write through setCount(), while typing comes in
 * through the text field delegate, which updates _count before the field shows the new text. The
 * upper limit acts during editing; the lower one waits for checkMinimum(), which the code
 * confirming the editor has to call. Limits and messages are set after construction: the maximum
 * starts at 0, so until it is set plus() refuses and a typed number above 0 is rejected.
 */
#include "courses/ZQEditCourseStudentPopupView.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"

#include "sys/Format.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

constexpr double kSeatButtonSide = 38;
constexpr double kSeatFieldWidth = 60;
constexpr double kSeatFieldHeight = 26;
constexpr double kSeatGap = 8;

}  // namespace

ZQEditCourseStudentPopupView::ZQEditCourseStudentPopupView(qint64 count, ui::View *superview)
    : ui::View(ui::Rect(0, 0, kWidth, kHeight), superview), _count(count)
{
    _titleLabel = new ui::Label(ui::Rect(0, 0, kWidth, kTitleHeight), this);
    _titleLabel->setText(kTitle);
    _titleLabel->setFont(ui::Font::system(16));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setBackgroundColor(ui::Color::hex(0xF3F4F5));

    _contentView = new ui::View(ui::Rect(0, kTitleHeight, kWidth, kHeight - kTitleHeight), this);
    _contentView->setBackgroundColor(ui::Color::whiteColor());
    const double contentH = _contentView->height();

    // Each x is taken from the frame before it: with a width of 250 the minus button spans 39 to
    // 77, the field 85 to 145, the plus button 153 to 191 and the unit 191 to 206.
    _subtractBtn = new ui::Button(ui::Button::Type::Custom, _contentView);
    _subtractBtn->setFrame(ui::Rect(
        kWidth / 2 - 86, contentH / 2 - kSeatButtonSide / 2, kSeatButtonSide, kSeatButtonSide));
    _subtractBtn->setImage(ui::Image::named(kSubtractImage));
    _subtractBtn->addTarget(
        this, [this](ui::Control *) { subtract(); }, ui::Control::kTouchUpInside);

    _countTextField = new ui::TextField(
        ui::Rect(_subtractBtn->frame().right() + kSeatGap, contentH / 2 - kSeatFieldHeight / 2,
            kSeatFieldWidth, kSeatFieldHeight),
        _contentView);
    _countTextField->setText(sys::format(QStringLiteral("%ld"), _count));
    _countTextField->setTextColor(UIColorQMConstant::zq_gray_600());
    _countTextField->setBorderWidth(1);
    _countTextField->setBorderColor(UIColorQMConstant::zq_gray_300());
    _countTextField->setTextAlignment(ui::TextAlignment::Center);
    _countTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _countTextField->setFont(ui::Font::system(15));
    _countTextField->setDelegate(this);

    _plusBtn = new ui::Button(ui::Button::Type::Custom, _contentView);
    _plusBtn->setFrame(ui::Rect(_countTextField->frame().right() + kSeatGap,
        _subtractBtn->frame().y(), kSeatButtonSide, kSeatButtonSide));
    _plusBtn->setImage(ui::Image::named(kPlusImage));
    _plusBtn->addTarget(
        this, [this](ui::Control *) { plus(); }, ui::Control::kTouchUpInside);

    _unitLabel = new ui::Label(
        ui::Rect(_plusBtn->frame().right(), contentH / 2 - 10, 15, 20), _contentView);
    _unitLabel->setText(kUnit);
    _unitLabel->setTextAlignment(ui::TextAlignment::Center);
    _unitLabel->setFont(ui::Font::system(15));
    _unitLabel->setTextColor(UIColorQMConstant::zq_gray_600());
}

ZQEditCourseStudentPopupView::~ZQEditCourseStudentPopupView() = default;

void ZQEditCourseStudentPopupView::setCount(qint64 count)
{
    _count = count;
    _countTextField->setText(sys::format(QStringLiteral("%ld"), _count));
}

void ZQEditCourseStudentPopupView::subtract()
{
    // Seats never go negative; the minimum itself is checked when the count is confirmed, so
    // that the user may step through it on the way to a typed number.
    if (_count > 0)
        setCount(_count - 1);
}

void ZQEditCourseStudentPopupView::plus()
{
    // The count may reach the maximum but not pass it: with 3000, the step from 2999 works and the
    // next tap only shows the message.
    if (_count >= _maxCount) {
        showTip(_maxTip);
        return;
    }
    setCount(_count + 1);
}

bool ZQEditCourseStudentPopupView::checkMinimum()
{
    if (_count >= _minCount)
        return true;
    showTip(_minTip);
    return false;
}

bool ZQEditCourseStudentPopupView::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    // The field still holds the old text, so the edit is tried on a copy: inserting "5" at
    // location 1 of "12" gives "152".
    const QString text = field->text();
    // Clamping keeps replace() inside the text: for "12", location 1 with length 5 becomes
    // location 1 with length 1.
    const int from = std::clamp(range.location, 0, int(text.size()));
    const int length = std::clamp(range.length, 0, int(text.size()) - from);
    const QString changed = QString(text).replace(from, length, replacement);
    // Read as the platform reads a number in text: the leading number, else 0.
    const qint64 value = sys::Value(changed).toInt();
    if (value > _maxCount) {
        showTip(_maxTip);
        return false;
    }
    // A number below the minimum is accepted, as 25 is typed by way of 2. It is stored directly,
    // not through setCount(), because the field changes its own text once true is returned.
    _count = value;
    return true;
}

void ZQEditCourseStudentPopupView::showTip(const QString &tip)
{
    // A limit without a message refuses silently: an empty toast would say nothing.
    if (!tip.isEmpty())
        ProgressHUDSimple::showMessageThenHide(tip, nullptr, this);
}
