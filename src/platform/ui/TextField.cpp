/*
 * Wraps a QLineEdit child in a control with a delegate, overlay views and a clear button. The line
 * edit hands its key, input-method and focus events to _input, which calls back through the
 * TextEditingHost overrides to read the selection, ask the delegate and write the result. Text set
 * from code skips that path and drops the marked range and the attributed text. updateOverlays()
 * decides from the view modes, the editing state and the text which overlays show, and layout then
 * fits the line edit into the space they leave.
 */
#include "ui/TextField.h"

#include "ui/Button.h"
#include "ui/Touch.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

namespace ui {

namespace {
constexpr double kClearButtonSize = 19;
constexpr double kBorderInset = 7;

Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    // Natural alignment ends up here and is treated as left.
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
}  // namespace

// The Qt line edit inside a text field; every change goes through the field's rules.
class FieldEditor : public QLineEdit {
public:
    explicit FieldEditor(TextField *field) : QLineEdit(field), _field(field)
    {
        setFrame(false);
        // Touches pass through to the field, whose touchesEnded() begins editing and places the
        // caret.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        // The built-in menu would change the text without asking the delegate.
        setContextMenuPolicy(Qt::NoContextMenu);
        QPalette p = palette();
        // With a transparent base, the field's own background and image show behind the text.
        p.setColor(QPalette::Base, Qt::transparent);
        setPalette(p);
        setAutoFillBackground(false);
        // A child widget made after its window is on screen stays hidden until shown; it
        // follows its view's visibility from then on.
        show();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Return never reaches QLineEdit; the field asks its delegate and sends its actions
        // instead.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            _field->returnPressed();
            return;
        }
        // What handleKey() leaves over, such as caret movement, gets the normal Qt treatment.
        if (!_field->_input.handleKey(*e))
            QLineEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent *e) override
    {
        // QLineEdit does not see the event, so it holds no preedit text of its own: composed text
        // is part of the real text, and TextEditing tracks its range.
        _field->_input.handleInputMethod(*e);
        e->accept();
    }

    void focusOutEvent(QFocusEvent *e) override
    {
        // The base class goes first, because handleFocusOut() can end editing and run handlers;
        // nothing here touches the field after it.
        QLineEdit::focusOutEvent(e);
        _field->_input.handleFocusOut(*e);
    }

    void showEvent(QShowEvent *e) override
    {
        QLineEdit::showEvent(e);
        // Shown while the input itself is still being built: nothing is being edited yet.
        if (_field->_editor == this)
            _field->_input.refocus();
    }

private:
    TextField *_field;
};

// Runs while _editor is still being initialised, so the QWidget version of setFont is named
// outright: the field's own setFont() would reach applyLooks() and an editor that is not there
// yet.
FieldEditor *TextField::makeEditor(TextField *field)
{
    // The line edit lays its (empty) text out as it is made, in the font it inherits: given the
    // field's font first, it makes no engine of the system's font family only to drop it.
    field->QWidget::setFont(defaultFont().qfont());
    return new FieldEditor(field);
}

// _input is declared last in the class, so it is built after the editor it works on and destroyed
// before the other members.
TextField::TextField(const Rect &frame, View *superview)
    : Control(frame, superview),
      _editor(makeEditor(this)),
      _input(this, *this,
          {kTextDidBeginEditingNotification, kTextDidChangeNotification,
              kTextDidEndEditingNotification})
{
    setContentVerticalAlignment(VerticalAlignment::Center);
    _clearButton = new Button(Button::Type::Custom, this);
    _clearButton->setObjectName(QStringLiteral("TextFieldClearButton"));
    _clearButton->setTitle(QStringLiteral("×"));
    _clearButton->setTitleColor(Color::whiteColor());
    _clearButton->setBackgroundColor(Color::rgb(199, 199, 204));
    _clearButton->setCornerRadius(kClearButtonSize / 2);
    _clearButton->setHidden(true);
    _clearButton->addTarget(
        this, [this](Control *) { clearTapped(); }, kTouchUpInside);
    // Both calls need the editor and the clear button to exist, so they come last.
    applyLooks();
    updateOverlays();
}

TextField::~TextField()
{
    // The line edit is a child widget and outlives _input, which goes right after this body.
    // Losing focus later than this would send its focus-out event to a destroyed object.
    _input.dropFocusForDestruction();
}

QString TextField::text() const
{
    return _editor->text();
}

void TextField::setText(const QString &text)
{
    // The marked range refers to the old text and means nothing in the new one.
    _input.unmark();
    _attributed.reset();
    _editor->setText(text);
    updateOverlays();
}

void TextField::setAttributedText(const std::optional<AttributedString> &text)
{
    setText(text ? text->text() : QString());
    // Stored after setText(), which resets it.
    _attributed = text;
    // One font and one colour apply to the whole line, so those of the first character are used.
    // An attribute missing there leaves the field's current setting alone.
    if (text && !text->runs().empty()) {
        const TextAttributes first = text->attributesAt(0);
        if (first.font)
            setFont(*first.font);
        if (first.color)
            setTextColor(*first.color);
    }
}

void TextField::setPlaceholder(const QString &text)
{
    _placeholder = text;
    _attributedPlaceholder.reset();
    _editor->setPlaceholderText(text);
}

void TextField::setAttributedPlaceholder(const std::optional<AttributedString> &text)
{
    _placeholder = text ? text->text() : QString();
    _attributedPlaceholder = text;
    _editor->setPlaceholderText(_placeholder);
    // The placeholder's colour comes from its first character, which applyLooks() reads.
    applyLooks();
}

void TextField::setFont(const Font &font)
{
    _font = font;
    applyLooks();
}

void TextField::setTextColor(const Color &color)
{
    _textColor = color;
    applyLooks();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    _alignment = alignment;
    _editor->setAlignment(qtAlignment(alignment));
}

void TextField::setBorderStyle(BorderStyle style)
{
    _border = style;
    // White is filled in only where the background is fully transparent; a colour chosen earlier
    // stays.
    if (style == BorderStyle::RoundedRect && backgroundColor().alpha() == 0)
        setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
    update();
}

void TextField::setSecureTextEntry(bool on)
{
    // This also turns off copying, and cutting with it, through allowsCopy().
    _secure = on;
    _editor->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::stateDidChange()
{
    Control::stateDidChange();
    // A disabled field only shows its text: the keyboard focus never lands on it, not even
    // passed on by a field that went away, which would select the whole text.
    _editor->setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    if (!isEnabled()) {
        _editor->deselect();
        // If the field was editing, this loss of focus reaches handleFocusOut() and ends editing
        // without asking the delegate.
        if (_editor->hasFocus())
            _editor->clearFocus();
    }
}

void TextField::applyLooks()
{
    _editor->setFont(_font.qfont());
    // Starting from the current palette keeps the transparent base set when the editor was made.
    QPalette p = _editor->palette();
    p.setColor(QPalette::Text, _textColor.toQColor());
    Color placeholder = Color::rgb(199, 199, 205);
    // The check for an empty string comes first because attributesAt(0) needs a first character.
    if (_attributedPlaceholder && !_attributedPlaceholder->isEmpty()) {
        if (auto c = _attributedPlaceholder->attributesAt(0).color)
            placeholder = *c;
    }
    p.setColor(QPalette::PlaceholderText, placeholder.toQColor());
    _editor->setPalette(p);
}

void TextField::setClearButtonMode(ViewMode mode)
{
    _clearMode = mode;
    updateOverlays();
}

void TextField::adoptOverlay(QPointer<View> &slot, View *view)
{
    if (slot == view)
        return;
    // The slot belongs to the field; _input only lends its routine for swapping and deleting. The
    // new view is then added as a subview, unlike an input view.
    _input.replaceOwnedView(slot, view);
    if (view)
        addSubview(view);
}

void TextField::setLeftView(View *view)
{
    adoptOverlay(_leftView, view);
    updateOverlays();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    _leftMode = mode;
    updateOverlays();
}

void TextField::setRightView(View *view)
{
    adoptOverlay(_rightView, view);
    updateOverlays();
}

void TextField::setRightViewMode(ViewMode mode)
{
    _rightMode = mode;
    updateOverlays();
}

void TextField::setInputView(View *view)
{
    _input.setInputView(view);
}

void TextField::setInputAccessoryView(View *view)
{
    _input.setAccessoryView(view);
}

bool TextField::becomeFirstResponder()
{
    return _input.begin();
}

bool TextField::resignFirstResponder()
{
    return _input.end();
}

bool TextField::delegateShouldBeginEditing()
{
    // Having no delegate counts as consent, here and in the other questions below.
    return !_delegate || _delegate->textFieldShouldBeginEditing(this);
}

void TextField::editingWillBegin()
{
    // Uses setText(), so the delegate is not asked about this clearing and no change event is
    // sent.
    if (_clearsOnBegin && !text().isEmpty())
        setText(QString());
}

void TextField::delegateDidBeginEditing()
{
    if (_delegate)
        _delegate->textFieldDidBeginEditing(this);
}

bool TextField::delegateShouldEndEditing()
{
    return !_delegate || _delegate->textFieldShouldEndEditing(this);
}

void TextField::delegateDidEndEditing()
{
    if (_delegate)
        _delegate->textFieldDidEndEditing(this);
}

bool TextField::delegateShouldChange(const TextRange &range, const QString &replacement)
{
    return !_delegate || _delegate->shouldChangeCharactersInRange(this, range, replacement);
}

void TextField::editingEvent(TextEditingEvent event)
{
    switch (event) {
    case TextEditingEvent::Began:
        sendActions(kEditingDidBegin);
        break;
    case TextEditingEvent::Changed:
        sendActions(kEditingChanged);
        break;
    case TextEditingEvent::Ended:
        sendActions(kEditingDidEnd);
        break;
    }
}

TextRange TextField::selectedRange() const
{
    // selectionStart() is the lower end whichever way the selection was made, so the length is
    // never negative.
    if (_editor->hasSelectedText())
        return TextRange{_editor->selectionStart(), int(_editor->selectedText().size())};
    return TextRange{_editor->cursorPosition(), 0};
}

void TextField::setSelectedRange(const TextRange &range)
{
    const int size = int(text().size());
    // Out-of-range values are clamped. In a text of 5 characters, {3, 10} selects the last 2, and
    // {9, 1} becomes a caret at 5.
    const int start = qBound(0, range.location, size);
    const int length = qBound(0, range.length, size - start);
    if (length == 0)
        _editor->setCursorPosition(start);
    else
        _editor->setSelection(start, length);
}

QString TextField::textInputModePrimaryLanguage() const
{
    return TextInputMode::currentPrimaryLanguage();
}

void TextField::unmarkText()
{
    _input.unmark();
}

void TextField::replaceInEditor(const TextRange &range, const QString &text)
{
    // Writes to the editor directly: TextEditing::replace() sets the marked range afterwards, and
    // textDidChange() updates the overlays.
    _attributed.reset();
    _editor->setText(applyEdit(this->text(), TextEdit{range, text}));
    // setText() leaves the caret at the end, so it is moved behind the new text: replacing {1, 3}
    // of "hello" with "a" gives "hao" and a caret at 2.
    _editor->setCursorPosition(range.location + int(text.size()));
}

bool TextField::insertText(const QString &text)
{
    return _input.insertText(text);
}

bool TextField::deleteBackward()
{
    return _input.deleteBackward();
}

QString TextField::selectedTextForCopy() const
{
    return _editor->selectedText();
}

void TextField::copy()
{
    _input.copy();
}

bool TextField::cut()
{
    return _input.cut();
}

bool TextField::paste()
{
    return _input.paste();
}

void TextField::selectAll()
{
    _editor->selectAll();
}

void TextField::returnPressed()
{
    QPointer<TextField> self(this);
    const bool go = !_delegate || _delegate->textFieldShouldReturn(this);
    if (!self || !go)
        return;
    sendActions(kEditingDidEndOnExit);
    // The field resigns only if it has that event among its control events; otherwise Return
    // leaves it editing.
    if (self && (allControlEvents() & kEditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::clearTapped()
{
    QPointer<TextField> self(this);
    // Clearing has its own delegate question, so shouldChangeCharactersInRange() is not asked as
    // well.
    if (_delegate && !_delegate->textFieldShouldClear(this))
        return;
    if (!self)
        return;
    _input.unmark();
    _attributed.reset();
    _editor->setText(QString());
    // A tap on the button also starts editing. If that is refused the text stays cleared, and the
    // change is announced either way as long as the field still exists.
    if (!_input.isEditing())
        becomeFirstResponder();
    if (self)
        _input.announceChange();
}

bool TextField::modeShows(ViewMode mode) const
{
    switch (mode) {
    case ViewMode::Never:
        return false;
    case ViewMode::WhileEditing:
        return _input.isEditing();
    case ViewMode::UnlessEditing:
        return !_input.isEditing();
    case ViewMode::Always:
        return true;
    }
    return false;
}

void TextField::updateOverlays()
{
    // The clear button needs both its mode and some text, which is why this runs on text changes
    // as well as when editing begins or ends.
    _clearButton->setHidden(!(modeShows(_clearMode) && !text().isEmpty()));
    if (_leftView)
        _leftView->setHidden(!modeShows(_leftMode));
    if (_rightView)
        _rightView->setHidden(!modeShows(_rightMode));
    // Showing or hiding an overlay changes the room left for the text.
    setNeedsLayout();
}

Rect TextField::clearButtonRect() const
{
    // For a 200 by 30 field with a border and no right view, the right edge is 193, so the button
    // sits at x = 193 - 19 - 4 = 170 and y = 5.5.
    double right = width() - (_border == BorderStyle::None ? 0 : kBorderInset);
    if (_rightView && !_rightView->isHidden())
        right -= _rightView->width();
    return Rect(right - kClearButtonSize - 4, (height() - kClearButtonSize) / 2, kClearButtonSize,
        kClearButtonSize);
}

Rect TextField::textRectForBounds(const Rect &bounds) const
{
    double left = bounds.left() + (_border == BorderStyle::None ? 0 : kBorderInset);
    double right = bounds.right() - (_border == BorderStyle::None ? 0 : kBorderInset);
    if (_leftView && !_leftView->isHidden())
        left = qMax(left, bounds.left() + _leftView->width());
    if (_rightView && !_rightView->isHidden())
        right = qMin(right, bounds.right() - _rightView->width());
    // The button's rectangle already allows for the border and the right view. With it at 170 the
    // text ends at 168.
    if (!_clearButton->isHidden())
        right = clearButtonRect().left() - 2;
    // A field narrower than its overlays gets a width of zero, not a negative one.
    return Rect(left, bounds.top(), qMax(0.0, right - left), bounds.height());
}

QWidget *TextField::editorWidget() const
{
    return _editor;
}

void TextField::layoutSubviews()
{
    Control::layoutSubviews();
    if (_leftView && !_leftView->isHidden())
        _leftView->setFrame(
            Rect(0, (height() - _leftView->height()) / 2, _leftView->width(), _leftView->height()));
    if (_rightView && !_rightView->isHidden())
        _rightView->setFrame(Rect(width() - _rightView->width(),
            (height() - _rightView->height()) / 2, _rightView->width(), _rightView->height()));
    // Placed even while hidden, so it is in position when it appears.
    _clearButton->setFrame(clearButtonRect());
    _editor->setGeometry(textRectForBounds(bounds()).toRect());
}

Size TextField::sizeThatFits(const Size &size) const
{
    // At least 30 high: a line height of 20 gives 30, one of 25 gives 33. The offered height is
    // ignored, and a width of zero or less becomes 100.
    const double h = qMax(30.0, _font.lineHeight() + 8);
    return Size(size.width() > 0 ? size.width() : 100, h);
}

void TextField::touchesEnded(const Touch &touch)
{
    Control::touchesEnded(touch);
    const Point p = touch.locationIn(this);
    // A touch that ends outside the field, or on the visible clear button, neither starts editing
    // nor moves the caret.
    if (!isEnabled() || !bounds().contains(p)
        || (_clearButton->isHidden() == false && clearButtonRect().contains(p)))
        return;
    if (_input.isEditing())
        _input.refocus();
    else if (!becomeFirstResponder())
        return;
    // Worked out after editing began, since overlays shown only while editing may have just moved
    // the text. The editor's origin is the top left of this rectangle.
    const QPoint inEditor = (p - textRectForBounds(bounds()).topLeft()).toPoint();
    _editor->setCursorPosition(_editor->cursorPositionAt(inEditor));
}

void TextField::setBackground(const Image &image)
{
    _backgroundImage = image;
    update();
}

void TextField::draw(QPainter &painter, const Rect &rect)
{
    Control::draw(painter, rect);
    // Painted before the border, so the border stays on top.
    if (!_backgroundImage.isNull() && _border != BorderStyle::RoundedRect)
        _backgroundImage.draw(painter, bounds());
    if (_border == BorderStyle::None)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving in by half a unit centres the 1 wide pen inside the bounds, so the outline is not cut
    // off at the edge.
    const Rect r = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Color::rgb(204, 204, 204).toQColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // Bezel has no look of its own and is drawn as a plain rectangle, like Line.
    if (_border == BorderStyle::RoundedRect)
        painter.drawRoundedRect(r, 5, 5);
    else
        painter.drawRect(r);
    painter.restore();
}

}  // namespace ui
