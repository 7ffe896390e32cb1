// The socket engine against the fake IM server, in virtual time: the frames it writes, sends
// answered and timed out, the "message_new" rule, pulls, and the faults of a session that drops:
// frames piling up offline, the fall-back to polling, a timed-out send delivered late, sends
// while logged out and a plain ws address.
#include "im/core/IMCoreTestSupport.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSUserDefaultsDevice.h"
#include "im/core/TransportTestSupport.h"
#include "im/core/ZQWebSocketBase.h"

#include "common/NSStringZQCFMD5.h"
#include "sys/Singleton.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

using imtest::kImToken;
using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::TransportProbe;
using testsupport::FakeIMFault;

namespace {

// Waits for another thread without running the event loop.
bool spinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        std::this_thread::yield();
    return condition();
}

class SocketEngineTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        engine = std::make_shared<ZQIMSocketEngine>();
        probe.attach(*engine);
    }
    void TearDown() override
    {
        engine->stop();
        EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
        engine.reset();
        testsupport::processEvents();
        TransportTest::TearDown();
    }
    // Started and logged in; the login answer's poll request cleared.
    void startAndLogIn()
    {
        engine->start();
        ASSERT_TRUE(waitForEvent(probe, "poll"));
        probe.events.clear();
    }
    ZQWebSocketBase *client() { return engine->webSocketClient(); }
    // The send's answer timer is waiting, so an advance reaches it.
    bool answerTimerWaits()
    {
        return testsupport::waitUntil(
            [&] { return engine->sendMsgResponseQueue()->hasWaitingTask(); });
    }
    // The client's connection has failed (or ended) and the next attempt is scheduled.
    bool attemptFailed()
    {
        return testsupport::waitUntil(
            [&] { return client()->state() == 0 && engine->hasScheduledReconnect(); });
    }

    testsupport::VirtualClockScope clock;
    TransportProbe probe;
    std::shared_ptr<ZQIMSocketEngine> engine;
};

TEST_F(SocketEngineTest, WritesTheLoginHeartbeatSendAndPullFrames)
{
    imtest::LoggedLines log;
    const size_t stored = server->store().messages().size();
    startAndLogIn();
    const QString device = NSUserDefaultsDevice::deviceString();
    const QString token = NSStringZQCFMD5::zqcf_stringFromMD5(device + imtest::kSocketTokenWord
        + QString::number(kOwnerNumber) + QString::number(kOwnerRole));
    EXPECT_EQ(token, server->loginToken(device, kOwnerNumber, kOwnerRole));
    EXPECT_EQ(engine->token(), token);

    ASSERT_EQ(sent("session_record").size(), 1u);
    const sys::Value login = sent("session_record")[0].json;
    EXPECT_EQ(login.dictionary()->keys(),
        QStringList({"device", "end_type", "im_version", "message_type", "token", "user_number",
            "user_role"}));
    EXPECT_EQ(login["user_number"], sys::Value(QString::number(kOwnerNumber)));
    EXPECT_EQ(login["user_role"], sys::Value(QStringLiteral("6")));
    EXPECT_EQ(login["device"].toString(), device);
    EXPECT_EQ(login["token"].toString(), token);
    EXPECT_EQ(login["end_type"], sys::Value(2));
    EXPECT_EQ(login["im_version"].toString(), "4.3.0");

    engine->doHeartbeat();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered("heart_beat").size() == 1; }));
    const sys::Value beat = sent("heart_beat")[0].json;
    EXPECT_EQ(beat.dictionary()->keys(),
        QStringList(
            {"end_type", "im_version", "message_type", "token", "user_number", "user_role"}));
    EXPECT_EQ(beat["token"].toString(), token);

    // Characters that would split or extend the parameter text travel escaped.
    auto message = imtest::textMessage(QStringLiteral("a&b=c 你好%"));
    message->ext = sys::Dictionary::create({{"k", "v&w=x"}});
    engine->postMessage(message);
    ASSERT_TRUE(waitForEvent(probe, "sent"));
    const testsupport::FakeIMFrame send = sent("message_send_req").at(0);
    EXPECT_EQ(send.json.dictionary()->keys(),
        QStringList({"end_type", "im_version", "message_type", "param", "sign", "token",
            "user_number", "user_role"}));
    const QString param = send.json["param"].toString();
    QStringList keys;
    for (const QString &pair : param.split('&'))
        keys << pair.section('=', 0, 0);
    EXPECT_EQ(keys,
        QStringList({"auth_token", "body", "chat_t", "ext", "im_version", "msg_t", "receiver",
            "receiver_r", "sender", "sender_r", "sign"}));
    EXPECT_FALSE(param.contains(' '));
    EXPECT_EQ(param.count('='), keys.size());
    const auto params = send.params();
    EXPECT_EQ(params.at("auth_token"), kImToken);
    EXPECT_EQ(params.at("body"), message->messageBody->description());
    EXPECT_EQ(params.at("ext"), NSDictionaryJson::jsonString(message->ext));
    EXPECT_EQ(params.at("sign"), message->sign());
    EXPECT_EQ(params.at("sender"), QString::number(kOwnerNumber));
    EXPECT_EQ(params.at("receiver_r"), "2");
    EXPECT_EQ(params.at("im_version"), "4.3.0");
    ASSERT_EQ(server->store().messages().size(), stored + 1);
    EXPECT_TRUE(server->store().messages().back().body.contains(QStringLiteral("a&b=c 你好%")));
    // Handed to the engine directly, the message's send starts there.
    const IMMessageStatusSts &sts = message->msgStatictis();
    EXPECT_TRUE(sts.result);
    EXPECT_GT(sts.msgStartSendTime, 0);
    EXPECT_LE(sts.msgStartSendTime, sts.msgStartSendServerTime);
    EXPECT_LE(sts.msgStartSendServerTime, sts.msgFinishSendTime);
    EXPECT_TRUE(engine->requestQueue().empty());

    engine->postPullRequest(0, "1,2", R"([{"group_id":9,"last_msg_id":0}])", 9);
    ASSERT_TRUE(waitForEvent(probe, "polled"));
    const testsupport::FakeIMFrame pull = sent("message_pull_req").at(0);
    const auto pullParams = pull.params();
    EXPECT_EQ(pullParams.size(), 6u);
    EXPECT_EQ(pullParams.at("user_last_msg_id"), "0");
    EXPECT_EQ(pullParams.at("exclude_msg_ids"), "1,2");
    EXPECT_EQ(pullParams.at("groups_last_msg_id"), R"([{"group_id":9,"last_msg_id":0}])");
    EXPECT_EQ(pullParams.at("current_group_id"), "9");
    EXPECT_TRUE(pull.json["param"].toString().contains("exclude_msg_ids=1,2"));
    EXPECT_TRUE(pull.json["param"].toString().contains(
        R"(groups_last_msg_id=[{"group_id":9,"last_msg_id":0}])"));
    EXPECT_NE(pull.json["sign"], send.json["sign"]);

    // The word and the token are log secrets.
    sys::logError("im", "word %@ token %@", imtest::kSocketTokenWord, token);
    const QString line = log.lines().join('\n');
    EXPECT_FALSE(line.contains(imtest::kSocketTokenWord));
    EXPECT_FALSE(line.contains(token));
}

// No open connection within 5 s, or no answer within 10 s: -2; an answer after that changes
// nothing.
TEST_F(SocketEngineTest, SendsThatTimeOutFailWithMinusTwo)
{
    const QString failed = QStringLiteral("fail -2 ") + ZQIMSocketEngine::kTimeOutReason;
    // Never started: nothing opens. The start the service marked before is kept.
    auto unsent = imtest::textMessage("one");
    unsent->msgStatictis().markStartSend();
    sys::Clock::advance(1);
    engine->postMessage(unsent);
    EXPECT_TRUE(unsent->msgStatictis().statictisText().contains(
        QStringLiteral("消息发送本地消耗:1000 ms\n")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine->sendMsgQueue()->hasWaitingTask(); }));
    sys::Clock::advance(4.9);
    testsupport::processEvents();
    EXPECT_TRUE(probe.events.isEmpty());
    sys::Clock::advance(0.1);
    ASSERT_TRUE(waitForEvent(probe, failed));
    EXPECT_FALSE(unsent->msgStatictis().result);
    EXPECT_GT(unsent->msgStatictis().msgFinishSendTime, 0);

    const size_t stored = server->store().messages().size();
    startAndLogIn();
    ASSERT_TRUE(
        server->scriptFault("message_send_req", FakeIMFault::of(FakeIMFault::Kind::NoAnswer)));
    auto unanswered = imtest::textMessage("two");
    engine->postMessage(unanswered);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return server->store().messages().size() == stored + 1; }));
    ASSERT_TRUE(answerTimerWaits());
    sys::Clock::advance(9.9);
    testsupport::processEvents();
    EXPECT_TRUE(probe.events.isEmpty());
    sys::Clock::advance(0.1);
    ASSERT_TRUE(waitForEvent(probe, failed));
    EXPECT_TRUE(engine->requestQueue().empty());

    const QString sign = sent("message_send_req").at(0).json["sign"].toString();
    engine->dealPostMessage(
        imtest::json(R"({"code":0,"msg":"","data":{"msg_id":"1"},"ts":1})"), sign);
    EXPECT_EQ(probe.events, QStringList({failed}));
}

// Answers to a send and a pull, refused or not, and what the error-code filter hears.
TEST_F(SocketEngineTest, AnswersReachTheDelegateAndTheFilter)
{
    engine->registerErrorCode(7);
    startAndLogIn();
    ASSERT_TRUE(server->scriptFault("message_send_req", FakeIMFault::refuse(7, "禁言中")));
    engine->postMessage(imtest::textMessage("x"));
    ASSERT_TRUE(waitForEvent(probe, "fail 7 禁言中"));
    EXPECT_EQ(probe.events, QStringList({"filter 7 禁言中", "fail 7 禁言中"}));

    probe.events.clear();
    ASSERT_TRUE(server->scriptFault("message_pull_req", FakeIMFault::refuse(7, "no")));
    engine->postPullRequest(0, "", "", 0);
    ASSERT_TRUE(waitForEvent(probe, "filter 7 no"));
    // An empty pull still reaches the delegate.
    engine->postPullRequest(0, "", "", 0);
    ASSERT_TRUE(waitForEvent(probe, "polled"));
    EXPECT_EQ(probe.events, QStringList({"filter 7 no", "polled"}));
    EXPECT_TRUE(engine->requestQueue().empty());

    // The configuration over REST: to its delegate, or refused to the filter only.
    probe.events.clear();
    engine->syncConfig();
    ASSERT_TRUE(waitForEvent(probe, "config"));
    ASSERT_TRUE(server->scriptFault("/tessel/syncConfig", FakeIMFault::refuse(7, "cfg")));
    engine->syncConfig();
    ASSERT_TRUE(waitForEvent(probe, "filter 7 cfg"));
    EXPECT_EQ(probe.events, QStringList({"config", "filter 7 cfg"}));
}

// "message_new" asks for a poll at most once in 5 s unless a pull came between; the
// heartbeat's tick counts as one.
TEST_F(SocketEngineTest, MessageNewAsksForAPollAtMostOnceInFiveSeconds)
{
    struct Row {
        const char *name;
        bool pullBetween;
        double gap;
        qsizetype polls;
    };
    const Row rows[] = {
        {"3 s apart", false, 3, 1},
        {"3 s apart with a pull", true, 3, 2},
        {"6 s apart", false, 6, 2},
    };
    startAndLogIn();
    int pushes = 0;
    QObject::connect(client(), &ZQWebSocketBase::respondedWithDictionary, engine.get(),
        [&pushes](const sys::DictionaryPtr &frame) {
            pushes += sys::Value(frame)["message_type"].toString() == "message_new";
        });
    const testsupport::FakeIMUserKey me{kOwnerNumber, kOwnerRole};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sys::Clock::advance(10);
        probe.events.clear();
        ASSERT_EQ(server->pushMessageNew(me), 1);
        ASSERT_TRUE(waitForEvent(probe, "poll"));
        sys::Clock::advance(row.gap);
        if (row.pullBetween) {
            engine->postPullRequest(0, "", "", 0);
            ASSERT_TRUE(waitForEvent(probe, "polled"));
        }
        const int before = pushes;
        ASSERT_EQ(server->pushMessageNew(me), 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return pushes == before + 1; }));
        EXPECT_EQ(probe.count("poll"), row.polls);
    }

    // The heartbeat: every 120 s a heartbeat frame and a local "message_new".
    probe.events.clear();
    const size_t beats = sent("heart_beat").size();
    sys::Clock::advance(ZQIMSocketEngine::kHeartBeatInterval);
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent("heart_beat").size() == beats + 1; }));
    EXPECT_EQ(probe.events, QStringList({"poll"}));
}

// The token, the message's sign and a pull's ids go out as they are, the rest escaped, and the
// server reads each as it was sent: a token holding an escape is taken as written.
TEST_F(SocketEngineTest, TheTokenSignAndIdsGoOutAsTheyAre)
{
    const QString token = QStringLiteral("tok%2Fen+1");
    const auto useToken = [](const QString &t) {
        server->store().addAccount({kOwnerNumber, kOwnerRole, t, QStringLiteral("机构"),
            QStringLiteral("https://img.example/a.png")});
        auto owner = std::make_shared<User>();
        owner->userId = kOwnerNumber;
        owner->userRole = kOwnerRole;
        IMEnvironment::shareInstance()->loginWithOauthToken(t, owner);
    };
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[useToken] { useToken(kImToken); }};
    useToken(token);
    startAndLogIn();
    auto message = imtest::textMessage(QStringLiteral("a b"));
    engine->postMessage(message);
    ASSERT_TRUE(waitForEvent(probe, "sent"));
    const QString sendParam = sent("message_send_req").at(0).json["param"].toString();
    EXPECT_TRUE(sendParam.contains("auth_token=" + token + "&")) << qPrintable(sendParam);
    EXPECT_TRUE(sendParam.contains("&sign=" + message->sign())) << qPrintable(sendParam);
    EXPECT_TRUE(sendParam.contains("im_version=4.3.0&"));

    const QString groups = R"([{"group_id":9,"last_msg_id":5}])";
    engine->postPullRequest(7, "8,9,", groups, 9);
    ASSERT_TRUE(waitForEvent(probe, "polled"));
    EXPECT_EQ(sent("message_pull_req").at(0).json["param"].toString(),
        "auth_token=" + token + "&current_group_id=9&exclude_msg_ids=8,9,&groups_last_msg_id="
            + groups + "&im_version=4.3.0&user_last_msg_id=7");
}

// A pull has no time-out: one left unanswered stays listed and asks for nothing more.
TEST_F(SocketEngineTest, AnUnansweredPullStaysListedAndAsksForNothing)
{
    startAndLogIn();
    ASSERT_TRUE(
        server->scriptFault("message_pull_req", FakeIMFault::of(FakeIMFault::Kind::Ignore)));
    engine->postPullRequest(0, "", "", 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent("message_pull_req").size() == 1; }));
    EXPECT_FALSE(engine->sendMsgResponseQueue()->hasWaitingTask());
    sys::Clock::advance(ZQIMSocketEngine::kAnswerWaitSeconds * 3);
    testsupport::processEvents();
    EXPECT_EQ(engine->requestQueue().size(), 1u);
    EXPECT_TRUE(probe.events.isEmpty());
    EXPECT_EQ(sent("message_pull_req").size(), 1u);
}

// Offline, each attempt would queue another login, each answered by a poll: only the newest
// login waits. Every pull waits, and all go out in the order written once a connection opens.
TEST_F(SocketEngineTest, OfflineAttemptsKeepOneLoginAndEveryPullWaiting)
{
    setSocketAddress(QStringLiteral("ws://127.0.0.1:%1/").arg(imtest::closedLoopbackPort()));
    engine->start();
    ASSERT_TRUE(attemptFailed());
    engine->postPullRequest(1, "", "", 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
        ASSERT_TRUE(attemptFailed());
        engine->postPullRequest(2 + attempt, "", "", 0);
    }
    EXPECT_EQ(engine->retryConnectCount(), 4);
    EXPECT_EQ(client()->requestQueue().size(), 5u);
    EXPECT_EQ(engine->requestQueue().size(), 4u);

    client()->setWsServerAddress(server->webSocketUrl().toString());
    sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
    ASSERT_TRUE(waitForEvent(probe, "polled", 4));
    EXPECT_EQ(sent("session_record").size(), 1u);
    QStringList asked;
    for (const testsupport::FakeIMFrame &pull : sent("message_pull_req"))
        asked << pull.params().at("user_last_msg_id");
    EXPECT_EQ(asked, QStringList({"1", "2", "3", "4"}));
    EXPECT_TRUE(engine->requestQueue().empty());
    EXPECT_EQ(engine->retryConnectCount(), 0);
    EXPECT_EQ(probe.count("level 3"), 0);
}

// Six failed attempts in a row report efficiency 3 (the service then polls over HTTP).
TEST_F(SocketEngineTest, SixFailedAttemptsReportEfficiencyThreeOnce)
{
    setSocketAddress(QStringLiteral("ws://127.0.0.1:%1/").arg(imtest::closedLoopbackPort()));
    engine->start();
    ASSERT_TRUE(attemptFailed());
    for (int attempt = 0; attempt < 4; ++attempt) {
        sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
        ASSERT_TRUE(attemptFailed());
    }
    EXPECT_EQ(engine->retryConnectCount(), 5);
    EXPECT_EQ(probe.count("level 3"), 0);
    sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
    ASSERT_TRUE(attemptFailed());
    EXPECT_EQ(probe.events, QStringList({"level 3"}));

    // Stopped: the scheduled attempt is dropped and nothing reconnects.
    engine->stop();
    EXPECT_FALSE(engine->hasScheduledReconnect());
    sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
    EXPECT_EQ(client()->state(), 0);
}

// The owner lets go of the engine as it hears that the socket gave up (as the service does when
// it moves to polling), inside the engine's own reconnect: the engine ends once that event is
// done, not under the call still running (with sanitizers, a use after free otherwise).
TEST_F(SocketEngineTest, TheOwnerMayDropTheEngineAsItGivesUp)
{
    setSocketAddress(QStringLiteral("ws://127.0.0.1:%1/").arg(imtest::closedLoopbackPort()));
    class DroppingOwner final : public QObject, public IMEngineNetworkEfficiencyDelegate {
    public:
        void networkEfficiencyChanged(qint64 level, ZQIMAbstractEngine *) override
        {
            if (level == 3)
                engine.reset();
        }
        std::shared_ptr<ZQIMSocketEngine> engine;
    } owner;
    // Not from make_shared: the engine's memory goes with its last owner.
    owner.engine = std::shared_ptr<ZQIMSocketEngine>(new ZQIMSocketEngine);
    const std::weak_ptr<ZQIMSocketEngine> weak = owner.engine;
    owner.engine->setNetworkEfficiencyDelegate(&owner);
    owner.engine->start();
    const auto failedOrGone = [&] {
        return testsupport::waitUntil([&] {
            const std::shared_ptr<ZQIMSocketEngine> alive = weak.lock();
            return !alive
                || (alive->webSocketClient()->state() == 0 && alive->hasScheduledReconnect());
        });
    };
    ASSERT_TRUE(failedOrGone());
    for (qint64 attempt = 1; attempt < ZQIMSocketEngine::kRetryLimit && !weak.expired();
         ++attempt) {
        sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
        ASSERT_TRUE(failedOrGone());
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return weak.expired(); }));
}

// A send whose connection dropped as it was handed over waits in the client's queue; once its
// answer time is up it fails and never goes out later.
TEST_F(SocketEngineTest, ASendThatTimedOutWhileQueuedIsNeverSent)
{
    const size_t stored = server->store().messages().size();
    startAndLogIn();
    auto message = imtest::textMessage("late");
    engine->postMessage(message);
    // A marker behind the send in its queue: once it ran, the send was decided while open and
    // its step is on its way to the main thread. The connection ends before that step runs.
    std::atomic<bool> decided{false};
    engine->sendMsgQueue()->offerTask(
        TimeOutTask::initWithRun([&decided] { decided = true; }, [&decided] { decided = true; }));
    ASSERT_TRUE(spinUntil([&] { return decided.load(); }));
    client()->ws()->close(4000);
    ASSERT_EQ(client()->state(), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine->requestQueue().size() == 1; }));
    EXPECT_EQ(client()->requestQueue().size(), 1u);
    ASSERT_TRUE(answerTimerWaits());
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine->hasScheduledReconnect(); }));
    client()->setWsServerAddress(
        QStringLiteral("ws://127.0.0.1:%1/").arg(imtest::closedLoopbackPort()));
    sys::Clock::advance(ZQIMSocketEngine::kAnswerWaitSeconds);
    ASSERT_TRUE(waitForEvent(probe, QStringLiteral("fail -2 ") + ZQIMSocketEngine::kTimeOutReason));
    ASSERT_TRUE(attemptFailed());
    EXPECT_EQ(client()->requestQueue().size(), 1u);  // the login only
    EXPECT_EQ(client()->requestQueue()[0]["message_type"].toString(), "session_record");

    client()->setWsServerAddress(server->webSocketUrl().toString());
    sys::Clock::advance(ZQIMSocketEngine::kReconnectDelay);
    ASSERT_TRUE(waitForEvent(probe, "poll"));
    EXPECT_TRUE(sent("message_send_req").empty());
    EXPECT_EQ(server->store().messages().size(), stored);
}

// Logged out, a send fails at once with the login error and nothing goes out; a plain ws
// address off the loopback, or a missing token word, opens nothing.
TEST_F(SocketEngineTest, RefusesSendsLoggedOutAndUnsafeAddresses)
{
    startAndLogIn();
    IMEnvironment::shareInstance()->logout();
    engine->postMessage(imtest::textMessage("x"));
    engine->postPullRequest(0, "", "", 0);
    ASSERT_TRUE(waitForEvent(probe, "fail -1 未登录"));
    testsupport::processEvents();
    EXPECT_TRUE(sent("message_send_req").empty());
    EXPECT_TRUE(sent("message_pull_req").empty());
    imtest::loginIM();

    struct Row {
        const char *name;
        QString address;
        QString word;
        QString logged;
    };
    const Row rows[] = {
        {"ws off the loopback", "ws://im.example.com/socket", imtest::kSocketTokenWord,
            "IM socket address refused"},
        {"no address", QString(), imtest::kSocketTokenWord, "IM socket address refused"},
        {"no token word", server->webSocketUrl().toString(), "", "IM socket login skipped"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        imtest::LoggedLines log;
        setSocketAddress(row.address, row.word);
        auto other = std::make_shared<ZQIMSocketEngine>();
        other->start();
        other->start();
        EXPECT_EQ(other->webSocketClient()->ws(), nullptr);
        EXPECT_EQ(other->webSocketClient()->state(), 0);
        EXPECT_FALSE(other->isEngineActive());
        const QStringList lines = log.lines().filter(row.logged);
        EXPECT_EQ(lines.size(), row.address.isNull() || row.address.startsWith("ws://im") ? 1 : 2);
    }
}

}  // namespace
