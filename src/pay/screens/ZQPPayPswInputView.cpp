/*
 * Shows a row of masked boxes fed by one transparent text field. Each edit is judged in
 * shouldChangeCharactersInRange before the field changes: it works out the new text, tells the
 * change block, updates a box and, at full length, calls the finish block. The field and the boxes
 * hold their text separately, so resetInput empties both. setInputNum comes first, as it sets the
 * length limit and builds the boxes.
 */
#include "pay/screens/ZQPPayPswInputView.h"

#include "pay/screens/ZQPUIApperance.h"
#include "sys/Dispatch.h"

#include "ui/layout/LayoutConstraint.h"

ZQPPayPswInputView::ZQPPayPswInputView(ui::View *superview) : ui::View(ui::Rect(), superview) { }

ZQPPayPswInputView::~ZQPPayPswInputView() = default;

ui::TextField *ZQPPayPswInputView::passcodeTextField()
{
    // The field's existence also marks the boxes as built, so setInputNum has to run before the
    // first call of this method or of resetInput.
    if (_passcodeTextField == nullptr) {
        _passcodeTextField = new ui::TextField(ui::Rect(), this);
        // Never seen, yet not hidden: a hidden field cannot hold the keyboard focus, so no
        // key would reach it.
        _passcodeTextField->setAlpha(0);
        _passcodeTextField->setTextColor(ui::Color::clear());
        _passcodeTextField->setTintColor(ui::Color::clear());
        _passcodeTextField->setKeyboardType(ui::KeyboardType::NumberPad);
        _passcodeTextField->setDelegate(this);
    }
    return _passcodeTextField;
}

void ZQPPayPswInputView::setInputNum(int inputNum)
{
    _inputNum = inputNum;
    // A later call changes only the limit; the boxes stay as first built. Zero or less builds
    // nothing.
    if (_passcodeTextField != nullptr || inputNum <= 0)
        return;
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    setBorderWidth(1);
    setBorderColor(look->heavyLineColor());
    passcodeTextField()->becomeFirstResponder();
    ui::View *previous = nullptr;
    for (int i = 0; i < inputNum; ++i) {
        auto *box = new ui::TextField(ui::Rect(), this);
        box->setBackgroundColor(ui::Color::clear());
        box->setTextAlignment(ui::TextAlignment::Center);
        box->setText(QString());
        box->setTextColor(look->darkTextColor());
        box->setFont(ui::Font::system(25));
        box->setSecureTextEntry(true);
        box->setBorderStyle(ui::TextField::BorderStyle::None);
        // Taps must not give a box the focus, which belongs to the hidden field.
        box->setUserInteractionEnabled(false);
        box->setBorderWidth(0.5);
        box->setBorderColor(look->heavyLineColor());
        const bool last = i == inputNum - 1;
        // No width is given in numbers: the first box holds the leading edge, the last the
        // trailing edge, and each equals its neighbour, so six boxes in 300 get 50 each.
        box->makeConstraints([this, previous, last](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(this);
            m.bottom().equalTo(this);
            if (previous == nullptr) {
                m.leading().equalTo(this);
            } else {
                m.leading().equalTo(previous, ui::layout::Attr::Trailing);
                m.width().equalTo(previous);
            }
            if (last)
                m.trailing().equalTo(this);
        });
        _textFieldArray.append(box);
        previous = box;
    }
}

void ZQPPayPswInputView::resetInput()
{
    passcodeTextField()->setText(QString());
    for (ui::TextField *box : std::as_const(_textFieldArray))
        box->setText(QString());
    if (!passcodeTextField()->isFirstResponder())
        passcodeTextField()->becomeFirstResponder();
}

void ZQPPayPswInputView::didMoveToWindow()
{
    // The boxes are built, and the number pad asked for, before the screen puts the view on a
    // window; the keys go to the window the field is on, so it asks again once it is there.
    if (window() && _passcodeTextField && _passcodeTextField->isFirstResponder()) {
        _passcodeTextField->resignFirstResponder();
        _passcodeTextField->becomeFirstResponder();
    }
}

void ZQPPayPswInputView::setString(const QString &string)
{
    // A string over the limit is ignored as a whole, not cut.
    if (string.size() > _inputNum)
        return;
    sys::dispatchMain(this, [this, string] {
        // Boxes past the string's end keep what they show: "12" writes only the first two.
        for (int i = 0; i < string.size(); ++i)
            showInBox(i, string.mid(i, 1));
    });
}

void ZQPPayPswInputView::showInBox(int index, const QString &text)
{
    // An index without a box is skipped, so a call before the boxes exist does no harm.
    if (index >= 0 && index < _textFieldArray.size())
        _textFieldArray.at(index)->setText(text);
}

bool ZQPPayPswInputView::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    if (replacement == u"\n")
        return false;
    const QString text = field->text();
    // With "123", typing 4 gives "1234" and fills box 3; deleting the last digit has location 2
    // and an empty replacement, which gives "12" and empties box 2.
    const QString changed = text.left(range.location) + replacement + text.mid(range.end());
    if (changed.size() > _inputNum)
        return false;
    // The field still holds the old text here, so the blocks must use their argument rather than
    // read the field.
    if (_changeBlock)
        _changeBlock(changed);
    if (changed.size() == _inputNum) {
        showInBox(range.location, replacement);
        // The field keeps one digit less, so the next digit replaces the last and finishes
        // again.
        if (_finishBlock) {
            // Called through a copy, so the block may set another finish block while it runs.
            const TextBlock finish = _finishBlock;
            finish(changed);
        }
        return false;
    }
    showInBox(range.location, replacement);
    return true;
}

bool ZQPPayPswInputView::textFieldShouldReturn(ui::TextField *)
{
    return false;
}
