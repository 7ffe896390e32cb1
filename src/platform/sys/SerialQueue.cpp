/*
 * Runs queued functions one at a time on a dedicated thread. async() and sync() append to a shared
 * list under its mutex and wake the thread; runLoop() takes the front item and runs it with the
 * lock released, so work may queue more work. A thread-local chain records which queues a thread
 * acts for, letting sync() run inline where waiting would deadlock. On destruction the thread
 * leaves only once the list is empty.
 */
#include "sys/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace sys {

struct SerialQueue::State {
    struct Item {
        std::function<void()> fn;
        bool mandatory = false;  // a sync call whose caller waits: never dropped
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> items;
    bool stopping = false;
    std::thread thread;
};

namespace {

// The queues this thread acts for: its own queue, plus those that wait on it through sync.
struct Chain {
    const SerialQueue::State *queue;
    const Chain *parent;
};
thread_local const Chain *t_chain = nullptr;

bool chainHas(const Chain *chain, const SerialQueue::State *queue)
{
    for (; chain; chain = chain->parent) {
        if (chain->queue == queue)
            return true;
    }
    return false;
}

void runLoop(std::shared_ptr<SerialQueue::State> state, QByteArray name)
{
    // Linux refuses thread names over 15 bytes, so the name is cut to fit.
    pthread_setname_np(pthread_self(), name.left(15).constData());
    const Chain self{state.get(), nullptr};
    t_chain = &self;
    for (;;) {
        SerialQueue::State::Item item;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->items.empty(); });
            // An empty list after the wait means stopping is set; items still queued at that point
            // run first.
            if (state->items.empty())
                break;
            item = std::move(state->items.front());
            state->items.pop_front();
        }
        item.fn();
    }
    t_chain = nullptr;
}

}  // namespace

SerialQueue::SerialQueue(QString name) : _name(std::move(name)), _state(std::make_shared<State>())
{
    _state->thread = std::thread(runLoop, _state, _name.toUtf8());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->wake.notify_all();
    // A thread cannot join itself. Once detached, it still holds its own reference to the state,
    // which therefore outlives the queue object.
    if (_state->thread.get_id() == std::this_thread::get_id())
        _state->thread.detach();
    else
        _state->thread.join();
}

void SerialQueue::async(std::function<void()> fn)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(_state->mutex);
        _state->items.push_back({std::move(fn), false});
    }
    _state->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()> &fn)
{
    if (!fn)
        return;
    // If work on A syncs to B and that work syncs back to A, the chain on B's thread is B, then A,
    // so the inner call runs there while A's thread waits.
    if (chainHas(t_chain, _state.get())) {
        fn();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    const Chain *callerChain = t_chain;
    auto run = [&] {
        // The queue now acts for the waiting caller too, so a sync back to the caller's queue
        // runs inline.
        const Chain self{_state.get(), callerChain};
        const Chain *saved = t_chain;
        t_chain = &self;
        fn();
        t_chain = saved;
        // Notifying under the lock keeps the caller from returning and destroying doneWake while
        // it is still in use.
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_one();
    };
    {
        std::lock_guard lock(_state->mutex);
        _state->items.push_back({run, true});
    }
    _state->wake.notify_one();
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

int SerialQueue::cancelPending()
{
    std::deque<State::Item> dropped;
    {
        std::lock_guard lock(_state->mutex);
        std::deque<State::Item> kept;
        // Both lists keep the queue's order. Dropping a sync item would leave its caller waiting
        // forever.
        for (auto &item : _state->items)
            (item.mandatory ? kept : dropped).push_back(std::move(item));
        _state->items.swap(kept);
    }
    // Destroyed outside the lock: a capture's destructor may queue more work.
    return int(dropped.size());
}

qsizetype SerialQueue::pendingCount() const
{
    std::lock_guard lock(_state->mutex);
    // The item being run has already left the list and is not counted.
    return qsizetype(_state->items.size());
}

bool SerialQueue::isCurrent() const
{
    return chainHas(t_chain, _state.get());
}

}  // namespace sys
