// Slides a caller's content view up from the bottom edge over a dimmed background, in a window
// at the alert level (the one already there, else one of its own); a tap on the background or
// hiddenAnimate slides it down, makes the normal-level window key again and calls back once
// with (0, yes). The sheet deletes itself once closed: hold it in a QPointer. The content view
// is taken back out of the sheet then and stays the caller's.
#pragma once

#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QPointer>

#include <functional>

namespace ui {
class View;
class Window;
}  // namespace ui

class CustomActionSheet : public ui::ViewController {
    Q_OBJECT
public:
    using Callback = std::function<void(qint64 index, bool flag)>;

    static CustomActionSheet *showAnimationWithActionView(
        ui::View *actionView, qint64 actionViewHeight, Callback selectCallback);
    // The first window of the application whose level is exactly `level`, else null.
    static ui::Window *windowWithLevel(double level);

    CustomActionSheet(ui::View *actionView, qint64 actionViewHeight, Callback selectCallback);
    ~CustomActionSheet() override;

    ui::View *actionView() const { return _actionView; }
    qint64 actionViewHeight() const { return _actionViewHeight; }
    // Made on first use: the screen's bounds in black, transparent until shown.
    ui::View *backgroundView();
    ui::Window *actionWindow() const { return _actionWindow; }
    ui::Window *mainWindow() const { return _mainWindow; }
    Callback callback() const { return _callback; }

    void showAnimate();
    // `sender` is not read. A second call while closing changes nothing.
    void hiddenAnimate(QObject *sender = nullptr);

private:
    void finishHiding();

    QPointer<ui::View> _actionView;
    qint64 _actionViewHeight = 0;
    QPointer<ui::View> _backgroundView;
    QPointer<ui::Window> _actionWindow;
    QPointer<ui::Window> _mainWindow;
    Callback _callback;
    bool _ownsWindow = false;
    bool _hiding = false;
};
