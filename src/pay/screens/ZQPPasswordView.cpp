/*
 * Draws a row of password cells over a transparent text field and passes the typed digits to a
 * handler. Keys go to the field: shouldChangeCharactersInRange first limits the length, then
 * textDidChange repaints the dots and hands over a full entry. The field's text is the single
 * store of the digits, and the dots mirror only its length. Both constructors build the field and
 * the cells through commonInit, so these exist before any other call.
 */
#include "pay/screens/ZQPPasswordView.h"

#include "kit/UIViewZQCKBorders.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/layout/LayoutConstraint.h"

ZQPPasswordView::ZQPPasswordView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    commonInit();
}

ZQPPasswordView::ZQPPasswordView(const ui::Rect &frame, ui::View *superview)
    : ui::View(ui::Rect(), superview)
{
    setFrame(frame);
    commonInit();
}

ZQPPasswordView::~ZQPPasswordView() = default;

void ZQPPasswordView::commonInit()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    setBorderWidth(1);
    setBorderColor(look->lightLineColor());
    setCornerRadius(4);
    setClipsToBounds(true);

    _textField = new ui::TextField(ui::Rect(), this);
    // Taken once, while building; no constraint ties the field to the box afterwards. Nothing of
    // the field is drawn, so its size does not show.
    _textField->setFrame(bounds());
    // Never seen, yet not hidden: a hidden field cannot hold the keyboard focus, so no key
    // would reach it.
    _textField->setAlpha(0);
    _textField->setTextColor(ui::Color::clear());
    _textField->setTintColor(ui::Color::clear());
    _textField->setAutocapitalizationType(ui::AutocapitalizationType::None);
    _textField->setKeyboardType(ui::KeyboardType::NumberPad);
    _textField->setDelegate(this);
    _textField->addTarget(
        this, [this](ui::Control *) { textDidChange(); }, ui::Control::kEditingChanged);

    ui::View *previous = nullptr;
    for (int i = 0; i < kPasswordLength; ++i) {
        auto *cell = new ui::View(ui::Rect(), this);
        UIViewZQCKBorders::zqck_addRightBorderWithWidth(cell, 0.5, look->lightLineColor());
        auto *dot = new ui::View(ui::Rect(), cell);
        dot->setTag(kDotTag);
        dot->setCornerRadius(kDotSize / 2);
        dot->setClipsToBounds(true);
        dot->setBackgroundColor(ui::Color::clear());
        // Each cell takes a sixth of the width and starts where the one before it ends: a box 300
        // wide gives cells of 50. `previous` is captured by value because the loop moves it on.
        cell->makeConstraints([this, previous](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(this);
            m.height().equalTo(this);
            m.width().equalTo(this).multipliedBy(1.0 / kPasswordLength);
            if (previous == nullptr)
                m.leading().equalTo(this);
            else
                m.leading().equalTo(previous, ui::layout::Attr::Trailing);
        });
        dot->makeConstraints([cell](ui::layout::ConstraintMaker &m) {
            m.size().equalTo(QSizeF(kDotSize, kDotSize));
            m.center().equalTo(cell);
        });
        _passwordIndicatorArrary.append(cell);
        previous = cell;
    }
}

bool ZQPPasswordView::becomeFirstResponder()
{
    return _textField->becomeFirstResponder();
}

void ZQPPasswordView::setDotWithCount(int count)
{
    const ui::Color filled = ZQPUIApperance::shareInstance()->darkTextColor();
    for (int i = 0; i < _passwordIndicatorArrary.size(); ++i) {
        // All dots share one tag, so the search starts from the cell and can find only that cell's
        // dot.
        if (ui::View *dot = _passwordIndicatorArrary.at(i)->viewWithTag(kDotTag))
            dot->setBackgroundColor(i < count ? filled : ui::Color::clear());
    }
}

void ZQPPasswordView::clearPassword()
{
    _textField->setText(QString());
    setDotWithCount(0);
}

void ZQPPasswordView::textDidChange()
{
    const QString text = _textField->text();
    setDotWithCount(int(text.size()));
    // Only the exact length hands over by itself. Deleting the sixth digit and typing another
    // hands over again.
    if (text.size() == kPasswordLength)
        handOver();
}

void ZQPPasswordView::handOver()
{
    if (_completeHandle) {
        // A copy: the handler may replace this view's handler or close the view.
        const CompleteHandle handle = _completeHandle;
        handle(_textField->text());
    }
}

bool ZQPPasswordView::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    if (replacement == u"\n") {
        // The digits typed so far go to the handler; the newline itself never joins them.
        handOver();
        return false;
    }
    // The length the text would have after the edit: five digits plus one typed is 5 - 0 + 1 = 6
    // and passes, a seventh is refused. Deletions pass whatever the length.
    const qsizetype length = field->text().size() - range.length + replacement.size();
    return replacement.isEmpty() || length <= kPasswordLength;
}

bool ZQPPasswordView::textFieldShouldReturn(ui::TextField *)
{
    // Return hands over whatever is there, so the handler can receive fewer than six digits, even
    // none.
    handOver();
    return false;
}
