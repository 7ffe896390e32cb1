#include "ui/Window.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Transition.h"
#include "ui/ViewController.h"

namespace ui {

namespace {
quint64 g_order = 0;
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
    _rootController = controller;
    setRootView(view);
    emit rootViewControllerChanged();
}

void Window::setRootView(View *view)
{
    if (_rootView == view)
        return;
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
    auto coordinator = std::make_shared<TransitionCoordinator>(kSizeTransitionDuration);
    if (auto *root = qobject_cast<ViewController *>(_rootController.data()))
        root->viewWillTransitionToSize(size, coordinator.get());
    animate(
        this, kSizeTransitionDuration,
        [this, &size, &coordinator] {
            setFrame(Rect(frame().topLeft(), size));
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

}  // namespace ui
