/*
 * Runs operations on a limited number of worker threads, taking them in the order they were added.
 * An operation moves from `waiting` to `running` when a worker takes it and leaves after its
 * completion has returned; one that is cancelled out of `waiting` is counted in `finishing` until
 * its own completion is done. Operations and completions run with the mutex released, so they may
 * add or cancel others. Workers are created on demand and stay until the queue is destroyed.
 */
#include "sys/OperationQueue.h"

#include "sys/Operation.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace sys {

struct OperationQueue::State {
    std::mutex mutex;
    std::condition_variable wake;  // workers: work to take or stop
    std::condition_variable idle;  // waiters: an operation finished
    std::deque<std::shared_ptr<Operation>> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    std::vector<std::thread> workers;
    int maxConcurrent = 1;
    int finishing = 0;  // cancelled before starting, completion not run yet
    bool suspended = false;
    bool stopping = false;
    QByteArray threadName;

    bool canStartLocked() const
    {
        // After the limit is lowered from 4 to 2 with 4 running, nothing starts until three of
        // them have finished.
        return !waiting.empty() && !suspended && int(running.size()) < maxConcurrent;
    }
};

namespace {

int effectiveMax(int requested)
{
    return requested > 0 ? requested : std::max(1, QThread::idealThreadCount());
}

// Takes the state by value, so that a worker detached by the destructor can still lock it after
// the queue is gone.
void workerLoop(std::shared_ptr<OperationQueue::State> state)
{
    // Linux refuses thread names longer than 15 bytes plus the terminator, so a long name is cut
    // rather than lost.
    pthread_setname_np(pthread_self(), state->threadName.left(15).constData());
    for (;;) {
        std::shared_ptr<Operation> operation;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || state->canStartLocked(); });
            if (state->stopping)
                return;
            // Moved between the lists under a single lock, so that a waiter never finds both empty
            // while the operation is on its way.
            operation = state->waiting.front();
            state->waiting.pop_front();
            state->running.push_back(operation);
        }
        operation->start();
        {
            std::lock_guard lock(state->mutex);
            std::erase(state->running, operation);
            state->idle.notify_all();
        }
        // Another worker may now take a slot this one does not need.
        state->wake.notify_one();
    }
}

// With the mutex held: adds workers until there is one per slot.
void growLocked(const std::shared_ptr<OperationQueue::State> &state)
{
    // Bounded by the operations as well as the slots: with a limit of 4, one worker, one operation
    // running and one waiting, a second worker is made; with nothing running and one waiting, the
    // idle worker is enough.
    while (int(state->workers.size()) < state->maxConcurrent
        && int(state->workers.size()) < int(state->waiting.size() + state->running.size()))
        state->workers.emplace_back(workerLoop, state);
}

}  // namespace

OperationQueue::OperationQueue(QString name, int maxConcurrent)
    : _name(std::move(name)), _state(std::make_shared<State>())
{
    _state->maxConcurrent = effectiveMax(maxConcurrent);
    _state->threadName = (_name.isEmpty() ? QStringLiteral("OperationQueue") : _name).toUtf8();
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        // Swapped out so that the joins run unlocked: a worker needs the mutex to see `stopping`
        // and leave.
        workers.swap(_state->workers);
    }
    _state->wake.notify_all();
    for (auto &worker : workers) {
        // An operation that destroys its own queue: its thread finishes on its own.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
    // Added by the completions of the last operations: skipped like the rest.
    cancelAllOperations();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(_state->mutex);
    return _state->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(_state->mutex);
        _state->maxConcurrent = effectiveMax(count);
        growLocked(_state);
    }
    _state->wake.notify_all();
}

void OperationQueue::addOperation(const std::shared_ptr<Operation> &operation)
{
    // The mark is not cleared afterwards, so an operation enters one queue once in its life and
    // adding it again is ignored.
    if (!operation || operation->isFinished() || operation->_enqueued.exchange(true))
        return;
    {
        std::lock_guard lock(_state->mutex);
        if (_state->stopping) {
            // No worker will take it any more; the destructor's last cancelAllOperations()
            // finishes it, which runs its completion and wakes its waiters.
            operation->cancel();
            _state->waiting.push_back(operation);
            return;
        }
        _state->waiting.push_back(operation);
        growLocked(_state);
    }
    _state->wake.notify_one();
}

std::shared_ptr<BlockOperation> OperationQueue::addOperation(std::function<void()> fn)
{
    auto operation = BlockOperation::create(std::move(fn));
    addOperation(operation);
    return operation;
}

void OperationQueue::cancelAllOperations()
{
    cancelOperationsIf([](const Operation &) { return true; });
}

int OperationQueue::cancelOperationsIf(const std::function<bool(const Operation &)> &pred)
{
    std::vector<std::shared_ptr<Operation>> skipped;
    int cancelled = 0;
    {
        std::lock_guard lock(_state->mutex);
        for (const auto &operation : _state->running) {
            // Both `pred` and cancel() run with the mutex held, so neither may call back into this
            // queue.
            if (!operation->isCancelled() && pred(*operation)) {
                operation->cancel();
                ++cancelled;
            }
        }
        std::deque<std::shared_ptr<Operation>> kept;
        for (auto &operation : _state->waiting) {
            // Already cancelled ones are swept out too, but not counted: with one running and
            // three waiting, one of those cancelled before, a predicate that accepts all gives 3,
            // and three are skipped.
            const bool already = operation->isCancelled();
            if (already || pred(*operation)) {
                if (!already)
                    ++cancelled;
                operation->cancel();
                skipped.push_back(std::move(operation));
            } else {
                kept.push_back(std::move(operation));
            }
        }
        _state->waiting.swap(kept);
        // Raised under the same lock that shortens `waiting`, so that a waiter cannot return
        // before the skipped completions have run.
        _state->finishing += int(skipped.size());
    }
    // Finished outside the lock: a completion may add or cancel operations.
    for (const auto &operation : skipped)
        operation->finish();
    if (!skipped.empty()) {
        std::lock_guard lock(_state->mutex);
        _state->finishing -= int(skipped.size());
        _state->idle.notify_all();
    }
    return cancelled;
}

qsizetype OperationQueue::operationCount() const
{
    std::lock_guard lock(_state->mutex);
    // Can exceed the size of operations(), which leaves out those still finishing.
    return qsizetype(_state->waiting.size() + _state->running.size()) + _state->finishing;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(_state->mutex);
    std::vector<std::shared_ptr<Operation>> all(_state->running.begin(), _state->running.end());
    all.insert(all.end(), _state->waiting.begin(), _state->waiting.end());
    return all;
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(_state->mutex);
        _state->suspended = suspended;
    }
    _state->wake.notify_all();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(_state->mutex);
    return _state->suspended;
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(_state->mutex);
    // An operation or completion of this queue must not wait here, since it is still counted
    // itself and would block for good. Operations held back by a suspended queue keep the caller
    // waiting too.
    _state->idle.wait(lock, [&] {
        return _state->waiting.empty() && _state->running.empty() && _state->finishing == 0;
    });
}

}  // namespace sys
