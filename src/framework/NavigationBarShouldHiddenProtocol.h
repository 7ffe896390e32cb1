// Asked by the app's navigation controller each time a screen is about to be shown: the
// answer hides or shows the navigation bar, animated.
#pragma once

class NavigationBarShouldHiddenProtocol {
public:
    virtual ~NavigationBarShouldHiddenProtocol() = default;
    virtual bool shouldHiddenNavigationBar() const { return false; }
};
