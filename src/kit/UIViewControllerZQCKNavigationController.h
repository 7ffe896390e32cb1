// Any screen's navigation controller under the UI kit's name.
#pragma once

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace UIViewControllerZQCKNavigationController {

// The stack the screen is in, of whatever class; null outside any stack.
ui::NavigationController *ZQCKNavigationController(const ui::ViewController *vc);

}  // namespace UIViewControllerZQCKNavigationController
