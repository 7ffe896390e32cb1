// Tasks that may run only while their queue is enabled: a worker thread of the queue's own takes
// them in the order offered, waits for the queue to be enabled, and runs each one, or calls its
// time-out instead when its time is up or the queue is closed. Each task is handled once.
#pragma once

#include "sys/ClockCondition.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

class TimeOutTask final {
public:
    using Block = std::function<void()>;

    TimeOutTask(Block run, Block timeOut)
        : _runBlock(std::move(run)), _timeOutBlock(std::move(timeOut))
    { }
    static std::shared_ptr<TimeOutTask> initWithRun(Block run, Block timeOut)
    {
        return std::make_shared<TimeOutTask>(std::move(run), std::move(timeOut));
    }

    // Calls the run block when it is set.
    void run();
    // Calls the time-out block when it is set.
    void onTimeOut();

    // When the task was offered (seconds since 1970); set by the queue.
    double startDate() const { return _startDate; }

private:
    friend class TimeOutTaskQueue;
    Block _runBlock;
    Block _timeOutBlock;
    double _startDate = 0;
    // The offer on the monotonic clock, from which the deadline counts.
    double _startMonotonic = 0;
};
using TimeOutTaskPtr = std::shared_ptr<TimeOutTask>;

// Held by a shared pointer: a running worker keeps its queue alive, so a queue its owner let go
// of still handles the tasks it holds.
class TimeOutTaskQueue final : public std::enable_shared_from_this<TimeOutTaskQueue> {
public:
    static constexpr qint64 kDefaultTimeOutAtSeconds = 5;

    TimeOutTaskQueue() = default;
    ~TimeOutTaskQueue();
    TimeOutTaskQueue(const TimeOutTaskQueue &) = delete;
    TimeOutTaskQueue &operator=(const TimeOutTaskQueue &) = delete;
    static std::shared_ptr<TimeOutTaskQueue> init() { return std::make_shared<TimeOutTaskQueue>(); }

    // From any thread: stamps and appends the task, and starts a worker when none is running.
    // Never waits on the tasks ahead.
    void offerTask(const TimeOutTaskPtr &task);

    bool execEnable();
    // Under the condition's lock; wakes a waiting task, which is then run or timed out at once.
    void setExecEnable(bool enable);
    bool close();
    // Closed: every task is timed out without waiting.
    void setClose(bool close);
    qint64 timeOutAtSeconds();
    // How long tasks handled from now on may wait, counted from their offer.
    void setTimeOutAtSeconds(qint64 seconds);

    // Whether the head task is waiting for the queue to be enabled now (a wake-up sent after this
    // answered true reaches it); for tests and diagnostics.
    bool hasWaitingTask();
    // Joins the workers that ended after their queue's last owner let go (each is otherwise
    // joined by the next worker start or at exit); answers how many. For tests and shut-down.
    static int joinEndedWorkers();

private:
    // The worker's body: the head task is waited for, run or timed out, then removed.
    void run();

    sys::ClockCondition _condition;
    // Guarded by the condition's lock.
    bool _execEnable = false;
    bool _close = false;
    qint64 _timeOutAtSeconds = kDefaultTimeOutAtSeconds;
    std::deque<TimeOutTaskPtr> _taskQueue;
    // Whether a worker has yet to decide to end; a new one is started only when not.
    bool _workerRunning = false;
    bool _waiting = false;
    std::thread _thread;
};
using TimeOutTaskQueuePtr = std::shared_ptr<TimeOutTaskQueue>;
