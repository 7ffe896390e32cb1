// The app's one source of time: real or, in tests, virtual time that moves only when told.
#pragma once

namespace sys {

class Clock {
public:
    // Wall-clock seconds since 1970.
    static double now();
    // Seconds on a clock that never goes backwards (not even across virtual-time switches);
    // timers and delayed calls are due on this clock.
    static double monotonic();

    static bool isVirtual();
    // Virtual time stands still until advance(); the wall clock then starts at the real now.
    static void setVirtual(bool on);
    // Same, with the virtual wall clock starting at `startWall` (ignored when switching off).
    static void setVirtual(bool on, double startWall);
    // Main thread, virtual time only: moves time forward and, on the way, fires every timer and
    // delayed call in due order, each at its own due time.
    static void advance(double seconds);
};

}  // namespace sys
