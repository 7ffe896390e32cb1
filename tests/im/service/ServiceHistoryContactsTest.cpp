// The service's history and contact entries against the fake IM server: pages asked of the
// server and then answered from the store, a failed page answered from the store, and the
// server's contact lists applied after a start.
#include "im/service/ServiceTestSupport.h"

#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/IMMessageDao.h"
#include "im/core/SyncConfigModel.h"

#include "sys/OperationQueue.h"

using namespace imservicetest;

namespace {

// The tests share one server, and injected messages stay in its store. A peer for each history
// test keeps the expected counts of 3 and 2 apart.
constexpr qint64 kHistoryPeer = 210;
constexpr qint64 kFailingPeer = 211;
constexpr qint64 kStudentRole = 2;

class ServiceHistoryContactsTest : public ServiceTest {
protected:
    // Sets up one contact of each kind for the contact test: 401 as teacher, 210 as student and
    // 403 on the black list. The failing peer is a user but no contact; adding it as one would
    // break the expected count of one student.
    static void SetUpTestSuite()
    {
        ServiceTest::SetUpTestSuite();
        testsupport::FakeIMStore &store = server->store();
        store.addUser({kHistoryPeer, kStudentRole, QStringLiteral("学生甲"), {}, {}, 0});
        store.addUser({kFailingPeer, kStudentRole, QStringLiteral("学生乙"), {}, {}, 0});
        store.addUser({401, 0, QStringLiteral("李老师"), {}, {}, 0});
        store.addUser({403, kStudentRole, QStringLiteral("捣乱的"), {}, {}, 0});
        store.addContact({kOwnerNumber, kOwnerRole, 401, 0, {}, {}, false, 0});
        store.addContact({kOwnerNumber, kOwnerRole, kHistoryPeer, kStudentRole,
            QStringLiteral("甲"), {}, false, 1700000000});
        // The true flag puts 403 on the black list. Although it has the student role, it must not
        // appear among the students.
        store.addContact({kOwnerNumber, kOwnerRole, 403, kStudentRole, {}, {}, true, 0});
        testsupport::FakeIMGroup group;
        group.id = 310;
        group.name = QStringLiteral("三班");
        group.ownerNumber = kOwnerNumber;
        group.ownerRole = kOwnerRole;
        testsupport::FakeIMMember me;
        me.number = kOwnerNumber;
        me.role = kOwnerRole;
        // The owner's own member entry carries the push status that the contact test reads back
        // from the group.
        me.pushStatus = 1;
        group.members.push_back(me);
        store.addGroup(group);
    }

    std::shared_ptr<User> peer(qint64 number) const
    {
        auto user = std::make_shared<User>();
        user->userId = number;
        user->userRole = kStudentRole;
        return user;
    }
    void inject(qint64 from, int count)
    {
        for (int i = 0; i < count; ++i) {
            testsupport::FakeIMMessage m;
            m.sender = from;
            m.senderRole = kStudentRole;
            m.receiver = kOwnerNumber;
            m.receiverRole = kOwnerRole;
            m.body = QStringLiteral(R"({"content":"hi %1"})").arg(i);
            server->injectMessage(m);
        }
    }
    // The messages the pull stored with the peer.
    size_t storedWith(qint64 number)
    {
        // The conversation does not exist until the pull has stored something, so this may be
        // null. Answering 0 then lets the tests poll from the moment the service starts.
        ConversationPtr c = service->getConversationUserOrGroupId(
            number, kStudentRole, kOwnerNumber, kOwnerRole, 0);
        return c
            ? service->imStorage()->messageDao()->loadChatMessagesInConversation(c->rowid).size()
            : 0;
    }
};

TEST_F(ServiceHistoryContactsTest, AFirstPageIsAskedOfTheServerAndTheNextComesFromTheStore)
{
    // Injected before the start, so that the messages are waiting on the server when the service
    // makes its first pull.
    inject(kHistoryPeer, 3);
    start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedWith(kHistoryPeer) == 3; }));
    // Forgets the requests made during the start, so the counts of /tessel/getMsg below begin at
    // zero.
    server->clearRecords();

    service->loadMessagesUser(peer(kHistoryPeer), nullptr, QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(QStringLiteral("page")) == 1; }));
    // The three stored messages are shown as a preload first, and the page follows once the server
    // has answered. In "page 3 0" the 3 is the number of messages and the 0 says that no older
    // ones are left.
    EXPECT_EQ(log.count(QStringLiteral("preload 3")), 1);
    EXPECT_EQ(log.count(QStringLiteral("page 3 0")), 1);
    EXPECT_EQ(requests("/tessel/getMsg"), 1u);

    // The server named the chat's first message: the store now answers on its own.
    service->loadMessagesUser(peer(kHistoryPeer), nullptr, QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(QStringLiteral("page")) == 2; }));
    EXPECT_EQ(log.count(QStringLiteral("page 3 0")), 2);
    // Preload and request counts that stay at 1 show that the second page came straight from the
    // store, without asking the server again.
    EXPECT_EQ(log.count(QStringLiteral("preload")), 1);
    EXPECT_EQ(requests("/tessel/getMsg"), 1u);
}

TEST_F(ServiceHistoryContactsTest, AFailedPageIsAnsweredFromTheStore)
{
    inject(kFailingPeer, 2);
    start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedWith(kFailingPeer) == 2; }));
    // Scripted once the pull has stored both messages, so the store has something to answer with
    // when the history request is refused.
    server->scriptFault(QStringLiteral("/tessel/getMsg"), FakeIMFault::refuse(500, "busy"));

    service->loadMessagesUser(peer(kFailingPeer), nullptr, QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(QStringLiteral("page")) == 1; }));
    EXPECT_EQ(log.count(QStringLiteral("preload 2")), 1);
    // The first message is still unknown, so older ones may exist.
    EXPECT_EQ(log.count(QStringLiteral("page 2 1")), 1);
}

TEST_F(ServiceHistoryContactsTest, TheServersContactListsAreAppliedAfterAStart)
{
    // The start waits for its contact synchronisation.
    start();
    const User owner = ownerUser();
    std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    // The sizes are asserted rather than expected because front() on an empty list is undefined
    // behaviour.
    ASSERT_EQ(service->getStudentContactsWithUser(owner).size(), 1u);
    EXPECT_EQ(service->getStudentContactsWithUser(owner).front()->remarkName, "甲");
    EXPECT_EQ(service->getTeacherContactsWithUser(owner).size(), 1u);
    ASSERT_EQ(storage->contactsDao()->loadAllBlack(owner).size(), 1u);
    EXPECT_EQ(storage->contactsDao()->loadAllBlack(owner).front()->userId, 403);
    const auto groups = service->getGroupsWithUser(owner);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front()->groupId, 310);
    EXPECT_EQ(groups.front()->pushStatus, 1);

    // Stopped, the service drops fetched lists.
    service->stopService();
    service->didSyncContacts(std::make_shared<MyContactsModel>());
    EXPECT_EQ(service->syncContactsOperationQueue()->operationCount(), 0);
    // Lets notifications already posted to the main thread run, so that a late "contacts" event
    // would be in the log before it is counted.
    testsupport::processEvents();
    EXPECT_EQ(log.count(QStringLiteral("contacts")), 0);
}

}  // namespace
