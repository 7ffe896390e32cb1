#include "ui/Popup.h"

#include "ui/Application.h"
#include "ui/Screen.h"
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

QList<PopupWindow *> PopupWindow::showing()
{
    QList<PopupWindow *> out;
    for (const QPointer<PopupWindow> &p : popups())
        if (p && !p->isHidden())
            out.append(p);
    return out;
}

}  // namespace ui
