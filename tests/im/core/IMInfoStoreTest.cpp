/*
 * Checks the stored users, contacts, groups and memberships of an account, and how rows of one
 * kind are merged into records of another. The helpers write through the daos of the fixture's
 * storage and the tests read back through the same daos. Reads may be answered from cached
 * records, so a test calls clearSession() where it needs to see what the database itself holds.
 * Most answers depend on the owner, number 1001 in role 6: the contact daos take it as an
 * argument, while loading a group takes it from the login in IMEnvironment.
 */
#include "im/core/IMStorageTestSupport.h"

#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/PerRoleContactDao.h"
#include "im/core/UserDao.h"

#include <algorithm>

namespace {

using namespace imtest;

class IMInfoStoreTest : public IMStorageTest {
protected:
    // Without a name makeUser supplies "user" and the number, such as "user 11". The dao writes
    // the row id back into the record it was given, which is how the helper knows that the row
    // exists.
    void storeUser(qint64 userId, qint64 role, const QString &name = {})
    {
        auto user = makeUser(userId, role, name);
        storage->userDao()->insertOrUpdateUser(*user);
        EXPECT_GT(user->rowid, 0);
    }
    // Writes only the owner's contact row, not the user: a contact shows up in the lists only if
    // storeUser was called for the same number and role too.
    void storeContact(const User &ownerUser, qint64 contactId, qint64 contactRole, qint64 relation,
        const QString &remark = {})
    {
        auto contact = makeUser(contactId, contactRole);
        contact->relation = relation;
        contact->remarkName = remark;
        contact->createTime = sys::Value::date(1700000000);
        storage->contactsDao()->insertOrUpdateContact(*contact, ownerUser);
    }
    static QList<qint64> idsOf(const std::vector<UserPtr> &users)
    {
        QList<qint64> ids;
        for (const UserPtr &u : users)
            ids << u->userId;
        // Sorted so that the tests compare which users came, whatever order the list has.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    GroupMemberPtr storeMember(qint64 userId, qint64 role, qint64 groupId, double joinTime)
    {
        auto member = std::make_shared<GroupMember>();
        member->userId = userId;
        member->userRole = role;
        member->groupId = groupId;
        member->joinTime = joinTime;
        // The fraction makes rounding visible: a member stored with 1700000100 has 1700000100.75
        // here, and the group tests expect whole seconds, 1700000100 and not 1700000101.
        member->createTime = joinTime + 0.75;
        member->remarkName = QStringLiteral("remark %1").arg(groupId);
        member->pushStatus = 1;
        member->canLeave = true;
        storage->groupMemberDao()->insertOrUpdate(*member);
        EXPECT_GT(member->rowid, 0);
        return member;
    }
    void storeGroup(qint64 groupId, const QString &name)
    {
        Group group;
        group.groupId = groupId;
        group.groupName = name;
        group.descript = QStringLiteral("about %1").arg(name);
        group.memberCount = 12;
        group.nameHeader = name.left(1);
        storage->groupDao()->insertOrUpdate(group);
        EXPECT_GT(group.rowid, 0);
    }
};

TEST_F(IMInfoStoreTest, ContactListsSelectExactRelationsOfStoredUsers)
{
    // All are students, role 2, except 12, who is a teacher with role 0.
    for (qint64 id : {11, 12, 13, 14, 15, 16})
        storeUser(id, id == 12 ? 0 : 2);
    storeContact(*owner, 11, 2, 0, QStringLiteral("小明妈妈"));
    storeContact(*owner, 12, 0, 0);  // a teacher
    storeContact(*owner, 13, 2, 2);  // blacklisted student
    storeContact(*owner, 14, 2, 3);  // blacklisted and something else
    storeContact(*owner, 15, 2, 0);
    storeContact(*owner, 99, 2, 0);  // no USERS row: dropped by the join
    storeContact(*makeUser(3001, 6), 16, 2, 0);  // another account's contact
    // Stored a second time: the teacher list below must still hold 12 once.
    storeUser(12, 0);
    auto teacherBlack = makeUser(17, 0);
    storeUser(17, 0);
    storeContact(*owner, 17, 0, 2);

    ContactsDao *dao = storage->contactsDao();
    const auto students = dao->loadAll(*owner, 2);
    // Of the role 2 contacts, 13 and 14 drop out for their relation, 99 for its missing user and
    // 16 because it belongs to another account.
    EXPECT_EQ(idsOf(students), (QList<qint64>{11, 15}));
    EXPECT_EQ(idsOf(dao->loadAll(*owner, 0)), QList<qint64>{12});
    // Relations are compared whole, not bit by bit: 13 and 17 have relation 2 and come in either
    // role, while 14 with relation 3 is absent here and comes only when 3 is asked for.
    EXPECT_EQ(idsOf(dao->loadAllBlack(*owner)), (QList<qint64>{13, 17}));
    EXPECT_EQ(idsOf(dao->loadAll(*owner, ContactsDao::kAnyRole, 3)), QList<qint64>{14});

    const auto it = std::find_if(
        students.begin(), students.end(), [](const UserPtr &u) { return u->userId == 11; });
    // Ends the test before the iterator is dereferenced if 11 is missing.
    ASSERT_NE(it, students.end());
    EXPECT_EQ((*it)->remarkName, QStringLiteral("小明妈妈"));
    EXPECT_EQ((*it)->name, QStringLiteral("user 11"));
    EXPECT_GT((*it)->rowid, 0);
    // The cached user now carries the list's values.
    EXPECT_EQ(storage->userDao()->loadUser(11, 2)->remarkName, QStringLiteral("小明妈妈"));
    EXPECT_TRUE(dao->hasContactOwner(*owner, *makeUser(11, 2)));
    // The role is part of a contact's identity: the same number in role 0 is someone else.
    EXPECT_FALSE(dao->hasContactOwner(*owner, *makeUser(11, 0)));
}

TEST_F(IMInfoStoreTest, BlackListBitAndRemoveAll)
{
    ContactsDao *dao = storage->contactsDao();
    storeUser(21, 2);
    auto stranger = makeUser(21, 2);
    // There is no contact row for 21 yet, so this creates one. The relation must then show in
    // three places: the record passed in, the row, and the cached user.
    dao->addBlack(*stranger, *owner);
    EXPECT_EQ(stranger->relation, 2);
    ASSERT_NE(dao->loadContactId(21, 2, *owner), nullptr);
    EXPECT_EQ(dao->loadContactId(21, 2, *owner)->relation, 2);
    EXPECT_EQ(storage->userDao()->loadUser(21, 2)->relation, 2);
    dao->removeBlack(*stranger, *owner);
    EXPECT_EQ(stranger->relation, 0);
    // Taking the black mark away leaves the contact row in place with relation 0; the last line of
    // the test relies on that row.
    EXPECT_EQ(dao->loadContactId(21, 2, *owner)->relation, 0);

    auto nobody = makeUser(22, 2);
    dao->removeBlack(*nobody, *owner);
    // Removing the mark from someone who is no contact must not create a row.
    EXPECT_EQ(dao->loadContactId(22, 2, *owner), nullptr);

    storeContact(*owner, 23, 2, 2);
    storeContact(*owner, 24, 0, 2);
    storeContact(*owner, 25, 2, 3);
    storeContact(*makeUser(3001, 6), 23, 2, 2);
    // Deletes the owner's rows whose relation is exactly 2, whatever the role. So 23 and 24 go, 25
    // keeps its row and its 3, and the other account's row for 23 stays.
    dao->removeAllBlack(*owner);
    EXPECT_EQ(dao->loadContactId(23, 2, *owner), nullptr);
    EXPECT_EQ(dao->loadContactId(24, 0, *owner), nullptr);
    EXPECT_EQ(dao->loadContactId(25, 2, *owner)->relation, 3);
    EXPECT_EQ(dao->loadContactId(23, 2, *makeUser(3001, 6))->relation, 2);

    dao->deleteContactId(25, 2, *owner);
    EXPECT_EQ(dao->loadContactId(25, 2, *owner), nullptr);
    // Limited to the account given: the owner's own contact 21 must survive it.
    dao->deleteAllContacts(*makeUser(3001, 6));
    EXPECT_EQ(dao->loadContactId(23, 2, *makeUser(3001, 6)), nullptr);
    EXPECT_NE(dao->loadContactId(21, 2, *owner), nullptr);
}

TEST_F(IMInfoStoreTest, UsersKeepTheirRemarkAcrossUpdates)
{
    UserDao *users = storage->userDao();
    // A user who is not stored gives null, not an empty record.
    EXPECT_EQ(users->loadUserAndMarkName(31, 2, *owner), nullptr);
    storeUser(31, 2, QStringLiteral("王小明"));
    storeContact(*owner, 31, 2, 0, QStringLiteral("小明"));
    // Joins two rows: the name comes from the user, the remark and the creation time from the
    // owner's contact row.
    UserPtr marked = users->loadUserAndMarkName(31, 2, *owner);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->remarkName, QStringLiteral("小明"));
    EXPECT_DOUBLE_EQ(marked->createTime.toDate(), 1700000000);

    // This record carries no remark. Storing it updates name, avatar and status, yet the cached
    // user must keep the remark merged in above.
    auto renamed = makeUser(31, 2, QStringLiteral("王晓明"));
    renamed->avatar = QStringLiteral("https://img.example/31.png");
    renamed->onlineStatus = 1;
    users->insertOrUpdateUser(*renamed);
    UserPtr loaded = users->loadUser(31, 2);
    EXPECT_EQ(loaded->name, QStringLiteral("王晓明"));
    EXPECT_EQ(loaded->avatar, QStringLiteral("https://img.example/31.png"));
    EXPECT_EQ(loaded->onlineStatus, 1);
    EXPECT_EQ(loaded->remarkName, QStringLiteral("小明"));
    // With the cache dropped, the user is read from its own row, which has the new name but no
    // remark; the remark comes back only through loadUserAndMarkName.
    storage->clearSession();
    EXPECT_EQ(users->loadUser(31, 2)->name, QStringLiteral("王晓明"));
    EXPECT_TRUE(users->loadUser(31, 2)->remarkName.isEmpty());

    // Without the owner's contact row the merged fields are cleared.
    storeUser(32, 2);
    UserPtr plain = users->loadUserAndMarkName(32, 2, *owner);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->remarkName.isNull());
    EXPECT_EQ(plain->relation, 0);
    EXPECT_TRUE(plain->createTime.isNothing());

    // update() of a user that is not stored caches nothing.
    users->update(*makeUser(33, 2));
    EXPECT_EQ(users->loadUser(33, 2), nullptr);
}

TEST_F(IMInfoStoreTest, GroupLoadMergesTheOwnersMembership)
{
    storeGroup(900, QStringLiteral("初二数学"));
    storeGroup(901, QStringLiteral("钢琴班"));
    storeMember(1001, 6, 900, 1700000100);
    storeMember(5, 2, 901, 1700000200);  // someone else's membership only
    // Makes the loads below build the groups from the database, where the membership has to be
    // merged in.
    storage->clearSession();

    // No owner is passed: the logged-in one decides whose membership supplies remark, push status,
    // leave permission and times.
    GroupPtr mine = storage->groupDao()->load(900);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->remarkName, QStringLiteral("remark 900"));
    EXPECT_EQ(mine->pushStatus, 1);
    EXPECT_TRUE(mine->canLeave);
    EXPECT_EQ(mine->createTime, 1700000100);
    EXPECT_DOUBLE_EQ(mine->joinTime, 1700000100);
    EXPECT_EQ(mine->descript, QStringLiteral("about 初二数学"));

    GroupPtr theirs = storage->groupDao()->load(901);
    ASSERT_NE(theirs, nullptr);
    // Group 901 has a member row, but not the owner's, so its remark must not leak in and the
    // membership fields keep their defaults.
    EXPECT_TRUE(theirs->remarkName.isEmpty());
    EXPECT_EQ(theirs->pushStatus, 0);
    EXPECT_EQ(theirs->createTime, 0);
    EXPECT_EQ(storage->groupDao()->load(902), nullptr);

    // Without a logged-in owner the group carries its own values only.
    storage->clearSession();
    IMEnvironment::shareInstance()->logout();
    EXPECT_TRUE(storage->groupDao()->load(900)->remarkName.isEmpty());
}

TEST_F(IMInfoStoreTest, GroupMessageIdsLiveOnTheCachedRecord)
{
    Group group;
    group.groupId = 910;
    group.groupName = QStringLiteral("英语角");
    storage->groupDao()->insertOrUpdate(group);
    const qint64 rowId = group.rowid;
    // The message id is set only on the record. The second store must keep the row, with the same
    // row id, and hand the id on to the cached group.
    group.lastMessageId = serverId(40);
    group.groupName = QStringLiteral("英语角二");
    storage->groupDao()->insertOrUpdate(group);
    EXPECT_EQ(group.rowid, rowId);
    GroupPtr loaded = storage->groupDao()->load(910);
    EXPECT_EQ(loaded->lastMessageId, serverId(40));
    EXPECT_EQ(loaded->groupName, QStringLiteral("英语角二"));
    // Once the cache is gone the row id is unchanged but the message id is empty, since it is not
    // read back from the database.
    storage->clearSession();
    loaded = storage->groupDao()->load(910);
    EXPECT_TRUE(loaded->lastMessageId.isEmpty());
    EXPECT_EQ(loaded->rowid, rowId);
    storage->groupDao()->deleteGroup(910);
    EXPECT_EQ(storage->groupDao()->load(910), nullptr);
}

TEST_F(IMInfoStoreTest, GroupListJoinsTheUsersMemberships)
{
    storeGroup(920, QStringLiteral("A"));
    storeGroup(921, QStringLiteral("B"));
    storeGroup(922, QStringLiteral("C"));
    // The times differ so that the order can be checked: 921, joined at 1700000900, must come
    // before 920, joined at 1700000300.
    storeMember(1001, 6, 920, 1700000300);
    storeMember(1001, 6, 921, 1700000900);
    storeMember(1001, 2, 922, 1700000500);  // the owner's number in another role
    storeMember(1001, 6, 923, 1700000950);  // a group that is not stored

    const auto groups = storage->groupMemberDao()->loadAllGroups(*owner);
    // Four memberships give two groups: 922 is held in role 2, not the owner's 6, and 923 has no
    // group row to join. The size is asserted because the lines below index the list.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->groupId, 921);
    EXPECT_EQ(groups[1]->groupId, 920);
    EXPECT_EQ(groups[0]->createTime, 1700000900);
    EXPECT_DOUBLE_EQ(groups[0]->joinTime, 1700000900);
    EXPECT_EQ(groups[0]->memberCount, 12);
    EXPECT_TRUE(groups[0]->canLeave);
    // The contact lists file each group under this letter.
    EXPECT_EQ(groups[0]->nameHeader, QStringLiteral("B"));
    // The list's record is the cached group now, without the fields the list does not read.
    EXPECT_TRUE(storage->groupDao()->load(921)->descript.isEmpty());
}

TEST_F(IMInfoStoreTest, MemberDeletesDropTheirCachedMembers)
{
    GroupMemberDao *dao = storage->groupMemberDao();
    auto member = storeMember(41, 2, 930, 1);
    storeMember(42, 2, 930, 2);
    storeMember(41, 2, 931, 3);
    storeMember(43, 0, 932, 4);
    // Number, role and group together make the key, so user 41 in groups 930 and 931 counts as two
    // members.
    EXPECT_EQ(dao->identityScope().count(), 4u);
    member->remarkName = QStringLiteral("改过");
    dao->insertOrUpdate(*member);
    EXPECT_EQ(dao->loadMember(41, 2, 930)->remarkName, QStringLiteral("改过"));
    EXPECT_EQ(GroupMemberDao::getKeyMember(41, 2, 930), QStringLiteral("41-2-930"));

    // Takes both members of 930 from the cache as well as from the table, leaving 41 in 931 and 43
    // in 932.
    dao->deleteGroupMembers(930);
    EXPECT_EQ(dao->identityScope().count(), 2u);
    EXPECT_EQ(dao->loadMember(41, 2, 930), nullptr);
    EXPECT_NE(dao->loadMember(41, 2, 931), nullptr);

    dao->deleteGroupMember(932, *makeUser(43, 0));
    EXPECT_EQ(dao->loadMember(43, 0, 932), nullptr);
    // Removes the user from every group; here that is the last cached member, 41 in 931.
    dao->deleteUserGroupMember(*makeUser(41, 2));
    EXPECT_EQ(dao->identityScope().count(), 0u);
    EXPECT_EQ(dao->loadMember(41, 2, 931), nullptr);
}

TEST_F(IMInfoStoreTest, RecentContactsComeWithTheirRemarks)
{
    EXPECT_TRUE(storage->queryRecentContactsWithUserId(1001, 6).empty());
    storeUser(51, 2);
    storeUser(52, 0);
    const struct {
        qint64 contactId, contactRole, updateTime;
    } rows[] = {{51, 2, 10}, {52, 0, 30}, {53, 2, 20}};
    // The times are small because of the cast to qint16 below, which holds at most 32767.
    for (const auto &r : rows) {
        RecentContacts row;
        row.userId = 1001;
        row.userRole = 6;
        row.contactId = r.contactId;
        row.contactRole = r.contactRole;
        row.updateTime = qint16(r.updateTime);
        row.remarkName = QStringLiteral("最近 %1").arg(r.contactId);
        ASSERT_TRUE(storage->dbHelper()->insert(row));
    }
    const auto users = storage->queryRecentContactsWithUserId(1001, 6);
    ASSERT_EQ(users.size(), 2u);  // 53 has no stored user
    // The latest contact comes first: 52 with time 30 before 51 with time 10.
    EXPECT_EQ(users[0]->userId, 52);
    EXPECT_EQ(users[1]->userId, 51);
    // No contact row was stored for 51, so the remark can only come from the recent contacts row.
    EXPECT_EQ(users[1]->remarkName, QStringLiteral("最近 51"));
}

TEST_F(IMInfoStoreTest, PerRoleContactDaosServeTheirOwnersRoleOnly)
{
    InstitutionContactDao institutions(storage->dbHelperInfo());
    institutions.setImStroage(storage);
    storeUser(61, 2, QStringLiteral("学生甲"));
    InstitutionContacts row;
    row.userId = 1001;
    row.contactId = 61;
    row.contactRole = 2;
    row.remarkName = QStringLiteral("甲");
    institutions.insertOrUpdateContact(row, *owner);
    ASSERT_GT(row.rowid, 0);
    ASSERT_NE(institutions.loadContactId(61, 2, *owner), nullptr);
    row.remarkName = QStringLiteral("甲同学");
    // The same contact again with a new remark: the row is updated, not added, as the list of one
    // user below confirms.
    institutions.insertOrUpdateContact(row, *owner);
    EXPECT_EQ(institutions.loadContactId(61, 2, *owner)->remarkName, QStringLiteral("甲同学"));

    const auto users = institutions.loadAll(1001, 2);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->name, QStringLiteral("学生甲"));
    EXPECT_EQ(users[0]->remarkName, QStringLiteral("甲同学"));

    // The same number as the owner but in role 0, which this dao does not serve: loading finds
    // nothing and both deletes leave the row, so one contact is still listed.
    const UserPtr teacherOwner = makeUser(1001, 0);
    EXPECT_EQ(institutions.loadContactId(61, 2, *teacherOwner), nullptr);
    institutions.deleteAllContacts(*teacherOwner);
    institutions.deleteContactId(61, 2, *teacherOwner);
    EXPECT_EQ(institutions.loadAll(1001, 2).size(), 1u);
    institutions.deleteContactId(61, 2, *owner);
    EXPECT_TRUE(institutions.loadAll(1001, 2).empty());

    TeacherContactDao teachers(storage->dbHelperInfo());
    TeacherContacts teacherRow;
    teacherRow.userId = 1001;
    teacherRow.contactId = 62;
    teacherRow.contactRole = 2;
    teachers.insertOrUpdateContact(teacherRow, *owner);  // an owner of another role
    teachers.insertOrUpdateContact(teacherRow, *owner);  // inserts again: nothing to find
    EXPECT_EQ(teachers.loadContactId(62, 2, *owner), nullptr);
    // Counted in the table itself, because the dao finds nothing for this owner: both inserts left
    // a row.
    EXPECT_EQ(storage->dbHelperInfo()->count(TeacherContacts::fields()), 2);
    EXPECT_EQ(StudentContactDao::kOwnerRole, 2);
}

}  // namespace
