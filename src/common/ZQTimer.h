// Repeating main-thread timer that holds its target weakly, so a screen can go away while its
// timer is still scheduled.
#pragma once

#include "sys/Timer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>

class ZQTimer final : public std::enable_shared_from_this<ZQTimer> {
public:
    using RunLoopMode = sys::Timer::Mode;

    // Every `interval` seconds calls the target's method named `selector` (a slot or an
    // invokable method without arguments; "tick" and "tick()" both name it). The run loop keeps
    // the returned timer until it is invalidated; it invalidates itself once the target is gone.
    static std::shared_ptr<ZQTimer> scheduledTimerWithTimeInterval(
        double interval, QObject *target, const char *selector, RunLoopMode mode);
    // The same with a member function, checked by the compiler.
    template <class T>
    static std::shared_ptr<ZQTimer> scheduledTimerWithTimeInterval(
        double interval, T *target, void (T::*selector)(), RunLoopMode mode)
    {
        static_assert(std::is_base_of_v<QObject, T>, "the target must be a QObject");
        return schedule(
            interval, target, QByteArray(),
            [selector](QObject *object) { (static_cast<T *>(object)->*selector)(); }, mode);
    }

    ZQTimer(const ZQTimer &) = delete;
    ZQTimer &operator=(const ZQTimer &) = delete;
    ~ZQTimer();

    // One tick: sends the selector when the target still exists and has that method.
    void time();
    // Stops the timer for good and forgets target and selector; safe more than once.
    void invalidate();

    // The underlying timer (null once invalidated); firing it ticks at once without moving the
    // schedule.
    std::shared_ptr<sys::Timer> timer() const { return _timer; }
    QObject *target() const { return _target; }
    QByteArray selector() const { return _selector; }
    bool isValid() const { return _timer && _timer->isValid(); }

private:
    using Send = std::function<void(QObject *)>;
    ZQTimer() = default;
    static std::shared_ptr<ZQTimer> schedule(
        double interval, QObject *target, QByteArray selector, Send send, RunLoopMode mode);

    QPointer<QObject> _target;
    QByteArray _selector;
    Send _send;
    std::shared_ptr<sys::Timer> _timer;
};
