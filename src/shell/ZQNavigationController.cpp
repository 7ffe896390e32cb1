#include "shell/ZQNavigationController.h"

#include "framework/BaseViewController.h"
#include "framework/NavigationBarShouldHiddenProtocol.h"
#include "framework/ZQNavBar.h"
#include "framework/ZQNavigationInteractiveTransition.h"
#include "ui/NavigationItem.h"

namespace {

ZQNavigationController::Appearance g_navigationAppearance;

// The bar's own back button takes the bar's near-white tint and cannot be seen: a screen that
// installs no left button of its own (placeholders, or a screen that forgot) gets the app's
// arrow, popping when pushed and dismissing when it is the root of a presented stack. A screen
// that hides its back button on purpose keeps it hidden.
void navigationGiveWayOut(ui::ViewController *vc, bool dismisses)
{
    ui::NavigationItem *item = vc->navigationItem();
    if (!item->leftBarButtonItems().isEmpty() || item->hidesBackButton())
        return;
    if (auto *base = qobject_cast<BaseViewController *>(vc)) {
        if (dismisses)
            base->setLeftCancel();
        else
            base->setBackArrow();
        return;
    }
    QPointer<ui::ViewController> guard(vc);
    UIViewControllerBarButtonItem::zq_setBackSel(vc, [guard, dismisses](QObject *) {
        if (!guard)
            return;
        if (dismisses)
            guard->dismissViewController(true);
        else
            UIViewControllerBarButtonItem::zq_onBack(guard);
    });
}

}  // namespace

ZQNavigationController::ZQNavigationController(QObject *parent)
    : ui::NavigationController(nullptr, parent)
{
    setDelegate(this);
}

ZQNavigationController::ZQNavigationController(ui::ViewController *root, QObject *parent)
    : ZQNavigationController(parent)
{
    if (root)
        pushViewController(root, false);
}

ZQNavigationController::~ZQNavigationController()
{
    // The gesture outlives nothing of ours, but it must not ask a gate that is gone.
    if (_transition && isViewLoaded())
        interactivePopGestureRecognizer()->setDelegate(nullptr);
}

void ZQNavigationController::setAppearance(const Appearance &appearance)
{
    g_navigationAppearance = appearance;
}

ZQNavigationController::Appearance ZQNavigationController::appearance()
{
    return g_navigationAppearance;
}

ZQNavigationInteractiveTransition *ZQNavigationController::transition()
{
    if (!_transition)
        _transition = std::make_unique<ZQNavigationInteractiveTransition>();
    return _transition.get();
}

void ZQNavigationController::pushViewController(ui::ViewController *vc, bool animated)
{
    ui::NavigationController::pushViewController(vc, animated);
    // The root shows without a transition, so nobody else asks it about the bar.
    if (viewControllers().size() == 1) {
        if (auto *screen = dynamic_cast<NavigationBarShouldHiddenProtocol *>(vc))
            setNavigationBarHidden(screen->shouldHiddenNavigationBar(), false);
    }
    // Only a stack on show has its view yet: a tab not selected is loaded when it first shows
    // (or once the launch's first frame is up), not for this push.
    if (isViewLoaded()) {
        if (ui::GestureRecognizer *gesture = interactivePopGestureRecognizer())
            gesture->setDelegate(transition());
    }
}

void ZQNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    if (ui::GestureRecognizer *gesture = interactivePopGestureRecognizer())
        gesture->setDelegate(transition());
}

void ZQNavigationController::viewWillAppear(bool animated)
{
    ui::NavigationController::viewWillAppear(animated);
    if (!presentingViewController())
        return;
    if (ui::ViewController *root = viewControllers().value(0))
        navigationGiveWayOut(root, true);
}

ui::NavigationBar *ZQNavigationController::createNavigationBar(ui::View *superview)
{
    auto *bar = new ZQNavBar(superview);
    if (g_navigationAppearance.titleFont || g_navigationAppearance.titleColor) {
        bar->setTitleTextAttributes(g_navigationAppearance.titleFont.value_or(ui::Font::system(17)),
            g_navigationAppearance.titleColor.value_or(ui::Color::black()));
    }
    return bar;
}

void ZQNavigationController::childViewDidAppear(ui::ViewController *screen)
{
    const QList<ui::ViewController *> stack = viewControllers();
    // A screen shown without a transition (its stack off screen) hears of nothing else.
    if (stack.indexOf(screen) > 0)
        navigationGiveWayOut(screen, false);
    if (stack.value(0) != screen && stack.size() > 1)
        transition()->setNotInteractiveTransition();
    else
        transition()->setInteractiveTransition();
}

void ZQNavigationController::willShowViewController(
    ui::NavigationController *, ui::ViewController *vc, bool animated)
{
    transition()->startInteractiveTransition();
    // Loaded by now, so a left button of the screen's own is already there.
    if (viewControllers().indexOf(vc) > 0)
        navigationGiveWayOut(vc, false);
    if (auto *screen = dynamic_cast<NavigationBarShouldHiddenProtocol *>(vc))
        setNavigationBarHidden(screen->shouldHiddenNavigationBar(), animated);
}

void ZQNavigationController::didShowViewController(
    ui::NavigationController *, ui::ViewController *vc, bool)
{
    if (viewControllers().value(0) == vc)
        transition()->setInteractiveTransition();
    else
        transition()->setNotInteractiveTransition();
}

ui::ViewController::StatusBarStyle ZQNavigationController::preferredStatusBarStyle() const
{
    if (ui::ViewController *top = topViewController())
        return top->preferredStatusBarStyle();
    return StatusBarStyle::Default;
}
