/*
 * Asks the screen for its navigation controller and answers null for a null screen.
 */
#include "kit/UIViewControllerZQCKNavigationController.h"

#include "ui/ViewController.h"

namespace UIViewControllerZQCKNavigationController {

ui::NavigationController *ZQCKNavigationController(const ui::ViewController *vc)
{
    return vc ? vc->navigationController() : nullptr;
}

}  // namespace UIViewControllerZQCKNavigationController
