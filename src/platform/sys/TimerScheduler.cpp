/*
 * Holds pending timers in a map ordered by due time and drives them from a single one-shot Qt
 * timer. In real time rearm() starts that timer for the earliest runnable entry, its timeout calls
 * fireDue(), and fireDue() fires what is due and rearms. In virtual time advance() moves the clock
 * and fires entries itself. Both paths take an entry off the queue under the mutex and hand it to
 * fire(), which runs the callback unlocked.
 */
#include "sys/TimerScheduler.h"

#include "sys/ClockDetail.h"
#include "sys/Dispatch.h"
#include "sys/Timer.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <limits>

namespace sys::detail {

namespace {
constexpr quint64 kAnySeq = std::numeric_limits<quint64>::max();
}

TimerScheduler &TimerScheduler::instance()
{
    // Never destroyed: timers may still be touched while static objects are torn down.
    static TimerScheduler *scheduler = new TimerScheduler;
    return *scheduler;
}

// The first use may come from a worker thread; the scheduler then moves to the application's
// thread, and the Qt timer, being its child, moves along.
TimerScheduler::TimerScheduler()
{
    _qtimer = new QTimer(this);
    _qtimer->setSingleShot(true);
    _qtimer->setTimerType(Qt::PreciseTimer);
    connect(_qtimer, &QTimer::timeout, this, [this] { fireDue(); });
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

// The sequence number makes keys unique and lets entries with equal due times fire in the order
// they were queued.
void TimerScheduler::insertLocked(const std::shared_ptr<Timer> &timer, qint64 dueNs)
{
    // The old entry must go first, because removal rebuilds its key from the due time and sequence
    // number overwritten below.
    if (timer->_queued)
        removeLocked(timer.get());
    timer->_dueNs = dueNs;
    timer->_seq = _nextSeq++;
    timer->_queued = true;
    _queue.emplace(Key(dueNs, timer->_seq), timer);
}

void TimerScheduler::removeLocked(Timer *timer)
{
    if (!timer->_queued)
        return;
    timer->_queued = false;
    _queue.erase(Key(timer->_dueNs, timer->_seq));
}

std::map<TimerScheduler::Key, std::shared_ptr<Timer>>::iterator TimerScheduler::earliestLocked(
    qint64 limitNs, quint64 maxSeq)
{
    for (auto it = _queue.begin(); it != _queue.end() && it->first.first <= limitNs; ++it) {
        if (it->first.second >= maxSeq)
            continue;
        // Default-mode timers stay queued while tracking, so a later Common timer can run ahead of
        // them.
        if (_tracking && it->second->_mode == Timer::Mode::Default)
            continue;
        return it;
    }
    return _queue.end();
}

void TimerScheduler::rearm()
{
    // A QTimer can only be started or stopped from its own thread, so other threads post the call
    // to it.
    if (!isMainThread()) {
        QMetaObject::invokeMethod(
            this, [this] { rearm(); }, Qt::QueuedConnection);
        return;
    }
    qint64 dueNs = 0;
    {
        std::lock_guard lock(_mutex);
        auto it = earliestLocked(std::numeric_limits<qint64>::max(), kAnySeq);
        if (it == _queue.end()) {
            _qtimer->stop();
            return;
        }
        dueNs = it->first.first;
    }
    const qint64 delayNs = dueNs - monotonicNs();
    if (delayNs > 0 && clockIsVirtual()) {
        // Virtual time moves only through advance(), which fires on its own.
        _qtimer->stop();
        return;
    }
    // Rounded up to whole milliseconds: 1,500,000 ns gives 2 ms, since waking after 1 ms would
    // find nothing due. Overdue entries get 0, and very long waits are capped at the int range and
    // rearmed on waking.
    const qint64 ms = delayNs <= 0 ? 0 : (delayNs + 999'999) / 1'000'000;
    _qtimer->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void TimerScheduler::fireDue()
{
    const qint64 nowNs = monotonicNs();
    quint64 maxSeq = 0;
    {
        std::lock_guard lock(_mutex);
        // Entries added by the callbacks wait for the next turn of the event loop, so that a
        // callback that queues a zero delay cannot starve the loop.
        maxSeq = _nextSeq;
    }
    for (;;) {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(_mutex);
            auto it = earliestLocked(nowNs, maxSeq);
            if (it == _queue.end())
                break;
            timer = it->second;
            removeLocked(timer.get());
        }
        fire(timer, false);
    }
    rearm();
}

void TimerScheduler::advance(qint64 ns)
{
    const qint64 targetNs = monotonicNs() + ns;
    for (;;) {
        std::shared_ptr<Timer> timer;
        qint64 dueNs = 0;
        {
            std::lock_guard lock(_mutex);
            // No sequence limit here, so entries queued by callbacks also fire if due by the
            // target. A 1 s repeating timer started at 0 ticks at 1, 2 and 3 s when advancing 3.5
            // s.
            auto it = earliestLocked(targetNs, kAnySeq);
            if (it == _queue.end())
                break;
            timer = it->second;
            dueNs = it->first.first;
            removeLocked(timer.get());
        }
        // The clock is set before the callback, which therefore sees its own due time as now and
        // schedules relative to it.
        setVirtualMonotonicNs(dueNs);
        fire(timer, false);
    }
    setVirtualMonotonicNs(targetNs);
    rearm();
}

void TimerScheduler::fire(const std::shared_ptr<Timer> &timer, bool manual)
{
    Timer::Callback call;
    Timer::Callback released;  // destroyed outside the lock: its captures may touch timers
    {
        std::lock_guard lock(_mutex);
        if (!timer->_valid)
            return;
        if (timer->_hasContext && !timer->_context) {
            timer->_valid = false;
            removeLocked(timer.get());
            released = std::move(timer->_fn);
            return;
        }
        // A copy is called, so a callback that invalidates its own timer does not destroy the
        // function it is running in.
        call = timer->_fn;
        if (!timer->_repeats) {
            timer->_valid = false;
            removeLocked(timer.get());
            released = std::move(timer->_fn);
        } else if (!manual) {
            // A late tick (a blocked loop, tracking) skips the beats it missed, as the
            // platform does, instead of firing them in a burst.
            const qint64 nowNs = monotonicNs();
            qint64 next = timer->_dueNs + timer->_intervalNs;
            // The result is strictly in the future and stays on the original beat: due 100,
            // interval 10, now 135 gives 110, then adds (25 / 10 + 1) * 10 = 30 for 140.
            if (next <= nowNs)
                next += ((nowNs - next) / timer->_intervalNs + 1) * timer->_intervalNs;
            // Queued before the callback runs, so that invalidate() or setFireDate() inside it
            // acts on the coming tick.
            insertLocked(timer, next);
        }
    }
    if (call)
        call();
}

void TimerScheduler::setTracking(bool tracking)
{
    {
        std::lock_guard lock(_mutex);
        if (_tracking == tracking)
            return;
        _tracking = tracking;
    }
    // Default-mode entries that came due during tracking get a zero delay here and fire on the
    // next turn of the loop.
    rearm();
}

bool TimerScheduler::isTracking() const
{
    std::lock_guard lock(_mutex);
    return _tracking;
}

}  // namespace sys::detail
