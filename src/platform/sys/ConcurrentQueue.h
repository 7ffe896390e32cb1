// A queue that runs its work in parallel on a thread pool, in no promised order.
#pragma once

#include <functional>
#include <memory>

class QThreadPool;

namespace sys {

class ConcurrentQueue {
public:
    // A queue with a pool of its own, of at most `maxThreads` threads (0: one per core).
    explicit ConcurrentQueue(int maxThreads = 0);
    // Waits for the work already queued.
    ~ConcurrentQueue();
    ConcurrentQueue(const ConcurrentQueue &) = delete;
    ConcurrentQueue &operator=(const ConcurrentQueue &) = delete;

    // The shared background queue, over Qt's global thread pool.
    static ConcurrentQueue &global();

    void async(std::function<void()> fn);
    // Blocks until the pool is idle (for global(), all of Qt's global pool). Never call it from
    // work of the same pool.
    void waitForDone();

private:
    explicit ConcurrentQueue(QThreadPool *pool);
    QThreadPool *_pool;
    std::unique_ptr<QThreadPool> _ownPool;
};

}  // namespace sys
