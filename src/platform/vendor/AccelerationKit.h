// The network acceleration kit: start, re-activate and stop are recorded; on the desktop it
// accelerates nothing and says so in its state.
#pragma once

#include <QStringList>

namespace vendor {

class AccelerationKit {
public:
    static AccelerationKit &shared();

    void start();
    // Entering the foreground.
    void reactivate();
    void stop();

    bool isRunning() const { return _running; }
    // Always false: nothing is accelerated here.
    bool isAccelerating() const { return false; }
    // "start", "reactivate", "stop", oldest first.
    QStringList calls() const { return _calls; }
    void reset();

private:
    bool _running = false;
    QStringList _calls;
};

}  // namespace vendor
