// Hand-offs to the main thread: queued calls and delayed calls guarded by a context object.
#pragma once

#include <QPointer>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace sys {

class Timer;

bool isMainThread();

// Queues `fn` on the main thread; calls queued from one thread run in order. Dropped when
// `context` is gone by then; a null context means the application object.
// A non-null context is read at once to take a weak reference to it: call this form from the
// context's own thread only. A worker that may outlive the context must use the QPointer form
// below with a pointer taken on that thread (see guardContext), or the reference it takes would
// race with the object's destruction there.
void dispatchMain(QObject *context, std::function<void()> fn);

// The same from any thread, with a weak reference taken earlier where the context lives; a
// null pointer (never set, or its object gone) drops the call. Copying a QPointer never touches
// its object, so a worker may carry it freely; it is only read on the main thread.
template <class T> void dispatchMain(QPointer<T> context, std::function<void()> fn)
{
    if (!fn)
        return;
    dispatchMain(nullptr, [context = std::move(context), fn = std::move(fn)] {
        if (context)
            fn();
    });
}

// Weak reference to `context` (the application object when null) for a later dispatchMain
// from a worker. Call it on the context's own thread, before handing work off.
QPointer<QObject> guardContext(QObject *context);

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
// run-loop mode; dropped when `context` dies first. Callable from any thread, but with a
// context only from the context's own thread (the weak reference is taken here).
CallHandle dispatchAfter(double seconds, QObject *context, std::function<void()> fn);

}  // namespace sys
