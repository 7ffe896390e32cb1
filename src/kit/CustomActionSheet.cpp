/*
 * Runs a bottom sheet from creation to its own deletion. The constructor finds or makes the window
 * and becomes its root controller, showAnimate places the content below the edge and slides it up,
 * and hiddenAnimate reverses the slide and ends in finishHiding. That last step detaches the
 * views, gives the window back, reports to the caller and deletes the sheet. Views and windows are
 * held weakly, because others may destroy them first.
 */
#include "kit/CustomActionSheet.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Gesture.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

CustomActionSheet *CustomActionSheet::showAnimationWithActionView(
    ui::View *actionView, qint64 actionViewHeight, Callback selectCallback)
{
    auto *sheet = new CustomActionSheet(actionView, actionViewHeight, std::move(selectCallback));
    sheet->showAnimate();
    return sheet;
}

// Levels are compared for exact equality, so a window just above or below does not match.
ui::Window *CustomActionSheet::windowWithLevel(double level)
{
    for (ui::Window *w : ui::Application::shared().windows())
        if (w->windowLevel() == level)
            return w;
    return nullptr;
}

CustomActionSheet::CustomActionSheet(
    ui::View *actionView, qint64 actionViewHeight, Callback selectCallback)
    : _actionView(actionView),
      _actionViewHeight(actionViewHeight),
      _callback(std::move(selectCallback))
{
    _actionWindow = windowWithLevel(ui::Window::kLevelAlert);
    if (!_actionWindow) {
        _actionWindow = new ui::Window(ui::Screen::bounds());
        _actionWindow->setWindowLevel(ui::Window::kLevelAlert);
        _actionWindow->setBackgroundColor(ui::Color::clear());
        // Only a window made here may be hidden and deleted on closing; a borrowed one is merely
        // released.
        _ownsWindow = true;
    }
    // Looked up now so that finishHiding can make it key again.
    _mainWindow = windowWithLevel(ui::Window::kLevelNormal);
    // The sheet's own view is see-through: only the dimming covers what lies below.
    view()->setBackgroundColor(ui::Color::clear());
    _actionWindow->setRootViewController(this, view());
    view()->setFrame(ui::Screen::bounds());
}

CustomActionSheet::~CustomActionSheet()
{
    // The caller's content view is not ours to delete.
    if (_actionView && _actionView->superview())
        _actionView->removeFromSuperview();
    // Another controller may have become the window's root since, and must not be cleared. After
    // finishHiding this and the deletion below have nothing left to do for an owned window.
    if (_actionWindow && _actionWindow->rootViewController() == this)
        _actionWindow->setRootViewController(nullptr);
    if (_ownsWindow)
        delete _actionWindow.data();
}

ui::View *CustomActionSheet::backgroundView()
{
    if (!_backgroundView) {
        _backgroundView = new ui::View(ui::Screen::bounds());
        _backgroundView->setBackgroundColor(ui::Color::white(0, 1));
        _backgroundView->setAlpha(0);
        auto *tap = new ui::TapGesture(_backgroundView);
        tap->addTarget(this, [this](ui::GestureRecognizer *g) { hiddenAnimate(g); });
        _backgroundView->addGestureRecognizer(tap);
    }
    return _backgroundView;
}

void CustomActionSheet::showAnimate()
{
    ui::View *root = view();
    const double h = root->height();
    ui::View *background = backgroundView();
    if (_actionView) {
        const ui::Rect f = _actionView->frame();
        // Starts just below the visible area, so the slide begins out of sight.
        _actionView->setFrame(ui::Rect(f.x(), h, f.width(), f.height()));
    }
    // Added before the content, so that the dimming lies beneath it.
    root->addSubview(background);
    if (_actionView)
        root->addSubview(_actionView);
    if (_actionWindow)
        _actionWindow->makeKeyAndVisible();
    QPointer<ui::View> content = _actionView;
    // On a root 667 high, an action view height of 300 puts the top at 367. The view's own frame
    // height is not used for this.
    const double top = h - double(_actionViewHeight);
    ui::animate(this, 0.3, [content, background, top] {
        if (content) {
            const ui::Rect f = content->frame();
            content->setFrame(ui::Rect(f.x(), top, f.width(), f.height()));
        }
        background->setAlpha(0.6);
    });
}

void CustomActionSheet::hiddenAnimate(QObject *sender)
{
    Q_UNUSED(sender);
    // A second tap during the slide would otherwise run finishHiding, and with it the callback,
    // twice.
    if (_hiding)
        return;
    _hiding = true;
    QPointer<ui::View> content = _actionView;
    QPointer<ui::View> background = _backgroundView;
    const double h = view()->height();
    ui::animate(
        this, 0.3,
        [content, background, h] {
            if (content) {
                const ui::Rect f = content->frame();
                content->setFrame(ui::Rect(f.x(), h, f.width(), f.height()));
            }
            if (background)
                background->setAlpha(0);
        },
        [this](bool) { finishHiding(); });
}

void CustomActionSheet::finishHiding()
{
    if (_backgroundView)
        _backgroundView->removeFromSuperview();
    delete _backgroundView.data();
    if (_actionView)
        _actionView->removeFromSuperview();
    if (_actionWindow && _actionWindow->rootViewController() == this)
        _actionWindow->setRootViewController(nullptr);
    if (_ownsWindow) {
        _actionWindow->setHidden(true);
        _actionWindow->deleteLater();
        _actionWindow = nullptr;
        _ownsWindow = false;
    }
    if (_mainWindow)
        _mainWindow->makeKeyAndVisible();
    // The callback may delete the sheet, so nothing of it is touched afterwards unless the weak
    // pointer still holds.
    QPointer<CustomActionSheet> self(this);
    if (_callback)
        _callback(0, true);
    if (!self)
        return;
    view()->removeFromSuperview();
    deleteLater();
}
