/*
 * Exercises the store and its DAOs on real database files: ids, paging, start-up repairs, queries
 * per account, unread sums and transactions. Tests write records through the fixture's helpers or
 * a DAO and read them back through the DAO under test. Loads may be answered from a cache, so
 * clearSession comes first where the stored row itself has to answer, and a record is loaded
 * before a bulk write where the cache must follow it. Account 1001 in role 6 is the owner; rows of
 * 3001, or of 1001 in another role, check that accounts stay apart. The last test drives an
 * IdentityScope alone.
 */
#include "im/core/IMStorageTestSupport.h"

#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/IMMessageDao.h"

#include <QFileInfo>

namespace {

using namespace imtest;

QStringList idsOf(const std::vector<IMMessagePtr> &messages)
{
    QStringList ids;
    for (const IMMessagePtr &m : messages)
        ids << m->msgId;
    return ids;
}

TEST_F(IMStorageTest, OpensBothDatabasesInItsFolder)
{
    // The files are opened on their queues; these wait for that.
    EXPECT_TRUE(storage->dbHelper()->queue().openError().isNull());
    EXPECT_TRUE(storage->dbHelperInfo()->queue().openError().isNull());
    EXPECT_TRUE(QFileInfo::exists(QDir(directory).filePath("nuvo-tessel-db.db")));
    EXPECT_TRUE(QFileInfo::exists(QDir(directory).filePath("nuvo-tessel-info-db.db")));
    EXPECT_EQ(storage->messageDao()->dbHelper(), storage->dbHelper());
    EXPECT_EQ(storage->userDao()->dbHelper(), storage->dbHelperInfo());
    EXPECT_EQ(storage->groupDao()->imStroage(), storage);
}

TEST_F(IMStorageTest, NextLocalIdFollowsTheHighestStoredId)
{
    // With nothing stored the numbering starts from zero: 0 plus one thousandth gives
    // 00000000000.001.
    EXPECT_EQ(storage->nextFakeMessageId(), QStringLiteral("00000000000.001"));
    storeMessage(makeMessage(serverId(12345), 1001, 6, 5, 2));
    EXPECT_EQ(storage->nextFakeMessageId(), QStringLiteral("00000012345.001"));
    // Asking does not reserve an id. Until a message is stored under it the same id comes back, so
    // two messages made before either is stored would share one.
    EXPECT_EQ(storage->nextFakeMessageId(), QStringLiteral("00000012345.001"));
    storeMessage(makeMessage(QStringLiteral("00000012345.001"), 1001, 6, 5, 2));
    EXPECT_EQ(storage->nextFakeMessageId(), QStringLiteral("00000012345.002"));
}

TEST_F(IMStorageTest, PagesWalkBackThirtyAtATimeOldestFirst)
{
    IMMessageDao *dao = storage->messageDao();
    // An empty conversation gives a null string, not an id of zero.
    EXPECT_TRUE(dao->queryMinMsgIdInConversation(7).isNull());
    EXPECT_TRUE(dao->queryMaxMsgIdInConversation(7).isNull());
    for (int n = 1; n <= 45; ++n)
        storeMessage(makeMessage(serverId(n), 5, 2, 1001, 6, 0, 7));
    storeMessage(makeMessage(serverId(60), 5, 2, 1001, 6, 0, 8));  // another conversation

    // The bound itself is left out and need not be stored: below 46 the newest thirty are 16 to
    // 45. Passing the first id of a page as the next bound therefore neither repeats nor skips a
    // message, and 1 to 15 follow.
    const auto first = dao->loadMoreMessageWithConversationId(7, serverId(46));
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(first.front()->msgId, serverId(16));
    EXPECT_EQ(first.back()->msgId, serverId(45));
    const auto second = dao->loadMoreMessageWithConversationId(7, first.front()->msgId);
    ASSERT_EQ(second.size(), 15u);
    EXPECT_EQ(second.front()->msgId, serverId(1));
    EXPECT_EQ(second.back()->msgId, serverId(15));
    EXPECT_TRUE(dao->loadMoreMessageWithConversationId(7, serverId(1)).empty());

    EXPECT_EQ(dao->queryMinMsgIdInConversation(7), serverId(1));
    EXPECT_EQ(dao->queryMaxMsgIdInConversation(7), serverId(45));
    EXPECT_EQ(idsOf(dao->loadChatMessagesInConversation(7)).size(), 30);
    // This range takes its lower end and leaves out its upper: 10, 11 and 12, but not 13.
    EXPECT_EQ(idsOf(dao->loadMoreMessagesConversation(7, serverId(10), serverId(13))),
        (QStringList{serverId(10), serverId(11), serverId(12)}));
    // The group range includes both ends, endMessageId as the lower and lastMessageId as the
    // upper, so 40 to 42 come back and the stored 43 to 45 do not.
    Group group;
    group.endMessageId = serverId(40);
    group.lastMessageId = serverId(42);
    EXPECT_EQ(idsOf(dao->loadGroupChatMessages(group, 7)),
        (QStringList{serverId(40), serverId(41), serverId(42)}));
}

TEST_F(IMStorageTest, LocalIdSortsBetweenTheServerIdsAroundIt)
{
    // Stored in the reverse of id order, so row order cannot pass for sorting. The fraction places
    // the local message after 12345 and before 12346.
    storeMessage(makeMessage(serverId(12346), 5, 2, 1001, 6, 0, 3));
    storeMessage(makeMessage(QStringLiteral("00000012345.001"), 1001, 6, 5, 2, 0, 3, 1));
    storeMessage(makeMessage(serverId(12345), 5, 2, 1001, 6, 0, 3));
    EXPECT_EQ(idsOf(storage->messageDao()->loadMoreMessageWithConversationId(3, serverId(12346))),
        (QStringList{serverId(12345), QStringLiteral("00000012345.001")}));
}

TEST_F(IMStorageTest, PageBoundsCompareAsNumbersWithStoredIds)
{
    // Bounds are made as "%015.4lf" (ten integer digits), ids are stored with eleven.
    storeMessage(makeMessage(QStringLiteral("00000000000.001"), 1001, 6, 5, 2, 0, 9, 3));
    storeMessage(makeMessage(QStringLiteral("00000000000.002"), 1001, 6, 5, 2, 0, 9, 3));
    IMMessageDao *dao = storage->messageDao();
    // As text the bound would sort below both ids, because its eleventh character is a point where
    // theirs is a zero, and the page would be empty. As numbers, 0.0021 is above 0.001 and 0.002.
    EXPECT_EQ(idsOf(dao->loadMoreMessageWithConversationId(9, QStringLiteral("0000000000.0021"))),
        (QStringList{QStringLiteral("00000000000.001"), QStringLiteral("00000000000.002")}));
    EXPECT_EQ(idsOf(dao->loadMoreMessageWithConversationId(9, QStringLiteral("0000000000.0011"))),
        QStringList{QStringLiteral("00000000000.001")});
    storeMessage(makeMessage(serverId(12345), 5, 2, 1001, 6, 0, 9));
    // 12345.0001 is just above 12345, so that message comes back with the two local ones; the
    // exact id below leaves it out and gives two.
    EXPECT_EQ(
        dao->loadMoreMessageWithConversationId(9, QStringLiteral("0000012345.0001")).size(), 3u);
    EXPECT_EQ(dao->loadMoreMessageWithConversationId(9, serverId(12345)).size(), 2u);
}

TEST_F(IMStorageTest, MessageWithBodyRoundTripsAndUpdatesTheSameBodyRow)
{
    auto message = makeMessage(serverId(77), 1001, 6, 5, 2, 0, 4);
    message->ext = sys::Dictionary::create({{QStringLiteral("k"), QStringLiteral("v")}}, true);
    storeMessage(message);
    ASSERT_GT(message->messageBody->rowid, 0);
    const qint64 bodyRow = message->messageBody->rowid;

    // Without this the load could be answered from the cache and would not show what was written
    // to the files.
    storage->clearSession();
    IMMessagePtr loaded = storage->messageDao()->loadWithMessageId(serverId(77));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isEqualTo(*message)) << loaded->description().toStdString() << "\n"
                                             << message->description().toStdString();

    static_cast<IMTxtMessageBody &>(*loaded->messageBody).content = QStringLiteral("edited");
    storage->messageDao()->update(*loaded);
    EXPECT_EQ(loaded->messageBody->rowid, bodyRow);
    auto bodies = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    // One row means the update rewrote the body in place; an insert would have left the old text
    // behind as a second row.
    EXPECT_EQ(bodies->count(IMTxtMessageBody::fields()), 1);
    storage->clearSession();
    loaded = storage->messageDao()->loadWithRowId(message->rowid);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(
        static_cast<IMTxtMessageBody &>(*loaded->messageBody).content, QStringLiteral("edited"));
    EXPECT_EQ(loaded->sign(), message->sign());
}

TEST_F(IMStorageTest, RepairsOfStartUp)
{
    IMMessageDao *dao = storage->messageDao();
    for (qint64 status : {0, 1, 2, 3})
        storeMessage(makeMessage(serverId(100 + status), 1001, 6, 5, 2, 0, 1, status));
    const IMMessagePtr sending = dao->loadWithMessageId(serverId(101));  // now cached
    ASSERT_EQ(sending->status, 1);
    EXPECT_TRUE(storage->checkMessageStatus());
    // Only status 1 is turned into 3. Message 101 was cached before the repair, so reading 3 here
    // shows that the cached record changed with the row.
    for (qint64 status : {0, 1, 2, 3})
        EXPECT_EQ(dao->loadWithMessageId(serverId(100 + status))->status, status == 1 ? 3 : status);

    storeMessage(makeMessage(QStringLiteral("12345"), 5, 2, 1001, 6));
    storeMessage(makeMessage(serverId(12345), 5, 2, 1001, 6));
    storeMessage(makeMessage(QStringLiteral("00000012345.001"), 5, 2, 1001, 6));
    // Only the id without leading zeros is reported; the padded server id and the local one with a
    // fraction are left out, although all three begin from 12345.
    EXPECT_EQ(idsOf(storage->queryAllBugMessages()), QStringList{QStringLiteral("12345")});

    const auto localNotice
        = storeMessage(makeMessage(QStringLiteral("00000012345.002"), 5, 2, 1001, 6, 0, 1, 2, 4));
    // The same type, 4, but a server id. Together with 12345.001 below, which has a fraction but
    // was made with the default type, it shows that type 4 or a fraction alone does not get a
    // message removed.
    storeMessage(makeMessage(serverId(12400), 5, 2, 1001, 6, 0, 1, 2, 4));
    ASSERT_NE(dao->loadWithRowId(localNotice->rowid), nullptr);
    storage->deleteDirtyMessages();
    EXPECT_EQ(dao->loadWithRowId(localNotice->rowid), nullptr);
    EXPECT_NE(dao->loadWithMessageId(serverId(12400)), nullptr);
    EXPECT_NE(dao->loadWithMessageId(QStringLiteral("00000012345.001")), nullptr);

    // The conversation rewrite reaches every owner; the group rewrite has no column to change.
    auto mine = storeConversation(makeConversation(1001, 6, 5, 2, QStringLiteral("12345")));
    auto theirs = storeConversation(makeConversation(3001, 6, 5, 2, QStringLiteral("12345")));
    auto other = storeConversation(makeConversation(1001, 6, 9, 2, serverId(12)));
    // Loaded first so that a cached record exists: the rewrite has to reach it as well as the row.
    ASSERT_NE(storage->conversationDao()->loadWithConversationId(mine->rowid), nullptr);
    storage->updateConversationWithErrorLastMessageId(QStringLiteral("12345"), serverId(12345));
    for (const auto &c : {mine, theirs})
        EXPECT_EQ(storage->conversationDao()->loadWithConversationId(c->rowid)->lastMessageId,
            serverId(12345));
    EXPECT_EQ(storage->conversationDao()->loadWithConversationId(other->rowid)->lastMessageId,
        serverId(12));

    Group group;
    group.groupId = 900;
    group.groupName = QStringLiteral("初二数学");
    group.lastMessageId = QStringLiteral("12345");
    storage->groupDao()->insertOrUpdate(group);
    storage->updateGroupErrorMsgId(QStringLiteral("12345"), serverId(12345));
    // A cached group could still carry the lastMessageId set above; after this the load shows only
    // what the table holds, the name but no last id.
    storage->clearSession();
    const GroupPtr stored = storage->groupDao()->load(900);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->groupName, QStringLiteral("初二数学"));
    EXPECT_TRUE(stored->lastMessageId.isEmpty());
}

TEST_F(IMStorageTest, ExclusionsKeepToTheOwnersOwnChats)
{
    IMMessageDao *dao = storage->messageDao();
    storeMessage(makeMessage(serverId(5), 1001, 6, 5, 2));  // below the mark
    storeMessage(makeMessage(serverId(10), 1001, 6, 5, 2));  // owner sent
    storeMessage(makeMessage(serverId(11), 5, 2, 1001, 6));  // owner received
    storeMessage(makeMessage(serverId(12), 3001, 6, 4, 2));  // another account on the device
    storeMessage(makeMessage(serverId(13), 4, 2, 3001, 6));
    storeMessage(makeMessage(serverId(14), 1001, 2, 5, 2));  // the owner's number, another role
    storeMessage(makeMessage(serverId(15), 1001, 6, 900, 0, 1));  // group chat
    // Of the ids above 6, those of account 3001, of 1001 in role 2 and of the group chat drop out,
    // which leaves one sent and one received.
    EXPECT_EQ(idsOf(dao->queryChatExludeMessagesMaxMsgId(serverId(6))),
        (QStringList{serverId(10), serverId(11)}));
    EXPECT_EQ(dao->queryChatLastMsgIdOwnerId(1001, 6), serverId(11));
    EXPECT_EQ(dao->queryChatLastMsgIdOwnerId(3001, 6), serverId(13));

    IMEnvironment::shareInstance()->logout();
    // The query takes its owner from the environment. With nobody signed in there is no owner to
    // match, so even a mark of zero finds nothing.
    EXPECT_TRUE(dao->queryChatExludeMessagesMaxMsgId(serverId(0)).empty());
}

TEST_F(IMStorageTest, GroupQueries)
{
    IMMessageDao *dao = storage->messageDao();
    // Group messages name the group as receiver, not the account, so the rowid of the account's
    // conversation is what ties a stored copy to its owner.
    const auto conversationOf = [this](qint64 owner, qint64 group) {
        const ConversationPtr c = makeConversation(owner, 6, group, 0, QString(), 1);
        storage->conversationDao()->insert(*c);
        return c->rowid;
    };
    const qint64 mine = conversationOf(1001, 900);
    const qint64 otherGroup = conversationOf(1001, 901);
    // Another account signed in on this device earlier: its copies of the group's messages.
    const qint64 earlierAccount = conversationOf(3001, 900);
    storeMessage(makeMessage(serverId(20), 7, 2, 900, 0, 1, mine, 2));
    storeMessage(makeMessage(serverId(21), 8, 0, 900, 0, 1, mine, 3));
    storeMessage(makeMessage(serverId(22), 1001, 6, 900, 0, 1, mine, 2));
    storeMessage(makeMessage(serverId(23), 1001, 2, 900, 0, 1, mine, 2));
    storeMessage(makeMessage(serverId(24), 7, 2, 901, 0, 1, otherGroup, 2));
    storeMessage(makeMessage(serverId(30), 7, 2, 900, 0, 1, earlierAccount, 2));
    storeMessage(makeMessage(serverId(31), 3001, 6, 900, 0, 1, earlierAccount, 2));
    EXPECT_EQ(idsOf(dao->queryGroupChatExcludeMsgs(900, serverId(19), 1001, 6)),
        (QStringList{serverId(20), serverId(22), serverId(23)}));
    // 21 is the highest one not sent by 1001. Messages 22 and 23 are passed over, and 23 is so
    // although it was sent in role 2.
    EXPECT_EQ(dao->queryGroupChatLastMsgId(900, 1001, 6), serverId(21));
    // For the earlier account only its own copies count, and a third account starts from
    // nothing: each pulls the history it has not stored.
    EXPECT_EQ(dao->queryGroupChatLastMsgId(900, 3001, 6), serverId(30));
    EXPECT_TRUE(dao->queryGroupChatLastMsgId(900, 4001, 6).isNull());
    EXPECT_TRUE(dao->queryGroupChatExcludeMsgs(900, serverId(19), 4001, 6).empty());
    // 20 is in the owner's conversation, 30 was stored for 3001 and 99 is not stored, so one is
    // left.
    EXPECT_EQ(dao->storedMessageIds({serverId(20), serverId(30), serverId(99)}, 1001, 6),
        (QSet<QString>{serverId(20)}));
    EXPECT_EQ(dao->storedMessageIds({serverId(20), serverId(30)}, 4001, 6), QSet<QString>{});
    // This one takes no account, so the copies of 3001 count and the answer is 31.
    EXPECT_EQ(dao->queryMaxMsgIdGroupChat(900), serverId(31));
    // Here the owner's own messages are what counts, and the role does too: 23 was sent by 1001 in
    // role 2, so the answer is 22.
    EXPECT_EQ(dao->queryGroupConversationMaxMsgId(900, 1001, 6), serverId(22));
    EXPECT_TRUE(dao->queryMaxMsgIdGroupChat(902).isNull());
}

TEST_F(IMStorageTest, SignsAndIdsAreBoundNotSpliced)
{
    IMMessageDao *dao = storage->messageDao();
    auto quoted = makeMessage(serverId(30), 1001, 6, 5, 2, 0, 3);
    quoted->setSign(QStringLiteral("10' OR '1'='1"));
    storeMessage(quoted);
    auto plain = makeMessage(serverId(31), 1001, 6, 5, 2, 0, 3);
    plain->setSign(QStringLiteral("1001170000"));
    storeMessage(plain);
    EXPECT_EQ(dao->querySignMsgIdInConversation(3, QStringLiteral("10' OR '1'='1")), serverId(30));
    // Put into the SQL text, the quote would close the literal and the OR part would hold for each
    // row, so an id would come back instead of null.
    EXPECT_TRUE(dao->querySignMsgIdInConversation(3, QStringLiteral("x' OR '1'='1")).isNull());
    EXPECT_EQ(dao->loadWithMessageId(QStringLiteral("' OR 1=1 --")), nullptr);
    // Spliced into the text, this id would end the comparison and select every row.
    EXPECT_TRUE(dao->queryGroupChatExcludeMsgs(5, QStringLiteral("99999999999' OR '1'='1"), 1001, 6)
                    .empty());
    EXPECT_TRUE(
        dao->queryChatExludeMessagesMaxMsgId(QStringLiteral("99999999999' OR '1'='1")).empty());
}

TEST_F(IMStorageTest, FailedInsertsAreNotCached)
{
    IMMessageDao *dao = storage->messageDao();
    storeMessage(makeMessage(serverId(1), 1001, 6, 5, 2));
    ASSERT_TRUE(storage->dbHelper()->execute(QStringLiteral("DROP TABLE IMMESSAGE")));
    auto a = makeMessage(serverId(2), 1001, 6, 5, 2);
    auto b = makeMessage(serverId(3), 1001, 6, 5, 2);
    dao->insert(*a);
    dao->insert(*b);
    // A failed insert leaves the rowid at 0. Had the two been cached, both would sit under key 0,
    // and loading row 0 would return a message that was never stored.
    EXPECT_EQ(a->rowid, 0);
    EXPECT_EQ(b->rowid, 0);
    EXPECT_EQ(dao->identityScope().count(), 1u);
    EXPECT_EQ(dao->loadWithRowId(0), nullptr);
}

TEST_F(IMStorageTest, BatchesCommitOrRollBackTogether)
{
    IMMessageDao *dao = storage->messageDao();
    auto bodies = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    std::vector<IMMessagePtr> batch;
    for (int n = 1; n <= 3; ++n)
        batch.push_back(makeMessage(serverId(n), 5, 2, 1001, 6, 0, 1, 0));
    // The callback's result decides between commit and rollback, and transaction returns it. The
    // bodies go to another file, so they are counted separately: they must follow the messages
    // both ways.
    EXPECT_TRUE(dao->transaction([&] {
        for (const IMMessagePtr &m : batch)
            dao->insert(*m);
        return true;
    }));
    EXPECT_EQ(storage->dbHelper()->count(IMMessage::fields()), 3);
    EXPECT_EQ(bodies->count(IMTxtMessageBody::fields()), 3);

    auto dropped = makeMessage(serverId(9), 5, 2, 1001, 6, 0, 1, 0);
    EXPECT_FALSE(dao->transaction([&] {
        dao->insert(*dropped);
        return false;
    }));
    EXPECT_EQ(storage->dbHelper()->count(IMMessage::fields()), 3);
    EXPECT_EQ(bodies->count(IMTxtMessageBody::fields()), 3);
    EXPECT_EQ(dao->loadWithMessageId(serverId(9)), nullptr);
    // The rowid of a rolled-back insert can be given out again, so a record left under it would
    // later answer for a different message.
    EXPECT_EQ(dao->loadWithRowId(dropped->rowid), nullptr);
    EXPECT_NE(dao->loadWithMessageId(serverId(2)), nullptr);
}

TEST_F(IMStorageTest, DeletesDetachTheirCachedRecords)
{
    IMMessageDao *messages = storage->messageDao();
    auto gone = storeMessage(makeMessage(serverId(1), 1001, 6, 5, 2, 0, 3));
    auto kept = storeMessage(makeMessage(serverId(2), 1001, 6, 6, 2, 0, 4));
    IMMessagePtr copy = messages->loadWithRowId(gone->rowid);
    ASSERT_NE(copy, nullptr);
    messages->deleteAllMessageInConversation(3);
    EXPECT_EQ(messages->loadWithRowId(gone->rowid), nullptr);
    EXPECT_EQ(messages->loadWithMessageId(serverId(1)), nullptr);
    // A write through a stale copy neither revives the row nor caches it.
    copy->read = 1;
    messages->update(*copy);
    EXPECT_EQ(messages->loadWithRowId(gone->rowid), nullptr);
    EXPECT_NE(messages->loadWithRowId(kept->rowid), nullptr);

    ConversationDao *conversations = storage->conversationDao();
    auto strangerA = storeConversation(makeConversation(1001, 6, -1000100, -2, serverId(1)));
    auto strangerB = storeConversation(makeConversation(3001, 6, -1000100, -2, serverId(1)));
    // Differs from strangerA only in the peer's role, which is part of the match, so it stays. The
    // owner is not part of it, so the row of 3001 goes too.
    auto sameIdOtherRole = storeConversation(makeConversation(1001, 6, -1000100, 2, serverId(1)));
    ASSERT_NE(conversations->loadWithConversationId(strangerA->rowid), nullptr);
    conversations->deleteStrangerConversations();
    EXPECT_EQ(conversations->loadWithConversationId(strangerA->rowid), nullptr);
    EXPECT_EQ(conversations->loadWithConversationId(strangerB->rowid), nullptr);
    EXPECT_NE(conversations->loadWithConversationId(sameIdOtherRole->rowid), nullptr);
}

TEST_F(IMStorageTest, ConversationLookupsByPeerRoleAndGroup)
{
    ConversationDao *dao = storage->conversationDao();
    auto student = storeConversation(makeConversation(1001, 6, 5, 2, serverId(1)));
    auto teacher = storeConversation(makeConversation(1001, 6, 5, 0, serverId(2)));
    auto group = storeConversation(makeConversation(1001, 6, 900, 0, serverId(3), 1));
    auto deleted = storeConversation(makeConversation(1001, 6, 8, 2, serverId(4)));
    deleted->status = 1;
    dao->update(*deleted);

    // The cold pass starts from an emptied cache, and the second repeats the same look-ups with
    // the records then kept; both must agree.
    for (bool cold : {true, false}) {
        if (cold)
            storage->clearSession();
        EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 5, 2, 0)->rowid, student->rowid);
        EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 5, 0, 0)->rowid, teacher->rowid);
        // For a group the peer role is ignored: 77 finds the conversation stored with role 0. For
        // single chats it counts, so role 7 below finds nothing.
        EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 900, 77, 1)->rowid, group->rowid);
        // A look-up by peer still finds the deleted conversation, whereas the look-up by rowid
        // further down, made after clearSession, does not.
        EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 8, 2, 0)->rowid, deleted->rowid);
        EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 5, 7, 0), nullptr);
        EXPECT_EQ(dao->loadWithOwnerId(1001, 2, 5, 2, 0), nullptr);
    }
    // The shown list drops the deleted one and orders by the last id as text.
    auto other = storeConversation(makeConversation(3001, 6, 5, 2, serverId(9)));
    QList<qint64> rows;
    for (const ConversationPtr &c : dao->loadAllWithOwnerId(1001, 6))
        rows << c->rowid;
    EXPECT_EQ(rows, (QList<qint64>{group->rowid, teacher->rowid, student->rowid}));
    EXPECT_EQ(dao->loadAllNoConditionWithOwnerId(1001, 6).size(), 4u);
    storage->clearSession();
    EXPECT_EQ(dao->loadWithConversationId(deleted->rowid), nullptr);

    auto local
        = storeConversation(makeConversation(3001, 6, 6, 2, QStringLiteral("00000000009.001")));
    // Finds conversations whose last message has a local id, whatever the account: this one
    // belongs to 3001, and those ending in whole server ids stay out.
    const auto attention = dao->loadAllWithLastMessageIdAttention();
    ASSERT_EQ(attention.size(), 1u);
    EXPECT_EQ(attention.front()->rowid, local->rowid);
    EXPECT_NE(other->rowid, 0);
}

TEST_F(IMStorageTest, CallersGetCopiesAndWriteThemBack)
{
    ConversationDao *dao = storage->conversationDao();
    auto c = storeConversation(makeConversation(1001, 6, 5, 2, serverId(1)));
    ConversationPtr first = dao->loadWithOwnerId(1001, 6, 5, 2, 0);
    first->unReadNum = 9;
    EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 5, 2, 0)->unReadNum, 0);
    dao->update(*first);
    ConversationPtr again = dao->loadWithOwnerId(1001, 6, 5, 2, 0);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->unReadNum, 9);
    dao->setConversationRelation(*again, 2);
    storage->clearSession();
    EXPECT_EQ(dao->loadWithConversationId(c->rowid)->relation, 2);

    // After clearSession a load reads the stored values afresh.
    ASSERT_TRUE(storage->dbHelper()->execute(
        QStringLiteral("UPDATE CONVERSATION SET unReadNum=4 WHERE rowid=?"), {c->rowid}));
    EXPECT_EQ(dao->loadWithConversationId(c->rowid)->unReadNum, 9);  // still the cached record
    storage->clearSession();
    EXPECT_EQ(dao->loadWithConversationId(c->rowid)->unReadNum, 4);
}

TEST_F(IMStorageTest, UnreadSums)
{
    // With no rows SQL's SUM is NULL; the caller must still get 0.
    EXPECT_EQ(storage->sumOfAllConversationUnReadNumOwnerId(1001, 6), 0);
    EXPECT_EQ(storage->conversationDao()->sumOfAllUnReadNumBeenHiden(*owner), 0);
    struct Row {
        qint64 ownerId, toId, relation, status, unread;
    };
    const Row rows[] = {
        {1001, 5, 0, 0, 3}, {1001, 6, 0, 1, 5},  // deleted: not in the total
        {1001, 7, 2, 0, 7},  // hidden
        {1001, 8, 2, 1, 11},  // hidden and deleted: still summed apart
        {3001, 5, 0, 0, 13},  // another account
    };
    for (const Row &r : rows) {
        auto c = makeConversation(r.ownerId, 6, r.toId, 2, serverId(r.toId));
        c->relation = r.relation;
        c->status = r.status;
        c->unReadNum = r.unread;
        storeConversation(c);
    }
    // Of the owner's rows only the first counts here: 5 is deleted, 7 and 11 are hidden. The
    // hidden sum below takes 7 and 11 whatever their status, which makes 18.
    EXPECT_EQ(storage->sumOfAllConversationUnReadNumOwnerId(1001, 6), 3);
    EXPECT_EQ(storage->conversationDao()->sumOfAllUnReadNumBeenHiden(*owner), 18);

    ConversationDao *dao = storage->conversationDao();
    // Loaded before the reset so that a cached record with 11 exists; the reset has to clear that
    // one too.
    ASSERT_EQ(dao->loadWithOwnerId(1001, 6, 8, 2, 0)->unReadNum, 11);
    dao->resetAllUnReadNum(*owner);
    EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 8, 2, 0)->unReadNum, 0);
    EXPECT_EQ(dao->sumOfAllUnReadNumBeenHiden(*owner), 0);
    EXPECT_EQ(dao->loadWithOwnerId(3001, 6, 5, 2, 0)->unReadNum, 13);

    dao->deleteAllConversation(1001, 6);
    EXPECT_TRUE(dao->loadAllNoConditionWithOwnerId(1001, 6).empty());
    EXPECT_EQ(dao->loadWithOwnerId(1001, 6, 5, 2, 0), nullptr);
    EXPECT_EQ(dao->loadAllNoConditionWithOwnerId(3001, 6).size(), 1u);
}

}  // namespace

namespace {

TEST(IdentityScope, KeysOfBothKindsAndMissingArguments)
{
    IdentityScope scope;
    auto a = imtest::makeUser(1, 2);
    auto b = imtest::makeUser(3, 4);
    scope.appendObject(a, qint64(7));
    scope.appendObject(b, QStringLiteral("3-4"));
    // A missing record or a missing key is ignored, so the count stays at two.
    scope.appendObject(nullptr, QStringLiteral("x"));
    scope.appendObject(a, QString());
    EXPECT_EQ(scope.count(), 2u);
    EXPECT_EQ(scope.objectByKey(qint64(7)), a);
    EXPECT_EQ(scope.objectByKey(QStringLiteral("7")), nullptr);
    EXPECT_EQ(scope.objectByCondition(nullptr), nullptr);
    // The caller holds the lock over the search and the removal, so nothing can come between them.
    // Both are passed false because the lock is already taken.
    scope.lock();
    EXPECT_EQ(scope.objectByCondition(
                  [](const IdentityScope::Key &, const sys::Model &m) {
                      return static_cast<const User &>(m).userId == 3;
                  },
                  false),
        b);
    scope.removeObjectForKey(qint64(7), false);
    scope.unlock();
    EXPECT_EQ(scope.count(), 1u);
    scope.clear();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
