/*
 * Checks timed waits on a condition that is also its own lock, with the clock moved by hand and
 * with the real one. A helper runs one wait on its own thread and publishes the outcome through
 * atomics, so the test thread can move the clock or signal and then poll for the end. The virtual
 * clock scope comes before any deadline taken from the clock, and the condition is declared before
 * its waiter so that it outlives the thread.
 */
#include "sys/ClockCondition.h"

#include "support/TestSupport.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using namespace sys;
using testsupport::VirtualClockScope;

namespace {

// One timed wait on a thread of its own; what it returned and the clock when it returned.
class ClockConditionWaiter {
public:
    ClockConditionWaiter(ClockCondition &condition, double deadline)
    {
        // Started in the body rather than the initialiser list: _thread is declared before the
        // atomics, so a thread started there could run before they are initialised.
        _thread = std::thread([this, &condition, deadline] {
            std::unique_lock lock(condition);
            _started = true;
            const bool signalled = condition.waitUntil(deadline);
            _wokeAt = Clock::monotonic();
            _signalled = signalled;
            // Set last, so a test that sees it also sees the final result and wake time.
            _done = true;
        });
        // The waiter holds the lock from before it flags its start until it waits.
        EXPECT_TRUE(testsupport::waitUntil([this] { return _started.load(); }));
    }
    // Blocks until the wait has returned; the thread uses this object and the condition up to
    // then.
    ~ClockConditionWaiter() { _thread.join(); }

    bool finish()
    {
        return testsupport::waitUntil([this] { return _done.load(); });
    }
    bool done() const { return _done; }
    bool signalled() const { return _signalled; }
    double wokeAt() const { return _wokeAt; }

private:
    std::thread _thread;
    std::atomic<bool> _started{false};
    std::atomic<bool> _done{false};
    std::atomic<bool> _signalled{false};
    std::atomic<double> _wokeAt{0};
};

}  // namespace

TEST(ClockCondition, InVirtualTimeTheDeadlineComesOnlyWithTheClock)
{
    VirtualClockScope clock;
    ClockCondition condition;
    const double deadline = Clock::monotonic() + 5;
    ClockConditionWaiter waiter(condition, deadline);

    // 4.9 of the 5 seconds: still waiting. The next step makes it 5.1, past the deadline.
    Clock::advance(4.9);
    testsupport::processEvents();
    EXPECT_FALSE(waiter.done());

    Clock::advance(0.2);
    ASSERT_TRUE(waiter.finish());
    EXPECT_FALSE(waiter.signalled());
    EXPECT_GE(waiter.wokeAt(), deadline);
}

TEST(ClockCondition, ASignalWakesBeforeTheDeadline)
{
    VirtualClockScope clock;
    ClockCondition condition;
    const double start = Clock::monotonic();
    ClockConditionWaiter waiter(condition, start + 5);
    {
        // The waiter flags its start under this lock, so the lock is free only once it waits, and
        // the broadcast cannot come too early.
        std::lock_guard lock(condition);
        condition.broadcast();
    }
    ASSERT_TRUE(waiter.finish());
    EXPECT_TRUE(waiter.signalled());
    // Nobody moved the virtual clock, so the wake time is exactly the start.
    EXPECT_DOUBLE_EQ(waiter.wokeAt(), start);
}

TEST(ClockCondition, APassedDeadlineDoesNotWait)
{
    VirtualClockScope clock;
    ClockCondition condition;
    std::lock_guard lock(condition);
    // Nothing advances the clock here, so a wait that did block would hang the test.
    EXPECT_FALSE(condition.waitUntil(Clock::monotonic() - 1));
    EXPECT_FALSE(condition.waitFor(0));
}

TEST(ClockCondition, InRealTimeItIsAPlainTimedWait)
{
    ClockCondition condition;
    std::lock_guard lock(condition);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.waitFor(0.03));
    // One millisecond under the 30 asked for, as slack between the clocks and their rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(29));
}

// A waiter of virtual time is not stranded when the test goes back to real time.
TEST(ClockCondition, LeavingVirtualTimeHandsTheWaitToTheRealClock)
{
    // An optional, so the scope can end in mid-test while the waiter is still waiting.
    std::optional<VirtualClockScope> clock(std::in_place);
    ClockCondition condition;
    ClockConditionWaiter waiter(condition, Clock::monotonic() + 0.05);
    clock.reset();
    ASSERT_TRUE(waiter.finish());
    EXPECT_FALSE(waiter.signalled());
}
