// Pull results and history pages applied to the store: users and groups, single-chat and group
// messages with their conversations and unread counts, the owner's own messages, command
// messages, and what the next pull carries.
#include "im/service/HandlePollingResultOperation.h"
#include "im/service/HandleGetMsgOperation.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/IMMessageIds.h"
#include "im/service/PrePollingOperation.h"

#include "im/service/IMOperationTestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::serverId;

namespace {

class ReceivingTest : public imtest::OperationTest {
protected:
    void TearDown() override
    {
        IMEnvironment::shareInstance()->setCurrentChatToUserId(0);
        IMEnvironment::shareInstance()->setCurrentChatToUserRole(0);
        OperationTest::TearDown();
    }
    std::shared_ptr<HandlePollingResultOperation> applyPull(const QString &jsonText)
    {
        auto op = std::make_shared<HandlePollingResultOperation>();
        op->setModel(*imtest::pollingResult(jsonText.toUtf8().constData()));
        run(op);
        return op;
    }
};

// One message of a result as JSON, from `sender` to `receiver`.
QString pullMessage(qint64 id, qint64 sender, qint64 senderRole, qint64 receiver,
    qint64 receiverRole, qint64 chatType = 0, qint64 msgType = 0, const QString &sign = {},
    const QString &body = QStringLiteral(R"({\"content\":\"hi\"})"))
{
    return QStringLiteral(
        R"({"msg_id":%1,"sender":%2,"sender_r":%3,"receiver":%4,"receiver_r":%5,)"
        R"("chat_t":%6,"msg_t":%7,"body":"%8","sign":"%9","create_at":1700000000})")
        .arg(id)
        .arg(sender)
        .arg(senderRole)
        .arg(receiver)
        .arg(receiverRole)
        .arg(chatType)
        .arg(msgType)
        .arg(body, sign);
}

const QString kPeerUser
    = QStringLiteral(R"({"user_number":200,"user_role":2,"user_name":"学生","avatar":"a.png"})");

TEST_F(ReceivingTest, AnEnginesResultIsTakenAsItIsAndOneHeldElsewhereIsCopied)
{
    service->startServiceWithOwner(*owner);
    sys::OperationQueue *receive = service->receiveMessageOperationQueue();
    receive->setSuspended(true);
    const auto result = [](qint64 id) {
        return imtest::pollingResult(
            QStringLiteral(R"({"msgs":[%1],"users":[%2]})")
                .arg(pullMessage(id, 200, 2, kOwnerNumber, kOwnerRole), kPeerUser)
                .toUtf8()
                .constData());
    };
    // Handed over by an engine, which keeps nothing of it: no copy on the main thread.
    std::shared_ptr<PollingResultModel> handed = result(80);
    const PollingResultModel *const handedRecord = handed.get();
    service->onPollingFinish(std::move(handed));
    // Still held by its caller: the operation works on records of its own.
    const std::shared_ptr<PollingResultModel> kept = result(81);
    service->onPollingFinish(kept);
    std::vector<const PollingResultModel *> models;
    for (const auto &operation : receive->operations())
        if (const auto pull = std::dynamic_pointer_cast<HandlePollingResultOperation>(operation))
            models.push_back(pull->model.get());
    EXPECT_NE(std::find(models.begin(), models.end(), handedRecord), models.end());
    EXPECT_EQ(std::find(models.begin(), models.end(), kept.get()), models.end());
    receive->setSuspended(false);
    settle();
    ASSERT_TRUE(stored(serverId(81)));
    EXPECT_GT(stored(serverId(81))->conversationId, 0);
    EXPECT_EQ(kept->msgs.front()->conversationId, 0);
    EXPECT_TRUE(stored(serverId(80)));
}

TEST_F(ReceivingTest, AResultWithoutMessagesStoresUsersAndGroupsAndReportsOnlyTheTotals)
{
    applyPull(
        QStringLiteral(R"({"msgs":[],"users":[%1,{"user_number":%2,"user_role":%3,)"
                       R"("user_name":"新名","avatar":"new.png"}],)"
                       R"("groups":[{"group_id":300,"group_name":"三班"}],"unread_number":[]})")
            .arg(kPeerUser)
            .arg(kOwnerNumber)
            .arg(kOwnerRole));
    ASSERT_TRUE(storage->userDao()->loadUser(200, 2));
    EXPECT_EQ(storage->userDao()->loadUser(200, 2)->name, "学生");
    ASSERT_TRUE(storage->groupDao()->load(300));
    EXPECT_EQ(storage->groupDao()->load(300)->groupName, "三班");
    EXPECT_TRUE(storage->groupMemberDao()->loadMember(kOwnerNumber, kOwnerRole, 300));
    // The owner's new profile reaches the session record as a new snapshot.
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->name, "新名");
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->avatar, "new.png");
    EXPECT_EQ(probe.events, QStringList{"unread 0 0"});
}

TEST_F(ReceivingTest, SingleChatMessagesCountAsUnreadUnlessOpenOrANotification)
{
    const struct {
        const char *name;
        qint64 msgType;
        bool chatOpen;
        bool alreadyStored;
        bool senderKnown;
        bool deletedConversation;
        qint64 unread;
        bool announced;
    } cases[] = {
        {"text", 0, false, false, true, false, 1, true},
        {"notification", 4, false, false, true, false, 0, true},
        {"open chat", 0, true, false, true, false, 0, true},
        {"deleted conversation shows again", 0, false, false, true, true, 1, true},
        {"already stored", 0, false, true, true, false, 0, false},
        {"sender missing from users", 0, false, false, false, false, 0, false},
    };
    qint64 id = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        probe.events.clear();
        probe.received.clear();
        const qint64 peer = 200 + id;
        storage->conversationDao()->resetAllUnReadNum(*owner);
        if (c.deletedConversation || c.alreadyStored) {
            auto conv = storeConversation(peer, 2, serverId(id - 50));
            conv->status = c.deletedConversation ? 1 : 0;
            storage->conversationDao()->update(*conv);
            if (c.alreadyStored)
                storeMessage(serverId(id), peer, 2, kOwnerNumber, kOwnerRole, conv->rowid);
        }
        IMEnvironment::shareInstance()->setCurrentChatToUserId(c.chatOpen ? peer : -1);
        IMEnvironment::shareInstance()->setCurrentChatToUserRole(2);
        const QString user
            = QStringLiteral(R"({"user_number":%1,"user_role":2,"user_name":"p","avatar":"p.png"})")
                  .arg(peer);
        applyPull(QStringLiteral(R"({"msgs":[%1],"users":[%2]})")
                      .arg(pullMessage(id, peer, 2, kOwnerNumber, kOwnerRole, 0, c.msgType),
                          c.senderKnown ? user : QString()));
        const ConversationPtr conv = conversationWith(peer, 2);
        if (!c.senderKnown) {
            EXPECT_FALSE(conv);
            EXPECT_FALSE(stored(serverId(id)));
            EXPECT_EQ(probe.events, QStringList{"unread 0 0"});
            continue;
        }
        ASSERT_TRUE(conv);
        EXPECT_EQ(conv->unReadNum, c.unread);
        EXPECT_EQ(conv->status, 0);
        EXPECT_EQ(conv->lastMessageId, c.alreadyStored ? serverId(id - 50) : serverId(id));
        const IMMessagePtr m = stored(serverId(id));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->conversationId, conv->rowid);
        const QString totals = QStringLiteral("unread %1 0").arg(c.unread);
        EXPECT_EQ(probe.events,
            c.announced ? QStringList({"conversation", "new 1", totals}) : QStringList{totals});
        if (c.announced) {
            EXPECT_EQ(storage->userDao()->loadUser(peer, 2)->onlineStatus, 1);
            ASSERT_EQ(probe.received.size(), 1u);
            EXPECT_TRUE(probe.received.back()->imService());
        }
    }
}

TEST_F(ReceivingTest, TheOwnersOwnMessageFromAnotherDeviceIsStoredNotAnnounced)
{
    const QString own = pullMessage(40, kOwnerNumber, kOwnerRole, 200, 2, 0, 0, "other-device");
    applyPull(QStringLiteral(R"({"msgs":[%1],"users":[%2]})").arg(own, kPeerUser));
    const ConversationPtr conv = conversationWith(200, 2);
    ASSERT_TRUE(conv);
    EXPECT_EQ(conv->lastMessageId, serverId(40));
    EXPECT_EQ(conv->unReadNum, 0);
    const IMMessagePtr m = stored(serverId(40));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, 2);
    EXPECT_EQ(m->read, 1);
    EXPECT_EQ(m->conversationId, conv->rowid);
    EXPECT_EQ(probe.events, QStringList{"unread 0 0"});
}

TEST_F(ReceivingTest, AnEchoOfAMessageSentHereTakesOverItsRecordBySign)
{
    const struct {
        const char *name;
        QString recordId;  // the record sent from this device
        qint64 recordStatus;
        qint64 echoId;
        QString expectedId;
    } cases[] = {
        // Shown as failed after a lost answer, yet the server holds it.
        {"local id", QStringLiteral("00000000030.001"), 3, 41, serverId(41)},
        // Already answered under another id (a second copy of one send): the echo is dropped.
        {"other server id", serverId(42), 2, 43, serverId(42)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 peer = 500 + c.echoId;
        auto conv = storeConversation(peer, 2, c.recordId);
        const IMMessagePtr record = storeMessage(
            c.recordId, kOwnerNumber, kOwnerRole, peer, 2, conv->rowid, 0, c.recordStatus);
        const QString echo
            = pullMessage(c.echoId, kOwnerNumber, kOwnerRole, peer, 2, 0, 0, record->sign());
        applyPull(QStringLiteral(R"({"msgs":[%1],"users":[{"user_number":%2,"user_role":2}]})")
                      .arg(echo)
                      .arg(peer));
        const auto rows = storage->messageDao()->loadChatMessagesInConversation(conv->rowid);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->msgId, c.expectedId);
        EXPECT_EQ(rows[0]->status, 2);
        EXPECT_EQ(rows[0]->rowid, record->rowid);
        EXPECT_EQ(conversationWith(peer, 2)->lastMessageId, c.expectedId);
    }
}

TEST_F(ReceivingTest, GroupMessagesTakeTheServersUnreadCountAndFollowThePushStatus)
{
    storeGroup(300, 1);
    const QString msg = pullMessage(50, 200, 2, 300, 0, 1);
    applyPull(QStringLiteral(R"({"msgs":[%1],"users":[%2],"groups":[{"group_id":300}],)"
                             R"("unread_number":[{"group_id":300,"num":5}]})")
                  .arg(msg, kPeerUser));
    const ConversationPtr conv = conversationWith(300, 0, 1);
    ASSERT_TRUE(conv);
    EXPECT_EQ(conv->unReadNum, 5);
    EXPECT_EQ(conv->relation, 2);
    const GroupPtr group = storage->groupDao()->load(300);
    EXPECT_EQ(group->lastMessageId, serverId(50));
    EXPECT_EQ(group->endMessageId, serverId(50));
    // Hidden: the count moves to the other total.
    EXPECT_EQ(probe.events, QStringList({"conversation", "new 1", "unread 0 5"}));
}

TEST_F(ReceivingTest, CommandsRecordTheirIdsAndReachTheDelegatesUnlessTakenInside)
{
    const QString delegated = pullMessage(
        70, 200, 2, kOwnerNumber, kOwnerRole, 0, 7, {}, R"({\"type\":3,\"payload\":{}})");
    const QString taken = pullMessage(60, 200, 2, kOwnerNumber, kOwnerRole, 0, 7, {},
        R"({\"type\":0,\"payload\":{\"action\":\"no_such_action\"}})");
    const QString groupCmd = pullMessage(
        65, 200, 2, 300, 0, 1, 7, {}, R"({\"type\":0,\"payload\":{\"action\":\"x\"}})");
    applyPull(QStringLiteral(R"({"msgs":[%1,%2,%3],"users":[%4]})")
                  .arg(delegated, taken, groupCmd, kPeerUser));
    settle();
    EXPECT_EQ(probe.events, QStringList({"commands 1", "unread 0 0"}));
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(
                  IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(kOwnerNumber, kOwnerRole)),
        serverId(70));
    EXPECT_EQ(defaults.stringForKey(IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(
                  kOwnerNumber, kOwnerRole, 300)),
        serverId(65));
    EXPECT_TRUE(allMessages().empty());

    // Every command taken inside: the delegates still hear of an empty list.
    probe.events.clear();
    applyPull(QStringLiteral(R"({"msgs":[%1],"users":[%2]})").arg(taken, kPeerUser));
    settle();
    EXPECT_EQ(probe.events, QStringList({"commands 0", "unread 0 0"}));
}

TEST_F(ReceivingTest, ThePullCarriesTheLastIdsWithCommandFloorsAndTheExclusions)
{
    auto peerConv = storeConversation(200, 2, serverId(10));
    storeMessage(serverId(5), 200, 2, kOwnerNumber, kOwnerRole, peerConv->rowid);
    storeMessage(serverId(10), kOwnerNumber, kOwnerRole, 200, 2, peerConv->rowid);
    storeGroup(300);  // no message from others: always "0"
    storeGroup(301);
    auto groupConv = storeConversation(301, 0, serverId(8), 1);
    storeMessage(serverId(7), 200, 2, 301, 0, groupConv->rowid, 1);
    storeMessage(serverId(8), kOwnerNumber, kOwnerRole, 301, 0, groupConv->rowid, 1);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setValue(IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(kOwnerNumber, kOwnerRole),
        sys::Value(serverId(9)));
    for (qint64 group : {300, 301})
        defaults.setValue(
            IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(kOwnerNumber, kOwnerRole, group),
            sys::Value(serverId(12)));

    auto op = std::make_shared<PrePollingOperation>();
    run(op);
    EXPECT_EQ(op->max_msg_id, serverId(9));
    EXPECT_EQ(op->excludeUserMsgIds, "10,8,");
    const sys::Value groups = sys::Json::parse(op->groups_last_msg_id.toUtf8());
    ASSERT_TRUE(groups.isArray());
    std::map<QString, QString> last;
    for (const sys::Value &g : groups.array()->items())
        last[g["group_id"].toString()] = g["last_msg_id"].toString();
    EXPECT_EQ(last, (std::map<QString, QString>{{"300", "0"}, {"301", "12"}}));

    // Without groups the text stays empty.
    storage->groupMemberDao()->deleteUserGroupMember(*owner);
    auto none = std::make_shared<PrePollingOperation>();
    run(none);
    EXPECT_TRUE(none->groups_last_msg_id.isNull());
}

// A stop ends a pull's preparation in its pause at once, even while virtual time stands still:
// the end of the service waits for its queues on the main thread, the one that moves the clock.
TEST_F(ReceivingTest, APullPreparationStoppedInItsPauseEndsWithoutTheClock)
{
    testsupport::VirtualClockScope clock;
    auto op = std::make_shared<PrePollingOperation>();
    op->setImService(service);
    ASSERT_TRUE(service->addOperation(op));
    ASSERT_TRUE(testsupport::waitUntil([&] { return op->isExecuting(); }));

    service->readOperationQueue()->cancelAllOperations();

    EXPECT_TRUE(testsupport::waitUntil([&] { return op->isFinished(); }));
    EXPECT_TRUE(op->max_msg_id.isNull()) << "the store is not read once stopped";
}

TEST_F(ReceivingTest, HistoryPagesAnswerFromTheStoreWithoutCountingUnread)
{
    auto conv = storeConversation(200, 2, serverId(3));
    storeMessage(serverId(2), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);
    storeMessage(serverId(3), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);
    const struct {
        const char *name;
        const char *firstMsgId;  // the "fid" of the page, or none
        QString minMsgId;
        QString event;
    } cases[] = {
        {"oldest is the first message", "1", QString(), "page 3 end"},
        {"older ones on the server", "0", QString(), "page 3 more"},
        {"empty page", nullptr, serverId(1), "page 0 end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        probe.events.clear();
        auto op = std::make_shared<HandleGetMsgOperation>();
        if (c.firstMsgId) {
            op->setModel(*imtest::pollingResult(
                QStringLiteral(R"({"msgs":[%1],"users":[%2],"info":{"fid":%3}})")
                    .arg(pullMessage(1, 200, 2, kOwnerNumber, kOwnerRole), kPeerUser)
                    .arg(c.firstMsgId)
                    .toUtf8()
                    .constData()));
        }
        op->minMsgId = c.minMsgId;
        op->userId = 200;
        op->userRole = 2;
        run(op);
        EXPECT_EQ(probe.events, QStringList{c.event});
        EXPECT_EQ(conversationWith(200, 2)->unReadNum, 0);
    }
    // No conversation: no answer.
    probe.events.clear();
    auto missing = std::make_shared<HandleGetMsgOperation>();
    missing->userId = 999;
    missing->userRole = 2;
    run(missing);
    EXPECT_TRUE(probe.events.isEmpty());
}

TEST_F(ReceivingTest, AFirstPageShowsWhatTheServerAnswerBroughtAboveItsBound)
{
    // Only a local message is stored; the load asked the server below its own bound, and the
    // answer brings the peer's newer message, which no pull will announce any more.
    const QString local = QStringLiteral("00000000000.001");
    auto conv = storeConversation(200, 2, local);
    storeMessage(local, kOwnerNumber, kOwnerRole, 200, 2, conv->rowid, 0, 3);
    auto op = std::make_shared<HandleGetMsgOperation>();
    op->setModel(
        *imtest::pollingResult(QStringLiteral(R"({"msgs":[%1],"users":[%2],"info":{}})")
                                   .arg(pullMessage(1, 200, 2, kOwnerNumber, kOwnerRole), kPeerUser)
                                   .toUtf8()
                                   .constData()));
    op->minMsgId = QStringLiteral("0000000000.0011");
    op->isFirstGetMsg = true;
    op->userId = 200;
    op->userRole = 2;
    run(op);
    EXPECT_EQ(probe.events, QStringList{QStringLiteral("page 2 more")});
    ASSERT_EQ(op->messages.size(), 2u);
    EXPECT_EQ(op->messages.back()->msgId, serverId(1));
}

}  // namespace

// A conversation's newest id moves by numeric order of the ids, whatever their padding, and
// local ids (with a point) are still compared as numbers.
TEST(MessageIdOrder, NewerIdsCompareByNumberNotByText)
{
    struct Case {
        const char *id;
        const char *current;
        bool greater;
    };
    const Case cases[] = {
        {"00000010002", "00000010001", true}, {"00000010001", "00000010001", false},
        {"10002", "00000010001", true}, {"00000010001", "10002", false}, {"9", "10", false},
        {"100", "99", true}, {"0", "", true}, {"", "5", false},
        {"00000010001.0002", "00000010001", true}, {"00000010001", "00000010001.5", false},
        {"9007199254740993", "9007199254740992", false},  // beyond a double's digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            IMMessageIds::isGreater(QString::fromLatin1(c.id), QString::fromLatin1(c.current)),
            c.greater)
            << c.id << " against " << c.current;
}
