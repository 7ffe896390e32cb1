/*
 * Hands functions to a QThreadPool, either one the queue owns or one it borrows; both constructors
 * leave `_pool` pointing at the pool in use.
 */
#include "sys/ConcurrentQueue.h"

#include <QThreadPool>

namespace sys {

ConcurrentQueue::ConcurrentQueue(int maxThreads) : _ownPool(std::make_unique<QThreadPool>())
{
    _pool = _ownPool.get();
    if (maxThreads > 0)
        _pool->setMaxThreadCount(maxThreads);
}

ConcurrentQueue::ConcurrentQueue(QThreadPool *pool) : _pool(pool) { }

ConcurrentQueue::~ConcurrentQueue()
{
    // A borrowed pool is not waited for, as others may be using it.
    if (_ownPool)
        _ownPool->waitForDone();
}

ConcurrentQueue &ConcurrentQueue::global()
{
    // Never destroyed: Qt tears its global pool down itself at exit.
    static ConcurrentQueue *queue = new ConcurrentQueue(QThreadPool::globalInstance());
    return *queue;
}

void ConcurrentQueue::async(std::function<void()> fn)
{
    if (fn)
        _pool->start(std::move(fn));
}

void ConcurrentQueue::waitForDone()
{
    _pool->waitForDone();
}

}  // namespace sys
