/*
 * Fixes the order in which a TaskQueue runs its tasks and calls its delegates. The tasks and the
 * watcher write to one shared log, so comparing it with an expected list checks how their calls
 * interleave. A task completes either when the test calls TaskCompleted or within its own DoTask.
 * Success leads to the next waiting task, which can read the result just delivered, while a
 * failure ends the run.
 */
#include "api/TaskQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <vector>

namespace {

// A task that completes when told, or inside DoTask when given a code up front.
class StepTask : public TaskItem {
public:
    // The default -999 means that the task does not complete by itself, so it cannot be used as a
    // completion code.
    explicit StepTask(std::vector<QString> *log, QString name, int atOnce = -999)
        : _log(log), _name(std::move(name)), _atOnce(atOnce)
    { }
    qint64 DoTask() override
    {
        _log->push_back(_name + " start");
        // Whatever the completion sets off runs inside this call, so its log entries come before
        // "returned".
        if (_atOnce != -999)
            TaskCompleted(_atOnce, sys::Value(_name));
        _log->push_back(_name + " returned");
        return 5;
    }
    void CancelTask() override { _log->push_back(_name + " cancel"); }

private:
    std::vector<QString> *_log;
    QString _name;
    int _atOnce;
};

// Serves as delegate of the queue and of single tasks. Set log before attaching it, since the
// callbacks write through the pointer unchecked.
struct Watcher : TaskQueueDelegate, TaskItemDelegate {
    void taskQueueFinished(TaskQueue *queue, const sys::Value &param, qint64 error) override
    {
        log->push_back(QStringLiteral("finished %1 result=%2 param=%3")
                           .arg(error)
                           .arg(queue->result().toString())
                           .arg(param.toString()));
        // Comes last because the callback may release the owner's reference to the queue.
        if (dropQueue)
            dropQueue();
    }
    void taskDidStart(TaskItem *) override { log->push_back("didStart"); }
    std::vector<QString> *log = nullptr;
    std::function<void()> dropQueue;
};

}  // namespace

TEST(TaskQueueTest, AnEmptyQueueFinishesAtOnceAndASecondStartChangesNothing)
{
    std::vector<QString> log;
    Watcher w;
    w.log = &log;
    auto q = TaskQueue::create();
    q->setDelegate(&w);
    q->start(sys::Value("p"));
    EXPECT_EQ(log, std::vector<QString>{"finished 0 result= param=p"});

    auto running = TaskQueue::create();
    auto task = std::make_shared<StepTask>(&log, "a");
    running->addTaskItem(task);
    running->start(sys::Value("one"));
    // A start during a run is ignored, so the queue and its running task both keep the first
    // parameter.
    running->start(sys::Value("two"));
    EXPECT_EQ(running->param(), sys::Value("one"));
    EXPECT_EQ(task->param(), sys::Value("one"));
}

TEST(TaskQueueTest, TheSecondOfThreeFailsAndEndsTheRun)
{
    std::vector<QString> log;
    Watcher w;
    w.log = &log;
    auto q = TaskQueue::create();
    auto a = std::make_shared<StepTask>(&log, "a");
    auto b = std::make_shared<StepTask>(&log, "b");
    auto c = std::make_shared<StepTask>(&log, "c");
    // Only b reports to the watcher, which is why "didStart" appears once although a starts too.
    b->setDelegate(&w);
    q->addTaskItem(a);
    q->addTaskItem(b);
    q->addTaskItem(c);
    q->setDelegate(&w);
    q->start();
    a->TaskCompleted(0, sys::Value("a"));
    b->TaskCompleted(404, sys::Value("b"));
    // By now the 404 has ended the run, so this late success must neither log anything nor start
    // c.
    b->TaskCompleted(0, sys::Value("late"));
    const std::vector<QString> expected{"a start", "a returned", "b start", "b returned",
        "didStart", "finished 404 result=b param=", "b cancel"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a->taskStatus(), TaskItem::kStatusDone);
    // The failed task goes back to waiting instead of counting as done.
    EXPECT_EQ(b->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_EQ(c->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_FALSE(q->isStarted());
    EXPECT_TRUE(q->result().isNil());
}

TEST(TaskQueueTest, ASynchronousCompletionStartsTheNextTaskBeforeDoTaskReturns)
{
    std::vector<QString> log;
    Watcher w;
    w.log = &log;
    auto q = TaskQueue::create();
    auto a = std::make_shared<StepTask>(&log, "a", 0);
    a->setDelegate(&w);
    q->addTaskItem(a);
    q->addTaskItem(std::make_shared<StepTask>(&log, "b", 0));
    q->setDelegate(&w);
    // The owner drops its only reference from inside the callback; the run keeps the queue.
    std::weak_ptr<TaskQueue> weak = q;
    w.dropQueue = [&q] { q.reset(); };
    q->start();
    // The calls nest: a completes inside its DoTask, which starts b, which completes and finishes
    // the queue. Only then do the two DoTask calls return, the inner one first.
    const std::vector<QString> expected{
        "a start", "b start", "finished 0 result=b param=", "b returned", "a returned"};
    EXPECT_EQ(log, expected) << "no didStart for a task that completed inside DoTask";
    // Once the run is over its own hold on the queue must end too, or the queue would leak.
    EXPECT_TRUE(weak.expired());
}

TEST(TaskQueueTest, CancelAndCleanStopOnlyTheRunningTask)
{
    std::vector<QString> log;
    Watcher w;
    w.log = &log;
    auto q = TaskQueue::create();
    // Cancelling a queue that has not started is allowed and calls nothing.
    q->cancelQueue();
    EXPECT_TRUE(log.empty());
    auto a = std::make_shared<StepTask>(&log, "a");
    auto b = std::make_shared<StepTask>(&log, "b");
    q->addTaskItem(a);
    q->setDelegate(&w);
    q->start();
    q->addTaskItem(b);  // the first waiting task starts beside the running one
    EXPECT_EQ(b->taskStatus(), TaskItem::kStatusRunning);
    // With a still running, the end of b does not finish the queue. The cancel that follows
    // reaches a alone.
    b->TaskCompleted(0);
    q->cancelQueue();
    EXPECT_EQ(a->taskStatus(), TaskItem::kStatusWaiting);
    EXPECT_EQ(a->taskId(), 0);
    EXPECT_EQ(b->taskStatus(), TaskItem::kStatusDone);
    // A completion after the cancel is ignored: the queue never reports a finish, and a is
    // cancelled exactly once.
    a->TaskCompleted(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), QString("a cancel")), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                  [](const QString &l) { return l.startsWith("finished"); }),
        0);

    // A task of no queue only stores its code.
    auto lone = std::make_shared<StepTask>(&log, "lone");
    lone->setDelegate(&w);
    lone->TaskCompleted(9);
    EXPECT_EQ(lone->resultError(), 9);
    // Completing also detaches the delegate, even without a queue.
    EXPECT_EQ(lone->delegate(), nullptr);
}

TEST(TaskQueueTest, TheNextTaskIsPreparedFromItsPredecessorsResult)
{
    // As a photo upload hands its storage id to the request that follows it.
    struct Preparer : TaskItemDelegate {
        void taskWillStart(TaskItem *task) override
        {
            // The task can reach its queue before it starts, and the queue still holds the
            // predecessor's result then. The first task sees nil, the second "storage-7".
            const std::shared_ptr<TaskQueue> queue = task->taskQueue();
            ASSERT_NE(queue, nullptr);
            seen.push_back(
                queue->result().isNil() ? QStringLiteral("nil") : queue->result().toString());
        }
        std::vector<QString> seen;
    } preparer;
    std::vector<QString> log;
    auto q = TaskQueue::create();
    auto upload = std::make_shared<StepTask>(&log, "upload");
    auto save = std::make_shared<StepTask>(&log, "save");
    upload->setDelegate(&preparer);
    save->setDelegate(&preparer);
    q->addTaskItem(upload);
    q->addTaskItem(save);
    q->start();
    upload->TaskCompleted(0, sys::Value("storage-7"));
    EXPECT_EQ(preparer.seen, (std::vector<QString>{"nil", "storage-7"}));
    EXPECT_TRUE(q->result().isNil()) << "kept only while the completion is handled";
    EXPECT_EQ(save->taskStatus(), TaskItem::kStatusRunning);
}
