// The call-event source: handlers hear events on the thread that reports them until removed,
// the fake reports from a worker, and the desktop rings only under its debug switch.
#include "vendor/CallCenter.h"
#include "vendor/testing/FakeCallCenter.h"

#include "support/TestSupport.h"
#include "sys/Clock.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Events are added from the reporting thread while the test reads on its own, so the list sits
// behind a mutex. The off-thread counter is atomic and is raised before the lock is taken.
struct CallCenterHeard {
    std::mutex mutex;
    QList<vendor::CallState> states;
    std::atomic<int> offMainThread{0};

    void add(const vendor::CallEvent &event)
    {
        // The thread of the application object stands for the main thread, so a QCoreApplication
        // has to exist before an event is added.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
        std::lock_guard lock(mutex);
        states.append(event.callState);
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return int(states.size());
    }
};

TEST(CallCenter, TheFakeReportsFromAWorkerUntilTheHandlerIsRemoved)
{
    vendor::testing::FakeCallCenter *center = vendor::testing::installFakeCallCenter();
    ASSERT_EQ(&vendor::CallCenter::shared(), center);
    CallCenterHeard heard;
    const quint64 token
        = center->addEventHandler([&heard](const vendor::CallEvent &e) { heard.add(e); });
    center->emitEvent(vendor::CallState::Dialing);
    center->emitEvent(vendor::CallState::Incoming);
    // There is no wait between the two emits and this check, so emitEvent has to return after its
    // worker has run the handler.
    EXPECT_EQ(heard.states,
        (QList<vendor::CallState>{vendor::CallState::Dialing, vendor::CallState::Incoming}));
    EXPECT_EQ(heard.offMainThread.load(), 2);

    // The scripted event goes out in answer to the request below, which takes the count from 2 to
    // 3.
    center->setEventsAfterRequest({{QStringLiteral("c1"), vendor::CallState::Connected}});
    center->platformCallRequested();
    EXPECT_EQ(center->platformCallRequests(), 1);
    EXPECT_EQ(heard.count(), 3);

    // The token from addEventHandler names the handler to drop. The later Disconnected event then
    // leaves the count at 3.
    center->removeEventHandler(token);
    EXPECT_EQ(center->handlerCount(), 0);
    center->emitEvent(vendor::CallState::Disconnected);
    EXPECT_EQ(heard.count(), 3);
    vendor::CallCenter::setShared(nullptr);
}

TEST(CallCenter, TheDesktopRingsOnlyUnderItsDebugSwitch)
{
    EXPECT_FALSE(vendor::DesktopCallCenter::ringDelayFromArguments({QStringLiteral("orbilo")}));
    EXPECT_EQ(vendor::DesktopCallCenter::ringDelayFromArguments(
                  {QStringLiteral("orbilo"), QStringLiteral("--simulate-incoming-call")}),
        vendor::DesktopCallCenter::kSimulatedRingDelay);

    testsupport::VirtualClockScope clock;
    vendor::DesktopCallCenter quiet;
    // The argument is the ring delay in seconds of the virtual clock; the quiet centre is built
    // without one.
    vendor::DesktopCallCenter ringing(3);
    CallCenterHeard quietHeard;
    CallCenterHeard heard;
    quiet.addEventHandler([&quietHeard](const vendor::CallEvent &e) { quietHeard.add(e); });
    ringing.addEventHandler([&heard](const vendor::CallEvent &e) { heard.add(e); });
    quiet.platformCallRequested();
    ringing.platformCallRequested();
    // 2.9 is still short of the delay of 3; the further 0.2 makes 3.1 and passes it.
    sys::Clock::advance(2.9);
    testsupport::processEvents();
    EXPECT_EQ(heard.count(), 0);
    sys::Clock::advance(0.2);
    // Advancing the clock is not enough to see the event, because it comes in from another thread.
    ASSERT_TRUE(testsupport::waitUntil([&heard] { return heard.count() == 1; }));
    EXPECT_EQ(heard.states.first(), vendor::CallState::Incoming);
    EXPECT_EQ(heard.offMainThread.load(), 1) << "as the telephony service, from another thread";
    EXPECT_EQ(quietHeard.count(), 0) << "without the switch the desktop tells nothing";
}

}  // namespace
