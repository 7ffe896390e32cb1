/*
 * Gives the app its wall time and a monotonic time, both of which can be switched to a virtual
 * clock that moves only when told to. All readings come from one state under one mutex. Switching
 * modes carries the monotonic reading over in both directions, then re-arms the timers and wakes
 * the clock's waiters. Virtual time must be on before advance() has any effect, and advance()
 * hands the step to the timer scheduler.
 */
#include "sys/Clock.h"

#include "sys/ClockDetail.h"
#include "sys/TimerScheduler.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace sys {

namespace {

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    // Real mode: monotonic = steady + offset; the offset keeps the clock from going back when
    // virtual time that ran ahead is switched off.
    qint64 offsetNs = 0;
    qint64 virtualMonoNs = 0;
    // The monotonic reading at which the virtual wall clock showed `virtualWallBase`; the two are
    // set together.
    qint64 virtualMonoBaseNs = 0;
    double virtualWallBase = 0;
};

ClockState &clockState()
{
    static ClockState s;
    return s;
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double realWall()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
                      .count())
        / 1e6;
}

void switchTo(bool on, double startWall)
{
    ClockState &s = clockState();
    {
        // Released before the scheduler and the waiters are called: the mutex is not recursive, so
        // reading the clock from there would otherwise deadlock.
        std::lock_guard lock(s.mutex);
        if (on) {
            // Switching on again while already virtual keeps the monotonic reading and only
            // restarts the wall clock at `startWall`.
            if (!s.isVirtual)
                s.virtualMonoNs = steadyNs() + s.offsetNs;
            s.isVirtual = true;
            s.virtualMonoBaseNs = s.virtualMonoNs;
            s.virtualWallBase = startWall;
        } else if (s.isVirtual) {
            s.isVirtual = false;
            // If virtual time reached 160 s while the steady clock shows 105 s, the offset becomes
            // 55 s and real readings go on from 160 s.
            s.offsetNs = s.virtualMonoNs - steadyNs();
        }
    }
    // Timers armed for real time must be re-armed for the other kind of time.
    detail::TimerScheduler::instance().rearm();
    detail::notifyClockWaiters();
}

}  // namespace

double Clock::now()
{
    ClockState &s = clockState();
    std::lock_guard lock(s.mutex);
    if (!s.isVirtual)
        return realWall();
    // With a wall base of 1000 s and a monotonic reading 2.5 s past its base, this gives 1002.5.
    return s.virtualWallBase + double(s.virtualMonoNs - s.virtualMonoBaseNs) / 1e9;
}

double Clock::monotonic()
{
    return double(detail::monotonicNs()) / 1e9;
}

bool Clock::isVirtual()
{
    return detail::clockIsVirtual();
}

void Clock::setVirtual(bool on)
{
    switchTo(on, realWall());
}

void Clock::setVirtual(bool on, double startWall)
{
    switchTo(on, startWall);
}

void Clock::advance(double seconds)
{
    if (!isVirtual()) {
        qWarning("sys::Clock::advance needs virtual time");
        return;
    }
    // Written as a negation so that NaN is turned away along with negative steps.
    if (!(seconds >= 0))
        return;
    detail::TimerScheduler::instance().advance(detail::secondsToNs(seconds));
    detail::notifyClockWaiters();
}

namespace detail {

qint64 monotonicNs()
{
    ClockState &s = clockState();
    std::lock_guard lock(s.mutex);
    return s.isVirtual ? s.virtualMonoNs : steadyNs() + s.offsetNs;
}

bool clockIsVirtual()
{
    ClockState &s = clockState();
    std::lock_guard lock(s.mutex);
    return s.isVirtual;
}

void setVirtualMonotonicNs(qint64 ns)
{
    ClockState &s = clockState();
    std::lock_guard lock(s.mutex);
    // An earlier or equal time is ignored, so virtual time cannot run backwards, and so is a call
    // that arrives after real time is back on.
    if (s.isVirtual && ns > s.virtualMonoNs)
        s.virtualMonoNs = ns;
}

qint64 secondsToNs(double seconds)
{
    // About 126 years either way: far enough for "never", far from overflowing a due time.
    constexpr double kLimit = 4e9;
    // NaN would pass through the clamp unchanged and has no meaningful integer value, so it counts
    // as zero.
    if (std::isnan(seconds))
        return 0;
    seconds = std::clamp(seconds, -kLimit, kLimit);
    return qint64(std::llround(seconds * 1e9));
}

}  // namespace detail

}  // namespace sys
