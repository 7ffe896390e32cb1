/*
 * Drives timers and the shared proxy through their public calls. The timer tests run on a virtual
 * clock: a test schedules a timer on a Ticker, advances the clock and compares the tick counts, so
 * intervals pass without real waiting. The proxy tests share one process-wide instance, which
 * their fixture resets before and after each test. Weak pointers and inner scopes are used to
 * observe who keeps a timer or a delegate alive.
 */
#include "common/ZQCFTimer.h"
#include "common/ZQCacheManagerTool.h"
#include "common/ZQCommonProxy.h"
#include "common/ZQTimer.h"

#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Singleton.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen-like target that counts its ticks.
class Ticker : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE lets the method be found by name at run time; plainTick lacks it and is reached
    // through a member pointer instead.
    Q_INVOKABLE void tick() { ++ticks; }
    void plainTick() { ++plainTicks; }
    int ticks = 0;
    int plainTicks = 0;
};

class ZQTimerTest : public ::testing::Test {
protected:
    // As a fixture member it is in place before the test body creates a timer and outlives the
    // locals of that body.
    testsupport::VirtualClockScope _clock;
};

}  // namespace

TEST_F(ZQTimerTest, TicksTheTargetUntilInvalidated)
{
    Ticker target;
    std::shared_ptr<ZQTimer> timer = ZQTimer::scheduledTimerWithTimeInterval(
        1.0, &target, "tick", ZQTimer::RunLoopMode::Default);
    sys::Clock::advance(0.5);
    EXPECT_EQ(target.ticks, 0) << "the first tick comes one interval after the call";
    sys::Clock::advance(3.0);
    // The clock stands at 3.5, so the ticks due at 1, 2 and 3 have come.
    EXPECT_EQ(target.ticks, 3);

    timer->timer()->fire();
    EXPECT_EQ(target.ticks, 4) << "firing ticks at once";
    // The clock moves from 3.5 to 4.0, where the fourth scheduled tick was due anyway. Had firing
    // restarted the interval, the next tick would come at 4.5 and the count would stay 4.
    sys::Clock::advance(0.5);
    EXPECT_EQ(target.ticks, 5) << "and leaves the schedule where it was";

    timer->invalidate();
    // A second call must do no harm, since an owner may stop a timer that has already stopped.
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(timer->timer(), nullptr);
    EXPECT_EQ(timer->target(), nullptr);
    EXPECT_TRUE(timer->selector().isEmpty());
    sys::Clock::advance(5.0);
    EXPECT_EQ(target.ticks, 5);
}

TEST_F(ZQTimerTest, StopsAndIsReleasedWhenTheTargetDies)
{
    auto target = std::make_unique<Ticker>();
    std::weak_ptr<ZQTimer> weak;
    {
        // The strong pointer lives only in this inner scope; after it, the weak one shows whether
        // something else still holds the timer. The selector is also accepted with its
        // parentheses.
        auto timer = ZQCFTimer::scheduledTimerWithTimeInterval(
            1.0, target.get(), "tick()", ZQCFTimer::RunLoopMode::Common);
        weak = timer;
    }
    sys::Clock::advance(2.0);
    EXPECT_EQ(target->ticks, 2);
    ASSERT_FALSE(weak.expired()) << "the run loop keeps a timer nobody else holds";

    target.reset();
    sys::Clock::advance(2.0);
    EXPECT_TRUE(weak.expired()) << "a timer whose target is gone stops and is released";
}

TEST_F(ZQTimerTest, TargetWithoutTheSelectorIsNeverCalled)
{
    Ticker target;
    // A name that matches no method makes the ticks do nothing, but the timer stays valid until it
    // is invalidated.
    auto timer = ZQTimer::scheduledTimerWithTimeInterval(
        1.0, &target, "noSuchMethod", ZQTimer::RunLoopMode::Default);
    sys::Clock::advance(3.0);
    EXPECT_EQ(target.ticks, 0);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();

    auto typed = ZQTimer::scheduledTimerWithTimeInterval(
        0.5, &target, &Ticker::plainTick, ZQTimer::RunLoopMode::Default);
    sys::Clock::advance(1.0);
    // One second at an interval of 0.5 gives two ticks.
    EXPECT_EQ(target.plainTicks, 2);
    EXPECT_EQ(target.ticks, 0);
    typed->invalidate();
}

TEST_F(ZQTimerTest, ReleasingTheLastHolderAfterItStoppedInvalidates)
{
    Ticker target;
    auto timer = ZQTimer::scheduledTimerWithTimeInterval(
        1.0, &target, "tick", ZQTimer::RunLoopMode::Default);
    // A separate hold on the inner timer, so its state can still be read after the wrapper is
    // gone.
    const std::shared_ptr<sys::Timer> underlying = timer->timer();
    std::weak_ptr<ZQTimer> weak = timer;
    timer->invalidate();
    timer.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(underlying->isValid());
}

namespace {

// The application's answers, as a QObject so the proxy can hold it weakly.
class AppAnswers : public QObject, public ZQCommonProxying {
public:
    QString userId() override { return QStringLiteral("42"); }
    qint64 userRole() override { return 6; }
    QString appType() override { return QStringLiteral("institution"); }
};

// Answers that are not a QObject: they cannot be held weakly.
class PlainAnswers : public ZQCommonProxying {
public:
    QString userId() override { return QStringLiteral("0"); }
    qint64 userRole() override { return 0; }
    QString appType() override { return QStringLiteral("institution"); }
};

class ZQCommonProxyTest : public ::testing::Test {
protected:
    // Without the reset, a delegate, version or URL list set by one test would show up in the
    // next.
    void SetUp() override { sys::Singleton<ZQCommonProxy>::reset(); }
    void TearDown() override { sys::Singleton<ZQCommonProxy>::reset(); }
};

}  // namespace

TEST_F(ZQCommonProxyTest, HoldsItsDelegateWeakly)
{
    ZQCommonProxy *proxy = ZQCommonProxy::sharedInstance();
    EXPECT_EQ(proxy, ZQCommonProxy::sharedInstance());
    EXPECT_EQ(proxy->delegate(), nullptr);
    {
        AppAnswers answers;
        proxy->setDelegate(&answers);
        ASSERT_EQ(proxy->delegate(), &answers);
        EXPECT_EQ(proxy->delegate()->userId(), "42");
        EXPECT_EQ(proxy->delegate()->userRole(), 6);
    }
    // The delegate died with its scope and nobody cleared it by hand, so the proxy has to notice
    // this itself.
    EXPECT_EQ(proxy->delegate(), nullptr);

    PlainAnswers plain;
    proxy->setDelegate(&plain);
    // The object is still alive here, yet the proxy reports no delegate for it.
    EXPECT_EQ(proxy->delegate(), nullptr);
}

TEST_F(ZQCommonProxyTest, VersionCacheToolAndFilterUrls)
{
    ZQCommonProxy *proxy = ZQCommonProxy::sharedInstance();
    EXPECT_EQ(proxy->version(), "1.0.0");
    QString version = QStringLiteral("2.3.0");
    proxy->setVersion(version);
    // Changes the caller's string after the call; the proxy must keep the value it was given.
    version[0] = u'9';
    EXPECT_EQ(proxy->version(), "2.3.0");

    ZQCacheManagerTool *tool = proxy->fileCacheManager();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(proxy->fileCacheManager(), tool);

    proxy->addLogStatisticFilterUrls({"https://a.example/x"});
    proxy->addLogStatisticFilterUrls({"https://b.example/y"});
    // The second call adds to the list and keeps the order of the calls.
    EXPECT_EQ(proxy->logStatisticFilterUrls(),
        QStringList({"https://a.example/x", "https://b.example/y"}));
}

#include "TimerProxyTest.moc"
