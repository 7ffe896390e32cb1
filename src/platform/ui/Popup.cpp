#include "ui/Popup.h"

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Touch.h"

namespace ui {

namespace {
QList<QPointer<PopupWindow>> &popups()
{
    static QList<QPointer<PopupWindow>> list;
    return list;
}
}  // namespace

PopupWindow::PopupWindow(std::function<void()> backdropTapped)
    : Window(Screen::bounds()),
      _backdropTapped(std::move(backdropTapped)),
      _previousKey(Application::shared().keyWindow())
{
    setWindowLevel(kLevelAlert);
    setBackgroundColor(Color(0, 0, 0, 0.4));
    popups().append(this);
}

void PopupWindow::touchesEnded(const Touch &touch)
{
    if (touch.view == this && _backdropTapped)
        _backdropTapped();
}

void PopupWindow::close()
{
    popups().removeAll(QPointer<PopupWindow>(this));
    popups().removeAll(QPointer<PopupWindow>());
    const bool wasKey = isKeyWindow();
    // Before hiding: a hidden widget with the focus would pass it on along Qt's focus chain,
    // which may end in a text field behind.
    returnKeyboard();
    setHidden(true);
    if (wasKey) {
        // The previous key window may have gone meanwhile (another popup closed first); the
        // front popup still showing, or else the front visible window, takes the keys.
        Window *next = _previousKey && !_previousKey->isHidden() ? _previousKey.data() : nullptr;
        if (!next && !showing().isEmpty())
            next = showing().last();
        if (!next) {
            const QList<Window *> windows = Screen::shared().windowsByLevel();
            for (auto it = windows.crbegin(); it != windows.crend() && !next; ++it)
                if (*it != this && !(*it)->isHidden() && (*it)->windowLevel() < kLevelAlert)
                    next = *it;
        }
        Application::shared().setKeyWindow(next);
    }
    deleteLater();
}

void PopupWindow::showEvent(QShowEvent *e)
{
    Window::showEvent(e);
    takeKeyboard();
}

void PopupWindow::takeKeyboard()
{
    QWidget *focus = Screen::shared().focusWidget();
    if (focus == this || isAncestorOf(focus))
        return;
    _previousFocus = focus;
    _previousInput = TextInputResponder::current();
    // A popup's focus leaves the input behind editing, so it gets its keys back as it was.
    setFocus(Qt::PopupFocusReason);
}

void PopupWindow::returnKeyboard()
{
    QWidget *focus = Screen::shared().focusWidget();
    const bool ours = focus && (focus == this || isAncestorOf(focus));
    const auto inside = [this](const QObject *o) {
        for (; o; o = o->parent())
            if (o == this)
                return true;
        return false;
    };
    QPointer<QWidget> backFocus = inside(_previousFocus) ? nullptr : _previousFocus;
    QPointer<View> backInput = inside(_previousInput) ? nullptr : _previousInput;
    // A popup shown over this one hands the keyboard to whoever had it before this one.
    for (const QPointer<PopupWindow> &p : popups()) {
        if (p && p != this && inside(p->_previousFocus)) {
            p->_previousFocus = backFocus;
            p->_previousInput = backInput;
        }
    }
    if (!ours && focus)
        return;
    if (backInput && TextInputResponder::current() == backInput && backFocus
        && backFocus->isVisible()) {
        backFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    // An input of the popup took the editing over meanwhile: the one behind edits again.
    if (backInput && !TextInputResponder::current() && backInput->isVisible()) {
        if (auto *field = qobject_cast<TextField *>(backInput.data());
            field && field->becomeFirstResponder())
            return;
        if (auto *text = qobject_cast<TextView *>(backInput.data());
            text && text->becomeFirstResponder())
            return;
    }
    if (backFocus && backFocus->isVisible() && !backInput) {
        backFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    // Nobody to give it to: the screen holds it, so no input behind takes keys by accident.
    Screen::shared().setFocus(Qt::PopupFocusReason);
}

bool PopupWindow::focusNextPrevChild(bool next)
{
    QWidget *focus = Screen::shared().focusWidget();
    if (!focus)
        return true;
    QWidget *w = focus;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != this && isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w && w != focus);
    return true;
}

QList<PopupWindow *> PopupWindow::showing()
{
    QList<PopupWindow *> out;
    for (const QPointer<PopupWindow> &p : popups())
        if (p && !p->isHidden())
            out.append(p);
    return out;
}

}  // namespace ui
