/*
 * Checks the queue's concurrency limit, start order, cancellation, suspension and teardown with
 * operations whose end the test controls. One kind blocks on a semaphore until released, one spins
 * until it is cancelled, and BlockOperation simply runs a lambda. The work happens on other
 * threads, so the tests share atomics with it and poll through waitUntil for a state instead of
 * assuming it has been reached.
 */
#include "sys/OperationQueue.h"
#include "support/TestSupport.h"
#include "sys/Operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>

using namespace sys;

namespace {

// Holds its slot until released, so a test decides when it ends.
class GatedOperation final : public Operation {
public:
    explicit GatedOperation(int tag) : tag(tag) { }
    const int tag;
    // Starts at zero, so main() blocks until the test releases it. A release that comes before
    // main() gets that far is kept, so the order of the two does not matter.
    std::binary_semaphore gate{0};
    std::atomic<bool> ran{false};

protected:
    void main() override
    {
        // Set before the wait, so the test can see that the operation has started while it still
        // holds its slot.
        ran = true;
        gate.acquire();
    }
};

// Runs until it sees its own cancellation.
class PollingOperation final : public Operation {
public:
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};

protected:
    void main() override
    {
        started = true;
        // There is no other way out of this loop, so a test that uses this class has to cancel the
        // operation or its queue will never drain.
        while (!isCancelled())
            std::this_thread::yield();
        sawCancel = true;
    }
};

// Opens every gate at the end of a test, so that a failed assertion cannot leave the queue's
// destructor waiting on a held operation.
struct OpenGatesAtExit {
    // A reference, so operations added to the vector after this object was built are released too.
    // Declare it after the queue and the vector: locals are destroyed in reverse order, and the
    // gates must open before the queue's destructor waits.
    std::vector<std::shared_ptr<GatedOperation>> &ops;
    ~OpenGatesAtExit()
    {
        for (const auto &op : ops)
            op->gate.release();
    }
};

// Just a snapshot, since operations can change state between two reads. That is why the tests call
// it inside waitUntil.
int countRunning(const std::vector<std::shared_ptr<GatedOperation>> &ops)
{
    int n = 0;
    for (const auto &op : ops)
        n += op->isExecuting() ? 1 : 0;
    return n;
}

}  // namespace

TEST(OperationQueue, NeverRunsMoreThanTheMaximumAndStartsInOrder)
{
    OperationQueue queue(QStringLiteral("limit"), 2);
    std::vector<std::shared_ptr<GatedOperation>> ops;
    OpenGatesAtExit openGates{ops};
    for (int i = 0; i < 6; ++i) {
        ops.push_back(std::make_shared<GatedOperation>(i));
        queue.addOperation(ops.back());
    }
    for (int finished = 0; finished < 6; ++finished) {
        // With 0 finished two can run, and with 5 finished just min(2, 1) = 1 is left.
        const int expectRunning = std::min(2, 6 - finished);
        // Exactly the next ones in line have started: a broken limit or order times out here.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (int i = 0; i < 6; ++i) {
                // ran stays true after an operation ends, so the expected set is a prefix: with 1
                // finished, operations 0 to 2 have run and 3 to 5 have not.
                if (ops[i]->ran != (i < finished + expectRunning))
                    return false;
            }
            return countRunning(ops) == expectRunning && queue.operationCount() == 6 - finished;
        })) << "after "
            << finished << " finished";
        ops[finished]->gate.release();
        ASSERT_TRUE(testsupport::waitUntil([&] { return ops[finished]->isFinished(); }));
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, ChangingTheMaximumTakesEffectForWaitingOperations)
{
    OperationQueue queue(QStringLiteral("resize"), 1);
    std::vector<std::shared_ptr<GatedOperation>> ops;
    OpenGatesAtExit openGates{ops};
    for (int i = 0; i < 6; ++i) {
        ops.push_back(std::make_shared<GatedOperation>(i));
        queue.addOperation(ops.back());
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return countRunning(ops) == 1; }));
    // Nothing is added or finished between the two waits, so raising the limit has to start the
    // waiting operations by itself.
    queue.setMaxConcurrentOperationCount(3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return countRunning(ops) == 3; }));

    // Lowered while three run: the threads stay, but only one operation may run again.
    queue.setMaxConcurrentOperationCount(1);
    for (int i = 0; i < 3; ++i)
        ops[i]->gate.release();
    for (int next = 3; next < 6; ++next) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            // With next = 3 the first three are done, so 6 - 3 = 3 remain: one running and two
            // waiting.
            return ops[next]->ran && countRunning(ops) == 1 && queue.operationCount() == 6 - next;
        })) << next;
        for (int later = next + 1; later < 6; ++later)
            ASSERT_FALSE(ops[later]->ran) << later;
        ops[next]->gate.release();
    }
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueue, CancelByPredicateSkipsWaitingAndSignalsRunningOnes)
{
    OperationQueue queue(QStringLiteral("cancel"), 1);
    // Takes the only slot, so the four operations added later are certain to be waiting when the
    // cancellation comes.
    auto polling = std::make_shared<PollingOperation>();
    polling->setName(QStringLiteral("send"));
    std::atomic<int> completions{0};
    polling->setCompletion([&] { ++completions; });
    queue.addOperation(polling);
    // Cancelled before it had started, it would be skipped like the waiting ones, and sawCancel
    // would stay false.
    ASSERT_TRUE(testsupport::waitUntil([&] { return polling->started.load(); }));

    std::vector<std::shared_ptr<BlockOperation>> waiting;
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i) {
        auto op = BlockOperation::create([&] { ++ran; });
        // Operations 1 and 3 are named "send", 0 and 2 "read". Together with the running one, the
        // predicate matches three.
        op->setName(i % 2 ? QStringLiteral("send") : QStringLiteral("read"));
        op->setCompletion([&] { ++completions; });
        queue.addOperation(op);
        waiting.push_back(op);
    }
    EXPECT_EQ(queue.operationCount(), 5);

    const int cancelled = queue.cancelOperationsIf(
        [](const Operation &op) { return op.name() == QStringLiteral("send"); });
    EXPECT_EQ(cancelled, 3);
    // Skipped ones finish at once, without running, and leave the queue.
    EXPECT_TRUE(waiting[1]->isFinished() && waiting[3]->isFinished());
    EXPECT_TRUE(waiting[1]->isCancelled());
    EXPECT_FALSE(waiting[0]->isCancelled());

    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(polling->sawCancel);
    EXPECT_EQ(ran, 2);
    // Completions run for skipped operations as well, so all five report although only the two
    // "read" blocks ran.
    EXPECT_EQ(completions, 5);
    // Cancelling an already cancelled operation does not count again.
    EXPECT_EQ(queue.cancelOperationsIf([](const Operation &) { return true; }), 0);
}

TEST(OperationQueue, SuspendedQueueHoldsWorkAndDestructionCancelsIt)
{
    std::atomic<int> ran{0};
    std::shared_ptr<BlockOperation> held;
    {
        OperationQueue queue(QStringLiteral("suspend"), 2);
        // Suspended before anything is added, so neither operation can slip through before the
        // checks.
        queue.setSuspended(true);
        held = queue.addOperation([&] { ++ran; });
        queue.addOperation([&] { ++ran; });
        EXPECT_EQ(queue.operationCount(), 2);
        EXPECT_FALSE(held->isExecuting() || held->isFinished());
        queue.setSuspended(false);
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran, 2);

        // The queue is destroyed while still suspended. Its destructor cannot wait for held work
        // to run, so it cancels it, and the operation ends as finished without ever running.
        queue.setSuspended(true);
        held = queue.addOperation([&] { ++ran; });
    }
    EXPECT_TRUE(held->isCancelled());
    EXPECT_TRUE(held->isFinished());
    EXPECT_EQ(ran, 2);
}

TEST(OperationQueue, AnOperationJoinsOneQueueOnceAndCompletionsMayAddMore)
{
    OperationQueue first(QStringLiteral("first"), 1);
    OperationQueue second(QStringLiteral("second"), 1);
    std::atomic<int> runs{0};
    std::atomic<bool> followUpRan{false};
    auto op = BlockOperation::create([&] { ++runs; });
    op->setCompletion([&] { second.addOperation([&] { followUpRan = true; }); });
    first.addOperation(op);
    // The operation already belongs to first, so this call has no effect, and the block runs once.
    second.addOperation(op);
    op->waitUntilFinished();
    first.waitUntilAllOperationsAreFinished();
    // Polled, because second may still be empty here: waiting for it to drain could return before
    // the completion has added the follow-up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return followUpRan.load(); }));
    second.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 1);
    // A finished operation is not taken again, so the count stays at zero.
    first.addOperation(op);
    EXPECT_EQ(first.operationCount(), 0);
}
