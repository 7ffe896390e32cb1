#include "im/core/TimeOutTaskQueue.h"

#include "sys/Clock.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Workers that outlived the last owner of their queue: such a worker destroys its queue itself
// on its way out and cannot join its own thread, so the thread waits here to be joined by the
// next worker start, the next queue destroyed elsewhere, or at exit. No worker is left detached.
class TimeOutEndedWorkers {
public:
    void add(std::thread thread)
    {
        std::lock_guard lock(_mutex);
        _threads.push_back(std::move(thread));
    }
    // The threads handed in have run their last task; joining waits for their return only.
    int joinAll()
    {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(_mutex);
            ended.swap(_threads);
        }
        for (std::thread &thread : ended)
            thread.join();
        return int(ended.size());
    }

private:
    std::mutex _mutex;
    std::vector<std::thread> _threads;
};

// Never destroyed: a worker still waiting at exit may end and hand itself in after the static
// destructors ran.
TimeOutEndedWorkers &timeOutEndedWorkers()
{
    static TimeOutEndedWorkers *workers = [] {
        auto *made = new TimeOutEndedWorkers;
        std::atexit([] { (void)timeOutEndedWorkers().joinAll(); });
        return made;
    }();
    return *workers;
}

}  // namespace

void TimeOutTask::run()
{
    if (_runBlock)
        _runBlock();
}

void TimeOutTask::onTimeOut()
{
    if (_timeOutBlock)
        _timeOutBlock();
}

TimeOutTaskQueue::~TimeOutTaskQueue()
{
    if (!_thread.joinable())
        return;
    // The last owner may be the worker itself, as it lets go of the queue on its way out.
    if (_thread.get_id() == std::this_thread::get_id()) {
        timeOutEndedWorkers().add(std::move(_thread));
        return;
    }
    _thread.join();
    (void)timeOutEndedWorkers().joinAll();
}

int TimeOutTaskQueue::joinEndedWorkers()
{
    return timeOutEndedWorkers().joinAll();
}

void TimeOutTaskQueue::offerTask(const TimeOutTaskPtr &task)
{
    if (!task)
        return;
    task->_startDate = sys::Clock::now();
    task->_startMonotonic = sys::Clock::monotonic();
    std::thread finished;
    {
        std::lock_guard lock(_condition);
        _taskQueue.push_back(task);
        // The worker decides to end under this same lock when it finds the list empty, so a
        // task appended here is either seen by it or gets a new worker.
        if (_workerRunning)
            return;
        _workerRunning = true;
        finished = std::move(_thread);
        _thread = std::thread([self = shared_from_this()] { self->run(); });
    }
    // The previous worker has decided to end; it takes no lock any more.
    if (finished.joinable())
        finished.join();
    (void)timeOutEndedWorkers().joinAll();
}

void TimeOutTaskQueue::run()
{
    for (;;) {
        TimeOutTaskPtr task;
        bool execute = false;
        {
            std::unique_lock lock(_condition);
            if (_taskQueue.empty()) {
                _workerRunning = false;
                return;
            }
            task = _taskQueue.front();
            if (!_close) {
                // One wait: any signal (enabled, disabled, closed) decides the task at once.
                if (!_execEnable) {
                    _waiting = true;
                    (void)_condition.waitUntil(task->_startMonotonic + double(_timeOutAtSeconds));
                    _waiting = false;
                }
                execute = !_close && _execEnable;
            }
        }
        if (execute)
            task->run();
        else
            task->onTimeOut();
        std::lock_guard lock(_condition);
        _taskQueue.pop_front();
    }
}

bool TimeOutTaskQueue::hasWaitingTask()
{
    // The worker holds the lock from setting the flag until the wait lets go of it.
    std::lock_guard lock(_condition);
    return _waiting;
}

bool TimeOutTaskQueue::execEnable()
{
    std::lock_guard lock(_condition);
    return _execEnable;
}

void TimeOutTaskQueue::setExecEnable(bool enable)
{
    std::lock_guard lock(_condition);
    _execEnable = enable;
    _condition.broadcast();
}

bool TimeOutTaskQueue::close()
{
    std::lock_guard lock(_condition);
    return _close;
}

void TimeOutTaskQueue::setClose(bool close)
{
    std::lock_guard lock(_condition);
    _close = close;
    _condition.broadcast();
}

qint64 TimeOutTaskQueue::timeOutAtSeconds()
{
    std::lock_guard lock(_condition);
    return _timeOutAtSeconds;
}

void TimeOutTaskQueue::setTimeOutAtSeconds(qint64 seconds)
{
    std::lock_guard lock(_condition);
    _timeOutAtSeconds = seconds;
}
