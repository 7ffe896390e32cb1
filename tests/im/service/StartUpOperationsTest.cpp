// The start-up repairs: interrupted sends failed, unpadded ids padded once, the clean-up after
// an upgrade, and the reset of one conversation's unread count.
#include "im/service/HistoryDirtyDataCleanOperation.h"
#include "im/service/ResetConversationUnreadNumOperation.h"
#include "im/service/ResetMsgIdOperation.h"

#include "im/service/IMOperationTestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::serverId;

namespace {

using StartUpTest = imtest::OperationTest;

// Runs each repair on a small storage filled by hand, then reads the rows, the marker in the
// defaults and the events to see what it did. The first repair turns interrupted sends from status
// 1 to 3 on each run, but pads short ids just until its marker is set. The upgrade clean-up also
// changes rows without telling the delegates, while the unread reset announces its result.
TEST_F(StartUpTest, InterruptedSendsFailAndShortIdsArePaddedOnce)
{
    auto conv = storeConversation(200, 2, QStringLiteral("123"));
    storeMessage(serverId(1), kOwnerNumber, kOwnerRole, 200, 2, conv->rowid, 0, 1);
    storeMessage(QStringLiteral("123"), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);
    storeMessage(QStringLiteral("124"), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);
    storeMessage(serverId(124), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);

    run(std::make_shared<ResetMsgIdOperation>());
    EXPECT_EQ(stored(serverId(1))->status, 3);
    EXPECT_FALSE(stored(QStringLiteral("123")));
    ASSERT_TRUE(stored(serverId(123)));
    // The conversation named its last message by the short id, so that reference has to move along
    // with the message.
    EXPECT_EQ(conversationWith(200, 2)->lastMessageId, serverId(123));
    // The padded form was already there: the short record goes.
    EXPECT_FALSE(stored(QStringLiteral("124")));
    // Four records went in: 124 gave way to its padded twin and 123 was renamed, which leaves 3.
    EXPECT_EQ(allMessages().size(), 3u);
    EXPECT_EQ(sys::UserDefaults::standard().stringForKey(ResetMsgIdOperation::kResetMsgIdKey),
        "ResetMsgIdOperation");
    EXPECT_TRUE(probe.events.isEmpty());

    // With the marker set, only the failing of interrupted sends runs again.
    storeMessage(QStringLiteral("125"), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid, 0, 1);
    run(std::make_shared<ResetMsgIdOperation>());
    // Still under its short id, because the marker from the first run skips the padding.
    ASSERT_TRUE(stored(QStringLiteral("125")));
    EXPECT_EQ(stored(QStringLiteral("125"))->status, 3);
}

// An empty storage counts as done too, so messages stored later do not set off the padding.
TEST_F(StartUpTest, TheMarkerIsSetEvenWithNoShortId)
{
    run(std::make_shared<ResetMsgIdOperation>());
    EXPECT_EQ(sys::UserDefaults::standard().stringForKey(ResetMsgIdOperation::kResetMsgIdKey),
        "ResetMsgIdOperation");
}

TEST_F(StartUpTest, TheCleanUpRemovesDirtyDataAfterAnUpgrade)
{
    // Points to an id that no stored message has; the clean-up has to find the conversation a real
    // last message.
    auto conv = storeConversation(200, 2, QStringLiteral("00000000123.001"));
    storeMessage(serverId(120), 200, 2, kOwnerNumber, kOwnerRole, conv->rowid);
    auto note = storeMessage(
        QStringLiteral("00000000120.001"), kOwnerNumber, kOwnerRole, 200, 2, conv->rowid);
    note->msg_t = 4;
    // storeMessage() has already written the row, so the changed type must be saved again for the
    // clean-up to see it.
    storage->messageDao()->update(*note);
    auto empty = storeConversation(201, 2, QStringLiteral("00000000007.001"));
    auto stranger = Conversation::initWithOwnerId(kOwnerNumber, kOwnerRole,
        ConversationDao::kStrangerToId, ConversationDao::kStrangerToRole, serverId(1), 0);
    storage->conversationDao()->insert(*stranger);

    run(std::make_shared<HistoryDirtyDataCleanOperation>());
    EXPECT_FALSE(stored(QStringLiteral("00000000120.001")));
    // The note is gone, which leaves message 120 as the last one. Conversation 201 has no message
    // at all, so its reference becomes empty.
    EXPECT_EQ(conversationWith(200, 2)->lastMessageId, serverId(120));
    EXPECT_EQ(conversationWith(201, 2)->lastMessageId, "");
    EXPECT_FALSE(
        conversationWith(ConversationDao::kStrangerToId, ConversationDao::kStrangerToRole));
    EXPECT_TRUE(probe.events.isEmpty());
}

// The two totals are kept apart: the hidden conversation's 4 go into the second number, and the
// ordinary unread go into the first.
TEST_F(StartUpTest, ResettingAnUnreadCountReportsTotalsOnlyWhenThereWereUnread)
{
    auto hidden = storeConversation(300, 0, serverId(1), 1);
    hidden->unReadNum = 4;
    hidden->relation = 2;
    storage->conversationDao()->update(*hidden);
    auto other = storeConversation(201, 2, serverId(2));
    other->unReadNum = 2;
    storage->conversationDao()->update(*other);
    const struct {
        qint64 unread;
        QStringList events;
    } cases[] = {
        {3, {"conversation", "unread 2 4"}},
        {0, {"conversation"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unread);
        probe.events.clear();
        // The first row creates the conversation; the second finds it and sets its count anew.
        auto conv = conversationWith(200, 2) ? conversationWith(200, 2)
                                             : storeConversation(200, 2, serverId(3));
        conv->unReadNum = c.unread;
        storage->conversationDao()->update(*conv);
        service->resetConversationUnreadnum(*conv);
        settle();
        EXPECT_EQ(conversationWith(200, 2)->unReadNum, 0);
        EXPECT_EQ(probe.events, c.events);
    }
}

}  // namespace
