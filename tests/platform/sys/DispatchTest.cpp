/*
 * Tests handing work to the main thread and to background queues. A call to the main thread is
 * queued, never run on the spot, and is dropped if its context object dies first. The test body is
 * itself on the main thread, so queued calls make progress while it waits in the test helpers, not
 * while it joins a thread. That is why results touched just by main-thread calls are plain
 * variables, while those shared with workers are atomic.
 */
#include "sys/Dispatch.h"
#include "support/TestSupport.h"
#include "sys/ConcurrentQueue.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

using namespace sys;

TEST(Dispatch, MainThreadIsTheApplicationsThread)
{
    EXPECT_TRUE(isMainThread());
    std::atomic<int> answer{-1};
    std::thread([&] { answer = isMainThread() ? 1 : 0; }).join();
    EXPECT_EQ(answer, 0);
}

TEST(Dispatch, CallsFromWorkerThreadsRunOnMainInOrderPerThread)
{
    QObject context;
    constexpr int kThreads = 4;
    constexpr int kCalls = 200;
    // Appended to in the queued calls, which run one after another on the main thread, so the
    // lists need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<bool> offMain{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes it while the threads
        // start.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                dispatchMain(&context, [&, t, i] {
                    if (!isMainThread())
                        offMain = true;
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto &s : seen) {
            if (int(s.size()) != kCalls)
                return false;
        }
        return true;
    }));
    EXPECT_FALSE(offMain);
    // Order is promised within one sending thread; how the four streams interleave is left open.
    for (const auto &s : seen) {
        for (int i = 0; i < kCalls; ++i)
            ASSERT_EQ(s[i], i);
    }
}

TEST(Dispatch, CallIsQueuedEvenFromTheMainThread)
{
    bool ran = false;
    dispatchMain(nullptr, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }));
}

TEST(Dispatch, CallsForAContextThatDiesBeforeDeliveryAreDropped)
{
    auto *doomed = new QObject;
    QObject survivor;
    std::atomic<int> doomedRuns{0};
    bool survivorRan = false;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            dispatchMain(doomed, [&] { ++doomedRuns; });
        // Queued last, so once it has run, the fifty calls before it have had their turn.
        dispatchMain(&survivor, [&] { survivorRan = true; });
    });
    // The worker passes a raw pointer, so it must be finished before the object is deleted.
    worker.join();
    delete doomed;
    ASSERT_TRUE(testsupport::waitUntil([&] { return survivorRan; }));
    testsupport::processEvents();
    EXPECT_EQ(doomedRuns, 0);
}

// The guarded form lets the context die on the main thread while a worker is still handing
// calls off: the worker never touches the object, and nothing reaches it afterwards.
TEST(Dispatch, GuardedCallsFromAWorkerOutlivingTheirContextAreDropped)
{
    struct Screen : QObject {
        int shown = 0;
    };
    auto *doomed = new Screen;
    QPointer<Screen> guard(doomed);
    std::atomic<int> doomedRuns{0};
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    bool appRan = false;
    std::thread worker([&, guard] {
        // Goes on until told to stop and at least 20 calls are out. The main thread deletes the
        // object after 10 or more, so calls are waiting when it dies.
        while (!stop || sent < 20) {
            dispatchMain(guard, [&] { ++doomedRuns; });
            ++sent;
        }
        // No context given: the application object's lifetime applies.
        dispatchMain(guardContext(nullptr), [&] { appRan = true; });
    });
    // Yielding handles no events, so none of the calls sent so far can run before the delete.
    while (sent < 10)
        std::this_thread::yield();
    delete doomed;
    stop = true;
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return appRan; }));
    EXPECT_EQ(doomedRuns, 0);

    QObject alive;
    bool ranOnMain = false;
    // The guard is built on the main thread, before the new thread starts, and travels there by
    // copy.
    std::thread([&, guard = guardContext(&alive)] {
        dispatchMain(guard, [&] { ranOnMain = isMainThread(); });
    }).join();
    EXPECT_TRUE(testsupport::waitUntil([&] { return ranOnMain; }));
}

TEST(Dispatch, ContextLivingOnAnotherThreadStillRunsOnMain)
{
    QThread other;
    other.start();
    QObject context;
    // Qt would deliver a queued call on the thread its receiver lives on, so the context's own
    // thread must not decide where this one runs.
    context.moveToThread(&other);
    std::atomic<bool> ranOnMain{false};
    dispatchMain(&context, [&] { ranOnMain = isMainThread(); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return ranOnMain.load(); }));
    // A QThread must not be destroyed while it is still running.
    other.quit();
    other.wait();
}

TEST(Dispatch, GlobalConcurrentQueueRunsOffMainAndReportsBack)
{
    QObject context;
    std::atomic<int> offMain{0};
    int reported = 0;
    for (int i = 0; i < 20; ++i) {
        ConcurrentQueue::global().async([&] {
            if (!isMainThread())
                ++offMain;
            dispatchMain(&context, [&] { ++reported; });
        });
    }
    // Each job counts itself before it reports, so 20 reports mean the other counter is final. The
    // wait also keeps the captured locals alive until the jobs are done with them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reported == 20; }));
    EXPECT_EQ(offMain, 20);
}

TEST(Dispatch, OwnConcurrentQueueRunsInParallelUpToItsLimitAndDrainsOnDestruction)
{
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    std::atomic<int> done{0};
    // Starts with no permits, so each job blocks inside the queue until the test releases it.
    std::counting_semaphore<8> gate(0);
    {
        ConcurrentQueue queue(2);
        for (int i = 0; i < 8; ++i) {
            queue.async([&] {
                ++started;
                ++running;
                gate.acquire();
                --running;
                ++done;
            });
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return running == 2; }));
        // Jobs raise this counter before the running one, so a third job getting past the limit of
        // two would show here.
        EXPECT_EQ(started, 2);
        // Must come before the block ends: the queue's destructor waits for all eight jobs, and
        // they can't finish without permits.
        gate.release(8);
    }
    EXPECT_EQ(done, 8);
}
