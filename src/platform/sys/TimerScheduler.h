// The main run loop's timer list: every Timer and delayed call, fired in due order off the
// Clock, with one Qt timer armed for the earliest.
#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <mutex>

class QTimer;

namespace sys {
class Timer;
}

namespace sys::detail {

class TimerScheduler final : public QObject {
public:
    static TimerScheduler &instance();

    // The mutex guards the list and the scheduling fields of every Timer.
    std::mutex &mutex() { return _mutex; }
    // With the mutex held.
    void insertLocked(const std::shared_ptr<Timer> &timer, qint64 dueNs);
    void removeLocked(Timer *timer);

    // Arms the Qt timer for the earliest runnable entry; from any thread.
    void rearm();
    // Fires, in due order, what was due when the call began, then re-arms.
    void fireDue();
    // Virtual time: walks the clock forward by `ns`, firing each entry at its due time.
    void advance(qint64 ns);
    // Runs one entry that just left the list (or is fired by hand when `manual`).
    void fire(const std::shared_ptr<Timer> &timer, bool manual);

    void setTracking(bool tracking);
    bool isTracking() const;

private:
    TimerScheduler();
    using Key = std::pair<qint64, quint64>;
    // First runnable entry due at or before `limitNs` and queued before `maxSeq`, with the
    // mutex held.
    std::map<Key, std::shared_ptr<Timer>>::iterator earliestLocked(qint64 limitNs, quint64 maxSeq);

    mutable std::mutex _mutex;
    std::map<Key, std::shared_ptr<Timer>> _queue;
    quint64 _nextSeq = 1;
    bool _tracking = false;
    QTimer *_qtimer = nullptr;
};

}  // namespace sys::detail
