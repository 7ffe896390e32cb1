// No message lost or stored twice: a message is sent while the fake IM server drops, repeats or
// loses frames, or while the service goes away, and after the recovery each message the server
// holds for the owner has one record in the store, sent and under the server's id.
#include "im/service/IMOperationTestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::kPeerNumber;
using imtest::kPeerRole;
using imtest::serverId;
using testsupport::FakeIMFault;

namespace {

// Each value picks one branch of the switch in the test body. The switch has no default, so a
// value without a case would run just the closing comparison and pass without causing a fault. A
// new value needs a case there and an entry in the instantiation list.
enum class Fault {
    DropAfterSendFrame,
    DuplicateAnswer,
    LostAnswer,
    CloseDuringPull,
    KilledBeforeFrame,
    KilledBeforeAnswer,
    TimedOutThenRetried,
    NewMessageDuringReconnect,
};

struct ReliabilityCase {
    const char *name;
    Fault fault;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be reported
// as the raw bytes of the struct.
void PrintTo(const ReliabilityCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageReliabilityTest : public imtest::RunningServiceTest,
                               public ::testing::WithParamInterface<ReliabilityCase> {
protected:
    void SetUp() override
    {
        RunningServiceTest::SetUp();
        startService();
    }
    // Counts the events whose text carries this code. In these cases 0 is the code of an answered
    // send and -2 that of a send whose answer never came.
    qsizetype delivered(qint64 code) const
    {
        return probe.count(QStringLiteral("delivered %1").arg(code));
    }
    IMMessagePtr sendOne()
    {
        // The number goes up before it is used, so the texts of one test start at 1 and differ
        // from each other.
        auto m = imtest::textMessage(QStringLiteral("第 %1 条").arg(++_sent));
        service->sendMessage(m);
        return m;
    }
    bool serverHolds(const QString &sign) const
    {
        for (const auto &m : server->store().messages())
            if (m.sign == sign)
                return true;
        return false;
    }

    // The store against the server: each message the server holds for the owner is stored
    // once (the owner's own by sign, since one send may reach the server twice), under a server
    // id, the owner's own as sent.
    void expectStoreMatchesServer()
    {
        // Two passes: the first checks each local record by itself and gathers ids and signs, the
        // second looks up what the server holds in them.
        const std::vector<IMMessagePtr> local = allMessages();
        std::map<QString, int> signs;
        std::set<QString> ids;
        for (const IMMessagePtr &m : local) {
            EXPECT_TRUE(ids.insert(m->msgId).second) << "stored twice: " << m->msgId.toStdString();
            // A dot marks a local id. One left here means the record never took over the id the
            // server gave.
            EXPECT_FALSE(m->msgId.contains('.')) << m->msgId.toStdString();
            const bool own = m->sender == kOwnerNumber && m->senderRole == kOwnerRole;
            // 2 is the status of a sent message and 0 that of a received one, so an own message
            // still sending (1) or failed (3) is caught here.
            EXPECT_EQ(m->status, own ? 2 : 0) << m->msgId.toStdString();
            if (own) {
                // A sign not seen before starts at 0 in the map, so its first record gives 1, and
                // a second record with the same sign gives 2 and fails.
                EXPECT_EQ(++signs[m->sign()], 1)
                    << "own message twice: " << m->sign().toStdString();
            }
        }
        // A set, so that two server copies of one own message count once: after a retry the server
        // has two entries with the same sign, which become a single "sign ..." entry here. The
        // prefix keeps signs apart from server ids.
        std::set<QString> expected;
        for (const testsupport::FakeIMMessage &s : server->store().messages()) {
            if (!server->store().concerns(s, {kOwnerNumber, kOwnerRole}))
                continue;
            const bool own = s.sender == kOwnerNumber && s.senderRole == kOwnerRole;
            if (own) {
                EXPECT_EQ(signs.count(s.sign), 1u) << "lost own message " << s.id;
                expected.insert(QStringLiteral("sign ") + s.sign);
            } else {
                EXPECT_TRUE(ids.count(serverId(s.id))) << "lost message " << s.id;
                expected.insert(serverId(s.id));
            }
        }
        // The loops above find lost and doubled messages. Comparing the sizes also finds a local
        // record that matches nothing on the server.
        EXPECT_EQ(local.size(), expected.size());
    }

private:
    int _sent = 0;
};

TEST_P(MessageReliabilityTest, NoMessageIsLostOrStoredTwice)
{
    // Waits are measured from what the server holds at this point: with 4 messages there already,
    // serverGot(2) waits for 6.
    const qsizetype serverBefore = qsizetype(server->store().messages().size());
    auto serverGot = [&](qsizetype n) {
        return advanceUntil(
            [&] { return qsizetype(server->store().messages().size()) >= serverBefore + n; });
    };
    switch (GetParam().fault) {
    case Fault::DropAfterSendFrame: {
        // The fault has to be scripted before the send, or the frame could be answered normally.
        server->scriptFault(
            QStringLiteral("message_send_req"), FakeIMFault::of(FakeIMFault::Kind::DropAfterStore));
        sendOne();
        ASSERT_TRUE(serverGot(1));
        reconnect();
        nextPull();
        // The send's own answer time-out may still come; it must not undo the pull's record.
        sys::Clock::advance(11);
        settle();
        break;
    }
    case Fault::DuplicateAnswer: {
        server->scriptFault(QStringLiteral("message_send_req"),
            FakeIMFault::of(FakeIMFault::Kind::DuplicateAnswer));
        sendOne();
        ASSERT_TRUE(advanceUntil([&] { return delivered(0) == 1; }));
        // The wait above ends at the first delivery. Settling gives the repeated answer time to
        // arrive, so the second count can show a message reported twice.
        settle();
        EXPECT_EQ(delivered(0), 1);
        break;
    }
    case Fault::LostAnswer: {
        server->scriptFault(
            QStringLiteral("message_send_req"), FakeIMFault::of(FakeIMFault::Kind::NoAnswer));
        sendOne();
        ASSERT_TRUE(serverGot(1));
        ASSERT_TRUE(advanceUntil([&] { return delivered(-2) == 1; }, 15));
        settle();
        // With no answer the record must be shown as failed (3). The pull that follows has to turn
        // this same record into a sent one, since the closing check wants status 2 and the sign
        // once.
        EXPECT_EQ(stored(probe.delivered.back()->msgId)->status, 3);
        nextPull();
        break;
    }
    case Fault::CloseDuringPull: {
        sendOne();
        ASSERT_TRUE(advanceUntil([&] { return delivered(0) == 1; }));
        server->scriptFault(QStringLiteral("message_pull_req"), FakeIMFault::close(1001));
        testsupport::FakeIMMessage incoming;
        incoming.sender = kPeerNumber;
        incoming.senderRole = kPeerRole;
        incoming.receiver = kOwnerNumber;
        incoming.receiverRole = kOwnerRole;
        incoming.body = QStringLiteral(R"({"content":"在吗"})");
        sys::Clock::advance(ZQIMSocketEngine::kMessageNewInterval + 0.1);
        server->injectMessage(incoming);
        // No open session left shows that the scripted close really took effect; reconnecting
        // earlier could leave the fault unused.
        ASSERT_TRUE(advanceUntil([&] { return server->openSessionCount() == 0; }));
        reconnect();
        nextPull();
        break;
    }
    case Fault::KilledBeforeFrame: {
        // The sign is kept because it still identifies the record after the restart, when the
        // message is read anew from the store.
        const QString sign = sendOne()->sign();
        // The record is stored; the step that hands it to the engine never runs.
        service->sendMessageOperationQueue()->waitUntilAllOperationsAreFinished();
        killService();
        // An unchanged count proves that the frame never left, so the retry further down is the
        // first copy the server gets.
        EXPECT_EQ(server->store().messages().size(), size_t(serverBefore));
        newStart();
        settle();
        std::vector<IMMessagePtr> left;
        for (const IMMessagePtr &m : allMessages())
            if (m->sign() == sign)
                left.push_back(m);
        ASSERT_EQ(left.size(), 1u);
        // A message that was still being sent when the service died must come back as failed, so
        // that it can be retried.
        EXPECT_EQ(left[0]->status, 3);
        service->retryMessage(left[0]);
        ASSERT_TRUE(advanceUntil([&] { return delivered(0) == 1; }));
        nextPull();
        break;
    }
    case Fault::KilledBeforeAnswer: {
        server->scriptFault(
            QStringLiteral("message_send_req"), FakeIMFault::of(FakeIMFault::Kind::NoAnswer));
        sendOne();
        ASSERT_TRUE(serverGot(1));
        killService();
        // The server has the message but the old service never learnt its id. The new service's
        // pull must match it to the stored record instead of adding a second one.
        newStart();
        nextPull();
        break;
    }
    case Fault::TimedOutThenRetried: {
        server->scriptFault(
            QStringLiteral("message_send_req"), FakeIMFault::of(FakeIMFault::Kind::NoAnswer));
        sendOne();
        ASSERT_TRUE(serverGot(1));
        ASSERT_TRUE(advanceUntil([&] { return delivered(-2) == 1; }, 15));
        // The user retries the message shown as failed; the server now holds it twice.
        service->retryMessage(probe.delivered.back());
        // The scripted silence applied to the first request, so the retry is answered and reports
        // 0.
        ASSERT_TRUE(advanceUntil([&] { return delivered(0) == 1; }));
        ASSERT_TRUE(serverGot(2));
        nextPull();
        break;
    }
    case Fault::NewMessageDuringReconnect: {
        server->kickSessions(testsupport::FakeIMUserKey(kOwnerNumber, kOwnerRole), 1001);
        // The message is injected once no session is open, so it cannot reach the owner over the
        // old connection.
        ASSERT_TRUE(advanceUntil([&] { return server->openSessionCount() == 0; }));
        testsupport::FakeIMMessage incoming;
        incoming.sender = kPeerNumber;
        incoming.senderRole = kPeerRole;
        incoming.receiver = kOwnerNumber;
        incoming.receiverRole = kOwnerRole;
        incoming.body = QStringLiteral(R"({"content":"刚才断线了吗"})");
        const testsupport::FakeIMMessage injected = server->injectMessage(incoming);
        reconnect();
        // No further pull is asked for here: reconnecting by itself must fetch what arrived
        // meanwhile.
        ASSERT_TRUE(advanceUntil([&] { return bool(stored(serverId(injected.id))); }));
        settle();
        break;
    }
    }
    // A failed ASSERT in a case leaves the test before this point, so the comparison is made for
    // cases whose fault and recovery ran to the end.
    expectStoreMatchesServer();
}

INSTANTIATE_TEST_SUITE_P(Faults, MessageReliabilityTest,
    ::testing::Values(ReliabilityCase{"DropAfterSendFrame", Fault::DropAfterSendFrame},
        ReliabilityCase{"DuplicateAnswer", Fault::DuplicateAnswer},
        ReliabilityCase{"LostAnswer", Fault::LostAnswer},
        ReliabilityCase{"CloseDuringPull", Fault::CloseDuringPull},
        ReliabilityCase{"KilledBeforeFrame", Fault::KilledBeforeFrame},
        ReliabilityCase{"KilledBeforeAnswer", Fault::KilledBeforeAnswer},
        ReliabilityCase{"TimedOutThenRetried", Fault::TimedOutThenRetried},
        ReliabilityCase{"NewMessageDuringReconnect", Fault::NewMessageDuringReconnect}),
    [](const ::testing::TestParamInfo<ReliabilityCase> &info) {
        // The name becomes the end of the test's full name, as in
        // Faults/MessageReliabilityTest.NoMessageIsLostOrStoredTwice/LostAnswer. GoogleTest needs
        // these names unique and made of letters, digits and underscores.
        return std::string(info.param.name);
    });

}  // namespace
