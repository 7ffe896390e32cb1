#include "Popup.h"

#include "Screen.h"
#include "Touch.h"

namespace ui {

namespace {
QList<QPointer<PopupWindow>> &popups()
{
    static QList<QPointer<PopupWindow>> list;
    return list;
}
}  // namespace

PopupWindow::PopupWindow(std::function<void()> backdropTapped)
    : Window(Screen::bounds()), _backdropTapped(std::move(backdropTapped))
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
    setHidden(true);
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
