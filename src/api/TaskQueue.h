// Ordered list of tasks run one after another until the first failure; one delegate learns how
// the run ended. Always held by shared_ptr (TaskQueue::create), so a run keeps itself alive.
#pragma once

#include "api/TaskItem.h"
#include "api/WeakAnchor.h"
#include "sys/Value.h"

#include <memory>
#include <vector>

class TaskQueue;

class TaskQueueDelegate : public WeakAnchor {
public:
    // error 0 when every task succeeded, else the code of the task that failed.
    virtual void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) = 0;
};

class TaskQueue : public std::enable_shared_from_this<TaskQueue> {
public:
    static std::shared_ptr<TaskQueue> create();
    ~TaskQueue();
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    // Null is ignored; on a started queue the step runs at once and may start the new task.
    void addTaskItem(const TaskItemPtr &task);
    // Does nothing while started (the parameter is kept).
    void start(const sys::Value &param = sys::Value());
    // Called by TaskItem::TaskCompleted.
    void ATaskItemFinished(TaskItem *task, qint64 error, const sys::Value &result);
    // Stops the run without telling the delegate; running tasks go back to waiting.
    void cancelQueue();
    // Stops the run and detaches every task and the delegate.
    void cleanQueue();

    bool isStarted() const { return _started; }
    const std::vector<TaskItemPtr> &queue() const { return _queue; }
    TaskQueueDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(TaskQueueDelegate *delegate) { _delegate = delegate; }
    const sys::Value &param() const { return _param; }
    void setParam(const sys::Value &param) { _param = param; }
    qint64 resultError() const { return _resultError; }
    void setResultError(qint64 error) { _resultError = error; }
    // The finished task's result while its completion is being handled; nil otherwise.
    const sys::Value &result() const { return _result; }

private:
    TaskQueue() = default;
    void startStep();

    std::vector<TaskItemPtr> _queue;
    bool _started = false;
    AnchoredPtr<TaskQueueDelegate> _delegate;
    sys::Value _param;
    qint64 _resultError = 0;
    sys::Value _result;
};

using TaskQueuePtr = std::shared_ptr<TaskQueue>;
