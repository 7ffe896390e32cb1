// What the app's navigation controller offers its screens: a screen that has appeared says so,
// and the controller switches the swipe back on above the root of a stack and off on the root.
#pragma once

namespace ui {
class ViewController;
}

class ZQNavigationChildAppearance {
public:
    virtual ~ZQNavigationChildAppearance() = default;
    virtual void childViewDidAppear(ui::ViewController *screen) = 0;
};
