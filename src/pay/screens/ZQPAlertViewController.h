// The payment module's own alert: a dimmed layer and a white box with a close button, a title
// and either a caller's content view or a message with a row of buttons, in an alert-level
// window above the app. A newer alert takes the older one off the screen until it closes; the
// alert follows the keyboard and hands the key window back when the last one closes.
#pragma once

#include "ui/Color.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace sys {
struct Notification;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPAlertViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kAlertWidth = 280;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kDismissDuration = 0.2;

    // The completion is accepted and never called: taps report nothing to the caller.
    ZQPAlertViewController(const QString &title, const QString &message, ui::View *contentView,
        const QStringList &titles, QObject *completion = nullptr);
    ~ZQPAlertViewController() override;

    static ZQPAlertViewController *showAlertWithTitle(const QString &title, ui::View *contentView);
    static ZQPAlertViewController *showAlertWithTitle(
        const QString &title, const QString &message, const QStringList &titles);
    // Closes every open alert at once, without animation.
    static void dismissAll();

    bool isVisible() const { return _visible; }
    ui::Color titleColor() const { return _titleColor; }
    void setTitleColor(const ui::Color &color);
    ui::Window *mainWindow() const { return _mainWindow; }
    ui::Window *alertWindow() const { return _alertWindow; }
    ui::View *backgroundView() const { return _backgroundView; }
    ui::View *alertView() const { return _alertView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::View *contentView() const { return _contentView; }
    ui::Label *msgLabel() const { return _msgLabel; }
    ui::Button *closeBtn() const { return _closeBtn; }
    const QList<ui::Button *> &buttons() const { return _buttons; }
    // How far the box is raised from the window's centre: half the keyboard's height while it
    // is up, so the box sits in the middle of the room above it; 0 without a keyboard. The
    // dimming layer covers the whole window either way (a desktop draws no keyboard under it).
    double boxLift() const { return _boxLift; }

    void show();
    void showInternal();
    void hide();
    void dismiss() { dismiss(true); }
    void dismiss(bool animated);
    void addButtonWithTitle(const QString &title);

    static ui::Window *windowWithLevel(double level);

protected:
    void viewWillDisappear(bool animated) override;

private:
    void resizeAllViews();
    void showBackgroundView();
    void showAlertAnimation();
    void keyboardShow(const sys::Notification &note);
    void keyboardHide();
    void setMainWindowDimmed(bool dimmed);
    void tearDownWindow();
    // Content controllers hear will-appear each time the alert comes on screen.
    void tellChildrenWillAppear();

    bool _visible = false;
    ui::Color _titleColor;
    QPointer<ui::Window> _mainWindow;
    QPointer<ui::Window> _alertWindow;
    ui::View *_backgroundView = nullptr;
    ui::View *_alertView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::View *_contentView = nullptr;
    ui::Label *_msgLabel = nullptr;
    ui::Button *_closeBtn = nullptr;
    QList<ui::Button *> _buttons;
    ui::layout::ConstraintPtr _alertViewCenterYConstraint;
    double _boxLift = 0;
};

// Every open alert, oldest first; the last is the one on screen.
class ZQPAlertViewStack {
public:
    static ZQPAlertViewStack &sharedInstance();

    const QList<QPointer<ZQPAlertViewController>> &alertViews() const { return _alertViews; }
    void push(ZQPAlertViewController *alert);
    void pop(ZQPAlertViewController *alert);
    // Keeps only the newest alert and returns it; the older ones are released.
    ZQPAlertViewController *popAll();

private:
    QList<QPointer<ZQPAlertViewController>> _alertViews;
};
