// A window: the root of a view tree, stacked on the screen by its level; one is the key window.
// A window at the alert level or above (alerts, sheets) holds the keyboard while it shows.
#pragma once

#include "ui/View.h"

#include <QPointer>

namespace ui {

class Window : public View {
    Q_OBJECT
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    // A hidden window over the whole screen unless a frame is given.
    explicit Window(const Rect &frame = Rect());
    ~Window() override;

    double windowLevel() const { return _level; }
    void setWindowLevel(double level);
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;

    // The root controller (any object, kept weakly) and the view that fills the window.
    QObject *rootViewController() const { return _rootController; }
    void setRootViewController(QObject *controller, View *view = nullptr);
    View *rootView() const { return _rootView; }
    void setRootView(View *view);

    // Resizes the window as turning the device would: the root screen (and through it its
    // children and what it presents) hears viewWillTransitionToSize first, then the new size is
    // set inside one animation that also runs the screens' coordinated work, whose completions
    // run when it ends.
    static constexpr double kSizeTransitionDuration = 0.3;
    void transitionToSize(const Size &size);

    // Raise order among windows of one level.
    quint64 order() const { return _order; }

    void layoutSubviews() override;
    View *hitTest(const Point &p) override;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // While it holds the keyboard, Tab moves only among the window's own inputs.
    bool focusNextPrevChild(bool next) override;
    // Gives the keyboard back to whoever had it before this window took it; also called by a
    // window that is about to hide, before Qt would pass the focus on along its chain.
    void returnKeyboard();

signals:
    void becameKey();
    void resignedKey();
    void rootViewControllerChanged();

private:
    void takeKeyboard();

    double _level = kLevelNormal;
    quint64 _order = 0;
    QPointer<QObject> _rootController;
    QPointer<View> _rootView;
    // Who had the keyboard before this window took it: the focused widget and the text input
    // editing then.
    bool _holdsKeyboard = false;
    QPointer<QWidget> _previousFocus;
    QPointer<View> _previousInput;
};

}  // namespace ui
