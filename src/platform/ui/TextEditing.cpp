/*
 * Runs the editing session of a text input. begin() and end() move first-responder status between
 * inputs, while keys, input-method events and pasteboard commands become a TextEdit that perform()
 * puts to the delegate before the editor's text changes. The host supplies the text, the selection
 * and the delegate calls; this code keeps the marked range and the flags that tell an ordinary end
 * from a forced one. Host callbacks may delete the input, and this object with it, so the longer
 * sequences hold a QPointer to the view and stop once it is null.
 */
#include "ui/TextEditing.h"

#include "sys/NotificationCenter.h"
#include "sys/Pasteboard.h"
#include "ui/TextField.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {
// Shared by all text inputs in the process. The QPointer turns null by itself when the view is
// destroyed, so no stale responder is left behind.
QPointer<View> &currentResponder()
{
    static QPointer<View> view;
    return view;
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
        // The slot holds a plain View, hence the cast. A text field that agrees runs end(), which
        // has already called released() by the time the new view is stored; a refusal leaves the
        // slot as it was.
        if (auto *r = dynamic_cast<TextInputResponder *>(previous); r && !r->resignFirstResponder())
            return false;
    }
    currentResponder() = view;
    return true;
}

void TextInputResponder::released(View *view)
{
    // An input that has already been succeeded must not wipe out its successor.
    if (currentResponder() == view)
        currentResponder() = nullptr;
}

TextEditing::TextEditing(View *view, TextEditingHost &host, Notifications notifications)
    : _view(view), _host(host), _notifications(notifications)
{ }

TextEditing::~TextEditing()
{
    // The views are taken off screen before they are deleted. If one was destroyed elsewhere, its
    // QPointer is null and the delete does nothing.
    InputViewHost::hide(_view);
    TextInputResponder::released(_view);
    delete _inputView.data();
    delete _accessoryView.data();
}

TextEditState TextEditing::state() const
{
    return TextEditState{_host.editingText(), _host.editingSelection(), _marked};
}

void TextEditing::post(const char *name)
{
    sys::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), _view);
}

bool TextEditing::begin()
{
    if (_editing)
        return true;
    if (!_host.canBeginEditing())
        return false;
    QPointer<View> self(_view);
    if (!_host.delegateShouldBeginEditing())
        return false;
    // Taken over only after this input's own delegate agreed, so a refusal there leaves the
    // previous input editing.
    if (!self || !TextInputResponder::takeOver(_view))
        return false;
    // Set before focus and callbacks, so that a nested begin() returns at once and the host
    // already sees isEditing() as true.
    _editing = true;
    _host.editingWillBegin();
    _host.editorWidget()->setFocus(Qt::OtherFocusReason);
    if (_inputView || _accessoryView)
        InputViewHost::show(_view, _inputView, _accessoryView);
    _host.editingStateChanged();
    _host.delegateDidBeginEditing();
    // Editing did begin, so the result stays true even when a callback deleted the input.
    if (!self)
        return true;
    _host.editingEvent(TextEditingEvent::Began);
    if (!self)
        return true;
    post(_notifications.began);
    return true;
}

void TextEditing::refocus()
{
    if (!_editing)
        return;
    QWidget *editor = _host.editorWidget();
    if (editor && editor->isVisible() && !editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
}

void TextEditing::dropFocusForDestruction()
{
    QWidget *editor = _host.editorWidget();
    if (!editor || !editor->hasFocus())
        return;
    // Stays set: handleFocusOut() then ignores the loss that clearFocus() causes.
    _resigning = true;
    editor->clearFocus();
}

// Returns false only when the delegate refuses. After a loss of focus from outside, both delegate
// calls are skipped, but the event and the notification still go out.
bool TextEditing::end()
{
    if (!_editing)
        return true;
    QPointer<View> self(_view);
    if (!_delegateMuted && !_host.delegateShouldEndEditing())
        return false;
    if (!self)
        return true;
    // State is cleared before the focus is, because clearFocus() can lead straight back into
    // handleFocusOut(), which must not end editing a second time.
    _editing = false;
    _marked.reset();
    TextInputResponder::released(_view);
    _resigning = true;
    if (_host.editorWidget()->hasFocus())
        _host.editorWidget()->clearFocus();
    _resigning = false;
    InputViewHost::hide(_view);
    _host.editingStateChanged();
    if (!_delegateMuted)
        _host.delegateDidEndEditing();
    if (!self)
        return true;
    _host.editingEvent(TextEditingEvent::Ended);
    if (!self)
        return true;
    post(_notifications.ended);
    return true;
}

void TextEditing::handleFocusOut(const QFocusEvent &event)
{
    // Switching windows or opening a popup takes the focus only for a while, so editing goes on.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return;
    // Focus taken away from outside (another widget, endEditing) ends editing even when the
    // delegate would keep it: the keyboard is gone either way.
    if (!_editing || _resigning)
        return;
    // Muting makes end() skip the delegate's veto, so this resignation cannot be refused by it.
    _delegateMuted = true;
    QPointer<View> self(_view);
    if (auto *responder = dynamic_cast<TextInputResponder *>(_view))
        responder->resignFirstResponder();
    // If the input was deleted, this object is gone too and the flag must not be written.
    if (self)
        _delegateMuted = false;
}

bool TextEditing::perform(const TextEdit &edit)
{
    if (!_host.acceptsEdits())
        return false;
    const QString before = _host.editingText();
    QPointer<View> self(_view);
    // While a composition changes, the delegate sees the range being composed as marked, and
    // a commit as final text, so that rules which must wait for the commit can tell.
    const std::optional<TextRange> markedBefore = _marked;
    if (edit.marked)
        _marked = edit.range;
    else if (edit.commitsMarked)
        _marked.reset();
    // Asked with the previewed marked range in place; the old one is put back below, so a refused
    // composition step leaves the earlier range standing.
    const bool allowed = _host.delegateShouldChange(edit.range, edit.replacement);
    if (!self)
        return false;
    if (edit.marked || edit.commitsMarked)
        _marked = markedBefore;
    if (_host.editingText() != before) {
        // The delegate rewrote the text itself; the edit's range no longer means anything.
        _marked.reset();
        announceChange();
        return false;
    }
    if (!allowed) {
        // A refused commit removes the composed text as well, since it was never accepted as
        // final. That is a change of text, so it is announced although the result is false.
        if (edit.commitsMarked && _marked) {
            replace(*_marked, QString(), std::nullopt);
            announceChange();
        }
        return false;
    }
    // The new marked range covers the replacement: composing "ni" over {3, 1} gives {3, 2}. An
    // edit that is not marked leaves none.
    std::optional<TextRange> marked;
    if (edit.marked)
        marked = TextRange{edit.range.location, int(edit.replacement.size())};
    replace(edit.range, edit.replacement, marked);
    announceChange();
    return true;
}

void TextEditing::replace(
    const TextRange &range, const QString &text, std::optional<TextRange> marked)
{
    _host.replaceInEditor(range, text);
    _marked = marked;
}

void TextEditing::announceChange()
{
    QPointer<View> self(_view);
    // The host updates itself first, then targets and observers hear of it. Any of these steps may
    // delete the input.
    _host.textDidChange();
    if (!self)
        return;
    _host.editingEvent(TextEditingEvent::Changed);
    if (!self)
        return;
    post(_notifications.changed);
}

bool TextEditing::insertText(const QString &text)
{
    // During a composition the text replaces the marked range and commits it; otherwise it
    // replaces the selection or goes in at the caret.
    return perform(
        TextEdit{_marked ? *_marked : _host.editingSelection(), text, false, _marked.has_value()});
}

bool TextEditing::deleteBackward()
{
    // A made-up Backspace press sends the deletion through the same rules as the real key.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    if (auto edit = editForKey(e, state()))
        return perform(*edit);
    return false;
}

void TextEditing::copy()
{
    if (!_host.allowsCopy())
        return;
    const QString selected = _host.selectedTextForCopy();
    if (!selected.isEmpty())
        sys::Pasteboard::setString(selected);
}

bool TextEditing::cut()
{
    if (!_host.allowsCopy() || !_host.acceptsEdits())
        return false;
    const TextRange range = _host.editingSelection();
    if (range.length == 0)
        return false;
    // Copied before the delegate is asked, so the pasteboard keeps the text even if the removal is
    // refused.
    copy();
    return perform(TextEdit{range, QString()});
}

bool TextEditing::paste()
{
    const QString s = sys::Pasteboard::string();
    // Only a null string stops here; an empty one that is not null still goes on as an edit.
    if (s.isNull() || !_host.acceptsEdits())
        return false;
    return perform(TextEdit{_host.editingSelection(), s});
}

void TextEditing::replaceOwnedView(QPointer<View> &slot, View *view)
{
    if (slot == view)
        return;
    View *old = slot;
    // The slot gets its new view before the old one is deleted, so code run by the deletion finds
    // no dying view there.
    slot = view;
    if (old) {
        if (InputViewHost::isShowing(old))
            InputViewHost::hide(_view);
        old->removeFromSuperview();
        delete old;
    }
}

View *TextEditing::takeOwnedView(QPointer<View> &slot)
{
    View *view = slot;
    if (!view)
        return nullptr;
    if (InputViewHost::isShowing(view))
        InputViewHost::hide(_view);
    slot = nullptr;
    view->removeFromSuperview();
    // Hiding took both views away, so the one that remains is shown again.
    if (_editing && (_inputView || _accessoryView))
        InputViewHost::show(_view, _inputView, _accessoryView);
    return view;
}

void TextEditing::setOwned(QPointer<View> &slot, View *view)
{
    if (slot == view)
        return;
    replaceOwnedView(slot, view);
    if (view)
        view->removeFromSuperview();
    if (_editing)
        InputViewHost::show(_view, _inputView, _accessoryView);
}

void TextEditing::setInputView(View *view)
{
    setOwned(_inputView, view);
}

void TextEditing::setAccessoryView(View *view)
{
    setOwned(_accessoryView, view);
}

bool TextEditing::handleKey(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (event.matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event.matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo))
        return true;  // an undo would bypass the delegate's rules
    // The key counts as handled even when the edit is refused; otherwise the Qt editor would apply
    // it on its own.
    if (auto edit = editForKey(event, state())) {
        perform(*edit);
        return true;
    }
    // Other Control combinations are swallowed so the Qt editor's own shortcuts cannot act; select
    // all is let through.
    return event.modifiers() & Qt::ControlModifier && !event.matches(QKeySequence::SelectAll);
}

void TextEditing::handleInputMethod(const QInputMethodEvent &event)
{
    if (!_host.acceptsEdits())
        return;
    if (auto edit = editForInputMethod(event, state()))
        perform(*edit);
}

}  // namespace ui
