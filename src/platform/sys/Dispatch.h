// Hand-offs to the main thread: queued calls and delayed calls guarded by a context object.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace sys {

class Timer;

bool isMainThread();

// Queues `fn` on the main thread from any thread; calls queued from one thread run in order.
// Dropped when `context` is gone by then; a null context means the application object.
void dispatchMain(QObject *context, std::function<void()> fn);

// Handle of a delayed call; copies share the call.
class CallHandle {
public:
    CallHandle() = default;
    // The call will not run once this returns (when made on the main thread, where it runs).
    void cancel();
    // Scheduled and neither run, cancelled nor dropped yet.
    [[nodiscard]] bool isPending() const;

private:
    friend CallHandle dispatchAfter(double, QObject *, std::function<void()>);
    explicit CallHandle(std::weak_ptr<Timer> timer) : _timer(std::move(timer)) { }
    std::weak_ptr<Timer> _timer;
};

// Runs `fn` on the main thread `seconds` later on the Clock (virtual time too), in every
// run-loop mode; dropped when `context` dies first. Callable from any thread.
CallHandle dispatchAfter(double seconds, QObject *context, std::function<void()> fn);

}  // namespace sys
