/*
 * Checks timers and delayed calls, mostly on a virtual clock that moves only through
 * Clock::advance, and at the end on real time. An advance runs the work that falls due within it,
 * in due order and with the clock set to each due time, so results can be checked as soon as it
 * returns. Zero-delay calls and the catch-up after tracking come through the event loop instead
 * and have to be waited for. Timers hang on a context object, and destroying it stops them.
 */
#include "sys/Timer.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/RunLoop.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace sys;
using testsupport::VirtualClockScope;

namespace {

// Collects what fired, in order; owns the context every timer of a test hangs on.
struct VirtualTime : ::testing::Test {
    // Declared first and so destroyed last: the context and its timers are gone before real time
    // comes back.
    VirtualClockScope clock{1'000'000.0};
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QStringList log;
};

}  // namespace

TEST_F(VirtualTime, StandsStillUntilAdvancedAndKeepsWallAndMonotonicInStep)
{
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_DOUBLE_EQ(Clock::now(), 1'000'000.0);
    const double mono = Clock::monotonic();
    // Handling events alone must not move virtual time.
    testsupport::processEvents();
    EXPECT_DOUBLE_EQ(Clock::now(), 1'000'000.0);
    Clock::advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::now(), 1'000'002.5);
    EXPECT_DOUBLE_EQ(Clock::monotonic(), mono + 2.5);
}

TEST_F(VirtualTime, SixtySecondCountdownTicksSixtyTimesAtItsOwnTimes)
{
    int remaining = 60;
    std::vector<double> tickTimes;
    const double start = Clock::now();
    // Declared before it is assigned so that the callback can capture it by reference. The first
    // tick comes only with an advance, when the pointer is already set.
    std::shared_ptr<Timer> timer;
    timer = Timer::scheduled(1.0, true, context.get(), [&] {
        // Inside a callback the clock shows the tick's own due time: the 59.5 second advance
        // records 1, 2, 3 up to 59, not 59.5 each time.
        tickTimes.push_back(Clock::now() - start);
        if (--remaining == 0)
            timer->invalidate();
    });
    Clock::advance(59.5);
    // 59 ticks have fired; the next half second reaches the sixtieth.
    EXPECT_EQ(remaining, 1);
    Clock::advance(0.5);
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(timer->isValid());
    Clock::advance(10);
    ASSERT_EQ(tickTimes.size(), 60u);
    for (size_t i = 0; i < tickTimes.size(); ++i)
        EXPECT_DOUBLE_EQ(tickTimes[i], double(i + 1));
}

TEST_F(VirtualTime, TimersAndDelayedCallsFireInDueOrderWithTiesInSchedulingOrder)
{
    auto note = [this](const char *what) { return [this, what] { log << what; }; };
    // The returned pointer is dropped, yet the timer still fires: the caller need not hold on to
    // it.
    Timer::scheduled(3, false, context.get(), note("timer3"));
    dispatchAfter(1, context.get(), note("after1"));
    Timer::scheduled(2, true, context.get(), note("every2"));
    dispatchAfter(3, context.get(), note("after3"));
    dispatchAfter(0.5, nullptr, note("after0.5"));
    Clock::advance(4);
    // At 3 seconds timer3 and after3 are both due, and timer3 goes first because it was scheduled
    // first. every2 fires at 2 and again at 4, the end of the advance included.
    EXPECT_EQ(log, QStringList({"after0.5", "after1", "every2", "timer3", "after3", "every2"}));
}

TEST_F(VirtualTime, CallbacksThatScheduleMoreRunWithinTheSameAdvanceWhenDue)
{
    // A one-shot that re-arms itself (the usual polling pattern) and a delayed call chain.
    std::function<void()> poll;
    int polls = 0;
    // Captures itself by reference, so poll must stay alive for as long as virtual time is
    // advanced.
    poll = [&] {
        ++polls;
        Timer::scheduled(0.5, false, context.get(), poll);
    };
    Timer::scheduled(0.5, false, context.get(), poll);
    dispatchAfter(1, context.get(), [this] {
        log << QStringLiteral("first");
        dispatchAfter(1, context.get(), [this] { log << QStringLiteral("second"); });
        dispatchAfter(5, context.get(), [this] { log << QStringLiteral("late"); });
    });
    Clock::advance(3);
    // Due at 0.5, 1, 1.5, 2, 2.5 and 3, each armed by the one before. "second" is due at 1 + 1 =
    // 2, while "late" at 1 + 5 = 6 lies beyond the advance.
    EXPECT_EQ(polls, 6);
    EXPECT_EQ(log, QStringList({"first", "second"}));
}

TEST_F(VirtualTime, RepeatingTimerCanMoveItsOwnFireDateFromItsCallback)
{
    std::shared_ptr<Timer> timer;
    std::vector<double> at;
    const double start = Clock::now();
    timer = Timer::scheduled(1, true, context.get(), [&] {
        at.push_back(Clock::now() - start);
        // At 2 seconds the next firing moves to 7, and the one-second beat then goes on from
        // there: 7, 8, 9.
        if (at.size() == 2)
            timer->setFireDate(Clock::now() + 5);
    });
    Clock::advance(9);
    // Exact comparison works because whole seconds on top of 1,000,000 are represented exactly in
    // a double.
    EXPECT_EQ(at, (std::vector<double>{1, 2, 7, 8, 9}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), Clock::now() + 1);
    timer->invalidate();
    // An invalidated timer has no next firing and reports 0.
    EXPECT_EQ(timer->fireDate(), 0);
}

TEST_F(VirtualTime, TimerAndDelayedCallStopWhenTheirContextDies)
{
    auto owner = std::make_unique<QObject>();
    int ticks = 0;
    auto timer = Timer::scheduled(1, true, owner.get(), [&] { ++ticks; });
    bool delayedRan = false;
    CallHandle call = dispatchAfter(3, owner.get(), [&] { delayedRan = true; });
    Clock::advance(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(call.isPending());
    // Happens at 2 seconds, before the delayed call is due at 3, so both the timer and the call
    // still have something to stop.
    owner.reset();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(call.isPending());
    Clock::advance(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(delayedRan);
}

TEST_F(VirtualTime, CancelledDelayedCallAndInvalidatedTimerNeverRun)
{
    int runs = 0;
    CallHandle call = dispatchAfter(1, nullptr, [&] { ++runs; });
    auto timer = Timer::scheduled(1, false, nullptr, [&] { ++runs; });
    call.cancel();
    // Cancelling twice is allowed and changes nothing.
    call.cancel();
    timer->invalidate();
    Clock::advance(2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(call.isPending());
    EXPECT_FALSE(CallHandle().isPending());
}

TEST_F(VirtualTime, InvalidateFromInsideTheCallbackReleasesItsCaptures)
{
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    std::shared_ptr<Timer> timer;
    timer = Timer::scheduled(1, true, context.get(), [&timer, captured] {
        ++*captured;
        timer->invalidate();
        // The callback still runs to its end after releasing itself.
        ++*captured;
    });
    // Drops the test's own reference, so that only what the timer holds can keep the value alive.
    captured.reset();
    Clock::advance(3);
    EXPECT_TRUE(watch.expired());
}

TEST_F(VirtualTime, ZeroDelayCallsRunOnTheEventLoopWithoutAdvancing)
{
    bool ran = false;
    dispatchAfter(0, context.get(), [&] { ran = true; });
    // Even without a delay the call never runs inside dispatchAfter itself.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }, 2000));
}

TEST_F(VirtualTime, FireRunsARepeatingTimerNowWithoutMovingItsSchedule)
{
    int ticks = 0;
    auto timer = Timer::scheduled(10, true, context.get(), [&] { ++ticks; });
    const double due = timer->fireDate();
    timer->fire();
    EXPECT_EQ(ticks, 1);
    // The extra firing leaves the due time alone, so the regular tick still comes at 10 seconds.
    EXPECT_DOUBLE_EQ(timer->fireDate(), due);
    auto once = Timer::scheduled(10, false, context.get(), [&] { ++ticks; });
    once->fire();
    EXPECT_FALSE(once->isValid());
    Clock::advance(10);
    // One tick from each fire() and one from the repeating timer at 10 seconds. The one-shot was
    // used up by its fire() and adds nothing.
    EXPECT_EQ(ticks, 3);
}

TEST_F(VirtualTime, DefaultModeTimersWaitWhileTrackingAndFireOnceAfterwards)
{
    int defaultTicks = 0;
    int commonTicks = 0;
    bool delayed = false;
    Timer::scheduled(1, true, context.get(), [&] { ++defaultTicks; });
    Timer::scheduled(
        1, true, context.get(), [&] { ++commonTicks; }, Timer::Mode::Common);
    dispatchAfter(2, context.get(), [&] { delayed = true; });

    RunLoop::setTracking(true);
    // Five beats fall due. The default-mode timer holds all of them back, while the common-mode
    // timer and the delayed call run as usual.
    Clock::advance(5);
    EXPECT_EQ(defaultTicks, 0);
    EXPECT_EQ(commonTicks, 5);
    EXPECT_TRUE(delayed);

    RunLoop::setTracking(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return defaultTicks == 1; }, 2000));
    // Gives any further catch-up firing a chance to show: five missed beats must give one tick,
    // not five.
    testsupport::processEvents();
    EXPECT_EQ(defaultTicks, 1);
    // The missed beats are skipped; the beat stays on the grid of the original schedule.
    Clock::advance(0.5);
    // The clock is at 5.5 and the next beat is due at 6, not one second after the late firing.
    EXPECT_EQ(defaultTicks, 1);
    Clock::advance(0.5);
    EXPECT_EQ(defaultTicks, 2);
}

TEST(RealTime, TimersFireOnTheMainThreadInDueOrder)
{
    // Holds only if every earlier virtual scope put the real clock back.
    ASSERT_FALSE(Clock::isVirtual());
    QObject context;
    QStringList log;
    bool onMain = true;
    int ticks = 0;
    auto repeating = Timer::scheduled(0.01, true, &context, [&] {
        onMain = onMain && isMainThread();
        ++ticks;
    });
    // Scheduled first but due later, so the log shows the order of due times and not of the calls.
    dispatchAfter(0.03, &context, [&] { log << QStringLiteral("b"); });
    dispatchAfter(0.01, &context, [&] { log << QStringLiteral("a"); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.size() == 2 && ticks >= 3; }, 5000));
    EXPECT_EQ(log, QStringList({"a", "b"}));
    EXPECT_TRUE(onMain);
    repeating->invalidate();
}

TEST(RealTime, MonotonicClockNeverGoesBackAcrossVirtualTime)
{
    const double before = Clock::monotonic();
    {
        VirtualClockScope scope;
        Clock::advance(3600);
    }
    // The monotonic clock keeps the virtual hour, as stepping back would break its promise. The
    // wall clock drops it and agrees with the system again.
    EXPECT_GE(Clock::monotonic(), before + 3600);
    EXPECT_NEAR(Clock::now(), double(QDateTime::currentMSecsSinceEpoch()) / 1000, 2);
}
