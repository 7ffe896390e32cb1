/*
 * Presents an alert in its own popup window and reports how it ends. The list of titles is the
 * source for the buttons: it can be filled before showing, and once a window exists each change of
 * text, buttons or inputs rebuilds and lays out the alert again. A tap goes to the completion or
 * else to the delegate, then passes through the same dismissal path as a call from code. Because
 * those callbacks may delete the alert, the code holds a guarded pointer to itself across them.
 */
#include "ui/AlertView.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

#include <QPainter>

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 28;
constexpr double kPad = 16;
const Color kButtonColor = Color::rgb(0, 122, 255);
const Color kAlertSeparator = Color::rgb(219, 219, 223);
}  // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
    const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : _title(title), _message(message), _delegate(delegate)
{
    setObjectName(QStringLiteral("AlertView"));
    setBackgroundColor(Color::rgb(248, 248, 248, 0.98));
    // Not clipped: a clipped view is cut by a widget mask, which leaves its corners jagged;
    // nothing inside reaches the corners.
    setCornerRadius(7);
    // An empty cancel title means no cancel button: the index stays -1 and the other buttons start
    // at 0.
    if (!cancelButtonTitle.isEmpty()) {
        _titles.append(cancelButtonTitle);
        _cancelIndex = 0;
    }
    _titles.append(otherButtonTitles);
}

AlertView::~AlertView()
{
    // A window being destroyed deletes us as its child after it let go of its subviews: with no
    // superview the half-destroyed window is left alone. Otherwise the window owns us: only
    // take it off the screen, it is deleted soon.
    View *owner = superview();
    if (owner && owner == _window)
        _window->close();
}

AlertView *AlertView::show(const QString &title, const QString &message,
    const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QObject *context,
    std::function<void(AlertView *, int)> completion)
{
    auto *alert = new AlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles);
    alert->setCompletion(context, std::move(completion));
    alert->show();
    return alert;
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> out;
    for (PopupWindow *w : PopupWindow::showing())
        for (View *v : w->subviews())
            if (auto *a = qobject_cast<AlertView *>(v))
                out.append(a);
    return out;
}

void AlertView::setTitle(const QString &title)
{
    _title = title;
    // Before the first show the text is only stored; show() builds the views from it.
    if (_window)
        build();
}

void AlertView::setMessage(const QString &message)
{
    _message = message;
    if (_window)
        build();
}

void AlertView::setCompletion(QObject *context, std::function<void(AlertView *, int)> completion)
{
    _completionContext = context;
    _completion = std::move(completion);
    // Remembered apart from the context, so that once the context is gone a tap is dropped and
    // does not fall back to the delegate. The alert is still dismissed.
    _hasCompletion = static_cast<bool>(_completion);
}

int AlertView::addButtonWithTitle(const QString &title)
{
    _titles.append(title);
    if (_window)
        build();
    return int(_titles.size()) - 1;
}

void AlertView::setCancelButtonIndex(int index)
{
    // An index out of range leaves the alert with no cancel button. The title must already be in
    // the list when this is called.
    _cancelIndex = index >= 0 && index < _titles.size() ? index : -1;
    if (_window)
        build();
}

int AlertView::firstOtherButtonIndex() const
{
    // With the cancel button at 0 this gives 1, with no cancel button 0, and with nothing but a
    // cancel button -1.
    for (int i = 0; i < _titles.size(); ++i)
        if (i != _cancelIndex)
            return i;
    return -1;
}

Button *AlertView::buttonAtIndex(int index) const
{
    return _buttons.value(index);
}

void AlertView::setAlertViewStyle(Style style)
{
    _style = style;
    // The old inputs are deleted at once along with their text, so pointers from textFieldAtIndex
    // do not survive a change of style, even to the same one.
    qDeleteAll(_fields);
    _fields.clear();
    const int count = style == Style::Default ? 0 : (style == Style::LoginAndPasswordInput ? 2 : 1);
    for (int i = 0; i < count; ++i) {
        auto *field = new TextField(Rect(), this);
        field->setBorderStyle(TextField::BorderStyle::Line);
        field->setBackgroundColor(Color::whiteColor());
        field->setFont(Font::system(13));
        // Secure entry applies to the single secure input or to the second of the two login
        // inputs.
        field->setSecureTextEntry(style == Style::SecureTextInput || (count == 2 && i == 1));
        field->setPlaceholder(
            count == 2 ? (i == 0 ? QStringLiteral("登录") : QStringLiteral("密码")) : QString());
        field->addTarget(
            this, [this](Control *) { updateFirstOther(); }, Control::kEditingChanged);
        _fields.append(field);
    }
    if (_window)
        build();
}

TextField *AlertView::textFieldAtIndex(int index) const
{
    return _fields.value(index);
}

void AlertView::build()
{
    // Buttons are made anew because each handler captures its own index. Pointers from
    // buttonAtIndex are therefore valid only until the next build, while the two labels are made
    // once and reused.
    qDeleteAll(_buttons);
    _buttons.clear();
    if (!_titleLabel) {
        _titleLabel = new Label(Rect(), this);
        _titleLabel->setFont(Font::bold(17));
        _titleLabel->setTextAlignment(TextAlignment::Center);
        _titleLabel->setNumberOfLines(0);
        _messageLabel = new Label(Rect(), this);
        _messageLabel->setFont(Font::system(13));
        _messageLabel->setTextAlignment(TextAlignment::Center);
        _messageLabel->setNumberOfLines(0);
    }
    _titleLabel->setText(_title);
    _messageLabel->setText(_message);
    for (int i = 0; i < _titles.size(); ++i) {
        auto *b = new Button(Button::Type::System, this);
        b->setTitle(_titles[i]);
        b->setTitleColor(kButtonColor);
        b->setTitleColor(Color::rgb(180, 180, 180), Control::kDisabled);
        b->titleLabel()->setFont(i == _cancelIndex ? Font::bold(17) : Font::system(17));
        b->addTarget(
            this, [this, i](Control *) { tapped(i); }, Control::kTouchUpInside);
        _buttons.append(b);
    }
    // New buttons have not been through the delegate's check yet, so it is asked again after each
    // rebuild.
    updateFirstOther();
    setNeedsLayout();
    layoutIfNeeded();
}

void AlertView::layoutSubviews()
{
    View::layoutSubviews();
    // Layout can be asked for before build() has made the labels.
    if (!_titleLabel)
        return;
    const double inner = kWidth - 2 * kPad;
    double y = 20;
    const Size titleSize = _titleLabel->sizeThatFits(Size(inner, kGreatestFinite));
    // An empty title or message takes no height, and the 4 point gap comes only with a title. For
    // heights of 20 and 16, no inputs and two buttons, y runs 20, 44, 60, 80 and ends at 124.
    _titleLabel->setFrame(Rect(kPad, y, inner, _title.isEmpty() ? 0 : titleSize.height()));
    y += _title.isEmpty() ? 0 : titleSize.height() + 4;
    const Size messageSize = _messageLabel->sizeThatFits(Size(inner, kGreatestFinite));
    _messageLabel->setFrame(Rect(kPad, y, inner, _message.isEmpty() ? 0 : messageSize.height()));
    y += _message.isEmpty() ? 0 : messageSize.height();
    for (TextField *f : _fields) {
        y += 8;
        f->setFrame(Rect(kPad, y, inner, kFieldHeight));
        y += kFieldHeight;
    }
    y += 20;
    // Two buttons sit side by side with the cancel button on the left; otherwise they stack
    // with the cancel button last.
    if (_buttons.size() == 2) {
        // Only a cancel index of 1 swaps the pair; with 0 or -1 the buttons keep their index
        // order.
        const int left = _cancelIndex == 1 ? 1 : 0;
        _buttons[left]->setFrame(Rect(0, y, kWidth / 2, kButtonHeight));
        _buttons[1 - left]->setFrame(Rect(kWidth / 2, y, kWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        // One button, or three and more, get full-width rows. With three titles and the cancel
        // button at 0 the order from the top is 1, 2, 0.
        for (int i = 0; i < _buttons.size(); ++i) {
            if (i == _cancelIndex)
                continue;
            _buttons[i]->setFrame(Rect(0, y, kWidth, kButtonHeight));
            y += kButtonHeight;
        }
        if (_cancelIndex >= 0 && _cancelIndex < _buttons.size()) {
            _buttons[_cancelIndex]->setFrame(Rect(0, y, kWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    for (Button *b : _buttons)
        b->setBorderWidth(0);
    const Size screen = Screen::size();
    // The height is whatever the content added up to, centred on the screen: 124 high on a 320 by
    // 568 screen gives the origin (25, 222).
    const Rect f((screen.width() - kWidth) / 2, (screen.height() - y) / 2, kWidth, y);
    if (frame() != f)
        setFrame(f);
}

void AlertView::draw(QPainter &painter, const Rect &)
{
    // Hairlines above each button row and between side-by-side buttons.
    painter.save();
    painter.setPen(QPen(kAlertSeparator.toQColor(), 0.5));
    for (Button *b : std::as_const(_buttons)) {
        const Rect f = b->frame();
        // Offset by half the 0.5 pen width, so the line lies just inside the button's top edge.
        painter.drawLine(QPointF(f.left(), f.top() + 0.25), QPointF(f.right(), f.top() + 0.25));
        // Only the right button of a side-by-side pair starts away from the left edge.
        if (f.left() > 0)
            painter.drawLine(
                QPointF(f.left() + 0.25, f.top()), QPointF(f.left() + 0.25, f.bottom()));
    }
    painter.restore();
}

void AlertView::updateFirstOther()
{
    const int first = firstOtherButtonIndex();
    // The titles exist before the buttons do, so a valid title index may have no button yet.
    if (first < 0 || first >= _buttons.size())
        return;
    const bool enabled = !_delegate || _delegate->alertViewShouldEnableFirstOtherButton(this);
    _buttons[first]->setEnabled(enabled);
}

void AlertView::show()
{
    if (_window)
        return;
    QPointer<AlertView> self(this);
    if (_delegate)
        _delegate->willPresentAlertView(this);
    // The delegate may have deleted the alert while being told.
    if (!self)
        return;
    _window = new PopupWindow();
    // The alert joins the window before build(), and the window is shown only after it, so it
    // appears with its content in place.
    _window->addSubview(this);
    build();
    _window->makeKeyAndVisible();
    if (!_fields.isEmpty())
        _fields.first()->becomeFirstResponder();
    if (self && _delegate)
        _delegate->didPresentAlertView(this);
}

void AlertView::tapped(int index)
{
    QPointer<AlertView> self(this);
    if (_hasCompletion) {
        if (_completionContext && _completion)
            _completion(this, index);
    } else if (_delegate) {
        _delegate->clickedButtonAtIndex(this, index);
    }
    // The handler may have deleted the alert. If it only dismissed it, _window is already null and
    // dismiss() returns without reporting a second time.
    if (self)
        dismiss(index);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    Q_UNUSED(animated);
    dismiss(index);
}

void AlertView::dismiss(int index)
{
    if (!_window)
        return;
    QPointer<AlertView> self(this);
    if (_delegate)
        _delegate->willDismissWithButtonIndex(this, index);
    // Checked again because the delegate may have deleted the alert or dismissed it from within
    // the call.
    if (!self || !_window)
        return;
    for (TextField *f : _fields)
        f->resignFirstResponder();
    PopupWindow *window = _window;
    // Cleared before closing, so isVisible() is already false, a nested dismiss() does nothing and
    // the destructor does not close the window again. The alert itself outlives close() long
    // enough for the last report, since the window deletes it later.
    _window = nullptr;
    window->close();
    if (_delegate)
        _delegate->didDismissWithButtonIndex(this, index);
}

bool AlertView::isVisible() const
{
    return _window != nullptr;
}

}  // namespace ui
