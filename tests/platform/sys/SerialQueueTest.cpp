/*
 * Checks a queue that runs its work one item at a time away from the main thread. Work goes in
 * through async, which returns at once, or sync, which waits; because sync runs after earlier
 * work, an empty sync also serves as a barrier before results are read. Semaphores hold the queue
 * in a known state where timing would otherwise decide the outcome. Work captures locals by
 * reference, so it must be finished before they go out of scope, either through a wait or by
 * destroying the queue, which runs what is left.
 */
#include "sys/SerialQueue.h"
#include "support/TestSupport.h"
#include "sys/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

using namespace sys;

TEST(SerialQueue, RunsWorkFromManyThreadsOneAtATimeInPerThreadOrder)
{
    std::vector<std::pair<int, int>> seen;  // touched only on the queue
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    {
        SerialQueue queue(QStringLiteral("order"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 300; ++i) {
                    queue.async([&, t, i] {
                        // The increment yields the new count, so anything but 1 means another item
                        // was still between its own ++ and --.
                        if (++inside != 1)
                            overlapped = true;
                        seen.emplace_back(t, i);
                        --inside;
                    });
                }
            });
        }
        // All 900 items must be queued before the closing brace destroys the queue. Its destructor
        // runs them to the end, which is why seen can be read afterwards without a lock.
        for (auto &thread : threads)
            thread.join();
    }
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), 900u);
    // Holds the number due next from each thread. (0,0), (1,0), (0,1) passes, since threads may
    // interleave; (0,1) before (0,0) fails.
    int next[3] = {0, 0, 0};
    for (const auto &[t, i] : seen)
        ASSERT_EQ(i, next[t]++);
}

TEST(SerialQueue, SyncRunsOnTheQueueAfterEarlierWorkAndWaits)
{
    SerialQueue queue(QStringLiteral("sync"));
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    bool onQueue = false;
    queue.sync([&] {
        // Plain variables are enough here: the main thread is blocked in sync while the queue
        // writes them.
        onQueue = queue.isCurrent() && !isMainThread();
        order.push_back(2);
    });
    order.push_back(3);
    EXPECT_TRUE(onQueue);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, SyncFromInsideTheQueueOrBackAcrossQueuesRunsInline)
{
    SerialQueue a(QStringLiteral("a"));
    SerialQueue b(QStringLiteral("b"));
    QStringList steps;
    a.sync([&] {
        a.sync([&] { steps << QStringLiteral("a-inner"); });
        b.sync([&] {
            steps << QStringLiteral("b");
            // a waits on b, so a sync back to a must not wait for a's thread.
            a.sync([&] { steps << QStringLiteral("a-from-b"); });
        });
    });
    EXPECT_EQ(steps, QStringList({"a-inner", "b", "a-from-b"}));

    std::atomic<bool> asyncDone{false};
    // Waiting in the inner sync would hang, because the queue would be waiting for itself; it has
    // to run in place.
    a.async([&] { a.sync([&] { asyncDone = true; }); });
    a.sync([] {});
    EXPECT_TRUE(asyncDone);
}

TEST(SerialQueue, CancelPendingDropsQueuedWorkButNotTheRunningItemOrSyncCalls)
{
    SerialQueue queue(QStringLiteral("cancel"));
    std::binary_semaphore gate(0);
    std::atomic<bool> firstDone{false};
    std::atomic<int> droppedRuns{0};
    std::atomic<bool> started{false};
    queue.async([&] {
        started = true;
        gate.acquire();
        firstDone = true;
    });
    // The first item must be running, not queued, or it would be counted as pending and dropped
    // with the others.
    ASSERT_TRUE(testsupport::waitUntil([&] { return started.load(); }));
    for (int i = 0; i < 5; ++i)
        queue.async([&] { ++droppedRuns; });
    std::atomic<bool> syncRan{false};
    // Needs its own thread, as this sync blocks until the gate opens and the main thread is the
    // one that opens it.
    std::thread syncCaller([&] { queue.sync([&] { syncRan = true; }); });
    // Five async items and one sync call; the running item is not counted.
    ASSERT_TRUE(testsupport::waitUntil([&] { return queue.pendingCount() == 6; }));
    // The sync call stays queued, since dropping it would leave its caller waiting for work that
    // never runs.
    EXPECT_EQ(queue.cancelPending(), 5);
    EXPECT_EQ(queue.pendingCount(), 1);
    gate.release();
    syncCaller.join();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(syncRan);
    // Cancelling does not close the queue: this later item runs and is the only one to raise the
    // count to 1.
    queue.async([&] { ++droppedRuns; });
    queue.sync([] {});
    EXPECT_EQ(droppedRuns, 1);
}

TEST(SerialQueue, DestructionRunsQueuedWorkAndWorkMayDestroyItsOwnQueue)
{
    std::atomic<int> runs{0};
    {
        SerialQueue queue(QStringLiteral("drain"));
        for (int i = 0; i < 100; ++i)
            queue.async([&] { ++runs; });
    }
    EXPECT_EQ(runs, 100);

    // A raw pointer, because the second work item takes over ownership and deletes the queue. The
    // third item, queued behind the deletion, must still run.
    auto *self = new SerialQueue(QStringLiteral("self"));
    std::binary_semaphore gate(0);
    std::atomic<bool> after{false};
    // Held until all three are queued: the deletion must not race the main thread's calls.
    self->async([&] { gate.acquire(); });
    self->async([self] { delete self; });
    self->async([&] { after = true; });
    gate.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return after.load(); }));
}

TEST(SerialQueue, ResultsComeBackToMainThroughDispatchMain)
{
    QObject context;
    SerialQueue queue(QStringLiteral("io"));
    int result = 0;
    queue.async([&] {
        const int computed = 6 * 7;
        // The value is copied, as the work item's local is gone by the time the main thread runs
        // this. Only the main thread touches result, so it needs no atomic.
        dispatchMain(&context, [&result, computed] { result = computed; });
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result == 42; }));
}
