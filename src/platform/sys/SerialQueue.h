// A queue that runs its work one item at a time, in order, on a thread of its own.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sys {

class SerialQueue {
public:
    explicit SerialQueue(QString name);
    // Runs the work already queued, then joins the thread. Destroying the queue from its own
    // work lets the thread finish that work and exit on its own.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &name() const { return _name; }

    void async(std::function<void()> fn);
    // Runs `fn` on the queue and waits for it. Called from the queue itself, or from work that
    // the queue is waiting on through sync, it runs inline instead of deadlocking.
    void sync(const std::function<void()> &fn);
    // Drops the work not started yet (sync calls still run); answers how many were dropped.
    int cancelPending();
    [[nodiscard]] qsizetype pendingCount() const;
    // True on this queue's thread (or inside a sync call the queue is waiting on).
    [[nodiscard]] bool isCurrent() const;

    struct State;

private:
    QString _name;
    std::shared_ptr<State> _state;
};

}  // namespace sys
