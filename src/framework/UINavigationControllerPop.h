// Navigation helpers: pop back to the first screen on a stack that is of one of some classes,
// named by class so that a layer can return to screens of layers it does not link.
#pragma once

#include <QStringList>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace UINavigationControllerPop {

// The first screen from the root up that is of (or derives from) one of the named classes;
// null when none is.
ui::ViewController *firstViewControllerOfClasses(
    ui::NavigationController *nav, const QStringList &classNames);
// Pops to that screen; false, and the stack unchanged, when there is none.
bool popToFirstViewControllerOfClasses(
    ui::NavigationController *nav, const QStringList &classNames, bool animated);

}  // namespace UINavigationControllerPop
