// The engine base beside its operation table: request durations and their average, the
// error-code filter, replies only a raw server can give, the message upload's choice of
// messages, history arguments, weak engine handlers, dropped callbacks and the log lines.
#include "im/core/EngineTestSupport.h"
#include "im/core/IMCoreTestSupport.h"
#include "im/core/IMRequestLog.h"

#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/im/FakeIMServer.h"
#include "sys/Clock.h"

using imtest::EngineProbe;
using imtest::kImToken;
using testsupport::FakeIMFault;

namespace {

// The expected texts below spell this number out, so a change here has to be made in them too.
constexpr qint64 kEngineSignedInElsewhere = 510005;

// Gives a test an engine of its own, so that durations and registered codes do not carry over. It
// is held by a shared pointer, which the release test needs for its weak one.
std::shared_ptr<ZQIMAbstractEngine> newTestEngine()
{
    return std::make_shared<ZQIMAbstractEngine>();
}

// With fewer than ten durations the average is 0, which a caller has to read as not known yet and
// not as very fast.
TEST(EngineTiming, TheAverageNeedsTenDurationsAndCoversTheLastFifty)
{
    auto engine = newTestEngine();
    // A new engine has no queue at all, and the average copes with that.
    EXPECT_FALSE(engine->httpUsingTimeQueue());
    EXPECT_EQ(engine->getAverageRequestTime(), 0.0);

    for (int i = 0; i < 9; ++i)
        engine->recordHttpRequestTime(1.5);
    EXPECT_EQ(engine->getAverageRequestTime(), 0.0);
    engine->recordHttpRequestTime(1.5);
    EXPECT_DOUBLE_EQ(engine->getAverageRequestTime(), 1.5);

    // 60 durations: the first ten (100 s each) fall out.
    auto fresh = newTestEngine();
    // The fifty that stay are all 2.0, so the average is exactly 2.0. If the first ten still
    // counted it would be 1100 / 60, about 18.3.
    for (int i = 0; i < 60; ++i)
        fresh->recordHttpRequestTime(i < 10 ? 100.0 : 2.0);
    EXPECT_EQ(fresh->httpUsingTimeQueue()->toArray().size(), 50u);
    EXPECT_DOUBLE_EQ(fresh->getAverageRequestTime(), 2.0);
}

// The registered codes form a list and not a set, so a code entered twice is reported twice.
TEST(EngineFilter, EachRegisteredEntryCallsTheFilterOnce)
{
    auto engine = newTestEngine();
    QStringList calls;
    // Reported without a callback: nothing happens.
    engine->registerErrorCode(kEngineSignedInElsewhere);
    engine->callbackErrorCode(kEngineSignedInElsewhere, QStringLiteral("x"));

    engine->setErrCodeFilterCallback([&calls](qint64 code, const QString &msg) {
        calls << QStringLiteral("%1 %2").arg(code).arg(msg);
    });
    engine->callbackErrorCode(kEngineSignedInElsewhere, QStringLiteral("在别处登录"));
    // Code 1 is not registered, so the filter hears nothing of it.
    engine->callbackErrorCode(1, QStringLiteral("other"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("510005 在别处登录")});

    calls.clear();
    // The first registration is still in the list, so this makes a second entry for the same code
    // and the next report calls the filter twice.
    engine->registerErrorCode(kEngineSignedInElsewhere);
    engine->callbackErrorCode(kEngineSignedInElsewhere, QStringLiteral("twice"));
    EXPECT_EQ(calls.size(), 2);

    calls.clear();
    // One call removes both entries of the code, so registrations need not be paired with
    // removals.
    engine->unregisterErrorCode(kEngineSignedInElsewhere);
    EXPECT_TRUE(engine->registerErrorCodeList().isEmpty());
    engine->callbackErrorCode(kEngineSignedInElsewhere, QStringLiteral("gone"));
    // The filter refers to the local list, which is destroyed before the engine, so it is taken
    // off here.
    engine->setErrCodeFilterCallback(nullptr);
    EXPECT_TRUE(calls.isEmpty());
}

// Runs the engine against the fake messaging server. The probe writes down what the engine's
// callbacks, delegate and filter report, as lines of text in the order they arrive.
class EngineFake : public imtest::RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        // The group belongs to 300, and the test account joins it as a further member. It is the
        // group the leave requests below name.
        testsupport::FakeIMGroup group;
        group.id = 43;
        group.ownerNumber = 300;
        group.members
            = {imtest::member(imtest::kOwnerNumber, imtest::kOwnerRole), imtest::member(300, 0)};
        server->store().addGroup(group);
        server->store().addUser({200, 2, QStringLiteral("严子墨"), QString(), QString(), 0});
        engine = newTestEngine();
        probe.attach(*engine);
    }
    void TearDown() override
    {
        // Scripted faults are cleared while the server is still there, before the base fixture
        // takes it down.
        server->clearAllFaults();
        RestTest::TearDown();
    }
    // Waits for at least the given number of events, then handles what is still pending, so that
    // one event too many shows up in the exact comparison that follows. The number counts from the
    // last clearing of the list, not from this call.
    bool settle(qsizetype events)
    {
        const bool ok = testsupport::waitUntil([&] { return probe.events.size() >= events; });
        testsupport::processEvents();
        return ok;
    }

    std::shared_ptr<ZQIMAbstractEngine> engine;
    EngineProbe probe;
};

// The service's code reaches the filter after the operation's own callback, once per entry.
TEST_F(EngineFake, ARegisteredCodeOfAFailedLeaveReachesTheFilterAfterTheCallback)
{
    const QString msg = QStringLiteral("账号在别处登录");
    const QString callback = QStringLiteral("error im 510005 ") + msg;
    const QString filter = QStringLiteral("filter 510005 ") + msg;
    // The filter is expected once per registration: none gives the callback alone, two give the
    // callback and then two filter lines.
    struct Case {
        int registrations;
        QStringList expected;
    };
    for (const Case &c :
        {Case{1, {callback, filter}}, Case{2, {callback, filter, filter}}, Case{0, {callback}}}) {
        SCOPED_TRACE(c.registrations);
        probe.events.clear();
        // The engine stays the same for all rounds. Without the emptied list the second round
        // would have 1 + 2 = 3 entries.
        engine->setRegisterErrorCodeList({});
        for (int i = 0; i < c.registrations; ++i)
            engine->registerErrorCode(kEngineSignedInElsewhere);
        // The refusal carries the code and the message that must come out unchanged in both the
        // callback and the filter line.
        server->scriptFault(QStringLiteral("/tessel/quitGroup"),
            FakeIMFault::refuse(kEngineSignedInElsewhere, msg));
        engine->postLeaveGroup(43, probe.error(), &probe);
        ASSERT_TRUE(settle(c.expected.size()));
        EXPECT_EQ(probe.events, c.expected);
    }
}

// Types 0, 3 and 5 are passed over by the upload. Both ends are checked: nothing reported and no
// request received.
TEST_F(EngineFake, TextLocationAndCardMessagesAreNotUploaded)
{
    for (qint64 type : {0, 3, 5}) {
        auto message = std::make_shared<IMMessage>();
        message->msg_t = type;
        engine->postMessageAchive(message);
    }
    // There is no event to wait for, so two rounds of the event loop give an unwanted request the
    // chance to appear.
    testsupport::processEvents();
    testsupport::processEvents();
    EXPECT_TRUE(probe.events.isEmpty());
    EXPECT_TRUE(server->requests().empty());
}

// The server gets the number the id's digits spell; the delegate gets the text and the flag back.
TEST_F(EngineFake, HistoryArgumentsComeBackUnchangedOnEveryPath)
{
    const QString id = QStringLiteral("00000001234");
    // The three events end in the same arguments, whether the reply is a success, a refusal or a
    // lost connection. The events are not cleared in between, so the waits count 1, 2 and 3.
    const QString back = QStringLiteral(" 200 2 0 false");
    engine->postGetMsgLastMsgId(id, 0, 200, 2, QString(), false);
    ASSERT_TRUE(settle(1));
    // Read before the failing requests are sent, while the successful one is still the sole entry.
    const auto sent = server->requestsTo(QStringLiteral("/tessel/getMsg"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(imtest::wireFields(sent.front()).at(QStringLiteral("eid")), QStringLiteral("1234"));

    server->scriptFault(QStringLiteral("/tessel/getMsg"), FakeIMFault::refuse(1, "x"));
    engine->postGetMsgLastMsgId(id, 0, 200, 2, QString(), false);
    ASSERT_TRUE(settle(2));
    // Drops the connection, so the failure comes from the network and not from an error code. It
    // must end in the same msgfail event as the refusal.
    server->scriptFault(QStringLiteral("/tessel/getMsg"),
        FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false));
    engine->postGetMsgLastMsgId(id, 0, 200, 2, QString(), false);
    ASSERT_TRUE(settle(3));
    EXPECT_EQ(probe.events,
        (QStringList{
            "msgs " + id + back + " result", "msgfail " + id + back, "msgfail " + id + back}));

    // Digits are read up to the dot, so the suffix .001 is left out and the leading zeros vanish.
    // A text that starts with a letter and an empty one both give 0, so 0 cannot be told from a
    // real id of zero.
    EXPECT_EQ(ZQIMAbstractEngine::numericMessageId(QStringLiteral("00000001234.001")), 1234);
    EXPECT_EQ(ZQIMAbstractEngine::numericMessageId(QStringLiteral("x12")), 0);
    EXPECT_EQ(ZQIMAbstractEngine::numericMessageId(QString()), 0);
}

// The two integer arguments are easy to swap without any complaint from the compiler. The sent
// fields settle it: the status is 1 and the group 43.
TEST_F(EngineFake, GroupMessageStatusTakesTheStatusFirstAndSendsTheGroupFirst)
{
    engine->setGroupMsgStatus(1, 43, probe.error(), &probe);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(probe.events, QStringList{"error ok"});
    const auto sent = server->requestsTo(QStringLiteral("/tessel/setMsgStatus"));
    ASSERT_EQ(sent.size(), 1u);
    const auto fields = imtest::wireFields(sent.front());
    EXPECT_EQ(fields.at(QStringLiteral("group_id")), QStringLiteral("43"));
    EXPECT_EQ(fields.at(QStringLiteral("msg_status")), QStringLiteral("1"));
}

// The contact sync and the remark change do not keep a released engine alive.
TEST_F(EngineFake, AReleasedEngineIsNotKeptForTheContactSyncOrTheRemark)
{
    engine->registerErrorCode(1);
    engine->syncContacts();
    engine->postChangeRemarkName(QStringLiteral("严同学"), 200, 2, probe.remark(), &probe);
    // Taken before the test lets go of its own pointer. If the weak one has expired while both
    // requests are still open, none of their handlers owns the engine.
    std::weak_ptr<ZQIMAbstractEngine> weak = engine;
    engine.reset();
    EXPECT_TRUE(weak.expired());
    // The remark callback belongs to the probe, which is still alive, so it arrives although the
    // engine is gone.
    ASSERT_TRUE(settle(1));
    // The sync has no event to wait for any more. Its request is awaited at the server instead, so
    // that the single remark event is not merely a result of looking too early.
    testsupport::waitUntil(
        [&] { return server->requestsTo(QStringLiteral("/tessel/getMyContacts")).size() == 1; });
    testsupport::processEvents();
    ASSERT_EQ(probe.events.size(), 1);
    EXPECT_TRUE(probe.events[0].startsWith(QStringLiteral("remark 严同学 ")));
}

// A gone context drops the callback; the engine still reports to its filter.
TEST_F(EngineFake, ACallbackGoesWithItsContextWhileTheFilterStillHears)
{
    // Code 1 is registered so that the refusal has somewhere to go once the callback's context is
    // gone.
    engine->registerErrorCode(1);
    QStringList dropped;
    auto context = std::make_unique<QObject>();
    server->scriptFault(QStringLiteral("/tessel/quitGroup"), FakeIMFault::refuse(1, "x"));
    engine->postLeaveGroup(
        43, [&dropped](const sys::Error &) { dropped << "called"; }, context.get());
    // The context goes after the request is posted but before the event loop has run, so the reply
    // finds it gone.
    context.reset();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(probe.events, QStringList{"filter 1 x"});
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(EngineFake, TheDurationRunsFromTheRequestToItsReply)
{
    // The virtual clock moves by the 1.5 seconds set below, so the recorded duration can be
    // compared exactly, whatever the real round trip takes.
    testsupport::VirtualClockScope clock;
    engine->postGetUserInfo(200, 2, probe.user(), &probe);
    // Advanced between sending the request and handling its reply. Moved before the first or after
    // the second, the step would not be part of the duration.
    sys::Clock::advance(1.5);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(probe.events, QStringList{"user 200"});
    ASSERT_TRUE(engine->httpUsingTimeQueue());
    EXPECT_EQ(engine->httpUsingTimeQueue()->toArray(), std::vector<double>{1.5});
}

// The request's parameters in the IM log lines: the token masked, message texts left out.
TEST_F(EngineFake, LoggedParametersMaskTheTokenAndLeaveOutTheMessage)
{
    imtest::LoggedLines logged;
    // The sync is made to fail because the line looked for below is the one written on failure,
    // with the request's parameters in it.
    server->scriptFault(QStringLiteral("/tessel/getMyContacts"), FakeIMFault::refuse(1, "x"));
    engine->syncContacts();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !logged.lines().filter(QStringLiteral("Sync Contacts Fail")).isEmpty(); }));
    const QString line = logged.lines().filter(QStringLiteral("Sync Contacts Fail")).first();
    EXPECT_TRUE(line.contains(QStringLiteral("/tessel/getMyContacts"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("im_version"))) << line.toStdString();
    EXPECT_FALSE(line.contains(kImToken)) << line.toStdString();

    // From here on nothing is sent. The parameters are built by hand and passed straight to the
    // log helpers.
    auto params
        = ZQCNRequestParams::initWithUrl(QStringLiteral("https://im.example/tessel/sendMsg"));
    params->appendPostParamValue(kImToken, QStringLiteral("auth_token"));
    // The value comes first and the name second in these calls.
    params->appendPostParamValue(
        QStringLiteral("{\"content\":\"家长电话\"}"), QStringLiteral("body"));
    params->appendPostParamValue(QStringLiteral("{}"), QStringLiteral("ext"));
    params->appendPostParamValue(42, QStringLiteral("receiver"));
    const sys::DictionaryPtr shown = IMRequestLog::postParams(params).dictionary();
    ASSERT_TRUE(shown);
    // Body and ext lose their keys altogether, while the token keeps its key and has its value
    // replaced by the mask. The receiver stays readable.
    EXPECT_EQ(shown->keys(), (QStringList{"auth_token", "receiver"}));
    EXPECT_EQ(shown->value(QStringLiteral("auth_token")).toString(), IMRequestLog::kMask);

    const sys::Error error(QStringLiteral("net"), 7, QStringLiteral("lost"), QString(),
        sys::Dictionary::create({{QStringLiteral("params"), params->urlPostParams()}}));
    // The user info is turned into one text, so a token or message text would be found however
    // deep it is nested.
    const QString info = QString::fromUtf8(sys::Json::serialize(IMRequestLog::userInfo(error)));
    EXPECT_FALSE(info.contains(kImToken));
    EXPECT_FALSE(info.contains(QStringLiteral("家长电话")));
}

// Replies only a raw server gives: an empty success and an array where an object belongs.
class EngineRawReplies : public ::testing::Test {
protected:
    // Starts a local TLS server with a certificate made for the test, so the network layer has to
    // accept invalid certificates before the first request.
    void SetUp() override
    {
        const testsupport::TestCertificate certificate = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(certificate.isNull());
        ASSERT_TRUE(_server.startTls(certificate.certificate, certificate.key));
        // Reads the reply at the time of the request, so a test changes the answer by setting the
        // field, without a new route.
        _server.setFallback([this](const testsupport::RecordedRequest &) { return _reply; });
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        QString base = _server.url().toString();
        base.chop(1);
        // The hosts are set before the environment is reset, so that the instance made next sees
        // them. The sign-in follows, because a reset would drop it.
        DeployConfig::setOverridesForTesting(imtest::imHosts(base, base, base));
        sys::Singleton<IMEnvironment>::reset();
        imtest::loginIM();
        _engine = newTestEngine();
        _probe.attach(*_engine);
        // Code 0 is registered on purpose: if a reply with code 0 were reported to the filter, an
        // extra event would spoil the exact lists below.
        _engine->registerErrorCode(0);
    }
    // The host overrides, the environment and the certificate setting belong to the whole process,
    // so they are put back for the tests that follow.
    void TearDown() override
    {
        DeployConfig::setOverridesForTesting(nullptr);
        sys::Singleton<IMEnvironment>::reset();
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
    }
    // Sets the reply before the call is made, waits for the given number of events and returns
    // what the probe heard. Earlier events are cleared, so each answer can be compared by itself.
    QStringList answer(const QByteArray &json, const std::function<void()> &call, int events)
    {
        _probe.events.clear();
        _reply = testsupport::Reply::json(json);
        call();
        EXPECT_TRUE(testsupport::waitUntil([&] { return _probe.events.size() >= events; }));
        testsupport::processEvents();
        return _probe.events;
    }

    testsupport::HttpTestServer _server;
    testsupport::Reply _reply;
    std::shared_ptr<ZQIMAbstractEngine> _engine;
    EngineProbe _probe;
};

// A code of 0 counts as success even without data. The callbacks then get a null model and no
// error, so a receiver has to check for null.
TEST_F(EngineRawReplies, ASuccessWithoutPayloadGivesNullModels)
{
    EXPECT_EQ(answer(
                  "{\"code\":0}", [&] { _engine->syncContacts(); }, 1),
        QStringList{"contacts null"});
    EXPECT_EQ(
        answer(
            "{\"code\":0}", [&] { _engine->postGetUserInfo(200, 2, _probe.user(), &_probe); }, 1),
        QStringList{"user null"});
}

// The avatar request expects an object as data, so the array turns a reply with code 0 into an
// error that keeps the reply's own code and message. Code 0 in an error therefore does not mean
// success. Leaving a group looks at the code alone.
TEST_F(EngineRawReplies, AnArrayFailsTheObjectTestWithCodeZero)
{
    EXPECT_EQ(answer(
                  "{\"code\":0,\"msg\":\"好\",\"data\":[1]}",
                  [&] { _engine->setGroupAvatar(42, 7, _probe.error(), &_probe); }, 1),
        QStringList{"error im 0 好"});
    // Under the code test the same reply passes.
    EXPECT_EQ(answer(
                  "{\"code\":0,\"msg\":\"好\",\"data\":[1]}",
                  [&] { _engine->postLeaveGroup(42, _probe.error(), &_probe); }, 1),
        QStringList{"error ok"});
}

}  // namespace
