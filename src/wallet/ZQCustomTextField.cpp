/*
 * A quantity input with a minus and a plus button around a number field. The field's text is the
 * only store of the quantity: count() parses it, and the buttons, typing and pasting lead back to
 * setCount, which limits the value, rewrites the text and notifies listeners. Edits are first
 * screened by shouldChangeCharactersInRange, and those it lets through arrive afterwards by the
 * text change notification.
 */
#include "wallet/ZQCustomTextField.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"

#include <algorithm>

ZQCustomTextField::ZQCustomTextField(ui::View *superview)
    : ui::Control(ui::Rect(0, 0, kWidth, kHeight), superview)
{
    setBorderWidth(1);
    setBorderColor(UIColorQMConstant::zq_gray_400());

    _reduceButton = new ui::Button(ui::Button::Type::Custom, this);
    _reduceButton->setImage(ui::Image::named(QStringLiteral("sms_reduce")));
    _reduceButton->setImage(
        ui::Image::named(QStringLiteral("sms_reduce_unenable")), ui::Control::kDisabled);
    _reduceButton->addTarget(
        this, [this](ui::Control *) { reduceAction(); }, ui::Control::kTouchUpInside);

    _addButton = new ui::Button(ui::Button::Type::Custom, this);
    _addButton->setImage(ui::Image::named(QStringLiteral("sms_add")));
    _addButton->addTarget(
        this, [this](ui::Control *) { addAction(); }, ui::Control::kTouchUpInside);

    _textField = new ui::TextField(ui::Rect(), this);
    _textField->setTextAlignment(ui::TextAlignment::Center);
    _textField->setFont(ui::Font::system(24));
    _textField->setKeyboardType(ui::KeyboardType::NumberPad);
    _textField->setPlaceholder(kPlaceholder);
    _textField->setBorderWidth(1);
    _textField->setBorderColor(UIColorQMConstant::zq_gray_400());
    _textField->setDelegate(this);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextField::kTextDidChangeNotification), _textField.data(),
        [this](const sys::Notification &) { textFieldTextChanged(); });

    // Comes last because setCount uses the text field and the minus button.
    setCount(kInitialCount);
}

ZQCustomTextField::~ZQCustomTextField()
{
    // The observer's callback captures this object, so it must not outlive it.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// Reads the leading ASCII digits and stops at the first other character: "12a5" gives 12, and
// empty text gives 0.
qint64 ZQCustomTextField::countOfText(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        // Capping at one above the maximum keeps long input from overflowing while still letting
        // callers see that it is too large.
        value = std::min(value * 10 + (c.unicode() - u'0'), kMaxCount + 1);
    }
    return value;
}

qint64 ZQCustomTextField::count() const
{
    return _textField ? countOfText(_textField->text()) : 0;
}

void ZQCustomTextField::showTooMany()
{
    ProgressHUDSimple::showWindowMessageThenHide(kTooManyText);
}

void ZQCustomTextField::setCount(qint64 count)
{
    // A value above the maximum leaves the old text in place and sends no change; a negative one
    // becomes 0.
    if (count > kMaxCount) {
        showTooMany();
        return;
    }
    count = std::max<qint64>(count, 0);
    _textField->setText(QString::number(count));
    // Sent after the text is set, so a listener that reads count() gets the new value.
    sendActions(ui::Control::kValueChanged);
    _reduceButton->setEnabled(count != 0);
}

void ZQCustomTextField::reduceAction()
{
    const qint64 n = count();
    // The lower bound of 0 catches quantities smaller than one step.
    setCount(std::max<qint64>(n - n % kStep - kStep, 0));
}

void ZQCustomTextField::addAction()
{
    const qint64 n = count();
    // Goes to the next multiple of the step: were the step 100, both 200 and 250 would become 300.
    setCount(n - n % kStep + kStep);
}

void ZQCustomTextField::textFieldTextChanged()
{
    setCount(count());
}

bool ZQCustomTextField::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    const qint64 before = count();
    // Deleting from a single digit would leave the field empty, so it is set to 0 and the field's
    // own edit is refused.
    if (before <= 9 && replacement.isEmpty()) {
        setCount(0);
        return false;
    }
    // A typed digit replaces the "0" instead of following it.
    if (before == 0 && !replacement.isEmpty()) {
        // Typing 7 over "0" gives "7", not "07". False is returned because setCount has already
        // written the text.
        setCount(countOfText(replacement));
        return false;
    }
    if (replacement.isEmpty())
        return true;
    // A paste below the limit could still make the text longer than six digits; refused here,
    // the text, the total shown and the quantity ordered stay the same.
    const QString text = field->text();
    // Clamping keeps the range inside the text, so the trial replacement below matches a valid
    // edit: "120" with "5" inserted at 3 gives "1205".
    const int from = std::clamp(range.location, 0, int(text.size()));
    const int length = std::clamp(range.length, 0, int(text.size()) - from);
    const QString result = QString(text).replace(from, length, replacement);
    if (before >= kInsertLimit || countOfText(result) > kMaxCount) {
        showTooMany();
        return false;
    }
    return true;
}

ui::Size ZQCustomTextField::sizeThatFits(const ui::Size &) const
{
    return ui::Size(kWidth, kHeight);
}

void ZQCustomTextField::layoutSubviews()
{
    ui::Control::layoutSubviews();
    const double h = height();
    const double w = width();
    // Both buttons are squares of the control's height and the field takes the rest: at 200 by 40
    // it starts at 40 and is 120 wide.
    _reduceButton->setFrame(ui::Rect(0, 0, h, h));
    _addButton->setFrame(ui::Rect(w - h, 0, h, h));
    _textField->setFrame(ui::Rect(h, 0, std::max(0.0, w - 2 * h), h));
}
