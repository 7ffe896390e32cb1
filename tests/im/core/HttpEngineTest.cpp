// The HTTP polling engine against the fake IM server, in virtual time: when polls are asked for
// as the delays grow and reset, the delays a configuration brings, the efficiency it reports,
// and sends refused by the server or made while logged out.
#include "im/core/IMCoreTestSupport.h"
#include "im/core/TransportTestSupport.h"
#include "im/core/ZQIMHttpEngine.h"

#include "sys/Reachability.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using testsupport::FakeIMFault;

namespace {

// Answers every request to poll with a pull, as the IM service does, and notes when it came.
class PollingProbe : public imtest::TransportProbe {
public:
    ZQIMHttpEngine *engine = nullptr;
    double start = 0;
    qint64 lastId = 0;  // the newest message the polls brought
    QList<double> pollTimes;
    void onShouldStartPolling() override
    {
        pollTimes << double(qRound64((sys::Clock::now() - start) * 1000)) / 1000;
        engine->postPullRequest(lastId, QString(), QString(), 0);
    }
    void onPollingFinish(std::shared_ptr<PollingResultModel> result) override
    {
        for (const auto &message : result->msgs)
            lastId = qMax(lastId, ZQIMAbstractEngine::numericMessageId(message->msgId));
        TransportProbe::onPollingFinish(std::move(result));
    }
};

class HttpEngineTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        engine = std::make_shared<ZQIMHttpEngine>();
        probe.attach(*engine);
        probe.engine = engine.get();
        // Messages of earlier tests are not news.
        const auto &stored = server->store().messages();
        probe.lastId = stored.empty() ? 0 : stored.back().id;
    }
    void TearDown() override
    {
        engine->stop();
        testsupport::waitUntil([&] { return !engine->bIsPollingRequesting(); });
        engine.reset();
        IMEnvironment::shareInstance()->setCurrentChatToUserId(0);
        TransportTest::TearDown();
    }
    void startPolling()
    {
        probe.start = sys::Clock::now();
        engine->start();
    }
    // One second at a time; each poll asked for ends before time moves on.
    void runFor(int seconds, const std::function<void(int)> &atSecond = {})
    {
        for (int second = 1; second <= seconds; ++second) {
            sys::Clock::advance(1.0);
            ASSERT_TRUE(testsupport::waitUntil([&] { return !engine->bIsPollingRequesting(); }));
            if (atSecond)
                atSecond(second);
        }
    }

public:
    void inject()
    {
        testsupport::FakeIMMessage m;
        m.sender = imtest::kPeerNumber;
        m.senderRole = imtest::kPeerRole;
        m.receiver = kOwnerNumber;
        m.receiverRole = kOwnerRole;
        m.body = R"({"content":"hi","type":0})";
        server->injectMessage(m);
    }

protected:
    testsupport::VirtualClockScope clock;
    PollingProbe probe;
    std::shared_ptr<ZQIMHttpEngine> engine;
};

// When polls are asked for (seconds after start): the delays 2, 4, 6, 8, 10 counted from the
// end of the previous poll, back to 2 after a poll that brought messages or while a chat is
// open; a refused poll moves up like an empty one but reaches no one.
TEST_F(HttpEngineTest, PollsAfterDelaysThatGrowAndReset)
{
    struct Row {
        const char *name;
        int seconds;
        std::function<void(HttpEngineTest &, int)> atSecond;
        QList<double> polls;
        qsizetype finished;
    };
    const Row rows[] = {
        {"nothing arrives", 40, {}, {1, 5, 11, 19, 29, 39}, 6},
        {"a message arrives", 12,
            [](HttpEngineTest &t, int second) {
                if (second == 3)
                    t.inject();
            },
            {1, 5, 7, 11}, 4},
        {"a chat is open", 8,
            [](HttpEngineTest &, int second) {
                if (second == 2)
                    IMEnvironment::shareInstance()->setCurrentChatToUserId(imtest::kPeerNumber);
            },
            {1, 5, 7}, 3},
        {"the first poll is refused", 11,
            [](HttpEngineTest &t, int second) {
                if (second == 0)
                    t.server->scriptFault("/tessel/polling", FakeIMFault::refuse(9, "busy"));
            },
            {1, 5, 11}, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto &stored = server->store().messages();
        probe.lastId = stored.empty() ? 0 : stored.back().id;
        if (row.atSecond)
            row.atSecond(*this, 0);
        probe.pollTimes.clear();
        probe.events.clear();
        startPolling();
        runFor(row.seconds, [&](int second) {
            if (row.atSecond)
                row.atSecond(*this, second);
        });
        EXPECT_EQ(probe.pollTimes, row.polls);
        EXPECT_EQ(probe.count("polled"), row.finished);
        engine->stop();
        IMEnvironment::shareInstance()->setCurrentChatToUserId(0);
    }
}

// Ticks while a poll runs are not counted: the next delay counts from its end; stopped, no
// tick asks for anything.
TEST_F(HttpEngineTest, TicksDuringAPollAreNotCounted)
{
    ASSERT_TRUE(server->scriptFault("/tessel/polling", FakeIMFault::delay(200)));
    startPolling();
    sys::Clock::advance(1.0);
    ASSERT_TRUE(engine->bIsPollingRequesting());
    sys::Clock::advance(3.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !engine->bIsPollingRequesting(); }));
    runFor(4);
    EXPECT_EQ(probe.pollTimes, (QList<double>{1, 8}));

    // Stopped, the ticks end.
    engine->stop();
    EXPECT_FALSE(engine->isEngineActive());
    sys::Clock::advance(30);
    testsupport::processEvents();
    EXPECT_EQ(probe.pollTimes, (QList<double>{1, 8}));
}

// The configuration's delays replace the list; an index beyond a shorter list counts as its
// last entry; a configuration without delays keeps those in force.
TEST_F(HttpEngineTest, TakesTheDelaysOfTheConfiguration)
{
    struct Row {
        const char *name;
        const char *config;
        QList<qint64> delays;
        QList<qint64> inForce;  // after the index at 4, a reset, and two steps
    };
    const Row rows[] = {
        {"3 and 30", R"({"polling_delta":[3,30],"close_polling":0})", {3, 30}, {30, 3, 30, 30}},
        {"absent", R"({"close_polling":0})", {2, 4, 6, 8, 10}, {10, 2, 4, 6}},
        {"empty", R"({"polling_delta":[],"close_polling":0})", {2, 4, 6, 8, 10}, {10, 2, 4, 6}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        engine->setIm_polling_delta({2, 4, 6, 8, 10});
        while (engine->pollingIndex() < 4)
            engine->nextPollingAt();
        server->store().setConfig(imtest::json(row.config));
        probe.events.clear();
        engine->syncConfig();
        ASSERT_TRUE(waitForEvent(probe, "config"));
        EXPECT_EQ(engine->im_polling_delta(), row.delays);
        QList<qint64> inForce{engine->currentDelay()};
        engine->resetPollingIndex();
        for (int step = 0; step < 3; ++step) {
            engine->nextPollingAt();
            inForce << engine->currentDelay();
        }
        EXPECT_EQ(inForce, row.inForce);
    }
}

// Nothing below ten recorded requests; then 1 while reachable, 0 when the network is not.
TEST_F(HttpEngineTest, ReportsTheEfficiencyOfItsRequests)
{
    sys::Reachability *reachability = sys::Reachability::shared();
    struct Row {
        const char *name;
        std::optional<sys::Reachability::Status> forced;
        QString level;
    };
    const Row rows[] = {
        {"reachable", sys::Reachability::Status::ReachableViaWiFi, "level 1"},
        {"unreachable", sys::Reachability::Status::NotReachable, "level 0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        reachability->setForcedStatus(row.forced);
        engine->setHttpUsingTimeQueue(nullptr);
        for (int i = 0; i < 8; ++i)
            engine->recordHttpRequestTime(1.5);
        probe.events.clear();
        engine->postPullRequest(0, QString(), QString(), 0);
        ASSERT_TRUE(waitForEvent(probe, "polled"));
        EXPECT_EQ(probe.events, QStringList({"polled"}));
        engine->postPullRequest(0, QString(), QString(), 0);
        ASSERT_TRUE(waitForEvent(probe, "polled", 2));
        EXPECT_EQ(probe.events, QStringList({"polled", "polled", row.level}));
    }
    reachability->setForcedStatus(std::nullopt);
}

// A refused send: the filter, then the failure with the server's code, the request's URL as
// domain and its message under "msg". Logged out nothing is sent and the login error comes.
TEST_F(HttpEngineTest, ReportsRefusedAndLoggedOutSends)
{
    engine->registerErrorCode(5);
    const size_t stored = server->store().messages().size();
    ASSERT_TRUE(server->scriptFault("/tessel/sendMsg", FakeIMFault::refuse(5, "对方已拒收")));
    sys::Error error;
    struct FailureProbe : PollingProbe {
        sys::Error *error = nullptr;
        void onPostMessageFail(const std::shared_ptr<IMMessage> &m, const sys::Error &e) override
        {
            *error = e;
            PollingProbe::onPostMessageFail(m, e);
        }
    } failures;
    failures.error = &error;
    failures.attach(*engine);
    engine->postMessage(imtest::textMessage("x"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures.events.size() == 2; }));
    EXPECT_EQ(failures.events.first(), "filter 5 对方已拒收");
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.domain, server->httpsBaseUrl() + "/tessel/sendMsg");
    EXPECT_EQ(error.userInfo["msg"].toString(), "对方已拒收");

    engine->postMessage(imtest::textMessage("y"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures.events.size() == 3; }));
    EXPECT_EQ(failures.events.last(), "sent");
    EXPECT_EQ(server->store().messages().size(), stored + 1);

    // No answer at all: the transport's error with the network text under "msg".
    // (Until cleared: the network layer tries a dropped request once more.)
    ASSERT_TRUE(server->scriptFault(
        "/tessel/sendMsg", FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false)));
    engine->postMessage(imtest::textMessage("w"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures.events.size() == 4; }));
    server->clearFaults("/tessel/sendMsg");
    EXPECT_NE(error.domain, server->httpsBaseUrl() + "/tessel/sendMsg");
    EXPECT_EQ(error.userInfo["msg"].toString(), ZQIMAbstractEngine::kNetworkFailureMsg);
    EXPECT_EQ(server->store().messages().size(), stored + 1);

    IMEnvironment::shareInstance()->logout();
    server->clearRecords();
    engine->postMessage(imtest::textMessage("z"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures.events.size() == 5; }));
    EXPECT_EQ(failures.events.last(), "fail -1 未登录");
    testsupport::processEvents();
    EXPECT_TRUE(server->requestsTo("/tessel/sendMsg").empty());
}

}  // namespace
