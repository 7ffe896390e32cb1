// Holds a database queue busy, as a long pull holds it, until released: work that waits for
// the queue waits until then. It lets go by itself after `patience`, so a main thread stuck
// on the queue makes its test fail (heldThroughout() turns false) instead of hanging it.
#pragma once

#include "sys/DatabaseQueue.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace testsupport {

class QueueHold {
public:
    explicit QueueHold(
        sys::DatabaseQueue &queue, std::chrono::seconds patience = std::chrono::seconds(10))
    {
        queue.async([state = _state, patience](sys::Database &) {
            std::unique_lock lock(state->mutex);
            state->holding = true;
            state->changed.notify_all();
            state->gaveUp
                = !state->changed.wait_for(lock, patience, [&] { return state->released; });
            state->holding = false;
        });
        std::unique_lock lock(_state->mutex);
        _state->changed.wait(lock, [this] { return _state->holding; });
    }
    ~QueueHold() { release(); }
    QueueHold(const QueueHold &) = delete;
    QueueHold &operator=(const QueueHold &) = delete;

    // Still holding the queue, never given up: nothing waited for it in between.
    [[nodiscard]] bool heldThroughout() const
    {
        std::lock_guard lock(_state->mutex);
        return _state->holding && !_state->gaveUp && !_state->released;
    }
    void release()
    {
        std::lock_guard lock(_state->mutex);
        _state->released = true;
        _state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool released = false;
        bool gaveUp = false;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace testsupport
