// A main-thread timer, one-shot or repeating, driven by sys::Clock (real or virtual time).
#pragma once

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

namespace sys {

namespace detail {
class TimerScheduler;
}

class Timer final : public std::enable_shared_from_this<Timer> {
public:
    enum class Mode {
        Default,  // waits while the run loop is tracking (a scroll view is dragged)
        Common,  // fires in every mode
    };
    using Callback = std::function<void()>;

    // Schedules a timer on the main run loop; callable from any thread, it always fires on the
    // main thread. The run loop keeps the timer until it is invalidated, so dropping the
    // returned pointer does not stop it. A timer with a context stops itself once the context
    // is gone; a null context means none.
    static std::shared_ptr<Timer> scheduled(
        double interval, bool repeats, QObject *context, Callback fn, Mode mode = Mode::Default);

    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;
    ~Timer();

    // Stops the timer for good and releases its callback. Safe from within the callback and
    // more than once.
    void invalidate();
    // False once invalidated, fired (one-shot) or its context is gone.
    bool isValid() const { return _valid.load() && (!_hasContext || _context); }

    double interval() const;
    bool repeats() const { return _repeats; }
    Mode mode() const { return _mode; }
    // Wall seconds of the next tick; 0 once invalid.
    double fireDate() const;
    // Moves the next tick to `wallSeconds` (a repeating timer continues from there).
    void setFireDate(double wallSeconds);
    // Ticks now without changing the schedule; a one-shot timer is invalid afterwards.
    void fire();

private:
    Timer(qint64 intervalNs, bool repeats, QObject *context, Callback fn, Mode mode);
    friend class detail::TimerScheduler;

    const qint64 _intervalNs;
    const bool _repeats;
    const Mode _mode;
    const bool _hasContext;
    const QPointer<QObject> _context;
    std::atomic<bool> _valid{true};
    // Guarded by the scheduler's mutex.
    Callback _fn;
    qint64 _dueNs = 0;
    quint64 _seq = 0;
    bool _queued = false;
};

}  // namespace sys
