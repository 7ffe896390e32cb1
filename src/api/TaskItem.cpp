#include "api/TaskItem.h"

#include "api/TaskQueue.h"

TaskItem::~TaskItem() = default;

qint64 TaskItem::DoTask()
{
    return 0;
}

void TaskItem::CancelTask() { }

void TaskItem::TaskCompleted(qint64 error, const sys::Value &result)
{
    // The queue may start the next task or end the run (and its owner may drop it) inside this
    // call, so both the queue and this task are held until it returns.
    const TaskItemPtr self = weak_from_this().lock();
    _resultError = error;
    if (const std::shared_ptr<TaskQueue> queue = _taskQueue.lock())
        queue->ATaskItemFinished(this, error, result);
    _delegate = nullptr;
    _taskQueue.reset();
}
