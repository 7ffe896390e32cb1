/*
 * Builds a form row from a title label, a text field, an arrow and a line. The constructor creates
 * them with starting frames, and layoutSubviews() later places them by the measured width of the
 * title. Setters keep their value and pass it on to the subview, or ask for a new layout when
 * positions depend on it. Each edit of the field runs limitCheck().
 */
#include "kit/ZQBaseInputTextView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UITextFieldCategory.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

ui::Font zqBaseInputFont()
{
    return ui::Font::system(15);
}

}  // namespace

ZQBaseInputTextView::ZQBaseInputTextView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _titleColor = UIColorQMConstant::zq_gray_600();
    _textColor = UIColorQMConstant::zq_gray_600();

    // Centres the 18-point label: in a row 44 high it starts at (44 - 18) / 2 = 13. The width of
    // 80 holds only until the first layout measures the title.
    _nametap = new ui::Label(ui::Rect(10, (height() - 18) / 2, 80, 18), this);
    _nametap->setFont(zqBaseInputFont());
    _nametap->setTextColor(_titleColor);

    _nameTextField = new ui::TextField(ui::Rect(90, 0, width() - 90, height()), this);
    _nameTextField->setFont(zqBaseInputFont());
    _nameTextField->setTextColor(_textColor);
    _nameTextField->addTarget(
        this, [this](ui::Control *) { limitCheck(); }, ui::Control::kEditingChanged);

    _arrowView = new ui::ImageView(ui::Image::named(kArrowImageName), this);
    _arrowView->setFrame(ui::Rect(width() - 30, (height() - 14) / 2, 14, 14));
    _arrowView->setHidden(true);
    // The shared list arrow is narrower than its 14-point place: shown at its own size.
    _arrowView->setContentMode(ui::View::ContentMode::Center);

    _line = new ui::Label(ui::Rect(0, height() - 0.5, width(), 0.5), this);
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_300());
}

void ZQBaseInputTextView::setHasLine(bool hasLine)
{
    _hasLine = hasLine;
    _line->setHidden(!hasLine);
}

void ZQBaseInputTextView::setIsEnable(bool enable)
{
    _isEnable = enable;
    _nameTextField->setUserInteractionEnabled(enable);
}

void ZQBaseInputTextView::setIsNeedArrowView(bool need)
{
    _isNeedArrowView = need;
    // Only the flag changes here; layoutSubviews() shows or hides the arrow and moves the field.
    setNeedsLayout();
}

void ZQBaseInputTextView::setPlaceHolder(const QString &placeHolder)
{
    _placeHolder = placeHolder;
    _nameTextField->setPlaceholder(placeHolder);
}

void ZQBaseInputTextView::setTitle(const QString &title)
{
    _title = title;
    _nametap->setText(title);
    // The field starts where the title ends, so a new title has to move it.
    setNeedsLayout();
}

void ZQBaseInputTextView::setTitleColor(const ui::Color &color)
{
    _titleColor = color;
    _nametap->setTextColor(color);
}

void ZQBaseInputTextView::setTextColor(const ui::Color &color)
{
    _textColor = color;
    _nameTextField->setTextColor(color);
}

QString ZQBaseInputTextView::text() const
{
    // Read from the field itself, so what the user typed is included; no copy is kept here.
    return _nameTextField->text();
}

void ZQBaseInputTextView::setText(const QString &text)
{
    _nameTextField->setText(text);
}

void ZQBaseInputTextView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    const double t = NSStringutils::stringLengthWithFont(_nametap->text(), _nametap->font());
    _nametap->setFrame(ui::Rect(10, (h - 18) / 2, t, 18));
    const double titleRight = 10 + t;
    // The gap after the title is 5 points with the arrow and 10 without: a title 60 wide ends at
    // 70, so the field starts at 75 or 80.
    if (_isNeedArrowView)
        _nameTextField->setFrame(ui::Rect(titleRight + 5, 0, w - t - 40, h));
    else
        _nameTextField->setFrame(ui::Rect(titleRight + 10, 0, w - t - 10, h));
    _arrowView->setHidden(!_isNeedArrowView);
    _arrowView->setFrame(ui::Rect(w - 30, (h - 14) / 2, 14, 14));
    _line->setFrame(ui::Rect(0, h - 1, w, 1));
}

void ZQBaseInputTextView::limitCheck()
{
    // Applies only while the field has the focus, and after the edit has been made; a limit of 0
    // or less turns it off.
    if (_nameTextField->isFirstResponder() && _limitNumber > 0)
        UITextFieldCategory::limitMaxNum(_nameTextField, _limitNumber, false);
}
