// A lock with a condition variable whose timed waits follow the Clock: in real time a plain
// timed wait; in virtual time a waiter wakes when Clock::advance (or a switch of the kind of
// time) carries the clock past its deadline, or when it is signalled.
#pragma once

#include <memory>

namespace sys {

namespace detail {
struct ClockConditionState;
}

class ClockCondition {
public:
    ClockCondition();
    ~ClockCondition();
    ClockCondition(const ClockCondition &) = delete;
    ClockCondition &operator=(const ClockCondition &) = delete;

    // Lockable, so std::unique_lock and std::lock_guard work on it.
    void lock();
    void unlock();

    // With the lock held: waits until signal() or broadcast() is called or the monotonic clock
    // (Clock::monotonic) reaches `monotonicDeadline`, whichever comes first. True when woken by
    // a signal; false when the deadline came (at once when it has passed). Spurious wake-ups
    // are absorbed here.
    [[nodiscard]] bool waitUntil(double monotonicDeadline);
    [[nodiscard]] bool waitFor(double seconds);

    // With the lock held, so that a waiter cannot miss them.
    void signal();
    void broadcast();

private:
    std::shared_ptr<detail::ClockConditionState> _state;
};

}  // namespace sys
