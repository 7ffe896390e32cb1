/*
 * Implements the timer handle on top of the shared scheduler, which owns the queue, the mutex and
 * the actual firing. Scheduling and moving a timer change the queue under that mutex and then
 * rearm the scheduler. Due times are monotonic nanoseconds inside and are converted to wall
 * seconds only for callers.
 */
#include "sys/Timer.h"

#include "sys/Clock.h"
#include "sys/ClockDetail.h"
#include "sys/RunLoop.h"
#include "sys/TimerScheduler.h"

#include <algorithm>

namespace sys {

namespace {
// Shortest repeat interval: keeps a zero-interval repeating timer from spinning forever.
constexpr qint64 kMinRepeatNs = 100'000;
}  // namespace

// A repeating interval of 0 becomes 100,000 ns (0.1 ms); a negative one-shot interval becomes 0
// and is due at once.
Timer::Timer(qint64 intervalNs, bool repeats, QObject *context, Callback fn, Mode mode)
    : _intervalNs(repeats ? std::max(intervalNs, kMinRepeatNs) : std::max<qint64>(intervalNs, 0)),
      _repeats(repeats),
      _mode(mode),
      _hasContext(context != nullptr),
      _context(context),
      _fn(std::move(fn))
{ }

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(
    double interval, bool repeats, QObject *context, Callback fn, Mode mode)
{
    const qint64 intervalNs = detail::secondsToNs(interval);
    std::shared_ptr<Timer> timer(new Timer(intervalNs, repeats, context, std::move(fn), mode));
    auto &scheduler = detail::TimerScheduler::instance();
    {
        std::lock_guard lock(scheduler.mutex());
        scheduler.insertLocked(timer, detail::monotonicNs() + timer->_intervalNs);
    }
    // rearm() locks the same non-recursive mutex, so it has to come after the block above.
    scheduler.rearm();
    return timer;
}

void Timer::invalidate()
{
    // Declared outside the lock so that the callback's captures are destroyed after unlocking;
    // their destructors may call back into timers.
    Callback released;
    {
        auto &scheduler = detail::TimerScheduler::instance();
        std::lock_guard lock(scheduler.mutex());
        _valid = false;
        scheduler.removeLocked(this);
        released = std::move(_fn);
        _fn = nullptr;
    }
}

double Timer::interval() const
{
    return double(_intervalNs) / 1e9;
}

double Timer::fireDate() const
{
    qint64 dueNs = 0;
    {
        std::lock_guard lock(detail::TimerScheduler::instance().mutex());
        if (!_valid)
            return 0;
        dueNs = _dueNs;
    }
    // The remaining monotonic time is added to the wall clock: a tick due in 2.5 s reads as now +
    // 2.5.
    return Clock::now() + double(dueNs - detail::monotonicNs()) / 1e9;
}

void Timer::setFireDate(double wallSeconds)
{
    auto &scheduler = detail::TimerScheduler::instance();
    {
        std::lock_guard lock(scheduler.mutex());
        // A repeating timer is queued again before its callback runs, so it can be moved from
        // inside the callback; a one-shot is already invalid there.
        if (!_valid || !_queued)
            return;
        const qint64 dueNs
            = detail::monotonicNs() + detail::secondsToNs(wallSeconds - Clock::now());
        scheduler.insertLocked(shared_from_this(), dueNs);
    }
    scheduler.rearm();
}

void Timer::fire()
{
    auto &scheduler = detail::TimerScheduler::instance();
    scheduler.fire(shared_from_this(), true);
}

void RunLoop::setTracking(bool tracking)
{
    detail::TimerScheduler::instance().setTracking(tracking);
}

bool RunLoop::isTracking()
{
    return detail::TimerScheduler::instance().isTracking();
}

}  // namespace sys
