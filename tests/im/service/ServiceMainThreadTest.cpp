// The main thread and the storage's queues: lookups answer from the committed rows while both
// databases' queues are held (as a long pull holds them), what the main thread writes lands
// after them in order, and the conversation event names the rows written since the last one.
#include "im/service/ServiceTestSupport.h"

#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/UserDao.h"

#include "support/QueueHold.h"

using namespace imservicetest;

namespace {

constexpr qint64 kMainThreadTeacher = 400;
constexpr qint64 kMainThreadGroup = 61;
constexpr qint64 kMainThreadStranger = 300;

// Hears which conversations each event names.
class NamedConversations : public QObject, public IMConversationChangedDelegate {
public:
    std::vector<std::vector<qint64>> heard;
    void didConversationsChanged(const std::vector<qint64> &rowIds) override
    {
        heard.push_back(rowIds);
    }
};

class ServiceMainThreadTest : public ServiceTest {
protected:
    ZQIMStorage &storage() { return *service->imStorage(); }
    ConversationPtr storeConversation(
        qint64 peer, qint64 role, const QString &lastMessageId, qint64 unread)
    {
        auto c
            = Conversation::initWithOwnerId(kOwnerNumber, kOwnerRole, peer, role, lastMessageId, 0);
        c->unReadNum = unread;
        storage().conversationDao()->insert(*c);
        return c;
    }
};

}  // namespace

TEST_F(ServiceMainThreadTest, LookupsAnswerWhileAPullHoldsTheQueuesAndWritesLandAfterIt)
{
    server->store().addUser({kMainThreadStranger, 2, QStringLiteral("王小明"),
        QStringLiteral("https://img.example/w.png"), QStringLiteral("W"), 1});
    start();
    User teacher;
    teacher.userId = kMainThreadTeacher;
    teacher.name = QStringLiteral("李老师");
    storage().userDao()->insertOrUpdateUser(teacher);
    User remarked = teacher;
    remarked.remarkName = QStringLiteral("数学李");
    storage().contactsDao()->insertOrUpdateContact(remarked, ownerUser());
    Group group;
    group.groupId = kMainThreadGroup;
    group.groupName = QStringLiteral("一班");
    storage().groupDao()->insertOrUpdate(group);
    GroupMember member;
    member.groupId = kMainThreadGroup;
    member.userId = kOwnerNumber;
    member.userRole = kOwnerRole;
    member.remarkName = QStringLiteral("家长群");
    member.msgStatus = 3;
    storage().groupMemberDao()->insertOrUpdate(member);
    IMMessage message = *imtest::textMessage(QStringLiteral("上次的消息"));
    message.msgId = QStringLiteral("50000000001");
    storage().messageDao()->insert(message);
    const ConversationPtr conversation = storeConversation(kMainThreadTeacher, 0, message.msgId, 4);
    const auto fetchesBefore = requests("/tessel/getUserInfo");

    testsupport::QueueHold messages(storage().dbHelper()->queue());
    testsupport::QueueHold info(storage().dbHelperInfo()->queue());
    const auto user = service->getUser(kMainThreadTeacher, 0);
    const auto users = service->getUsers({{kMainThreadStranger, 2}, {kMainThreadTeacher, 0}});
    const auto shownGroup = service->getGroup(kMainThreadGroup);
    const auto shown
        = service->getConversationUserOrGroupId(kMainThreadTeacher, 0, kOwnerNumber, kOwnerRole, 0);
    const auto last = service->lastMessagesOfConversations({conversation.get()});
    const auto byId = service->loadWithMessageId(message.msgId);
    const qint64 unread = service->getAllConversationUnReadNumWithUser(ownerUser());
    ASSERT_TRUE(shown);
    service->deleteConversation(*shown, ownerUser());
    message.played = 1;
    service->updateMessage(message);
    const bool neverWaited = messages.heldThroughout() && info.heldThroughout();
    messages.release();
    info.release();

    EXPECT_TRUE(neverWaited);
    ASSERT_TRUE(user && users.size() == 2 && users[0] && users[1] && shownGroup && byId);
    EXPECT_EQ(user->remarkName, QStringLiteral("数学李"));
    EXPECT_TRUE(users[0]->name.isEmpty());
    EXPECT_EQ(users[1]->name, QStringLiteral("李老师"));
    EXPECT_EQ(shownGroup->groupName, QStringLiteral("一班"));
    EXPECT_EQ(shownGroup->remarkName, QStringLiteral("家长群"));
    EXPECT_EQ(shownGroup->msgStatus, 3);
    EXPECT_EQ(shown->unReadNum, 0);
    ASSERT_EQ(last.size(), 1u);
    ASSERT_TRUE(last[0]);
    EXPECT_EQ(last[0]->msgId, message.msgId);
    EXPECT_EQ(unread, 4);

    // What the main thread wrote is stored once the queues go on, and the unknown user is
    // stored as a placeholder first, then fetched once and filled in.
    const auto deleted = storage().conversationDao()->loadWithOwnerId(
        kOwnerNumber, kOwnerRole, kMainThreadTeacher, 0, 0);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 1);
    EXPECT_EQ(storage().messageDao()->loadWithMessageId(message.msgId)->played, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("user 300/2 王小明") == 1; }));
    EXPECT_EQ(requests("/tessel/getUserInfo"), fetchesBefore + 1);
    EXPECT_EQ(service->getUser(kMainThreadStranger, 2)->name, QStringLiteral("王小明"));
}

TEST_F(ServiceMainThreadTest, TheConversationEventNamesTheRowsCommittedSinceTheLastOne)
{
    NamedConversations named;
    service->addConversationChangedDelegate(&named);
    const ConversationPtr a = storeConversation(201, 2, QStringLiteral("50000000001"), 0);
    const ConversationPtr b = storeConversation(202, 2, QStringLiteral("50000000002"), 0);
    service->notifyConversationChanged();
    // A batch in one transaction, and one that rolls back: only the committed rows count.
    EXPECT_TRUE(storage().conversationDao()->transaction([&] {
        a->unReadNum = 2;
        storage().conversationDao()->update(*a);
        return true;
    }));
    EXPECT_FALSE(storage().conversationDao()->transaction([&] {
        b->unReadNum = 5;
        storage().conversationDao()->update(*b);
        return false;
    }));
    service->notifyConversationChanged();
    // Nothing written since: an event that names none.
    service->notifyConversationChanged();
    ASSERT_EQ(named.heard.size(), 3u);
    EXPECT_EQ(named.heard[0], (std::vector<qint64>{a->rowid, b->rowid}));
    EXPECT_EQ(named.heard[1], std::vector<qint64>{a->rowid});
    EXPECT_TRUE(named.heard[2].empty());
    // A delegate that does not take the names hears the event as before.
    EXPECT_EQ(log.count("conversations"), 3);
}
