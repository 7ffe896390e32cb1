/*
 * Runs the listed tasks in order, each started by the completion of the one before. start calls
 * startStep, which launches the first waiting task; that task's TaskCompleted comes back through
 * ATaskItemFinished, which either steps on or reports the failure and cancels. Task statuses drive
 * the run, so finished tasks stay in the list and are passed over.
 */
#include "api/TaskQueue.h"

std::shared_ptr<TaskQueue> TaskQueue::create()
{
    return std::shared_ptr<TaskQueue>(new TaskQueue());
}

TaskQueue::~TaskQueue()
{
    _queue.clear();
}

void TaskQueue::addTaskItem(const TaskItemPtr &task)
{
    if (!task)
        return;
    _queue.push_back(task);
    // This launches a waiting task even if an earlier one is still running, so two tasks can run
    // at once.
    if (_started)
        startStep();
}

void TaskQueue::start(const sys::Value &param)
{
    if (_started)
        return;
    _started = true;
    _param = param;
    startStep();
}

void TaskQueue::startStep()
{
    // Callbacks below may drop the owner's last reference; this one keeps the queue alive until
    // the method returns.
    const TaskQueuePtr self = shared_from_this();
    TaskItemPtr next;
    for (const TaskItemPtr &task : _queue) {
        if (task->taskStatus() == TaskItem::kStatusWaiting) {
            next = task;
            break;
        }
    }
    if (next) {
        next->setTaskStatus(TaskItem::kStatusRunning);
        next->setParam(_param);
        next->setTaskQueue(self);
        if (TaskItemDelegate *d = next->delegate())
            d->taskWillStart(next.get());
        const qint64 taskId = next->DoTask();
        next->setTaskId(taskId);
        // A task that completed inside DoTask has already moved on (and may have ended the run).
        if (next->taskStatus() == TaskItem::kStatusRunning) {
            if (TaskItemDelegate *d = next->delegate())
                d->taskDidStart(next.get());
        }
    }
    // An empty queue passes this loop, so starting one reports success at once.
    for (const TaskItemPtr &task : _queue) {
        if (task->taskStatus() != TaskItem::kStatusDone)
            return;
    }
    // When tasks complete inside DoTask these calls nest, and the innermost ends the run; the
    // outer ones stop here, so the delegate is told once.
    if (!_started)
        return;
    _started = false;
    // A copy, because the delegate may call cleanQueue, which resets _param while the reference is
    // in use.
    const sys::Value param = _param;
    if (TaskQueueDelegate *d = _delegate.get())
        d->taskQueueFinished(this, param, 0);
    _result = sys::Value();
    _param = sys::Value();
}

void TaskQueue::ATaskItemFinished(TaskItem *task, qint64 error, const sys::Value &result)
{
    const TaskQueuePtr self = shared_from_this();
    _result = result;
    // A completion from a task no longer running, such as one just cancelled, changes nothing in
    // the run.
    if (task && task->taskStatus() == TaskItem::kStatusRunning) {
        if (TaskItemDelegate *d = task->delegate())
            d->taskDidFinished(task);
        if (error == 0) {
            task->setTaskStatus(TaskItem::kStatusDone);
            startStep();
        } else {
            const sys::Value param = _param;
            // The run still counts as started here, so calling start from this callback does
            // nothing.
            if (TaskQueueDelegate *d = _delegate.get())
                d->taskQueueFinished(this, param, error);
            _param = sys::Value();
            // The failed task is still marked running, so this puts it back to waiting. If the
            // second of three tasks fails, a later start skips the first and resumes at the
            // second.
            cancelQueue();
        }
    }
    _result = sys::Value();
}

void TaskQueue::cancelQueue()
{
    if (!_started)
        return;
    const TaskQueuePtr self = shared_from_this();
    _started = false;
    _param = sys::Value();
    _result = sys::Value();
    // Iterates over a copy, since CancelTask may lead to calls that change _queue.
    const std::vector<TaskItemPtr> tasks = _queue;
    for (const TaskItemPtr &task : tasks) {
        if (task->taskStatus() != TaskItem::kStatusRunning)
            continue;
        // Set before CancelTask, so a completion reported from inside it is ignored by
        // ATaskItemFinished.
        task->setTaskStatus(TaskItem::kStatusWaiting);
        task->CancelTask();
        task->setTaskId(0);
        task->setTaskQueue(nullptr);
    }
}

void TaskQueue::cleanQueue()
{
    const TaskQueuePtr self = shared_from_this();
    cancelQueue();
    const std::vector<TaskItemPtr> tasks = _queue;
    for (const TaskItemPtr &task : tasks) {
        if (task->taskStatus() == TaskItem::kStatusRunning) {
            task->CancelTask();
            task->setTaskId(0);
        }
        // Tasks remain in the list with their statuses; only their links to observers and to this
        // queue are cut.
        task->setDelegate(nullptr);
        task->setTaskQueue(nullptr);
    }
    _delegate = nullptr;
    _param = sys::Value();
    _result = sys::Value();
}
