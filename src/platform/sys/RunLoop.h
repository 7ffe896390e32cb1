// The main run loop's mode: while the user drags a scroll view, default-mode timers wait.
#pragma once

namespace sys {

class RunLoop {
public:
    // Main thread. The ui layer sets it while a scroll view is dragged; timers of
    // Timer::Mode::Default that come due meanwhile fire once tracking ends.
    static void setTracking(bool tracking);
    static bool isTracking();
};

}  // namespace sys
