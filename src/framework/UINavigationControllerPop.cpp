/*
 * Searches a navigation stack by class name and pops to the screen found.
 */
#include "framework/UINavigationControllerPop.h"

#include "ui/NavigationController.h"

namespace UINavigationControllerPop {

ui::ViewController *firstViewControllerOfClasses(
    ui::NavigationController *nav, const QStringList &classNames)
{
    if (!nav)
        return nullptr;
    // Stack order decides, not the order of the names: with screens A, B and names B, A the result
    // is A.
    for (ui::ViewController *vc : nav->viewControllers()) {
        for (const QString &name : classNames) {
            if (vc->inherits(name.toLatin1().constData()))
                return vc;
        }
    }
    return nullptr;
}

bool popToFirstViewControllerOfClasses(
    ui::NavigationController *nav, const QStringList &classNames, bool animated)
{
    ui::ViewController *target = firstViewControllerOfClasses(nav, classNames);
    if (!target)
        return false;
    // The target may already be the top screen; the result is still true.
    nav->popToViewController(target, animated);
    return true;
}

}  // namespace UINavigationControllerPop
