// The window a system-style alert or sheet is shown in: its own window at the alert level
// with a dimmed backdrop; one per popup, stacked in showing order.
#pragma once

#include "ui/Window.h"

#include <QPointer>

#include <functional>

namespace ui {

class PopupWindow : public Window {
    Q_OBJECT
public:
    // `backdropTapped` runs when the dimmed area outside the content is tapped.
    explicit PopupWindow(std::function<void()> backdropTapped = {});
    void touchesEnded(const Touch &touch) override;
    // Hides the window and deletes it (and the popup in it) once the event loop is free.
    void close();

    // Popups currently showing, front last.
    static QList<PopupWindow *> showing();

private:
    std::function<void()> _backdropTapped;
    // The key window before this popup took over: key again when the popup goes.
    QPointer<Window> _previousKey;
};

}  // namespace ui
