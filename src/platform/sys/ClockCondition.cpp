#include "sys/ClockCondition.h"

#include "sys/Clock.h"
#include "sys/ClockDetail.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace sys {

namespace detail {

struct ClockConditionState {
    std::mutex mutex;
    std::condition_variable condition;
    // Counts signals, so that a wake-up without one is told apart (guarded by `mutex`).
    quint64 signalCount = 0;
};

namespace {

// Every live condition, so that a move of virtual time can wake the ones waiting on it.
struct ClockConditionRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<ClockConditionState>> states;
};

ClockConditionRegistry &clockConditionRegistry()
{
    // Never destroyed: conditions may outlive static destruction order.
    static auto *registry = new ClockConditionRegistry;
    return *registry;
}

}  // namespace

void notifyClockWaiters()
{
    std::vector<std::shared_ptr<ClockConditionState>> live;
    {
        ClockConditionRegistry &registry = clockConditionRegistry();
        std::lock_guard lock(registry.mutex);
        auto &states = registry.states;
        for (auto it = states.begin(); it != states.end();) {
            if (auto state = it->lock()) {
                live.push_back(std::move(state));
                ++it;
            } else {
                it = states.erase(it);
            }
        }
    }
    // Taking each condition's lock orders the wake-up after the waiter's look at the clock:
    // the clock has already moved, so the waiter either saw the new time or is waiting now.
    for (const auto &state : live) {
        std::lock_guard lock(state->mutex);
        state->condition.notify_all();
    }
}

}  // namespace detail

ClockCondition::ClockCondition() : _state(std::make_shared<detail::ClockConditionState>())
{
    detail::ClockConditionRegistry &registry = detail::clockConditionRegistry();
    std::lock_guard lock(registry.mutex);
    // Real time never moves the clock by hand, so the dead entries go here too.
    std::erase_if(registry.states, [](const auto &state) { return state.expired(); });
    registry.states.push_back(_state);
}

ClockCondition::~ClockCondition() = default;

void ClockCondition::lock()
{
    _state->mutex.lock();
}

void ClockCondition::unlock()
{
    _state->mutex.unlock();
}

bool ClockCondition::waitUntil(double monotonicDeadline)
{
    const qint64 deadlineNs = detail::secondsToNs(monotonicDeadline);
    detail::ClockConditionState &s = *_state;
    std::unique_lock lock(s.mutex, std::adopt_lock);
    const quint64 seen = s.signalCount;
    bool signalled = false;
    for (;;) {
        if (s.signalCount != seen) {
            signalled = true;
            break;
        }
        const qint64 remainingNs = deadlineNs - detail::monotonicNs();
        if (remainingNs <= 0)
            break;
        if (detail::clockIsVirtual())
            s.condition.wait(lock);  // woken by a signal or by a move of the clock
        else
            s.condition.wait_for(lock, std::chrono::nanoseconds(remainingNs));
    }
    lock.release();  // the caller keeps holding it
    return signalled;
}

bool ClockCondition::waitFor(double seconds)
{
    return waitUntil(Clock::monotonic() + seconds);
}

void ClockCondition::signal()
{
    ++_state->signalCount;
    _state->condition.notify_one();
}

void ClockCondition::broadcast()
{
    ++_state->signalCount;
    _state->condition.notify_all();
}

}  // namespace sys
