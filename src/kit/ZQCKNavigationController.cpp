/*
 * Runs a navigation stack as its own delegate and as the delegate of its swipe-back gesture.
 * Loading the view paints the bar from the kit's appearance. A visible push switches the swipe
 * off, and did-show switches it on again and drops at most one screen that asked to be removed.
 * Will-show sets the bar's visibility for screens outside the kit that state a preference.
 */
#include "kit/ZQCKNavigationController.h"

// NavigationBar.h's inline item accessors need the complete types.
#include "ui/NavigationItem.h"
#include "ui/View.h"

#include "kit/UIImageZQCKUitls.h"
#include "kit/ZQCKBaseViewController.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

ZQCKNavigationController::ZQCKNavigationController(QObject *parent)
    : ui::NavigationController(nullptr, parent)
{ }

ZQCKNavigationController::ZQCKNavigationController(ui::ViewController *root, QObject *parent)
    : ui::NavigationController(root, parent)
{ }

ui::ViewController *ZQCKNavigationController::rootViewController() const
{
    // value() gives null for an empty stack, where indexing would be out of range.
    return viewControllers().value(0);
}

void ZQCKNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    const ui::Color barColor = ZQCKUIApperance::sharedInstance()->naviBarBGColor();
    const double screenWidth = ui::Screen::size().width();
    ui::NavigationBar *bar = navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(barColor);
    // A clear image stands in for the bar's shadow, so no line shows beneath the bar.
    bar->setShadowImage(
        UIImageZQCKUitls::zqck_imageWithColor(ui::Color::clear(), ui::Size(screenWidth, 0.5)));
    bar->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(barColor, ui::Size(screenWidth, 10)));
    bar->setTintColor(ui::Color::whiteColor());
    interactivePopGestureRecognizer()->setDelegate(this);
    setDelegate(this);
}

void ZQCKNavigationController::pushViewController(ui::ViewController *vc, bool animated)
{
    // Only a push that will show (and so end in did-show) may switch the swipe off; one made
    // while the stack is off screen swaps views without telling the delegate.
    const bool shows = isViewLoaded() && view()->window() && appearance() == Appearance::Appeared;
    // Must run before the base push, so that the did-show it leads to comes later and leaves the
    // swipe enabled.
    if (shows)
        interactivePopGestureRecognizer()->setEnabled(false);
    ui::NavigationController::pushViewController(vc, animated);
}

ui::ViewController::StatusBarStyle ZQCKNavigationController::preferredStatusBarStyle() const
{
    ui::ViewController *top = topViewController();
    return top ? top->preferredStatusBarStyle() : StatusBarStyle::LightContent;
}

void ZQCKNavigationController::willShowViewController(
    ui::NavigationController *, ui::ViewController *vc, bool animated)
{
    Q_UNUSED(animated);
    // Kit screens show or hide the bar themselves as they appear.
    if (dynamic_cast<ZQCKBaseViewController *>(vc))
        return;
    // A screen without this interface leaves the bar as the previous screen had it.
    if (auto *screen = dynamic_cast<ZQCKNavigationBarHiding *>(vc))
        setNavigationBarHidden(screen->hidesNavigationBarWhenPushed(), true);
}

void ZQCKNavigationController::didShowViewController(
    ui::NavigationController *, ui::ViewController *shown, bool animated)
{
    Q_UNUSED(animated);
    interactivePopGestureRecognizer()->setEnabled(true);
    const QList<ui::ViewController *> stack = viewControllers();
    // Goes from the bottom of the stack up and skips the screen now showing, even if it is
    // flagged. With A, B, C in the stack, B flagged and C shown, the stack becomes A, C without
    // animation. A flagged screen that was popped is no longer in the list and needs nothing.
    for (ui::ViewController *vc : stack) {
        auto *kit = qobject_cast<ZQCKBaseViewController *>(vc);
        if (vc == shown || !kit || !kit->shouldRomoveWhenViewDisappear())
            continue;
        QList<ui::ViewController *> rest = stack;
        rest.removeOne(vc);
        setViewControllers(rest, false);
        return;  // one per shown screen; the next show takes the next one
    }
}

bool ZQCKNavigationController::shouldBegin(ui::GestureRecognizer *recognizer)
{
    // With a single screen there is nothing to go back to, so the swipe must not start. Other
    // recognizers are not restricted.
    if (recognizer == interactivePopGestureRecognizer())
        return viewControllers().size() > 1;
    return true;
}
