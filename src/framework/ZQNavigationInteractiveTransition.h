// Answers whether the swipe from the left edge may start popping a screen: the navigation
// controller switches it off while a screen is coming on top and on once a screen above the
// root has appeared.
#pragma once

#include "ui/Gesture.h"

class ZQNavigationInteractiveTransition : public ui::GestureDelegate {
public:
    ZQNavigationInteractiveTransition() = default;

    // Lets the swipe begin (the name is the opposite of what it does, kept as the app knows it).
    void setNotInteractiveTransition();
    // Stops the swipe from beginning.
    void setInteractiveTransition();
    // A push or pop starts: no swipe until the new screen has appeared.
    void startInteractiveTransition();

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer *gesture);
    bool shouldBegin(ui::GestureRecognizer *gesture) override
    {
        return gestureRecognizerShouldBegin(gesture);
    }

    bool canInteractive() const { return _canInteractive; }
    void setCanInteractive(bool on) { _canInteractive = on; }

private:
    bool _canInteractive = false;
};
