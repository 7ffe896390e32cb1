// Group management on the service: the result-delegate operations with their local steps and
// errors, the follow-up operations of disbanding and member pages, and the block-style
// receive mode, against the fake IM server.
#include "im/service/ServiceTestSupport.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMListData.h"

#include "support/LogCapture.h"
#include "sys/OperationQueue.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace imservicetest;

constexpr qint64 kGroupId = 900;
constexpr qint64 kTeacherRole = 0;

QString errorText(const sys::Error &error)
{
    if (error.isNull())
        return QStringLiteral("ok");
    return QStringLiteral("%1 %2").arg(error.code).arg(NSErrorZQIM::zqim_Reason(error));
}

QString memberNumbers(const std::shared_ptr<GroupMemberListData> &list)
{
    if (!list)
        return QStringLiteral("none");
    QStringList numbers;
    for (const auto &user : list->listOf<User>())
        numbers << QString::number(user->userId);
    return numbers.join(',');
}

// Writes one line for each result it hears.
class GroupProbe : public QObject, public IMGroupManagerResultDelegate {
public:
    QStringList events;
    std::shared_ptr<Group> profile;
    std::shared_ptr<GroupMemberListData> members;

    void onGetGroupProfileResult(
        const sys::Error &error, qint64 groupId, const std::shared_ptr<Group> &group) override
    {
        profile = group;
        events << QStringLiteral("profile %1 %2 %3")
                      .arg(groupId)
                      .arg(group ? group->groupName : QStringLiteral("none"))
                      .arg(errorText(error));
    }
    void onGetGroupMemberResult(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &list, qint64 page, qint64 groupId) override
    {
        members = list;
        events << QStringLiteral("paged %1 %2 [%3] %4")
                      .arg(groupId)
                      .arg(page)
                      .arg(memberNumbers(list))
                      .arg(errorText(error));
    }
    void onGetGroupMemberResultMembers(
        const sys::Error &error, const std::shared_ptr<GroupMemberListData> &list) override
    {
        members = list;
        events << QStringLiteral("model [%1] %2").arg(memberNumbers(list)).arg(errorText(error));
    }
    void onGetGroupMemberResultMembersUserRolePageGroupId(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &list, qint64 userRole, qint64 page,
        qint64 groupId) override
    {
        members = list;
        events << QStringLiteral("role %1 %2 %3 [%4] %5")
                      .arg(groupId)
                      .arg(userRole)
                      .arg(page)
                      .arg(memberNumbers(list))
                      .arg(errorText(error));
    }
    void onLeaveGroupResult(const sys::Error &error, qint64 groupId) override
    {
        events << QStringLiteral("leave %1 %2").arg(groupId).arg(errorText(error));
    }
    void onDisbandGroupResult(const sys::Error &error, qint64 groupId) override
    {
        events << QStringLiteral("disband %1 %2").arg(groupId).arg(errorText(error));
    }
    void onChangeGroupNameResult(
        const sys::Error &error, const QString &newName, qint64 groupId) override
    {
        events << QStringLiteral("rename %1 %2 %3").arg(groupId).arg(newName).arg(errorText(error));
    }
    void onChangeMsgStatusResult(const sys::Error &error, qint64 msgStatus, qint64 groupId) override
    {
        events << QStringLiteral("msg %1 %2 %3").arg(groupId).arg(msgStatus).arg(errorText(error));
    }
    void onChangePushStatusResult(
        const sys::Error &error, qint64 pushStatus, qint64 groupId) override
    {
        events
            << QStringLiteral("push %1 %2 %3").arg(groupId).arg(pushStatus).arg(errorText(error));
    }
};

// Hears only leaving.
class LeaveOnlyProbe : public QObject, public IMGroupManagerResultDelegate {
public:
    QStringList events;
    void onLeaveGroupResult(const sys::Error &error, qint64 groupId) override
    {
        events << QStringLiteral("leave %1 %2").arg(groupId).arg(errorText(error));
    }
};

class GroupManagerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        service->addGroupManagerDelegate(&probe);
    }
    // Started (the base waits for the start's contact sync, which rewrites the owner's
    // memberships, so the rows a test stores come after it), with an empty event log.
    void start()
    {
        ServiceTest::start();
        log.events.clear();
    }

    // The group on the server: the owner (administrator unless `ownerIsAdmin` is false, and
    // the group's owner when `ownerOwnsGroup`) and five teachers in this order.
    void addServerGroup(bool ownerOwnsGroup = true, bool ownerIsAdmin = true)
    {
        testsupport::FakeIMGroup group;
        group.id = gid;
        group.name = QStringLiteral("钢琴一班");
        group.ownerNumber = ownerOwnsGroup ? kOwnerNumber : 305;
        group.ownerRole = ownerOwnsGroup ? kOwnerRole : kTeacherRole;
        auto mine = imtest::member(kOwnerNumber, kOwnerRole);
        mine.isAdmin = ownerIsAdmin;
        group.members.push_back(mine);
        for (qint64 number : {305, 301, 304, 302, 303}) {
            server->store().addUser({number, kTeacherRole, QStringLiteral("老师%1").arg(number),
                QStringLiteral("https://img.example/%1.png").arg(number), QStringLiteral("L"), 0});
            group.members.push_back(imtest::member(number, kTeacherRole));
        }
        server->store().addGroup(group);
    }
    // The group stored locally with the owner's membership and, when asked, a conversation.
    void storeLocalGroup(bool withConversation, qint64 relation = 0)
    {
        Group group;
        group.groupId = gid;
        group.groupName = QStringLiteral("钢琴一班");
        service->imStorage()->groupDao()->insertOrUpdate(group);
        for (qint64 number : {kOwnerNumber, qint64(301)}) {
            GroupMember member;
            member.userId = number;
            member.userRole = number == kOwnerNumber ? kOwnerRole : kTeacherRole;
            member.groupId = gid;
            service->imStorage()->groupMemberDao()->insertOrUpdate(member);
        }
        if (withConversation) {
            Conversation conversation(kOwnerNumber, kOwnerRole, gid, -1, {}, 1);
            conversation.unReadNum = 4;
            conversation.relation = relation;
            service->insertConversation(conversation);
        }
    }
    std::shared_ptr<GroupMember> ownerMembership() const
    {
        return service->imStorage()->groupMemberDao()->loadMember(kOwnerNumber, kOwnerRole, gid);
    }
    std::shared_ptr<Conversation> groupConversation() const
    {
        return service->imStorage()->conversationDao()->loadWithOwnerId(
            kOwnerNumber, kOwnerRole, gid, -1, 1);
    }
    bool heard(qsizetype count = 1)
    {
        return testsupport::waitUntil([&] { return probe.events.size() >= count; });
    }

    GroupProbe probe;
    // The group the helpers work on; loops take one of their own per case.
    qint64 gid = kGroupId;
};

TEST_F(GroupManagerTest, ProfileIsMergedIntoTheGroupAndTheOwnersMembership)
{
    addServerGroup();
    server->store().editGroup(kGroupId)->member(kOwnerNumber, kOwnerRole)->msgStatus = 2;
    start();
    storeLocalGroup(false);

    service->getGroupProfile(kGroupId);
    ASSERT_TRUE(heard());
    EXPECT_EQ(probe.events, QStringList{"profile 900 钢琴一班 ok"});
    ASSERT_TRUE(probe.profile);
    EXPECT_TRUE(probe.profile->canDisband);
    EXPECT_EQ(ownerMembership()->msgStatus, 2);
    EXPECT_TRUE(ownerMembership()->canDisband);
    EXPECT_EQ(log.events.filter("group "), QStringList{"group 900 钢琴一班"});

    // A group the server does not have: "请求失败", no group.
    probe.events.clear();
    service->getGroupProfile(990);
    ASSERT_TRUE(heard());
    EXPECT_EQ(probe.events, QStringList{"profile 990 none -3 请求失败"});
}

TEST_F(GroupManagerTest, DisbandRemovesEveryMembershipAndTellsOfTheConversationOnlyWhenThereIsOne)
{
    start();
    for (bool withConversation : {false, true}) {
        SCOPED_TRACE(withConversation ? "with conversation" : "without conversation");
        gid = kGroupId + (withConversation ? 1 : 0);
        addServerGroup();
        storeLocalGroup(withConversation);
        probe.events.clear();
        log.events.clear();

        service->disbandGroupWithGroupId(gid);
        ASSERT_TRUE(heard());
        EXPECT_EQ(probe.events, QStringList{QStringLiteral("disband %1 ok").arg(gid)});
        EXPECT_FALSE(ownerMembership());
        EXPECT_FALSE(service->imStorage()->groupMemberDao()->loadMember(301, kTeacherRole, gid));
        EXPECT_TRUE(service->imStorage()->groupDao()->load(gid)) << "the group row stays";
        EXPECT_EQ(log.count("conversations"), withConversation ? 1 : 0);
        if (withConversation) {
            EXPECT_EQ(groupConversation()->status, 1);
            EXPECT_EQ(groupConversation()->unReadNum, 0);
        }
    }
}

TEST_F(GroupManagerTest, MemberPagesKeepTheServersOrderAndRefreshStoredUsers)
{
    addServerGroup();
    start();
    storeLocalGroup(false);
    // A teacher already stored keeps what the page does not carry.
    User stored;
    stored.userId = 304;
    stored.userRole = kTeacherRole;
    stored.name = QStringLiteral("旧名字");
    stored.remarkName = QStringLiteral("王老师");
    service->imStorage()->userDao()->insertOrUpdateUser(stored);

    service->getGroupMemberWithGroupId(kGroupId, kTeacherRole, 1);
    ASSERT_TRUE(heard());
    EXPECT_EQ(probe.events, QStringList{"role 900 0 1 [305,301,304,302,303] ok"});
    const auto refreshed = service->imStorage()->userDao()->loadUser(304, kTeacherRole);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->name, QStringLiteral("老师304"));
    EXPECT_EQ(refreshed->avatar, QStringLiteral("https://img.example/304.png"));
    EXPECT_EQ(refreshed->remarkName, QStringLiteral("王老师"));
    EXPECT_TRUE(service->imStorage()->userDao()->loadUser(303, kTeacherRole));
    EXPECT_TRUE(service->imStorage()->groupMemberDao()->loadMember(302, kTeacherRole, kGroupId));

    // Every role is told through the paged method; a model only through its own.
    probe.events.clear();
    service->getGroupMemberWithGroupId(kGroupId, -1, 1);
    ASSERT_TRUE(heard());
    GetGroupMemberModel model;
    model.groupId = kGroupId;
    model.userRole = kTeacherRole;
    model.page = 2;
    model.pageSize = 2;
    service->getGroupMemberWithModel(model);
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(probe.events,
        (QStringList{"paged 900 1 [" + QString::number(kOwnerNumber) + ",305,301,304,302,303] ok",
            "model [304,302] ok"}));
}

TEST_F(GroupManagerTest, PageZeroIsRefusedToTheMatchingMethodWithoutARequest)
{
    start();
    GetGroupMemberModel model;
    model.groupId = kGroupId;
    model.page = 0;
    service->getGroupMemberWithGroupId(kGroupId, -1, 0);
    service->getGroupMemberWithGroupId(kGroupId, 2, 0);
    service->getGroupMemberWithModel(model);
    EXPECT_EQ(probe.events,
        (QStringList{"paged 900 0 [none] -2 page不能小于1", "role 900 2 0 [none] -2 page不能小于1",
            "model [none] -2 page不能小于1"}));
    EXPECT_EQ(requests("/tessel/getGroupMembers"), 0u);
}

TEST_F(GroupManagerTest, LeavingWithoutAConversationStillDropsTheMembershipAndTellsContacts)
{
    addServerGroup(false);
    start();
    storeLocalGroup(false);
    LeaveOnlyProbe leaveOnly;
    service->addGroupManagerDelegate(&leaveOnly);
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);

    service->leaveGroupWithGroupId(kGroupId);
    ASSERT_TRUE(heard());
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    EXPECT_EQ(probe.events, QStringList{"leave 900 ok"});
    EXPECT_EQ(leaveOnly.events, QStringList{"leave 900 ok"});
    EXPECT_FALSE(ownerMembership());
    EXPECT_TRUE(service->imStorage()->groupMemberDao()->loadMember(301, kTeacherRole, kGroupId));
    EXPECT_EQ(log.count("contacts"), 1);
    EXPECT_EQ(log.count("conversations"), 0);
    EXPECT_TRUE(capture->lines().contains(QStringLiteral("Group Manager fail 删除会话失败")));

    // Another operation reaches the full delegate only.
    service->disbandGroupWithGroupId(kGroupId);
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(leaveOnly.events.size(), 1);
}

TEST_F(GroupManagerTest, PushStatusSetsTheConversationsRelation)
{
    struct Case {
        qint64 pushStatus;
        qint64 relationBefore;
        qint64 relationAfter;
    };
    start();
    for (const Case &c : {Case{1, 0, 2}, Case{0, 2, 0}, Case{2, 2, 2}}) {
        SCOPED_TRACE(c.pushStatus);
        gid = kGroupId + c.pushStatus;
        addServerGroup();
        storeLocalGroup(true, c.relationBefore);
        probe.events.clear();

        service->setGroupPushStatus(c.pushStatus, gid);
        ASSERT_TRUE(heard());
        EXPECT_EQ(
            probe.events, QStringList{QStringLiteral("push %1 %2 ok").arg(gid).arg(c.pushStatus)});
        ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("conversations") >= 1; }));
        EXPECT_EQ(groupConversation()->relation, c.relationAfter);
        EXPECT_EQ(ownerMembership()->pushStatus, c.pushStatus);
        EXPECT_EQ(service->getGroup(gid)->pushStatus, c.pushStatus);
        log.events.clear();
    }
}

TEST_F(GroupManagerTest, ReceiveModeHidesTheConversationOnlyForModeThree)
{
    struct Case {
        qint64 mode;
        qint64 relation;
        qint64 pushStatus;
    };
    start();
    for (const Case &c : {Case{3, 2, 1}, Case{1, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        gid = kGroupId + c.mode;
        addServerGroup();
        storeLocalGroup(true, c.mode == 3 ? 0 : 2);
        log.events.clear();
        std::optional<sys::Error> answer;
        service->setGroupMsgStatus(c.mode, gid, [&](const sys::Error &e) { answer = e; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
        EXPECT_TRUE(answer->isNull());
        EXPECT_EQ(groupConversation()->relation, c.relation);
        EXPECT_EQ(service->imStorage()->groupDao()->load(gid)->pushStatus, c.pushStatus);
        EXPECT_EQ(ownerMembership()->msgStatus, 0) << "the membership row is left";
        EXPECT_EQ(log.count("conversations"), 1);
        EXPECT_TRUE(probe.events.isEmpty()) << "the block style tells no group delegate";
    }
}

TEST_F(GroupManagerTest, RefusedChangesAreReportedAndNothingIsStored)
{
    // A member who is no administrator may not rename; the other two are refused by script.
    addServerGroup(false, false);
    start();
    storeLocalGroup(true, 0);
    server->scriptFault(QStringLiteral("/tessel/setMsgStatus"),
        testsupport::FakeIMFault::refuse(40001, QStringLiteral("稍后再试")));
    server->scriptFault(QStringLiteral("/tessel/setPushStatus"),
        testsupport::FakeIMFault::refuse(40002, QStringLiteral("稍后再试")));

    service->changeGroupName(QStringLiteral("新名字"), kGroupId);
    service->setGroupMsgStatus(3, kGroupId);
    service->setGroupPushStatus(1, kGroupId);
    ASSERT_TRUE(heard(3));
    probe.events.sort();
    ASSERT_EQ(probe.events.size(), 3);
    EXPECT_TRUE(probe.events[0].startsWith("msg 900 3 40001")) << probe.events[0].toStdString();
    EXPECT_TRUE(probe.events[1].startsWith("push 900 1 40002")) << probe.events[1].toStdString();
    EXPECT_TRUE(probe.events[2].startsWith("rename 900 新名字"));
    EXPECT_FALSE(probe.events[2].endsWith(" ok"));

    EXPECT_EQ(
        service->imStorage()->groupDao()->load(kGroupId)->groupName, QStringLiteral("钢琴一班"));
    EXPECT_EQ(ownerMembership()->msgStatus, 0);
    EXPECT_EQ(ownerMembership()->pushStatus, 0);
    EXPECT_EQ(groupConversation()->relation, 0);
    EXPECT_EQ(log.count("group "), 0);
    EXPECT_EQ(log.count("conversations"), 0);
}

TEST_F(GroupManagerTest, AnAnswerAfterTheServiceStoppedReportsDisconnected)
{
    addServerGroup();
    start();
    storeLocalGroup(true);
    server->scriptFault(
        QStringLiteral("/tessel/setGroupName"), testsupport::FakeIMFault::delay(300));
    server->scriptFault(
        QStringLiteral("/tessel/dissolveGroup"), testsupport::FakeIMFault::delay(300));
    service->changeGroupName(QStringLiteral("新名字"), kGroupId);
    service->disbandGroupWithGroupId(kGroupId);
    service->stopService();

    ASSERT_TRUE(heard(2));
    probe.events.sort();
    EXPECT_EQ(probe.events,
        (QStringList{"disband 900 -3 已断开连接", "rename 900 新名字 -3 已断开连接"}));
    EXPECT_EQ(
        service->imStorage()->groupDao()->load(kGroupId)->groupName, QStringLiteral("钢琴一班"));
    EXPECT_TRUE(ownerMembership());
}

TEST_F(GroupManagerTest, ReceiveModeAfterLogoutCallsBackAndChangesNothing)
{
    addServerGroup();
    start();
    storeLocalGroup(true, 0);
    server->scriptFault(
        QStringLiteral("/tessel/setMsgStatus"), testsupport::FakeIMFault::delay(300));
    std::optional<sys::Error> answer;
    service->setGroupMsgStatus(3, kGroupId, [&](const sys::Error &e) { answer = e; });
    service->stopService();
    IMEnvironment::shareInstance()->logout();

    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isNull());
    EXPECT_EQ(groupConversation()->relation, 0);
    EXPECT_EQ(log.count("conversations"), 0);
}

}  // namespace

TEST_F(GroupManagerTest, ASavedNameReachesTheStoredGroupAndItsListeners)
{
    // Nothing tells the renaming device of its own rename: the save refreshes the profile, a
    // refused save leaves the stored name alone.
    addServerGroup();
    start();
    storeLocalGroup(true, 0);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        log.events.clear();
        if (refused) {
            server->scriptFault(QStringLiteral("/group/setNameAvatar"),
                testsupport::FakeIMFault::refuse(40003, QStringLiteral("稍后再试")));
        }
        std::optional<sys::Error> answer;
        QObject caller;
        service->setGroupNameAvatar(
            kGroupId, QStringLiteral("钢琴二班"), 0,
            [&answer](const sys::Error &error) { answer = error; }, &caller);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->isNull(), !refused);
        if (refused) {
            EXPECT_EQ(log.count("group "), 0);
            EXPECT_EQ(service->imStorage()->groupDao()->load(kGroupId)->groupName,
                QStringLiteral("钢琴一班"));
            continue;
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("group ") > 0; }));
        EXPECT_EQ(log.events.filter("group "), QStringList{"group 900 钢琴二班"});
        EXPECT_EQ(service->imStorage()->groupDao()->load(kGroupId)->groupName,
            QStringLiteral("钢琴二班"));
    }
}

TEST_F(GroupManagerTest, ASavedNameIsRefreshedEvenWhenTheAskingScreenHasGone)
{
    addServerGroup();
    start();
    storeLocalGroup(false);
    bool called = false;
    {
        QObject caller;
        service->setGroupNameAvatar(
            kGroupId, QStringLiteral("钢琴三班"), 0,
            [&called](const sys::Error &) { called = true; }, &caller);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("group ") > 0; }));
    EXPECT_EQ(log.events.filter("group "), QStringList{"group 900 钢琴三班"});
    EXPECT_FALSE(called) << "the answer went to a screen that is gone";
}
