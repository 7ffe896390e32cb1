/*
 * Keeps a window's place on the screen, its root view and its claim on the keyboard. A window is a
 * child widget of the shared screen, which restacks windows when a level changes or a window is
 * raised. Showing a window at alert level or above records the focused widget and current text
 * input, then takes the focus; hiding it hands the focus back. Both steps reach the screen through
 * parentWidget(). Resizing with a transition runs the frame change and the controllers'
 * coordinated work in one animation.
 */
#include "ui/Window.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Transition.h"
#include "ui/ViewController.h"

namespace ui {

namespace {
// Grows with each window created or raised, so a later raise has the higher number.
quint64 g_order = 0;
// The spinner is found among the subviews by this object name, so no pointer to it has to be kept.
const QString kNetworkActivityName = QStringLiteral("ui.window.networkActivity");

View *networkActivitySpinner(Window *window)
{
    for (View *child : window->subviews()) {
        if (child->objectName() == kNetworkActivityName)
            return child;
    }
    return nullptr;
}

// The status strip's spinner, there while the application's network-activity flag is on.
void showNetworkActivity(Window *window, bool on)
{
    View *shown = networkActivitySpinner(window);
    if (!on) {
        delete shown;
        return;
    }
    if (shown)
        return;
    auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, window);
    spinner->setObjectName(kNetworkActivityName);
    spinner->setFrame(Rect(6, 3, 14, 14));
    spinner->setUserInteractionEnabled(false);
    spinner->startAnimating();
}
}  // namespace

Window::Window(const Rect &frame) : View(frame.isEmpty() ? Screen::bounds() : frame)
{
    _order = ++g_order;
    setParent(&Screen::shared());
    placeWidget();
    setHidden(true);
    Application::shared().windowCreated(this);
    connect(&Application::shared(), &Application::networkActivityIndicatorVisibleChanged, this,
        [this](bool on) { showNetworkActivity(this, on); });
    // The signal reports only later changes, so a window created while the flag is on needs its
    // current value applied once.
    showNetworkActivity(this, Application::shared().isNetworkActivityIndicatorVisible());
}

Window::~Window()
{
    Application::shared().windowDestroyed(this);
}

void Window::setWindowLevel(double level)
{
    _level = level;
    Screen::shared().restackWindows();
}

void Window::makeKeyAndVisible()
{
    makeKey();
    // The new number must be taken before restackWindows(), which orders the windows.
    _order = ++g_order;
    setHidden(false);
    Screen::shared().restackWindows();
    Screen::shared().show();
    layoutIfNeeded();
}

void Window::makeKey()
{
    Application::shared().setKeyWindow(this);
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow() == this;
}

void Window::setRootViewController(QObject *controller, View *view)
{
    // Both the controller and the view are in place before the signal goes out. Leaving out the
    // view removes the current root view.
    _rootController = controller;
    setRootView(view);
    emit rootViewControllerChanged();
}

void Window::setRootView(View *view)
{
    if (_rootView == view)
        return;
    // A former root view that has since moved to another superview is left where it is.
    if (_rootView && _rootView->superview() == this)
        _rootView->removeFromSuperview();
    _rootView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        addSubview(view);
    }
}

void Window::transitionToSize(const Size &size)
{
    if (size == bounds().size())
        return;
    // Shared, because the completion runs after this function has returned and holds its own copy.
    // The animation block takes references to locals, so it must run before the return.
    auto coordinator = std::make_shared<TransitionCoordinator>(kSizeTransitionDuration);
    if (auto *root = qobject_cast<ViewController *>(_rootController.data()))
        root->viewWillTransitionToSize(size, coordinator.get());
    animate(
        this, kSizeTransitionDuration,
        [this, &size, &coordinator] {
            setFrame(Rect(frame().topLeft(), size));
            // Laying out inside the block lets the subviews' new frames join the animation.
            layoutIfNeeded();
            coordinator->runAnimations();
        },
        [coordinator](bool) { coordinator->runCompletions(); });
}

void Window::layoutSubviews()
{
    if (_rootView)
        _rootView->setFrame(bounds());
    // Over whatever the root placed since: the spinner sits in the status strip above it all.
    if (View *spinner = networkActivitySpinner(this))
        bringSubviewToFront(spinner);
}

View *Window::hitTest(const Point &p)
{
    View *hit = View::hitTest(p);
    // An empty window lets touches through to the windows below it.
    return hit == this && backgroundColor().isClear() ? nullptr : hit;
}

void Window::showEvent(QShowEvent *e)
{
    View::showEvent(e);
    if (_level >= kLevelAlert)
        takeKeyboard();
}

void Window::hideEvent(QHideEvent *e)
{
    returnKeyboard();
    View::hideEvent(e);
}

void Window::takeKeyboard()
{
    QWidget *screen = parentWidget();
    QWidget *focus = screen ? screen->focusWidget() : nullptr;
    if (_holdsKeyboard || focus == this || isAncestorOf(focus))
        return;
    _holdsKeyboard = true;
    // Recorded before setFocus() below, which changes who has the focus.
    _previousFocus = focus;
    _previousInput = TextInputResponder::current();
    // Taken with the popup reason, the input behind keeps its editing and gets its keys back as
    // it was.
    setFocus(Qt::PopupFocusReason);
}

void Window::returnKeyboard()
{
    // The screen, not Screen::shared(): this may run while the screen itself goes.
    QWidget *screen = parentWidget();
    if (!_holdsKeyboard || !screen)
        return;
    // Cleared at once, so a second call, such as from hideEvent() after an explicit one, does
    // nothing.
    _holdsKeyboard = false;
    const auto inside = [this](const QObject *o) {
        for (; o; o = o->parent())
            if (o == this)
                return true;
        return false;
    };
    // A keeper inside this window is dropped, since the window is giving the keyboard up.
    const QPointer<QWidget> backFocus = inside(_previousFocus) ? nullptr : _previousFocus;
    const QPointer<View> backInput = inside(_previousInput) ? nullptr : _previousInput;
    _previousFocus = nullptr;
    _previousInput = nullptr;
    // A window that took the keyboard from this one gets this one's keeper instead.
    for (QObject *child : screen->children()) {
        auto *w = qobject_cast<Window *>(child);
        if (w && w != this && w->_holdsKeyboard && inside(w->_previousFocus)) {
            w->_previousFocus = backFocus;
            w->_previousInput = backInput;
        }
    }
    // If the focus has already moved elsewhere on the screen, it stays there.
    QWidget *focus = screen->focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        return;
    // The input behind is still the current one, so returning the focus is enough.
    if (backInput && TextInputResponder::current() == backInput && backFocus
        && backFocus->isVisible()) {
        backFocus->setFocus(Qt::PopupFocusReason);
        return;
    }
    // An input of this window took the editing over meanwhile: the one behind edits again.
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
    // Nobody to give it to: the screen keeps it, so no input behind takes keys by accident.
    screen->setFocus(Qt::PopupFocusReason);
}

bool Window::focusNextPrevChild(bool next)
{
    if (!_holdsKeyboard)
        return View::focusNextPrevChild(next);
    QWidget *focus = parentWidget() ? parentWidget()->focusWidget() : nullptr;
    if (!focus)
        return true;
    QWidget *w = focus;
    // The focus chain is a ring that also runs through widgets outside this window, so those are
    // skipped until a usable one turns up or the walk is back at its start.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != this && isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w && w != focus);
    // True even when nothing was found: it tells Qt the key is dealt with, so Tab does not leave
    // the window.
    return true;
}

}  // namespace ui
