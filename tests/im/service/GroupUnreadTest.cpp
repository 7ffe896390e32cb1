// A group's unread count is the server's, given with every pull: it stays while nothing is read,
// across pulls and a restart, and comes down once the group chat has been opened.
#include "im/service/IMOperationTestSupport.h"

#include "im/core/IMEnvironment.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::kPeerNumber;
using imtest::kPeerRole;

namespace {

constexpr qint64 kUnreadGroup = 330;

class GroupUnreadTest : public imtest::RunningServiceTest {
protected:
    void SetUp() override
    {
        RunningServiceTest::SetUp();
        server->store().addGroup(
            imtest::ownersGroupWithPeer(kUnreadGroup, QStringLiteral("周六钢琴班")));
    }
    void TearDown() override
    {
        IMEnvironment::shareInstance()->setCurrentChatToGroupId(0);
        RunningServiceTest::TearDown();
    }
    void groupSays(qint64 sender, qint64 senderRole, qint64 msgType = 0)
    {
        testsupport::FakeIMMessage m;
        m.sender = sender;
        m.senderRole = senderRole;
        m.receiver = kUnreadGroup;
        m.chatType = 1;
        m.msgType = msgType;
        m.body = msgType == 7 ? QStringLiteral(R"({"type":3,"payload":{}})")
                              : QStringLiteral(R"({"content":"周六照常上课"})");
        server->injectMessage(m);
    }
    qint64 groupUnread() const
    {
        const ConversationPtr c = conversationWith(kUnreadGroup, 0, 1);
        return c ? c->unReadNum : -1;
    }
};

TEST_F(GroupUnreadTest, AGroupsCountStaysUntilItIsReadAcrossPullsAndARestart)
{
    // Three messages of the peer; the owner's own and a command never count.
    for (int i = 0; i < 3; ++i)
        groupSays(kPeerNumber, kPeerRole);
    groupSays(kOwnerNumber, kOwnerRole);
    groupSays(kPeerNumber, kPeerRole, 7);
    startService();
    // The group is known once the start's contacts are stored; a later pull then names it.
    for (int pull = 0; pull < 5 && groupUnread() < 0; ++pull)
        nextPull();
    ASSERT_EQ(groupUnread(), 3);

    // Nothing read: the next pull, which holds every message already, leaves the count.
    nextPull();
    EXPECT_EQ(groupUnread(), 3);
    killService();
    newStart();
    EXPECT_EQ(groupUnread(), 3);
    EXPECT_EQ(service->getAllConversationUnReadNumWithUser(*owner), 3);

    // The chat opens: its history is asked for, the count is reset, and pulls name the group.
    IMEnvironment::shareInstance()->setCurrentChatToGroupId(kUnreadGroup);
    auto group = std::make_shared<Group>();
    group->groupId = kUnreadGroup;
    service->loadMessagesUser(nullptr, group, QString());
    ASSERT_TRUE(advanceUntil([&] { return probe.countPrefix(QStringLiteral("page")) > 0; }));
    service->resetConversationUnreadnum(*conversationWith(kUnreadGroup, 0, 1));
    settle();
    nextPull();
    EXPECT_EQ(groupUnread(), 0);

    // Left again: what comes after counts.
    IMEnvironment::shareInstance()->setCurrentChatToGroupId(0);
    groupSays(kPeerNumber, kPeerRole);
    nextPull();
    EXPECT_EQ(groupUnread(), 1);
    killService();
    newStart();
    EXPECT_EQ(groupUnread(), 1);
}

TEST_F(GroupUnreadTest, TheFirstStartBringsTheGroupsConversationWithoutAnotherPull)
{
    // A group of its own: the server keeps what the suite's other tests left in theirs.
    const testsupport::FakeIMGroup group
        = imtest::ownersGroupWithPeer(kUnreadGroup + 1, QStringLiteral("周日书法班"));
    server->store().addGroup(group);
    for (int i = 0; i < 2; ++i) {
        testsupport::FakeIMMessage m;
        m.sender = kPeerNumber;
        m.senderRole = kPeerRole;
        m.receiver = group.id;
        m.chatType = 1;
        m.body = QStringLiteral(R"({"content":"周日上午上课"})");
        server->injectMessage(m);
    }
    // The contacts arrive after the first pull, as on a sign-in: that pull names no group.
    ASSERT_TRUE(server->scriptFault(
        QStringLiteral("/tessel/getMyContacts"), testsupport::FakeIMFault::delay(300)));
    startService();
    // No message is announced and no heartbeat is due: the start alone brings the group.
    const auto conversation = [&] { return conversationWith(group.id, 0, 1); };
    ASSERT_TRUE(advanceUntil([&] { return conversation() && conversation()->unReadNum == 2; }, 10));
    EXPECT_EQ(
        storage->messageDao()->loadChatMessagesInConversation(conversation()->rowid).size(), 2u);
    EXPECT_EQ(conversation()->status, 0);

    // Contacts that bring no new group ask for no pull.
    settle();
    const qsizetype before = pulls();
    const auto contactRequests
        = [&] { return server->requestsTo(QStringLiteral("/tessel/getMyContacts")).size(); };
    const size_t contactsBefore = contactRequests();
    service->refreshMyContacts();
    ASSERT_TRUE(
        advanceUntil([&] { return contactRequests() == contactsBefore + 1 && !anyQueueBusy(); }));
    settle();
    EXPECT_EQ(pulls(), before);
}

}  // namespace
