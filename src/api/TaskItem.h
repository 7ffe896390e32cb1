// One asynchronous step of a TaskQueue run; subclasses start their work in DoTask and report
// its end once through TaskCompleted.
#pragma once

#include "api/WeakAnchor.h"
#include "sys/Value.h"

#include <memory>

class TaskItem;
class TaskQueue;

// Optional observer of one task.
class TaskItemDelegate : public WeakAnchor {
public:
    virtual void taskWillStart(TaskItem *) { }
    virtual void taskDidStart(TaskItem *) { }
    virtual void taskDidFinished(TaskItem *) { }
};

class TaskItem : public std::enable_shared_from_this<TaskItem> {
public:
    static constexpr qint64 kStatusWaiting = 0;
    static constexpr qint64 kStatusRunning = 1;
    static constexpr qint64 kStatusDone = 2;

    TaskItem() = default;
    virtual ~TaskItem();
    TaskItem(const TaskItem &) = delete;
    TaskItem &operator=(const TaskItem &) = delete;

    // Starts the work and answers its id (0 when none); TaskCompleted may run before it returns.
    virtual qint64 DoTask();
    // Stops the work without completing; harmless on a task that already completed.
    virtual void CancelTask();

    // Ends this run of the task: the queue learns the code and result, then the task forgets
    // its queue and delegate, so a second completion reaches nobody.
    void TaskCompleted(qint64 error, const sys::Value &result = sys::Value());

    std::shared_ptr<TaskQueue> taskQueue() const { return _taskQueue.lock(); }
    void setTaskQueue(const std::shared_ptr<TaskQueue> &queue) { _taskQueue = queue; }
    TaskItemDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(TaskItemDelegate *delegate) { _delegate = delegate; }
    qint64 taskId() const { return _taskId; }
    void setTaskId(qint64 taskId) { _taskId = taskId; }
    qint64 taskStatus() const { return _taskStatus; }
    void setTaskStatus(qint64 status) { _taskStatus = status; }
    qint64 resultError() const { return _resultError; }
    void setResultError(qint64 error) { _resultError = error; }
    const sys::Value &param() const { return _param; }
    void setParam(const sys::Value &param) { _param = param; }
    qint64 taskTag() const { return _taskTag; }
    void setTaskTag(qint64 tag) { _taskTag = tag; }

private:
    std::weak_ptr<TaskQueue> _taskQueue;
    AnchoredPtr<TaskItemDelegate> _delegate;
    qint64 _taskId = 0;
    qint64 _taskStatus = kStatusWaiting;
    qint64 _resultError = 0;
    sys::Value _param;
    qint64 _taskTag = 0;
};

using TaskItemPtr = std::shared_ptr<TaskItem>;
