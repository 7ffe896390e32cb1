// The bounded queue, and the time-out task queue in virtual time: tasks run while the queue is
// enabled, time out at their deadlines, on a wake-up or when closed, each exactly once.
#include "im/core/TimeOutTaskQueue.h"
#include "im/core/LimitQueue.h"

#include "support/TestSupport.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(LimitQueue, KeepsTheNewestUpToItsCapacity)
{
    LimitQueue queue(3);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(queue.offer(i));
    EXPECT_EQ(queue.toArray(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(queue.poll(), 3.0);
    EXPECT_EQ(queue.toArray(), (std::vector<double>{4, 5}));
    (void)queue.poll();
    (void)queue.poll();
    EXPECT_EQ(queue.poll(), std::nullopt);

    LimitQueue none(0);
    none.offer(1);
    EXPECT_TRUE(none.toArray().empty());
    EXPECT_EQ(LimitQueue().capacity(), 10);
}

// What the tasks of one test did: "run a" or "timeout a", with the virtual seconds since the
// test began and whether it ran off the main thread.
class TimeOutTasks : public ::testing::Test {
protected:
    TimeOutTaskPtr task(const QString &name)
    {
        return TimeOutTask::initWithRun([this, name] { note(QStringLiteral("run ") + name); },
            [this, name] { note(QStringLiteral("timeout ") + name); });
    }
    void note(const QString &what)
    {
        std::lock_guard lock(_mutex);
        _log << QStringLiteral("%1 at %2").arg(what).arg(sys::Clock::monotonic() - _start);
        _offMain = _offMain && std::this_thread::get_id() != _mainThread;
    }
    // A list of its own: a shared copy would let a worker's append grow the array while the
    // main thread drops its reference, which Qt orders with a relaxed read only.
    QStringList log()
    {
        std::lock_guard lock(_mutex);
        QStringList copy;
        copy.reserve(_log.size());
        for (const QString &line : _log)
            copy << line;
        return copy;
    }
    bool waitForLog(qsizetype size)
    {
        return testsupport::waitUntil([&] { return log().size() >= size; });
    }
    bool waiting()
    {
        return testsupport::waitUntil([&] { return queue->hasWaitingTask(); });
    }
    void TearDown() override
    {
        // Lets every worker end before the clock goes back to real time.
        queue->setClose(true);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !queue->hasWaitingTask(); }));
        EXPECT_TRUE(_offMain);
    }

    testsupport::VirtualClockScope _clock;
    double _start = sys::Clock::monotonic();
    std::thread::id _mainThread = std::this_thread::get_id();
    TimeOutTaskQueuePtr queue = TimeOutTaskQueue::init();

private:
    std::mutex _mutex;
    QStringList _log;
    bool _offMain = true;
};

TEST_F(TimeOutTasks, AnEnabledQueueRunsAtOnceEvenWhenItsOwnerLetGo)
{
    queue->setExecEnable(true);
    std::weak_ptr<TimeOutTaskQueue> weak = queue;
    auto owner = std::move(queue);
    // The task holds its worker until the owner has let go, so that the worker is the queue's
    // last owner however the threads are scheduled (a worker done before the reset would leave
    // the main thread to destroy the queue and join it directly).
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    owner->offerTask(TimeOutTask::initWithRun(
        [this, released] {
            released.wait();
            note(QStringLiteral("run a"));
        },
        [this] { note(QStringLiteral("timeout a")); }));
    owner.reset();
    letGo.set_value();
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(log(), QStringList{"run a at 0"});
    EXPECT_TRUE(testsupport::waitUntil([&] { return weak.expired(); }));
    // The worker destroyed its queue itself and cannot join its own thread: it is handed on to
    // be joined, never detached.
    int joined = 0;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        joined += TimeOutTaskQueue::joinEndedWorkers();
        return joined >= 1;
    }));
    queue = TimeOutTaskQueue::init();
}

TEST_F(TimeOutTasks, ADisabledQueueTimesOutAtTheDeadline)
{
    EXPECT_EQ(queue->timeOutAtSeconds(), 5);
    queue->offerTask(task("a"));
    ASSERT_TRUE(waiting());
    sys::Clock::advance(4.9);
    testsupport::processEvents();
    EXPECT_TRUE(log().isEmpty());
    sys::Clock::advance(0.1);
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(log(), QStringList{"timeout a at 5"});
}

TEST_F(TimeOutTasks, EnablingWakesTheWaitingTaskAndRunsIt)
{
    queue->offerTask(task("a"));
    ASSERT_TRUE(waiting());
    sys::Clock::advance(1);
    queue->setExecEnable(true);
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(log(), QStringList{"run a at 1"});
}

TEST_F(TimeOutTasks, DisablingWhileATaskWaitsTimesItOutAtOnce)
{
    queue->offerTask(task("a"));
    ASSERT_TRUE(waiting());
    sys::Clock::advance(2);
    queue->setExecEnable(false);
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(log(), QStringList{"timeout a at 2"});
}

// The second task's deadline counts from its own offer, so it does not wait again.
TEST_F(TimeOutTasks, TwoTasksOfferedTogetherBothTimeOutAtTheirDeadline)
{
    queue->setTimeOutAtSeconds(10);
    queue->offerTask(task("a"));
    queue->offerTask(task("b"));
    ASSERT_TRUE(waiting());
    sys::Clock::advance(10);
    ASSERT_TRUE(waitForLog(2));
    EXPECT_EQ(log(), (QStringList{"timeout a at 10", "timeout b at 10"}));
}

TEST_F(TimeOutTasks, ClosingTimesOutEverythingWhateverTheFlag)
{
    queue->offerTask(task("a"));
    queue->offerTask(task("b"));
    ASSERT_TRUE(waiting());
    queue->setClose(true);
    ASSERT_TRUE(waitForLog(2));
    queue->setExecEnable(true);
    queue->offerTask(task("c"));
    ASSERT_TRUE(waitForLog(3));
    EXPECT_EQ(log(), (QStringList{"timeout a at 0", "timeout b at 0", "timeout c at 0"}));
}

// Offers from several threads race with workers that find the list empty and end: every task
// is handled, exactly once, and only run.
TEST_F(TimeOutTasks, AFloodOfOffersIsHandledExactlyOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    queue->setExecEnable(true);
    std::array<std::atomic<int>, kThreads * kPerThread> runs{};
    std::atomic<int> timeOuts{0};
    std::atomic<int> handled{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int index = t * kPerThread + i;
                queue->offerTask(TimeOutTask::initWithRun(
                    [&runs, &handled, index] {
                        ++runs[size_t(index)];
                        ++handled;
                    },
                    [&timeOuts, &handled] {
                        ++timeOuts;
                        ++handled;
                    }));
                if (i % 50 == 0)
                    std::this_thread::yield();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return handled == kThreads * kPerThread; }));
    EXPECT_EQ(timeOuts, 0);
    for (const std::atomic<int> &count : runs)
        ASSERT_EQ(count, 1);
}

}  // namespace
