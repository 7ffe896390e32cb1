// The network acceleration kit: start, re-activate and stop are recorded; on the desktop it
// accelerates nothing and says so in its state.
#pragma once

#include <QStringList>

#include <memory>

namespace vendor {

class AccelerationKit {
public:
    virtual ~AccelerationKit() = default;
    // The installed kit; this desktop one unless a test installed another.
    static AccelerationKit &shared();
    static void setShared(std::unique_ptr<AccelerationKit> kit);

    virtual void start();
    // Entering the foreground.
    virtual void reactivate();
    virtual void stop();

    bool isRunning() const { return _running; }
    // Always false here: nothing is accelerated.
    virtual bool isAccelerating() const { return false; }
    // "start", "reactivate", "stop", oldest first.
    QStringList calls() const { return _calls; }
    void reset();

private:
    bool _running = false;
    QStringList _calls;
};

}  // namespace vendor
