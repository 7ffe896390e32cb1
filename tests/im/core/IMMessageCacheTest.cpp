// The message cache under load and the store's transaction: a bounded cache that keeps the open
// chat, look-ups by id through the cache's index, the msgId index of databases made before it,
// and a transaction over the three files that commits all or nothing.
#include "im/core/IMStorageTestSupport.h"

#include "im/core/IMMessageBody.h"

#include "sys/Database.h"

#include <limits>

namespace {

using namespace imtest;

// Adds control over which chat counts as open, since eviction spares that chat's messages.
class IMMessageCacheTest : public IMStorageTest {
protected:
    void TearDown() override
    {
        // The environment is one shared instance that outlives the fixture, so an open chat left
        // set would carry over beyond this test.
        openChatWith(0, 0);
        IMStorageTest::TearDown();
    }
    static void openChatWith(qint64 peer, qint64 role)
    {
        IMEnvironment::shareInstance()->setCurrentChatToUserId(peer);
        IMEnvironment::shareInstance()->setCurrentChatToUserRole(role);
    }
    bool cached(const IMMessagePtr &message)
    {
        // Asks the scope by rowid, the key messages are kept under. A DAO load would read a
        // missing record back and cache it, hiding that it had gone.
        return storage->messageDao()->identityScope().objectByKey(message->rowid) != nullptr;
    }
};

TEST_F(IMMessageCacheTest, TheLeastRecentlyUsedGoButTheOpenChatStays)
{
    IMMessageDao *dao = storage->messageDao();
    dao->identityScope().setCapacity(10);
    openChatWith(5, 2);
    std::vector<IMMessagePtr> open;
    std::vector<IMMessagePtr> others;
    for (int n = 1; n <= 4; ++n)
        open.push_back(storeMessage(makeMessage(serverId(n), 5, 2, 1001, 6)));
    // The owner's own message to the open chat belongs to it too.
    open.push_back(storeMessage(makeMessage(serverId(5), 1001, 6, 5, 2)));
    for (int n = 6; n <= 30; ++n)
        others.push_back(storeMessage(makeMessage(serverId(n), 7, 2, 1001, 6)));
    // Used again, so it outlives messages stored after it.
    ASSERT_TRUE(dao->loadWithMessageId(serverId(6)));
    // The open chat holds five of the ten places. Message 6 was pushed out by those stored after
    // it, so the load above read it back and made it the newest. These four then leave 6, 31, 32,
    // 33 and 34 in the other five places.
    for (int n = 31; n <= 34; ++n)
        others.push_back(storeMessage(makeMessage(serverId(n), 7, 2, 1001, 6)));

    EXPECT_EQ(dao->identityScope().count(), 10u);
    for (const IMMessagePtr &m : open)
        EXPECT_TRUE(cached(m)) << m->msgId.toStdString();
    EXPECT_TRUE(cached(others.front()));
    EXPECT_FALSE(cached(others[1]));
    EXPECT_TRUE(cached(others.back()));
    // A message that went is read from the database again, and cached again.
    const IMMessagePtr again = dao->loadWithMessageId(serverId(7));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowid, others[1]->rowid);
    // The record read back has the same rowid as the old pointer, so that pointer still serves to
    // look it up.
    EXPECT_TRUE(cached(others[1]));
    EXPECT_EQ(dao->identityScope().count(), 10u);

    // Once the chat is closed its messages go like any others.
    openChatWith(0, 0);
    // Ten new messages equal the capacity, enough to push out every earlier record once none is
    // retained. With fewer, some of the open chat's could remain.
    for (int n = 40; n <= 49; ++n)
        storeMessage(makeMessage(serverId(n), 7, 2, 1001, 6));
    for (const IMMessagePtr &m : open)
        EXPECT_FALSE(cached(m)) << m->msgId.toStdString();
}

TEST_F(IMMessageCacheTest, RetainedRecordsStayBeyondTheCapacity)
{
    IdentityScope scope;
    scope.setCapacity(2);
    scope.setRetain([](const IdentityScope::Key &key, const sys::Model &) {
        return std::get<qint64>(key) < 100;
    });
    for (qint64 key : {1, 2, 3, 100, 101})
        scope.appendObject(makeUser(key, 2), key);
    // Keys 1, 2 and 3 are retained and already exceed the capacity of 2, so 100 and 101 go
    // although they are the newest.
    EXPECT_EQ(scope.count(), 3u);
    EXPECT_TRUE(scope.objectByKey(qint64(1)));
    EXPECT_TRUE(scope.objectByKey(qint64(3)));
    EXPECT_FALSE(scope.objectByKey(qint64(100)));
    EXPECT_FALSE(scope.objectByKey(qint64(101)));
}

TEST_F(IMMessageCacheTest, TheIdIndexFollowsAMessageWhoseIdChanges)
{
    IMMessageDao *dao = storage->messageDao();
    const IMMessagePtr local
        = storeMessage(makeMessage(QStringLiteral("00000000009.001"), 1001, 6, 5, 2, 0, 0, 1));
    storeMessage(makeMessage(serverId(9), 5, 2, 1001, 6));
    local->msgId = serverId(10);
    // The row stays and only its msgId changes, so the update has to drop the index entry of the
    // old id as well as add the new one.
    dao->update(*local);
    // A stale entry would still answer the local id with the sent message.
    EXPECT_FALSE(dao->loadWithMessageId(QStringLiteral("00000000009.001")));
    const IMMessagePtr sent = dao->loadWithMessageId(serverId(10));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->rowid, local->rowid);
    EXPECT_EQ(dao->loadWithMessageId(serverId(9))->sender, 5);
    // The batch answers in the order asked, with null for an unknown id, so a caller can pair
    // results with ids by position.
    const auto both = dao->loadWithMessageIds({serverId(10), QStringLiteral("x"), serverId(9)});
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[0]->rowid, local->rowid);
    EXPECT_FALSE(both[1]);
    EXPECT_EQ(both[2]->msgId, serverId(9));
}

TEST(IMMessageIndex, ADatabaseMadeWithoutItGetsItAtOpen)
{
    const QString directory = QDir(testsupport::appHome()).filePath(QStringLiteral("oldindex"));
    // In a folder left by an earlier run the table would already exist, and the CREATE TABLE below
    // would fail.
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    {
        // The message table as an earlier build made it: no index on msgId.
        sys::Database old;
        ASSERT_TRUE(
            old.open(sys::ModelDatabase::pathFor(directory, ZQIMStorage::kMessageDatabaseName)));
        ASSERT_TRUE(old.execute(QStringLiteral(
            "CREATE TABLE IMMESSAGE (\"rowid\" integer primary key autoincrement, msgId text, "
            "sender integer, senderRole integer, receiver integer, receiverRole integer, ext text, "
            "createAt integer, chat_t integer, msg_t integer, status integer, read integer, "
            "played integer, sign text, conversationId integer, messageBody text)")));
        ASSERT_TRUE(old.execute(
            QStringLiteral("INSERT INTO IMMESSAGE (msgId, sender, receiver, conversationId) "
                           "VALUES (?, 5, 1001, 3)"),
            {serverId(42)}));
    }
    auto storage = ZQIMStorage::create(directory);
    QStringList plan;
    storage->dbHelper()->exclusive([&](sys::Database &db) {
        for (const sys::DictionaryPtr &row :
            db.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM IMMESSAGE WHERE msgId=?"),
                  {serverId(42)})
                .value_or(std::vector<sys::DictionaryPtr>{}))
            plan << row->value(QStringLiteral("detail")).toString();
    });
    // SQLite names the index in its plan only when it uses it. Because SELECT * needs columns
    // outside the index, the text is USING INDEX and not USING COVERING INDEX.
    EXPECT_TRUE(plan.join(' ').contains(QLatin1String("USING INDEX IMMESSAGE_msgId")))
        << plan.join(" | ").toStdString();
    const IMMessagePtr found = storage->messageDao()->loadWithMessageId(serverId(42));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->conversationId, 3);
}

TEST_F(IMMessageCacheTest, ATransactionKeepsAllThreeFilesOrNone)
{
    auto bodies = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    // Writes the user to the info file, the conversation and message to the message file, and the
    // message's body to a third. The callback's result decides: true commits, false rolls back,
    // and transaction returns the same value.
    const auto storeAll = [&](qint64 n, bool keep) {
        return storage->transaction([&] {
            User peer = *makeUser(n, 2);
            storage->userDao()->insertOrUpdateUser(peer);
            auto conversation = makeConversation(1001, 6, n, 2, serverId(n));
            storage->conversationDao()->insert(*conversation);
            // The message carries the conversation's rowid, which is set only by the insert above,
            // so the order of the two inserts is fixed.
            auto message = makeMessage(serverId(n), n, 2, 1001, 6, 0, conversation->rowid);
            storage->messageDao()->insert(*message);
            return keep;
        });
    };
    EXPECT_FALSE(storeAll(5, false));
    EXPECT_EQ(storage->dbHelper()->count(IMMessage::fields()), 0);
    EXPECT_EQ(storage->dbHelper()->count(Conversation::fields()), 0);
    EXPECT_EQ(storage->dbHelperInfo()->count(User::fields()), 0);
    EXPECT_EQ(bodies->count(IMTxtMessageBody::fields()), 0);
    // Records of the rolled-back rows would answer for rows that do not exist.
    EXPECT_FALSE(storage->conversationDao()->loadWithOwnerId(1001, 6, 5, 2, 0));
    EXPECT_FALSE(storage->userDao()->loadUser(5, 2));
    EXPECT_FALSE(storage->messageDao()->loadWithMessageId(serverId(5)));

    EXPECT_TRUE(storeAll(6, true));
    EXPECT_EQ(storage->dbHelper()->count(IMMessage::fields()), 1);
    EXPECT_EQ(storage->dbHelperInfo()->count(User::fields()), 1);
    EXPECT_EQ(bodies->count(IMTxtMessageBody::fields()), 1);
    const IMMessagePtr stored = storage->messageDao()->loadWithMessageId(serverId(6));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::static_pointer_cast<IMTxtMessageBody>(stored->messageBody)->content,
        QStringLiteral("text of %1").arg(serverId(6)));
}

}  // namespace

TEST_F(IMMessageCacheTest, ConversationsAreFoundByTheirOwnPeerThroughTheIndex)
{
    // Peers whose numbers run into each other, a group with a single chat's numbers, and the
    // widest ids: each look-up finds its own conversation, kept or read.
    struct Peer {
        qint64 owner, ownerRole, peer, peerRole, chatType;
    };
    // Written without separators, the first two give the same digits: 1001, 6, 23, 4, 0 and 1001,
    // 62, 3, 4, 0 both read 100162340. The third and the fifth likewise both read 1001623400. The
    // last has the longest numbers, 19 digits each and one with a minus sign.
    const std::vector<Peer> peers = {{1001, 6, 23, 4, 0}, {1001, 62, 3, 4, 0}, {1001, 6, 234, 0, 0},
        {1001, 6, 23, 4, 1}, {1001, 6, 23, 40, 0},
        {std::numeric_limits<qint64>::max(), 6, std::numeric_limits<qint64>::min(), 2, 0}};
    std::vector<qint64> rowIds;
    for (const Peer &p : peers) {
        auto c = Conversation::initWithOwnerId(
            p.owner, p.ownerRole, p.peer, p.peerRole, QString(), p.chatType);
        storage->conversationDao()->insert(*c);
        ASSERT_GT(c->rowid, 0);
        rowIds.push_back(c->rowid);
    }
    // The first pass runs with the inserted records still kept, the second with the cache emptied,
    // so the rows themselves must be found.
    for (bool kept : {true, false}) {
        if (!kept)
            storage->clearSession();
        for (size_t i = 0; i < peers.size(); ++i) {
            const Peer &p = peers[i];
            const ConversationPtr found = storage->conversationDao()->loadWithOwnerId(
                p.owner, p.ownerRole, p.peer, p.peerRole, p.chatType);
            ASSERT_TRUE(found) << i << (kept ? " kept" : " read");
            EXPECT_EQ(found->rowid, rowIds[i]) << i << (kept ? " kept" : " read");
        }
    }
}

TEST_F(IMMessageCacheTest, TheWholeListReadsOnlyTheConversationsNotKept)
{
    // In the order of their last messages, kept records and read rows alike; a write through
    // the store shows in the next read, whether the record was kept or not.
    ConversationDao *dao = storage->conversationDao();
    std::vector<ConversationPtr> made;
    for (qint64 peer : {11, 12, 13, 14}) {
        // Odd peers get a later last message, so the list differs from insert order: 11 gets 21,
        // 12 gets 12, 13 gets 23 and 14 gets 14, which sorts to 13, 11, 14, 12.
        made.push_back(makeConversation(1001, 6, peer, 2, serverId(peer % 2 ? peer + 10 : peer)));
        dao->insert(*made.back());
    }
    // Packs peer and unread count into one number, so one list checks both: peer 11 with 5 unread
    // gives 1105.
    const auto peers = [&] {
        QList<qint64> out;
        for (const ConversationPtr &c : dao->loadAllWithOwnerId(1001, 6))
            out << c->toId * 100 + c->unReadNum;
        return out;
    };
    EXPECT_EQ(peers(), (QList<qint64>{1300, 1100, 1400, 1200}));
    made[0]->unReadNum = 5;
    dao->update(*made[0]);
    made[3]->status = 1;
    dao->update(*made[3]);
    struct Step {
        const char *name;
        std::function<void()> before;
    };
    for (const Step &step :
        {Step{"all kept", [] {}}, Step{"none kept", [&] { storage->clearSession(); }},
            Step{"some kept", [&] {
                     // Keeps 12 and 11 and leaves 13 to be read, so kept and read records must be
                     // sorted together. A failed ASSERT here returns only from this lambda; the
                     // check after the step still runs.
                     storage->clearSession();
                     ASSERT_TRUE(dao->loadWithOwnerId(1001, 6, 12, 2, 0));
                     ASSERT_TRUE(dao->loadWithOwnerId(1001, 6, 11, 2, 0));
                 }}}) {
        step.before();
        EXPECT_EQ(peers(), (QList<qint64>{1300, 1105, 1200})) << step.name;
    }
}
