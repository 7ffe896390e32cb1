#include "shell/ZQNavigationController.h"

#include "framework/NavigationBarShouldHiddenProtocol.h"
#include "framework/ZQNavBar.h"
#include "framework/ZQNavigationInteractiveTransition.h"

namespace {

ZQNavigationController::Appearance g_navigationAppearance;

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
    if (ui::GestureRecognizer *gesture = interactivePopGestureRecognizer())
        gesture->setDelegate(transition());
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
    if (stack.value(0) != screen && stack.size() > 1)
        transition()->setNotInteractiveTransition();
    else
        transition()->setInteractiveTransition();
}

void ZQNavigationController::willShowViewController(
    ui::NavigationController *, ui::ViewController *vc, bool)
{
    transition()->startInteractiveTransition();
    if (auto *screen = dynamic_cast<NavigationBarShouldHiddenProtocol *>(vc))
        setNavigationBarHidden(screen->shouldHiddenNavigationBar(), true);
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
