// Contact synchronisation on real store files: the owner's contacts, memberships and black
// list replaced from the server's lists, the progressive event of a long first student list,
// the hidden group conversations, and the copy from the older database layout.
#include "im/service/SyncContactOperation.h"
#include "im/service/TransformContactInfoToNewDBOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/IMOperationTestSupport.h"

#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"

#include <QDateTime>

#include <algorithm>

using imtest::kOwnerNumber;
using imtest::kOwnerRole;

namespace {

// Hears the contacts event and notes how many student rows the owner had at that moment.
class SyncContactProbe : public QObject, public IMContactsChangedDelegate {
public:
    std::function<qint64()> countStudents;
    std::vector<qint64> heard;
    void didMyContactsChanged() override { heard.push_back(countStudents()); }
};

std::vector<UserPtr> syncContactUsers(qint64 first, int count, qint64 role)
{
    std::vector<UserPtr> out;
    for (int i = 0; i < count; ++i)
        out.push_back(imtest::makeUser(first + i, role));
    return out;
}

GroupPtr syncContactGroup(qint64 groupId, qint64 pushStatus = 0)
{
    auto group = std::make_shared<Group>();
    group->groupId = groupId;
    group->groupName = QStringLiteral("group %1").arg(groupId);
    group->pushStatus = pushStatus;
    return group;
}

class SyncContactTest : public imtest::OperationTest {
protected:
    void SetUp() override
    {
        // The 0.2 s pauses between pages follow the clock: virtual time runs them at once.
        sys::Clock::setVirtual(true);
        OperationTest::SetUp();
        contactsProbe.countStudents = [this] { return rowsOf(Contacts::fields(), 2); };
        service->addContactChangedDelegate(&contactsProbe);
    }
    void TearDown() override
    {
        OperationTest::TearDown();
        sys::Clock::setVirtual(false);
    }

    // One synchronisation on the contact-sync queue, waited for to its last main step.
    void sync(const MyContactsModel &model)
    {
        auto op = std::make_shared<SyncContactOperation>();
        // Each run gets records of its own, as the service's entry gives it.
        op->model.organizationList = copies(model.organizationList);
        op->model.teacherList = copies(model.teacherList);
        op->model.studentList = copies(model.studentList);
        op->model.blackList = copies(model.blackList);
        for (const GroupPtr &g : model.groupList)
            op->model.groupList.push_back(std::make_shared<Group>(*g));
        op->setImService(service);
        ASSERT_TRUE(service->addOperation(op));
        settle();
    }
    static std::vector<UserPtr> copies(const std::vector<UserPtr> &list)
    {
        std::vector<UserPtr> out;
        for (const UserPtr &u : list)
            out.push_back(std::make_shared<User>(*u));
        return out;
    }
    // The owner's contact rows of a role (-1: any), read from the file.
    qint64 rowsOf(const sys::FieldTable &table, qint64 contactRole, qint64 contactId = -1)
    {
        QString where = QStringLiteral("userId=? AND userRole=?");
        sys::SqlArgs args{kOwnerNumber, kOwnerRole};
        if (contactRole >= 0) {
            where += QStringLiteral(" AND contactRole=?");
            args.push_back(contactRole);
        }
        if (contactId >= 0) {
            where += QStringLiteral(" AND contactId=?");
            args.push_back(contactId);
        }
        return storage->dbHelperInfo()->count(table, where, args);
    }
    std::vector<qint64> ownerGroupIds()
    {
        std::vector<qint64> ids;
        for (const GroupPtr &g : service->getGroupsWithUser(*owner))
            ids.push_back(g->groupId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    SyncContactProbe contactsProbe;
};

// The progressive event fires after pages 2 and 20 of a first long student list only; every
// synchronisation also tells after the students and at its end.
TEST_F(SyncContactTest, TheProgressiveEventOnlyComesForALongFirstStudentList)
{
    MyContactsModel model;
    model.studentList = syncContactUsers(10000, 700, 2);
    model.teacherList = syncContactUsers(20000, 3, 0);
    sync(model);
    EXPECT_EQ(contactsProbe.heard, (std::vector<qint64>{90, 630, 700, 700}));
    EXPECT_EQ(rowsOf(Contacts::fields(), 2), 700);
    EXPECT_EQ(rowsOf(Contacts::fields(), 0), 3);
    EXPECT_EQ(service->getStudentContactsWithUser(*owner).size(), 700u);

    contactsProbe.heard.clear();
    sync(model);
    EXPECT_EQ(contactsProbe.heard, (std::vector<qint64>{700, 700}));
    // Replaced, not doubled.
    EXPECT_EQ(rowsOf(Contacts::fields(), 2), 700);
}

// An ending service's queues cancel their operations, then wait for them. A pause between pages
// that only the clock could end held that wait forever on virtual time, whose clock only the
// waiting main thread moves: the cancel ends the pause at once.
TEST_F(SyncContactTest, ACancelledSyncStopsPausingBetweenPagesAtOnce)
{
    auto op = std::make_shared<SyncContactOperation>();
    op->model.studentList = syncContactUsers(10000, 10 * SyncContactOperation::kPageSize, 2);
    op->setImService(service);
    ASSERT_TRUE(service->addOperation(op));
    EXPECT_FALSE(testsupport::waitUntil([&] { return op->isFinished(); }, 300))
        << "virtual time stands still: the sync waits after a page";
    op->cancel();
    EXPECT_TRUE(testsupport::waitUntil([&] { return op->isFinished(); }, 5000));
}

TEST_F(SyncContactTest, SixHundredStudentsRaiseNoProgressiveEvent)
{
    MyContactsModel model;
    model.studentList = syncContactUsers(10000, 600, 2);
    sync(model);
    EXPECT_EQ(contactsProbe.heard, (std::vector<qint64>{600, 600}));
}

TEST_F(SyncContactTest, ListsReplaceTheOwnersRowsAndTheBlackListWins)
{
    // Another account on the device (same number, another role) keeps its rows.
    User other = *owner;
    other.userRole = 0;
    storage->contactsDao()->insertOrUpdateContact(*imtest::makeUser(999, 2), other);

    MyContactsModel model;
    model.organizationList = syncContactUsers(30000, 2, 6);
    model.studentList = syncContactUsers(10000, 40, 2);
    model.blackList = {imtest::makeUser(10005, 2), imtest::makeUser(40000, 2)};
    model.studentList[1]->createTime = sys::Value(QStringLiteral("2024-03-01 08:30:00"));
    model.studentList[2]->createTime = sys::Value(qint64(1700000000));
    sync(model);

    EXPECT_EQ(rowsOf(Contacts::fields(), 6), 2);
    EXPECT_EQ(rowsOf(Contacts::fields(), 2), 41);
    // Student and blacklisted: one row, relation 2.
    EXPECT_EQ(rowsOf(Contacts::fields(), 2, 10005), 1);
    ASSERT_TRUE(storage->contactsDao()->loadContactId(10005, 2, *owner));
    EXPECT_EQ(storage->contactsDao()->loadContactId(10005, 2, *owner)->relation, 2);
    EXPECT_EQ(storage->contactsDao()->loadContactId(10006, 2, *owner)->relation, 0);
    EXPECT_EQ(service->getStudentContactsWithUser(*owner).size(), 39u);
    EXPECT_EQ(storage->contactsDao()->loadAllBlack(*owner).size(), 2u);
    // Creation times as seconds since 1970.
    EXPECT_EQ(storage->contactsDao()->loadContactId(10001, 2, *owner)->createTime,
        double(QDateTime::fromString(
            QStringLiteral("2024-03-01 08:30:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   .toSecsSinceEpoch()));
    EXPECT_EQ(storage->contactsDao()->loadContactId(10002, 2, *owner)->createTime, 1700000000.0);
    EXPECT_GT(storage->contactsDao()->loadContactId(10003, 2, *owner)->createTime, 1.6e9);
    EXPECT_TRUE(storage->contactsDao()->loadContactId(999, 2, other));

    // A second list without the institutions empties them; the black list follows the server.
    model.organizationList.clear();
    model.blackList = {imtest::makeUser(40000, 2)};
    sync(model);
    EXPECT_EQ(rowsOf(Contacts::fields(), 6), 0);
    EXPECT_EQ(rowsOf(Contacts::fields(), 2, 10005), 1);
    EXPECT_EQ(storage->contactsDao()->loadContactId(10005, 2, *owner)->relation, 0);
    EXPECT_EQ(storage->contactsDao()->loadAllBlack(*owner).size(), 1u);
    EXPECT_TRUE(storage->contactsDao()->loadContactId(999, 2, other));
}

TEST_F(SyncContactTest, TheOwnerIsAMemberOfExactlyTheListedGroups)
{
    User other = *owner;
    other.userRole = 0;
    GroupMember foreign;
    foreign.userId = other.userId;
    foreign.userRole = other.userRole;
    foreign.groupId = 301;
    storage->groupMemberDao()->insertOrUpdate(foreign);

    MyContactsModel model;
    model.groupList = {syncContactGroup(301), syncContactGroup(302)};
    sync(model);
    EXPECT_EQ(ownerGroupIds(), (std::vector<qint64>{301, 302}));

    // Removed on the server: gone from the owner's groups, its group row stays.
    model.groupList = {syncContactGroup(302)};
    sync(model);
    EXPECT_EQ(ownerGroupIds(), (std::vector<qint64>{302}));
    EXPECT_TRUE(storage->groupDao()->load(301));

    model.groupList.clear();
    sync(model);
    EXPECT_TRUE(ownerGroupIds().empty());
    EXPECT_EQ(storage->dbHelperInfo()->count(GroupMember::fields(),
                  QStringLiteral("userId=? AND userRole=?"), {kOwnerNumber, kOwnerRole}),
        0);
    EXPECT_TRUE(storage->groupMemberDao()->loadMember(other.userId, other.userRole, 301));
}

// Records the data-access objects cached before or during a synchronisation are not reused
// for the rows it deleted: the writes that follow reach the file.
TEST_F(SyncContactTest, WritesAroundASyncSurviveARestart)
{
    MyContactsModel model;
    model.studentList = syncContactUsers(10000, 35, 2);
    model.groupList = {syncContactGroup(301), syncContactGroup(302)};
    sync(model);

    // A remark set on the first user of each page between two synchronisations; the server
    // then lists it.
    for (const UserPtr &user : {model.studentList[0], model.studentList[30]}) {
        user->remarkName = QStringLiteral("班长");
        storage->contactsDao()->insertOrUpdateContact(*user, *owner);
    }
    sync(model);

    // A membership setting written after the synchronisation.
    GroupMemberPtr member = storage->groupMemberDao()->loadMember(kOwnerNumber, kOwnerRole, 301);
    ASSERT_TRUE(member);
    member->pushStatus = 1;
    storage->groupMemberDao()->insertOrUpdate(*member);

    storage->clearSession();
    for (qint64 id : {10000, 10030}) {
        EXPECT_EQ(rowsOf(Contacts::fields(), 2, id), 1) << id;
        ContactsPtr row = storage->contactsDao()->loadContactId(id, 2, *owner);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->remarkName, QStringLiteral("班长"));
    }
    member = storage->groupMemberDao()->loadMember(kOwnerNumber, kOwnerRole, 301);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->pushStatus, 1);
}

// A group whose pushes the owner switched off keeps its conversation hidden (relation 2).
TEST_F(SyncContactTest, PushStatusRestoresTheHiddenGroupConversations)
{
    storeConversation(301, 0, imtest::serverId(1), 1);
    ConversationPtr stale = storeConversation(302, 0, imtest::serverId(2), 1);
    storage->conversationDao()->setConversationRelation(*stale, 2);
    // Another account's conversation with the same group is left alone.
    auto foreign = Conversation::initWithOwnerId(
        kOwnerNumber, 0, 301, 0, imtest::serverId(1), IMMessageIds::kGroupChat);
    storage->conversationDao()->insert(*foreign);

    MyContactsModel model;
    model.groupList = {syncContactGroup(301, 1), syncContactGroup(302, 0)};
    sync(model);
    EXPECT_EQ(conversationWith(301, 0, 1)->relation, 2);
    EXPECT_EQ(conversationWith(302, 0, 1)->relation, 0);
    EXPECT_EQ(storage->conversationDao()->loadWithOwnerId(kOwnerNumber, 0, 301, 0, 1)->relation, 0);
}

TEST_F(SyncContactTest, StatementsBindEveryValue)
{
    const QString contact = SyncContactOperation::generatorContactSql(
        *imtest::makeUser(1, 2), Contacts::getTableName(), *owner);
    EXPECT_TRUE(contact.startsWith(QStringLiteral("replace into IMContacts(contactRole,")));
    EXPECT_EQ(contact.count(QLatin1Char('?')), 8);
    const QString member = SyncContactOperation::generatorGroupMmeberSql();
    EXPECT_TRUE(member.startsWith(QStringLiteral("replace into GROUPMEMBER(msgStatus,")));
    EXPECT_EQ(member.count(QLatin1Char('?')), 12);
    EXPECT_FALSE(contact.contains(QString::number(kOwnerNumber)));
}

TEST_F(SyncContactTest, TheOlderLayoutIsCopiedIntoTheInfoDatabase)
{
    const std::shared_ptr<sys::ModelDatabase> &old = storage->dbHelper();
    const QStringList setUp{
        "create table if not exists USERS(userId, userRole, name, avatar, nameHeader)",
        "insert into USERS values(200, 2, '学生', 'a.png', 'X')",
        "insert into USERS values(201, 2, '学生二', '', 'X')",
        "create table INSTITUTIONCONTACTS(userId, contactId, contactRole, createTime, "
        "remarkName, remarkHeader)",
        "insert into INSTITUTIONCONTACTS values(100000110, 200, 2, 5, '小明', 'X')",
        "insert into INSTITUTIONCONTACTS values(100000110, 201, 2, 6, null, null)",
        "create table STUDENTCONTACTS(userId, contactId, contactRole, createTime, remarkName, "
        "remarkHeader)",
        "insert into STUDENTCONTACTS values(7, 8, 0, 0, '', '')",
        "create table if not exists IMGROUPS(groupId, groupName, avatar, descript, isPublic, "
        "maxusers, approval, ownerId, ownerRole, memberCount, status, createTime, nameHeader, "
        "isAdmin)",
        "insert into IMGROUPS values(301, '三班', '', '', 0, 500, 0, 100000110, 6, 3, 0, 9, "
        "'S', 1)",
        "create table if not exists GROUPMEMBER(userId, userRole, groupId, isAdmin, createTime, "
        "msgStatus, canLeave, canDisband, pushStatus, remarkName, remarkHeader, joinTime)",
        "insert into GROUPMEMBER values(100000110, 6, 301, 1, 9, 0, 1, 1, 1, '', '', 10)",
    };
    ASSERT_EQ(kOwnerNumber, 100000110);
    for (const QString &sql : setUp)
        ASSERT_TRUE(old->execute(sql)) << sql.toStdString();

    auto op = std::make_shared<TransformContactInfoToNewDBOperation>();
    run(op);

    const std::shared_ptr<sys::ModelDatabase> &info = storage->dbHelperInfo();
    EXPECT_EQ(info->count(User::fields()), 2);
    EXPECT_EQ(storage->userDao()->loadUser(200, 2)->name, QStringLiteral("学生"));
    // The institution table of an institution owner, with the role of that table.
    EXPECT_EQ(rowsOf(Contacts::fields(), 2), 2);
    EXPECT_EQ(info->count(Contacts::fields()), 2);
    ContactsPtr row = storage->contactsDao()->loadContactId(200, 2, *owner);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->remarkName, QStringLiteral("小明"));
    EXPECT_EQ(row->createTime, 5.0);
    ASSERT_TRUE(storage->groupDao()->load(301));
    EXPECT_EQ(storage->groupDao()->load(301)->groupName, QStringLiteral("三班"));
    GroupMemberPtr member = storage->groupMemberDao()->loadMember(kOwnerNumber, kOwnerRole, 301);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->pushStatus, 1);
    EXPECT_EQ(member->joinTime, 10.0);
    // Nothing is taken out of the message database.
    EXPECT_EQ(old->count(User::fields()), 2);
    EXPECT_EQ(TransformContactInfoToNewDBOperation::contactTableForOwnerRole(0),
        QStringLiteral("TEACHERCONTACTS"));
    EXPECT_EQ(TransformContactInfoToNewDBOperation::contactTableForOwnerRole(2),
        QStringLiteral("STUDENTCONTACTS"));
}

}  // namespace
