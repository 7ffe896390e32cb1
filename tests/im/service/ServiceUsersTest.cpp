// The user and group lookups with their placeholders, online status, remark names, the
// blacklist, clearing all conversations and the automatic replies.
#include "im/service/ServiceTestSupport.h"

#include "im/core/AutoResponseList.h"
#include "im/core/BaseResponse.h"
#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/ConversationDao.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/UserDao.h"

#include <thread>

using namespace imservicetest;

namespace {

// Checks what the service answers at once from its own storage and what it then fetches from the
// server. A lookup of an unknown user or group returns a nameless placeholder, sends a request and
// announces the filled row in a later event, so the tests look at the answer first and then wait
// on the log. User 300/2, known to the server but not stored beforehand, serves for many of these
// paths. Remark names and the blacklist change in storage when the server agrees, which scripted
// faults put to the test.
constexpr qint64 kStrangerNumber = 300;
constexpr qint64 kStrangerRole = 2;

// Adds the stranger to the fake server and offers helpers that write or read local rows directly,
// past the service's own request paths.
class ServiceUsersTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Contacts an earlier test made on the server would reach this one's start.
        server->store().removeContacts({kOwnerNumber, kOwnerRole});
        server->store().addUser({kStrangerNumber, kStrangerRole, QStringLiteral("王小明"),
            QStringLiteral("https://img.example/w.png"), QStringLiteral("W"), 1});
    }
    // Number and role alone identify a user here; the name is left empty because it has to come
    // from the server.
    User stranger() const
    {
        User user;
        user.userId = kStrangerNumber;
        user.userRole = kStrangerRole;
        return user;
    }
    // User 400/0 "李老师", kept by the owner as "数学李".
    void storeRemarkedTeacher()
    {
        User stored;
        stored.userId = 400;
        stored.userRole = 0;
        stored.name = QStringLiteral("李老师");
        // The user row is saved without the remark. The remark goes into the owner's contact row
        // below, so a lookup that shows both has to combine the two.
        service->setUser(stored);
        User remarked = stored;
        remarked.remarkName = QStringLiteral("数学李");
        service->imStorage()->contactsDao()->insertOrUpdateContact(remarked, ownerUser());
    }
    Contacts *contactRow()
    {
        // Reads the storage afresh on each call, so a test sees the current row. The member keeps
        // the row alive behind the returned plain pointer, which is good until the next call
        // replaces it.
        _contact = service->imStorage()->contactsDao()->loadContactId(
            kStrangerNumber, kStrangerRole, ownerUser());
        return _contact.get();
    }

private:
    ContactsPtr _contact;
};

// A user is identified by number and role together: 100000100/100 is a built-in user, while
// 100000100/2 is unknown and has to be fetched.
TEST_F(ServiceUsersTest, UserLookupRules)
{
    // The server's configuration numbers the built-in users as they are made.
    const sys::Value config = server->store().config().deepCopy(true);
    // These numbers must be set before start(), since the service learns the built-in users from
    // the server's configuration.
    server->store().setSysUser(QStringLiteral("sys"), 100000100, 100);
    server->store().setSysUser(QStringLiteral("kefu"), 100000110, 7);
    start();
    // Restored before the checks, so an assertion that ends the test early cannot leave the
    // changed numbers to later tests.
    server->store().setConfig(config);
    storeRemarkedTeacher();

    const struct {
        qint64 id, role;
        QString name, remark;
        bool fetches;
    } cases[] = {
        {100000100, 100, QStringLiteral("系统小秘书"), {}, false},
        {100000110, 7, QStringLiteral("客服"), {}, false},
        {kOwnerNumber, kOwnerRole, QStringLiteral("机构"), {}, false},
        // The owner's number with another role is somebody else.
        {kOwnerNumber, 2, {}, {}, true},
        {100000100, 2, {}, {}, true},
        {400, 0, QStringLiteral("李老师"), QStringLiteral("数学李"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.id).arg(c.role).toStdString());
        // The requests of earlier rows stay on record, so each row counts from here. If the count
        // is 1 before 100000100/2, that row must raise it to 2, and the following 400/0 row must
        // leave it at 2.
        const auto before = requests("/tessel/getUserInfo");
        const auto user = service->getUser(c.id, c.role);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->userId, c.id);
        EXPECT_EQ(user->userRole, c.role);
        EXPECT_EQ(user->name, c.name);
        EXPECT_EQ(user->remarkName, c.remark);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return requests("/tessel/getUserInfo") == before + (c.fetches ? 1 : 0); }));
    }
}

// The lists answer one slot for each id asked, in the order asked. Users that are not stored give
// placeholders, while messages that are not stored give null.
TEST_F(ServiceUsersTest, UsersAndMessagesReadTogetherFollowTheSameRules)
{
    start();
    storeRemarkedTeacher();

    const auto users = service->getUsers(
        {{400, 0}, {kOwnerNumber, kOwnerRole}, {kStrangerNumber, kStrangerRole}, {400, 0}});
    // The repeated 400/0 is not merged: four ids give four users.
    ASSERT_EQ(users.size(), 4u);
    const struct {
        qint64 id, role;
        QString name, remark;
    } expected[] = {
        {400, 0, QStringLiteral("李老师"), QStringLiteral("数学李")},
        {kOwnerNumber, kOwnerRole, QStringLiteral("机构"), {}},
        // Not stored: a placeholder now, fetched once as a single lookup would.
        {kStrangerNumber, kStrangerRole, {}, {}},
        {400, 0, QStringLiteral("李老师"), QStringLiteral("数学李")},
    };
    for (size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(users[i]);
        EXPECT_EQ(users[i]->userId, expected[i].id);
        EXPECT_EQ(users[i]->userRole, expected[i].role);
        EXPECT_EQ(users[i]->name, expected[i].name);
        EXPECT_EQ(users[i]->remarkName, expected[i].remark);
    }
    // Copies: changing one leaves the other and the store alone.
    users[0]->name = QStringLiteral("改过");
    // Slots 0 and 3 are the same user, so a shared object would show the changed name here too.
    EXPECT_EQ(users[3]->name, QStringLiteral("李老师"));
    // Of the four slots the stranger's alone needs a fetch, hence one event and one request in
    // total.
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.count("user") == 1; }));
    EXPECT_EQ(requests("/tessel/getUserInfo"), 1u);

    IMMessage first;
    first.msgId = QStringLiteral("50000000001");
    first.sender = 400;
    first.receiver = kOwnerNumber;
    IMMessage second = first;
    second.msgId = QStringLiteral("50000000002");
    service->imStorage()->messageDao()->insert(first);
    service->imStorage()->messageDao()->insert(second);
    // Asked in the reverse of the order stored, with an unknown id between, so the result can
    // follow neither storage order nor a list with gaps closed.
    const auto messages
        = service->loadWithMessageIds({second.msgId, QStringLiteral("404"), first.msgId});
    ASSERT_EQ(messages.size(), 3u);
    // Slots 0 and 2 are read below and must not be null; slot 1 is expected to be null.
    ASSERT_TRUE(messages[0] && messages[2]);
    EXPECT_EQ(messages[0]->msgId, second.msgId);
    EXPECT_FALSE(messages[1]);
    EXPECT_EQ(messages[2]->msgId, first.msgId);
}

// The second lookup comes before the event loop has run, so the first answer cannot have been
// handled yet. It still must not send a request of its own.
TEST_F(ServiceUsersTest, AnUnknownUserIsFetchedOnceAndAnnouncedOnce)
{
    start();
    const auto first = service->getUser(kStrangerNumber, kStrangerRole);
    const auto second = service->getUser(kStrangerNumber, kStrangerRole);
    EXPECT_TRUE(first->name.isEmpty());
    EXPECT_TRUE(second->name.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("user") == 1; }));
    // Gives a second announcement the chance to arrive before the counts are checked.
    testsupport::processEvents();
    EXPECT_EQ(requests("/tessel/getUserInfo"), 1u);
    EXPECT_EQ(log.events.filter("user"), QStringList{"user 300/2 王小明"});
    // Later lookups find the filled row.
    EXPECT_EQ(service->getUser(kStrangerNumber, kStrangerRole)->name, QStringLiteral("王小明"));
}

// Looks up from a plain thread that runs no event loop of its own, so the fetch has to be carried
// out elsewhere.
TEST_F(ServiceUsersTest, ALookupOnAQueueFetchesThroughTheMainThread)
{
    start();
    std::shared_ptr<User> placeholder;
    std::thread worker([&] { placeholder = service->getUser(kStrangerNumber, kStrangerRole); });
    // The main thread is blocked here until the lookup returns. A lookup that waited for the main
    // thread would therefore never come back; it must hand over the fetch and answer with the
    // placeholder. The wait below then lets the main thread do its part.
    worker.join();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->name.isEmpty());
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.count("user") == 1; }));
    EXPECT_EQ(requests("/tessel/getUserInfo"), 1u);
}

// The request is already on its way when the service stops, and its late answer must neither fill
// the row nor reach the delegates.
TEST_F(ServiceUsersTest, AFetchAfterTheStopLeavesThePlaceholder)
{
    start();
    // The delay holds the answer back long enough for stopService() to come first.
    server->scriptFault(QStringLiteral("/tessel/getUserInfo"), FakeIMFault::delay(200));
    service->getUser(kStrangerNumber, kStrangerRole);
    service->stopService();
    EXPECT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getUserInfo") == 1; }));
    // A condition that is never true simply keeps the wait going for its full time. 400 is twice
    // the scripted delay of 200, so the late answer has time to arrive and be ignored.
    testsupport::waitUntil([] { return false; }, 400);
    EXPECT_EQ(log.count("user"), 0);
    EXPECT_TRUE(service->getUser(kStrangerNumber, kStrangerRole)->name.isEmpty());
}

// The group row holds what is common to its members; the remark name, the message and push
// settings and the rights come from the owner's own membership row and are filled in at lookup.
TEST_F(ServiceUsersTest, GroupLookupFillsTheOwnersMembership)
{
    start();
    Group stored;
    stored.groupId = 61;
    stored.groupName = QStringLiteral("一班");
    service->imStorage()->groupDao()->insertOrUpdate(stored);

    // Without the owner's membership row: empty, 0 and false.
    auto group = service->getGroup(61);
    EXPECT_EQ(group->groupName, QStringLiteral("一班"));
    EXPECT_TRUE(group->remarkName.isEmpty());
    EXPECT_EQ(group->msgStatus, 0);
    EXPECT_EQ(group->pushStatus, 0);
    EXPECT_FALSE(group->canLeave);
    EXPECT_FALSE(group->canDisband);

    GroupMember member;
    member.userId = kOwnerNumber;
    member.userRole = kOwnerRole;
    member.groupId = 61;
    member.remarkName = QStringLiteral("我的班");
    member.msgStatus = 1;
    member.pushStatus = 1;
    member.canLeave = true;
    service->imStorage()->groupMemberDao()->insertOrUpdate(member);
    // Looked up again because the group returned earlier was filled before the membership row
    // existed.
    group = service->getGroup(61);
    EXPECT_EQ(group->remarkName, QStringLiteral("我的班"));
    EXPECT_EQ(group->msgStatus, 1);
    EXPECT_EQ(group->pushStatus, 1);
    EXPECT_TRUE(group->canLeave);
    // The member row never set this right, so it stays false while canLeave turns true.
    EXPECT_FALSE(group->canDisband);
    // The group was stored from the beginning, so neither lookup had a reason to ask the server.
    EXPECT_EQ(requests("/tessel/getGroupProfile"), 0u);
}

// Follows group 62, which the server knows, and group 63, which it does not, from the same kind of
// placeholder to their different ends.
TEST_F(ServiceUsersTest, GroupProfileFetchFillsThePlaceholderOrLeavesIt)
{
    testsupport::FakeIMGroup group;
    group.id = 62;
    group.name = QStringLiteral("二班");
    group.ownerNumber = kOwnerNumber;
    group.ownerRole = kOwnerRole;
    group.members.push_back(imtest::member(kOwnerNumber, kOwnerRole));
    start();
    // Joined after the start's contact synchronisation: not stored yet.
    server->store().addGroup(group);

    // This lookup also sets off the fetch whose event is awaited next.
    EXPECT_TRUE(service->getGroup(62)->groupName.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("group") == 1; }));
    EXPECT_EQ(log.events.filter("group"), QStringList{"group 62 二班"});
    EXPECT_EQ(service->getGroup(62)->groupName, QStringLiteral("二班"));

    // A group the server does not know stays a placeholder, and nobody is told.
    const auto unknown = service->getGroup(63);
    EXPECT_EQ(unknown->groupId, 63);
    // The profile may be asked for on either path, so both are added up: one request for group 62
    // and one for group 63 make 2.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return server->requestsTo(QStringLiteral("/tessel/getGroupProfile")).size()
            + server->requestsTo(QStringLiteral("/tessel/getGroupProfile2")).size()
            >= 2;
    }));
    // The request has been seen, but its answer may still be under way. The pause gives a wrong
    // event time to show up.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(log.count("group"), 1);
    // The placeholder is a stored row and not just a returned object, so it is found here with its
    // name still empty.
    const auto stored = service->imStorage()->groupDao()->load(63);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->groupName.isEmpty());
}

// The first answer comes from the server and is saved; the second has to come from that saved row,
// because the request fails.
TEST_F(ServiceUsersTest, OnlineStatusIsStoredAndAFailureAnswersTheStoredOne)
{
    start();
    // -1 means no answer yet, which lets the waits below use status >= 0.
    qint64 status = -1;
    service->getUserOnlineStatus(kStrangerNumber, kStrangerRole, [&](qint64 s) { status = s; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return status >= 0; }));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(
        service->imStorage()->userDao()->loadUser(kStrangerNumber, kStrangerRole)->onlineStatus, 1);

    server->scriptFault(QStringLiteral("/tessel/getUserOnlineStatus"),
        FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false));
    // Without this reset the 1 from the first call would end the wait before the second answer
    // came.
    status = -1;
    service->getUserOnlineStatus(kStrangerNumber, kStrangerRole, [&](qint64 s) { status = s; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return status >= 0; }));
    EXPECT_EQ(status, 1);
}

// Records the last answer and how many there were, so one object can follow several calls in turn.
// The callback holds a pointer to this object, which must therefore stay in place until the answer
// has come.
struct RemarkAnswer {
    int calls = 0;
    QString name;
    qint64 code = 0;
    QString msg;
    ZQIMService::RemarkNameCallback callback()
    {
        return [this](const QString &n, qint64 c, const QString &m) {
            ++calls;
            name = n;
            code = c;
            msg = m;
        };
    }
};

TEST_F(ServiceUsersTest, RemarkNameIsKeptAndAnnouncedOnlyForAShownConversation)
{
    start();
    // Shared with the service, which writes an accepted remark name into this same object.
    auto user = std::make_shared<User>(stranger());
    RemarkAnswer answer;
    service->setRemarkName(QStringLiteral("小明"), user, answer.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 1; }));
    EXPECT_EQ(answer.name, QStringLiteral("小明"));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(user->remarkName, QStringLiteral("小明"));
    ASSERT_TRUE(contactRow());
    EXPECT_EQ(contactRow()->remarkName, QStringLiteral("小明"));
    // No conversation with the user: no conversation event.
    EXPECT_EQ(log.count("conversations"), 0);

    Conversation conversation(kOwnerNumber, kOwnerRole, kStrangerNumber, kStrangerRole, {}, 0);
    service->insertConversation(conversation);
    // The conversation with the stranger now exists, so this accepted change brings the first
    // "conversations" line; the one before it brought none.
    service->setRemarkName(QStringLiteral("明明"), user, answer.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 2; }));
    EXPECT_EQ(log.count("conversations"), 1);

    // Refused: told with the server's code, nothing kept.
    server->scriptFault(
        QStringLiteral("/tessel/setRemarkName"), FakeIMFault::refuse(2, QStringLiteral("不行")));
    service->setRemarkName(QStringLiteral("阿明"), user, answer.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 3; }));
    EXPECT_EQ(answer.code, 2);
    // The third name was refused, so the row keeps the second one.
    EXPECT_EQ(contactRow()->remarkName, QStringLiteral("明明"));
}

// The caller gets an answer on both paths where nothing can be kept: a service stopped in the
// meantime, and a contact that is a group.
TEST_F(ServiceUsersTest, RemarkNameAnswersEvenWhenItCannotBeKept)
{
    start();
    auto user = std::make_shared<User>(stranger());
    RemarkAnswer late;
    // Holds the server's answer back so that the stop falls between request and answer.
    server->scriptFault(QStringLiteral("/tessel/setRemarkName"), FakeIMFault::delay(200));
    service->setRemarkName(QStringLiteral("小明"), user, late.callback());
    service->stopService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return late.calls == 1; }));
    // The code is the local one, not the server's: the service had stopped before the answer could
    // be used, so the name is not written to the user either.
    EXPECT_EQ(late.code, ZQIMService::kLocalErrorCode);
    EXPECT_EQ(late.msg, QStringLiteral("已断开连接"));
    EXPECT_TRUE(user->remarkName.isEmpty());

    // Groups have no remark name: answered at once, nothing sent.
    const auto sentBefore = server->requests().size();
    RemarkAnswer group;
    service->setRemarkName(QStringLiteral("班"), std::make_shared<Group>(), group.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return group.calls == 1; }));
    EXPECT_EQ(group.code, -3);
    EXPECT_EQ(group.msg, QStringLiteral("请求失败"));
    testsupport::processEvents();
    // Checked again after more events have run, so a second answer would be noticed.
    EXPECT_EQ(group.calls, 1);
    // Compares the requests on all paths, so a request sent anywhere for the group would show.
    EXPECT_EQ(server->requests().size(), sentBefore);
}

// Counts the answers and keeps the last envelope. A null reply still counts as an answer, so calls
// tells that the callback ran and reply tells whether the server's envelope came with it.
struct EnvelopeAnswer {
    int calls = 0;
    std::shared_ptr<BaseResponse> reply;
    ZQIMService::BaseResponseCallback callback()
    {
        return [this](const std::shared_ptr<BaseResponse> &r) {
            ++calls;
            reply = r;
        };
    }
};

// The rows build on each other, so their order matters: the user is off the list after row 1, on
// it after row 2, stays there through three failed changes and comes off with row 6.
TEST_F(ServiceUsersTest, BlacklistChangesLocallyOnlyWhenTheServerAgrees)
{
    start();
    const User owner = ownerUser();
    const struct {
        bool add;
        std::optional<FakeIMFault> fault;
        bool answered;  // an envelope reaches the caller
        qint64 code;
        // State after the row, whether this row changed it or an earlier one did. The refused
        // removal in row 3 expects true because row 2 added the user.
        bool blackAfter;
    } cases[] = {
        {true, FakeIMFault::refuse(1, QStringLiteral("拒绝")), true, 1, false},
        {true, std::nullopt, true, 0, true},
        {false, FakeIMFault::refuse(1, QStringLiteral("拒绝")), true, 1, true},
        {false, FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false), false, 0, true},
        {true, FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false), false, 0, true},
        {false, std::nullopt, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 code %2").arg(c.add).arg(c.code).toStdString());
        const QString path
            = c.add ? QStringLiteral("/tessel/addBlack") : QStringLiteral("/tessel/removeBlack");
        if (c.fault)
            server->scriptFault(path, *c.fault);
        EnvelopeAnswer answer;
        if (c.add)
            service->addBlackContactId(kStrangerNumber, kStrangerRole, owner, answer.callback());
        else
            service->removeBlackContactId(kStrangerNumber, kStrangerRole, owner, answer.callback());
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 1; }));
        // Qt resends once on a dropped connection: the fault stays until the answer came.
        server->clearFaults(path);
        if (c.answered) {
            ASSERT_TRUE(answer.reply);
            EXPECT_EQ(answer.reply->code, c.code);
        } else {
            EXPECT_FALSE(answer.reply);
        }
        // Starts with one entry, so the empty list expected after the first and last rows has to
        // come from the callback.
        std::vector<std::shared_ptr<User>> black{std::make_shared<User>()};
        bool read = false;
        service->getAllBlackOwner(owner, [&](const std::vector<std::shared_ptr<User>> &users) {
            black = users;
            read = true;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return read; }));
        EXPECT_EQ(black.size(), c.blackAfter ? 1u : 0u);
        // An EXPECT does not end the test, so a wrong size must not lead to front() on an empty
        // list.
        if (c.blackAfter && !black.empty()) {
            EXPECT_EQ(black.front()->userId, kStrangerNumber);
        }
    }
}

// Works without start(), since the blacklist is read from local storage. The optional third
// argument ties the callback to an object's lifetime.
TEST_F(ServiceUsersTest, BlacklistReadAnswersOnTheMainThreadAndDropsForAGoneContext)
{
    const User owner = ownerUser();
    User contact = stranger();
    service->imStorage()->contactsDao()->addBlack(contact, owner);
    auto context = std::make_unique<QObject>();
    bool gone = false;
    service->getAllBlackOwner(
        owner, [&](const std::vector<std::shared_ptr<User>> &) { gone = true; }, context.get());
    // Destroyed before the event loop runs again, so the first answer has nobody left to go to.
    context.reset();
    bool onMain = false;
    service->getAllBlackOwner(owner, [&](const std::vector<std::shared_ptr<User>> &users) {
        onMain = sys::isMainThread() && users.size() == 1;
    });
    // The second read was asked for later and has no context. Waiting for it gives the dropped
    // first answer its time to appear.
    EXPECT_TRUE(testsupport::waitUntil([&] { return onMain; }));
    testsupport::processEvents();
    EXPECT_FALSE(gone);
}

TEST_F(ServiceUsersTest, ClearingConversationsRemovesMessagesAndRefreshesTheBadges)
{
    start();
    // The start's first poll announces its totals too, at a time of its own: it goes first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(QStringLiteral("unread")) >= 1; }));
    log.events.clear();
    // No conversations: both events still come, with zero totals.
    service->clearConversationAndMessage();
    // Compared straight after the call, without a wait: both events come before it returns, in
    // this order.
    EXPECT_EQ(log.events, (QStringList{"conversations", "unread 0 0"}));

    Conversation conversation(kOwnerNumber, kOwnerRole, kStrangerNumber, kStrangerRole, {}, 0);
    conversation.unReadNum = 2;
    service->insertConversation(conversation);
    auto message = imtest::textMessage(QStringLiteral("hi"));
    message->msgId = QStringLiteral("00000000009");
    // Ties the message to the conversation, so that clearing has something of it to remove.
    message->conversationId = conversation.rowid;
    service->imStorage()->messageDao()->insert(*message);
    // Shows that there were 2 unread to begin with, so the zero totals below are the work of the
    // clearing.
    ASSERT_EQ(service->getAllConversationUnReadNumWithUser(ownerUser()), 2);

    log.events.clear();
    service->clearConversationAndMessage();
    EXPECT_EQ(log.events, (QStringList{"conversations", "unread 0 0"}));
    EXPECT_FALSE(service->loadWithMessageId(message->msgId));
    EXPECT_TRUE(service->imStorage()
                    ->conversationDao()
                    ->loadAllNoConditionWithOwnerId(kOwnerNumber, kOwnerRole)
                    .empty());
}

// Each of the three contacts has a different role: 0 counts as teacher, 2 as student and 6 as
// institution.
TEST_F(ServiceUsersTest, ContactsByRole)
{
    const User owner = ownerUser();
    for (const auto &[number, role] : {std::pair{501, 0}, {502, 2}, {503, 6}}) {
        User contact;
        contact.userId = number;
        contact.userRole = role;
        service->setUser(contact);
        // The user and its place among the owner's contacts are separate rows, so both are
        // written.
        service->imStorage()->contactsDao()->insertOrUpdateContact(contact, owner);
    }
    auto ids = [](const std::vector<std::shared_ptr<User>> &users) {
        std::vector<qint64> out;
        for (const auto &user : users)
            out.push_back(user->userId);
        return out;
    };
    EXPECT_EQ(ids(service->getTeacherContactsWithUser(owner)), std::vector<qint64>{501});
    EXPECT_EQ(ids(service->getStudentContactsWithUser(owner)), std::vector<qint64>{502});
    EXPECT_EQ(ids(service->getInstitutionContactsWithUser(owner)), std::vector<qint64>{503});
    EXPECT_TRUE(service->hasTeacher(501, owner));
    // 503 is a contact of the owner, but with role 6: the check looks at the role, not just at the
    // number.
    EXPECT_FALSE(service->hasTeacher(503, owner));
    EXPECT_TRUE(service->hasInsitituion(503, owner));
    EXPECT_FALSE(service->hasInsitituion(501, owner));
}

// Needs no start(): the login done by the fixture is enough for this request.
TEST_F(ServiceUsersTest, RecentContactAnswersTheEnvelopeOrNothing)
{
    EnvelopeAnswer answer;
    service->addRecentContactId(kStrangerNumber, kStrangerRole, answer.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 1; }));
    ASSERT_TRUE(answer.reply);
    EXPECT_EQ(answer.reply->code, 0);
    EXPECT_EQ(server->store().recentContacts().size(), 1u);

    server->scriptFault(QStringLiteral("/tessel/addRecentContact"),
        FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false));
    service->addRecentContactId(kStrangerNumber, kStrangerRole, answer.callback());
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.calls == 2; }));
    server->clearFaults(QStringLiteral("/tessel/addRecentContact"));
    // The first call left an envelope here, so null shows that the second answer overwrote it.
    EXPECT_FALSE(answer.reply);
}

// Walks one automatic reply through adding, listing and deleting, then checks that the calls
// depend on a logged-in owner.
TEST_F(ServiceUsersTest, AutomaticRepliesUseTheLoggedInOwner)
{
    qint64 newId = 0;
    sys::Error failure;
    service->addAutoResponseWithContent(
        QStringLiteral("稍后回复"), [&](qint64 id) { newId = id; },
        [&](const sys::Error &e) { failure = e; });
    // Waits for either outcome, so a failure is reported at once instead of running into the
    // time-out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return newId != 0 || failure; }));
    ASSERT_FALSE(failure) << failure.description().toStdString();
    ASSERT_EQ(server->store().autoReplies().size(), 1u);

    std::shared_ptr<AutoResponseList> list;
    service->getAllAutoResponseWithSuccess(
        [&](const std::shared_ptr<AutoResponseList> &l) { list = l; },
        [&](const sys::Error &e) { failure = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return list || failure; }));
    EXPECT_FALSE(failure);

    bool deleted = false;
    // Uses the id that the first call returned for the new reply.
    service->delAutoResponseWithContentId(
        newId, [&] { deleted = true; }, [&](const sys::Error &e) { failure = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return deleted || failure; }));
    EXPECT_TRUE(server->store().autoReplies().empty());

    // Logged out: refused without a request.
    IMEnvironment::shareInstance()->logout();
    // The requests made above are still on record; without this the final check would find them.
    server->clearRecords();
    service->setEnableAutoResponseWithEnable(
        true, [&] { deleted = false; }, [&](const sys::Error &e) { failure = e; });
    // failure has stayed unset until now, so this wait can end only through the refused call.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(failure); }));
    EXPECT_EQ(failure.code, -1);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
