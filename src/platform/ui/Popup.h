// The window a system-style alert or sheet is shown in: its own window at the alert level
// with a dimmed backdrop; one per popup, stacked in showing order. While it shows it has the
// keyboard (the text input behind it gets no keys) and gives it back when it closes.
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

protected:
    void showEvent(QShowEvent *e) override;
    // Tab moves only among the popup's own inputs.
    bool focusNextPrevChild(bool next) override;

private:
    void takeKeyboard();
    void returnKeyboard();

    std::function<void()> _backdropTapped;
    // The key window before this popup took over: key again when the popup goes.
    QPointer<Window> _previousKey;
    // Who had the keyboard before: the focused widget and the text input editing then.
    QPointer<QWidget> _previousFocus;
    QPointer<View> _previousInput;
};

}  // namespace ui
