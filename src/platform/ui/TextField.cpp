#include "TextField.h"

#include "Button.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"
#include "Touch.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr double kClearButtonSize = 19;
constexpr double kBorderInset = 7;

QPointer<View> &currentResponder()
{
    static QPointer<View> view;
    return view;
}

Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
}  // namespace

View *TextInputResponder::current()
{
    return currentResponder();
}

bool TextInputResponder::takeOver(View *view)
{
    View *previous = currentResponder();
    if (previous && previous != view) {
        if (auto *r = dynamic_cast<TextInputResponder *>(previous); r && !r->resignFirstResponder())
            return false;
    }
    currentResponder() = view;
    return true;
}

void TextInputResponder::released(View *view)
{
    if (currentResponder() == view)
        currentResponder() = nullptr;
}

// The Qt line edit inside a text field; every change goes through the field's rules.
class FieldEditor : public QLineEdit {
public:
    explicit FieldEditor(TextField *field) : QLineEdit(field), _field(field)
    {
        setFrame(false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        setContextMenuPolicy(Qt::NoContextMenu);
        QPalette p = palette();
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
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            _field->returnPressed();
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            _field->paste();
            return;
        }
        if (e->matches(QKeySequence::Cut)) {
            _field->cut();
            return;
        }
        if (e->matches(QKeySequence::Copy)) {
            _field->copy();
            return;
        }
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
            return;  // an undo would bypass the delegate's rules
        if (auto edit = editForKey(*e, _field->editState())) {
            _field->perform(*edit);
            return;
        }
        if (e->modifiers() & Qt::ControlModifier && !e->matches(QKeySequence::SelectAll))
            return;
        QLineEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent *e) override
    {
        if (auto edit = editForInputMethod(*e, _field->editState()))
            _field->perform(*edit);
        e->accept();
    }

    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            _field->focusLost();
    }

private:
    TextField *_field;
};

TextField::TextField(const Rect &frame, View *superview)
    : Control(frame, superview), _editor(new FieldEditor(this))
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
    applyLooks();
    updateOverlays();
}

TextField::~TextField()
{
    InputViewHost::hide(this);
    released(this);
    delete _inputView.data();
    delete _accessoryView.data();
}

QString TextField::text() const
{
    return _editor->text();
}

void TextField::setText(const QString &text)
{
    _marked.reset();
    _attributed.reset();
    _editor->setText(text);
    updateOverlays();
}

void TextField::setAttributedText(const std::optional<AttributedString> &text)
{
    setText(text ? text->text() : QString());
    _attributed = text;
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
    if (style == BorderStyle::RoundedRect && backgroundColor().alpha() == 0)
        setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
    update();
}

void TextField::setSecureTextEntry(bool on)
{
    _secure = on;
    _editor->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::applyLooks()
{
    _editor->setFont(_font.qfont());
    QPalette p = _editor->palette();
    p.setColor(QPalette::Text, _textColor.toQColor());
    Color placeholder = Color::rgb(199, 199, 205);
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

void TextField::adopt(QPointer<View> &slot, View *view, bool asSubview)
{
    if (slot == view)
        return;
    View *old = slot;
    slot = view;
    if (old) {
        if (InputViewHost::isShowing(old))
            InputViewHost::hide(this);
        old->removeFromSuperview();
        delete old;
    }
    if (view && asSubview)
        addSubview(view);
    else if (view)
        view->removeFromSuperview();
}

void TextField::setLeftView(View *view)
{
    adopt(_leftView, view, true);
    updateOverlays();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    _leftMode = mode;
    updateOverlays();
}

void TextField::setRightView(View *view)
{
    adopt(_rightView, view, true);
    updateOverlays();
}

void TextField::setRightViewMode(ViewMode mode)
{
    _rightMode = mode;
    updateOverlays();
}

void TextField::setInputView(View *view)
{
    adopt(_inputView, view, false);
    if (_editing)
        InputViewHost::show(this, _inputView, _accessoryView);
}

void TextField::setInputAccessoryView(View *view)
{
    adopt(_accessoryView, view, false);
    if (_editing)
        InputViewHost::show(this, _inputView, _accessoryView);
}

bool TextField::becomeFirstResponder()
{
    if (_editing)
        return true;
    if (!isEnabled())
        return false;
    QPointer<TextField> self(this);
    if (_delegate && !_delegate->textFieldShouldBeginEditing(this))
        return false;
    if (!self || !takeOver(this))
        return false;
    _editing = true;
    if (_clearsOnBegin && !text().isEmpty())
        setText(QString());
    _editor->setFocus(Qt::OtherFocusReason);
    if (_inputView || _accessoryView)
        InputViewHost::show(this, _inputView, _accessoryView);
    updateOverlays();
    if (_delegate)
        _delegate->textFieldDidBeginEditing(this);
    if (!self)
        return true;
    sendActions(kEditingDidBegin);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kTextDidBeginEditingNotification), this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!_editing)
        return true;
    QPointer<TextField> self(this);
    if (_delegate && !_delegate->textFieldShouldEndEditing(this))
        return false;
    if (!self)
        return true;
    _editing = false;
    _marked.reset();
    released(this);
    _resigning = true;
    if (_editor->hasFocus())
        _editor->clearFocus();
    _resigning = false;
    InputViewHost::hide(this);
    updateOverlays();
    if (_delegate)
        _delegate->textFieldDidEndEditing(this);
    if (!self)
        return true;
    sendActions(kEditingDidEnd);
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kTextDidEndEditingNotification), this);
    return true;
}

void TextField::focusLost()
{
    // Focus taken away from outside (another widget, endEditing) ends editing even when the
    // delegate would keep it: the keyboard is gone either way.
    if (!_editing || _resigning)
        return;
    TextFieldDelegate *delegate = _delegate;
    _delegate = nullptr;
    QPointer<TextField> self(this);
    resignFirstResponder();
    if (self)
        _delegate = delegate;
}

TextRange TextField::selectedRange() const
{
    if (_editor->hasSelectedText())
        return TextRange{_editor->selectionStart(), int(_editor->selectedText().size())};
    return TextRange{_editor->cursorPosition(), 0};
}

void TextField::setSelectedRange(const TextRange &range)
{
    const int size = int(text().size());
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
    _marked.reset();
}

TextEditState TextField::editState() const
{
    return TextEditState{text(), selectedRange(), _marked};
}

bool TextField::perform(const TextEdit &edit)
{
    const QString before = text();
    QPointer<TextField> self(this);
    // While a composition changes, the delegate sees the range being composed as marked, and
    // a commit as final text, so that rules which must wait for the commit can tell.
    const std::optional<TextRange> markedBefore = _marked;
    if (edit.marked)
        _marked = edit.range;
    else if (edit.commitsMarked)
        _marked.reset();
    const bool allowed = !_delegate
        || _delegate->shouldChangeCharactersInRange(this, edit.range, edit.replacement);
    if (!self)
        return false;
    if (edit.marked || edit.commitsMarked)
        _marked = markedBefore;
    if (text() != before) {
        // The delegate rewrote the text itself; the edit's range no longer means anything.
        _marked.reset();
        userChangedText();
        return false;
    }
    if (!allowed) {
        if (edit.commitsMarked && _marked) {
            replace(*_marked, QString(), std::nullopt);
            userChangedText();
        }
        return false;
    }
    std::optional<TextRange> marked;
    if (edit.marked)
        marked = TextRange{edit.range.location, int(edit.replacement.size())};
    replace(edit.range, edit.replacement, marked);
    userChangedText();
    return true;
}

void TextField::replace(
    const TextRange &range, const QString &text, std::optional<TextRange> marked)
{
    _attributed.reset();
    _editor->setText(applyEdit(this->text(), TextEdit{range, text}));
    _editor->setCursorPosition(range.location + int(text.size()));
    _marked = marked;
}

void TextField::userChangedText()
{
    updateOverlays();
    QPointer<TextField> self(this);
    sendActions(kEditingChanged);
    if (!self)
        return;
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kTextDidChangeNotification), this);
}

bool TextField::insertText(const QString &text)
{
    return perform(
        TextEdit{_marked ? *_marked : selectedRange(), text, false, _marked.has_value()});
}

bool TextField::deleteBackward()
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    if (auto edit = editForKey(e, editState()))
        return perform(*edit);
    return false;
}

void TextField::copy()
{
    if (!_secure && _editor->hasSelectedText())
        sys::Pasteboard::setString(_editor->selectedText());
}

bool TextField::cut()
{
    if (_secure || !_editor->hasSelectedText())
        return false;
    const TextRange range = selectedRange();
    sys::Pasteboard::setString(_editor->selectedText());
    return perform(TextEdit{range, QString()});
}

bool TextField::paste()
{
    const QString s = sys::Pasteboard::string();
    if (s.isNull())
        return false;
    return perform(TextEdit{selectedRange(), s});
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
    if (self && (allControlEvents() & kEditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::clearTapped()
{
    QPointer<TextField> self(this);
    if (_delegate && !_delegate->textFieldShouldClear(this))
        return;
    if (!self)
        return;
    _marked.reset();
    _attributed.reset();
    _editor->setText(QString());
    if (!_editing)
        becomeFirstResponder();
    if (self)
        userChangedText();
}

bool TextField::modeShows(ViewMode mode) const
{
    switch (mode) {
    case ViewMode::Never:
        return false;
    case ViewMode::WhileEditing:
        return _editing;
    case ViewMode::UnlessEditing:
        return !_editing;
    case ViewMode::Always:
        return true;
    }
    return false;
}

void TextField::updateOverlays()
{
    _clearButton->setHidden(!(modeShows(_clearMode) && !text().isEmpty()));
    if (_leftView)
        _leftView->setHidden(!modeShows(_leftMode));
    if (_rightView)
        _rightView->setHidden(!modeShows(_rightMode));
    setNeedsLayout();
}

Rect TextField::clearButtonRect() const
{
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
    if (!_clearButton->isHidden())
        right = clearButtonRect().left() - 2;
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
    _clearButton->setFrame(clearButtonRect());
    _editor->setGeometry(textRectForBounds(bounds()).toRect());
}

Size TextField::sizeThatFits(const Size &size) const
{
    const double h = qMax(30.0, _font.lineHeight() + 8);
    return Size(size.width() > 0 ? size.width() : 100, h);
}

void TextField::touchesEnded(const Touch &touch)
{
    Control::touchesEnded(touch);
    const Point p = touch.locationIn(this);
    if (!isEnabled() || !bounds().contains(p)
        || (_clearButton->isHidden() == false && clearButtonRect().contains(p)))
        return;
    if (!_editing && !becomeFirstResponder())
        return;
    const QPoint inEditor = (p - textRectForBounds(bounds()).topLeft()).toPoint();
    _editor->setCursorPosition(_editor->cursorPositionAt(inEditor));
}

void TextField::draw(QPainter &painter, const Rect &rect)
{
    Control::draw(painter, rect);
    if (_border == BorderStyle::None)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Rect r = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Color::rgb(204, 204, 204).toQColor(), 1));
    painter.setBrush(Qt::NoBrush);
    if (_border == BorderStyle::RoundedRect)
        painter.drawRoundedRect(r, 5, 5);
    else
        painter.drawRect(r);
    painter.restore();
}

}  // namespace ui
