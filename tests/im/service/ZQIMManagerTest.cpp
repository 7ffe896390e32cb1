// The IM facade: login fast and full paths, the answers of the calls that need a login while
// logged out, the owner's own kind of contacts, the receive mode of a group, the chat target
// and the log folder.
#include "im/service/IMFacadeTestSupport.h"

#include "common/ZQCFFileManagerTool.h"
#include "im/core/BaseResponse.h"
#include "im/core/Conversation.h"
#include "im/core/GroupDetail.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMListData.h"

#include "sys/Operation.h"
#include "sys/RollingFileLogSink.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace imfacadetest;

// Writes one line for each group result it hears.
class GroupResults : public QObject, public IMGroupManagerResultDelegate {
public:
    // One line for each callback: a first word naming the callback, the arguments, and the error
    // text last. Null results are written as "none", so a whole answer can be compared as one
    // string.
    QStringList events;
    void onGetGroupProfileResult(
        const sys::Error &error, qint64 groupId, const std::shared_ptr<Group> &group) override
    {
        events << QStringLiteral("profile %1 %2 %3")
                      .arg(groupId)
                      .arg(group ? "group" : "none")
                      .arg(errorText(error));
    }
    void onGetGroupMemberResult(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &list, qint64 page, qint64 groupId) override
    {
        // The group id comes before the page here, although the callback takes them the other way
        // round: page 3 of group 900 gives "paged 900 3 none" and then the error text.
        events << QStringLiteral("paged %1 %2 %3 %4")
                      .arg(groupId)
                      .arg(page)
                      .arg(list ? "list" : "none")
                      .arg(errorText(error));
    }
    void onGetGroupMemberResultMembers(
        const sys::Error &error, const std::shared_ptr<GroupMemberListData> &list) override
    {
        // This callback carries no group id, so the line cannot tell which group was asked for.
        events << QStringLiteral("model %1 %2").arg(list ? "list" : "none").arg(errorText(error));
    }
    void onGetGroupMemberResultMembersUserRolePageGroupId(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &list, qint64 userRole, qint64 page,
        qint64 groupId) override
    {
        // Written as group, role, page, while the callback's own order is role, page, group.
        events << QStringLiteral("role %1 %2 %3 %4 %5")
                      .arg(groupId)
                      .arg(userRole)
                      .arg(page)
                      .arg(list ? "list" : "none")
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

using ZQIMManagerTest = FacadeTest;

// The second login repeats the number, role and token and changes only the name and avatar. It has
// to update the owner in place, without a logout, a new engine or new requests.
TEST_F(ZQIMManagerTest, TheSameLoginTwiceKeepsTheRunningSession)
{
    login();
    ASSERT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getMyContacts") == 1; }));
    // The start's name goes out on its own request, which may arrive after the contacts' on a
    // loaded machine: counted before the second login, so the count after it shows a resend.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/setUserInfo") == 1; }));
    // Kept for comparison after the second login, where a restarted service would show a different
    // engine.
    const auto engine = facade->imService()->imEngine();
    // Even the first login runs the logout of whatever ran before.
    EXPECT_EQ(log.events.filter(QRegularExpression("^log")), (QStringList{"logout", "login"}));
    // Emptied so that the next check sees the events of the second login alone.
    log.events.clear();

    facade->loginWithOauthToken(kImToken, kOwnerNumber, QStringLiteral("新名字"),
        QStringLiteral("https://img.example/b.png"), kOwnerRole);
    // The pattern keeps the lines that begin with "log" and drops other events. A lone "login"
    // therefore shows that no logout ran on the way.
    EXPECT_EQ(log.events.filter(QRegularExpression("^log")), QStringList{"login"});
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->name, QStringLiteral("新名字"));
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->avatar,
        QStringLiteral("https://img.example/b.png"));
    // The condition never holds, so this waits out its whole limit. A request sent by mistake gets
    // time to arrive before the counts below are read.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(requests("/tessel/getMyContacts"), 1u) << "no restart";
    EXPECT_EQ(requests("/tessel/setUserInfo"), 1u) << "the new name is not sent";
    EXPECT_EQ(facade->imService()->imEngine(), engine);
    EXPECT_TRUE(facade->imService()->bIsServiceActive());
}

// The facade going away ends the work its service still runs: an operation that outlived it
// would go on reading the environment and the defaults while they are torn down after it.
TEST_F(ZQIMManagerTest, GoingAwayEndsTheOperationsStillRunning)
{
    using Kind = ZQIMService::OperationQueueKind;
    // Each queue is tried in turn with a facade of its own, because a turn destroys the one it
    // used.
    for (const Kind kind :
        {Kind::Read, Kind::Write, Kind::Send, Kind::Receive, Kind::ContactSync}) {
        SCOPED_TRACE(int(kind));
        // The flags are atomic because the block sets them while the test's thread polls them.
        // `released` is the way out when the cancel never comes: without it a failed check would
        // leave the block spinning.
        struct Run {
            std::atomic<bool> started{false};
            std::atomic<bool> released{false};
            std::atomic<bool> ended{false};
        };
        // Shared with the block, so the flags stay valid for as long as either side uses them.
        auto run = std::make_shared<Run>();
        // The block needs the operation it belongs to, which exists only once create() has
        // returned. This box is filled in afterwards, and it holds a weak pointer because a strong
        // one would make the operation own itself.
        auto self = std::make_shared<std::weak_ptr<sys::Operation>>();
        // Holds the service as the module's operations do while they work, and works until it
        // is cancelled (or the test lets it go).
        std::shared_ptr<ZQIMService> held = facade->imService();
        auto operation = sys::BlockOperation::create([run, self, held] {
            run->started = true;
            // An empty box gives null here, and the loop below would then end at once. That is why
            // the box is filled before the operation is queued.
            const std::shared_ptr<sys::Operation> me = self->lock();
            while (me && !me->isCancelled() && !run->released)
                std::this_thread::yield();
            run->ended = true;
        });
        *self = operation;
        held->operationQueue(kind)->addOperation(operation);
        // Drops the test's own reference; the copy captured by the block remains. The service
        // therefore outlives the facade's reference while the block exists, so ending the
        // operation cannot be left to the service's destructor.
        held.reset();
        // Makes sure the facade goes away while the block is really working, not while it still
        // waits in the queue.
        ASSERT_TRUE(testsupport::waitUntil([&] { return run->started.load(); }));

        facade.reset();
        // Checked without waiting: the block must have ended by the time the facade's destruction
        // returns. It is an EXPECT so that the release below still runs after a failure.
        EXPECT_TRUE(run->ended) << "the operation still ran after the facade went";
        // Set only after the check, so that it cannot be what ended the block. The wait that
        // follows keeps a late block from running on into the next turn.
        run->released = true;
        EXPECT_TRUE(testsupport::waitUntil([&] { return run->ended.load(); }));
        // Opened on the same folder, so the next queue kind, and whatever follows the loop, finds
        // a facade again.
        facade = std::make_unique<ZQIMManager>(storageDir.path());
        facade->initialize();
    }
}

TEST_F(ZQIMManagerTest, AnotherRoleOrALoginAfterLogoutTakesTheFullPath)
{
    login();
    ASSERT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getMyContacts") == 1; }));
    log.events.clear();

    // The same token with another role: logout events, a new owner and a new start.
    login(2);
    EXPECT_EQ(log.events.filter(QRegularExpression("^log")), (QStringList{"logout", "login"}));
    EXPECT_EQ(IMEnvironment::shareInstance()->owner()->userRole, 2);
    // The server's count is not reset with the event log, so it runs 1, 2, 3 over the three logins
    // of this test, one contacts request for each start.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getMyContacts") == 2; }));

    // After a logout the old token no longer matches: full path again.
    facade->logout();
    EXPECT_FALSE(facade->isLogin());
    EXPECT_FALSE(facade->imService()->bIsServiceActive());
    // Removes what the role change and the logout left in the log, which would otherwise be mixed
    // with the events of the third login.
    log.events.clear();
    login();
    // The full path reports a logout before the login even though the session had already been
    // ended.
    EXPECT_EQ(log.events.filter(QRegularExpression("^log")), (QStringList{"logout", "login"}));
    EXPECT_TRUE(facade->imService()->bIsServiceActive());
    EXPECT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getMyContacts") == 3; }));
}

// Runs a table of calls with nobody logged in and compares each answer as text. The callbacks must
// fire inside the call itself, since the answer is read as soon as it returns.
TEST_F(ZQIMManagerTest, LoggedOutCallsAnswerAtOnceWithTheirFixedAnswers)
{
    // Two listeners, so that the profile case can show that a result reaches both of them and not
    // just the first.
    GroupResults groups;
    GroupResults otherGroups;
    facade->addGroupManagerDelegate(&groups);
    facade->addGroupManagerDelegate(&otherGroups);
    auto message = imtest::textMessage(QStringLiteral("你好"));
    // Zeroed so that a send that filled in the owner would be noticed: the expected "0 0 0" means
    // sender, role and creation time were all left alone.
    message->sender = 0;
    message->senderRole = 0;
    QObject context;

    // `call` runs one facade call and turns what came back into text; `answer` is the exact text
    // expected, and `name` labels a failure.
    struct Case {
        const char *name;
        std::function<QString()> call;
        QString answer;
    };
    // Tells a null response from a filled one. Adding a recent contact answers with null, while
    // the black list calls answer with code -404 and a message.
    const auto answerOf = [](const std::shared_ptr<BaseResponse> &r) {
        return r ? QStringLiteral("%1 %2").arg(r->code).arg(r->msg) : QStringLiteral("nil");
    };
    // The lambdas capture the locals above by reference and share the two listeners, so they must
    // run within this test and one after another.
    const std::vector<Case> cases = {
        {"send",
            [&] {
                facade->sendMessage(message);
                return QStringLiteral("%1 %2 %3")
                    .arg(message->sender)
                    .arg(message->senderRole)
                    .arg(message->createAt);
            },
            "0 0 0"},
        {"conversations", [&] { return facade->getAllConversation() ? "list" : "nil"; }, "nil"},
        {"conversation", [&] { return facade->getConversationUserId(200, 2) ? "found" : "nil"; },
            "nil"},
        {"unread", [&] { return QString::number(facade->getAllConversationUnreadNum()); }, "0"},
        {"delete",
            [&] {
                return facade->deleteConversation(std::make_shared<Conversation>()) ? "true"
                                                                                    : "false";
            },
            "false"},
        {"groups", [&] { return facade->getMyGroups() ? "list" : "nil"; }, "nil"},
        {"students", [&] { return facade->getMyStudentContacts() ? "list" : "nil"; }, "nil"},
        {"teacher", [&] { return facade->isMyTeacher(200) ? "true" : "false"; }, "false"},
        {"my group", [&] { return facade->isMyGroup(900) ? "true" : "false"; }, "false"},
        {"receive mode", [&] { return QString::number(facade->getGroupMsgStatus(900)); }, "0"},
        {"secretary", [&] { return facade->getSystemSecretary() ? "user" : "nil"; }, "nil"},
        {"recent contact",
            [&] {
                QStringList heard;
                facade->addRecentContactId(
                    200, 2, [&](const std::shared_ptr<BaseResponse> &r) { heard << answerOf(r); });
                // Joined with a bar, so a callback that fired twice would read "nil|nil" and one
                // that never fired would give an empty text. Both differ from the expected answer.
                return heard.join('|');
            },
            "nil"},
        {"blacklist add",
            [&] {
                QStringList heard;
                facade->addBlackContactId(
                    200, 2, [&](const std::shared_ptr<BaseResponse> &r) { heard << answerOf(r); });
                return heard.join('|');
            },
            "-404 请先登录 IM SDK"},
        {"blacklist remove",
            [&] {
                QStringList heard;
                facade->removeBlackContactId(
                    200, 2, [&](const std::shared_ptr<BaseResponse> &r) { heard << answerOf(r); });
                return heard.join('|');
            },
            "-404 请先登录 IM SDK"},
        {"black list",
            [&] {
                QStringList heard;
                facade->getBlackList([&](const std::optional<ZQIMManager::Users> &users) {
                    // Tests whether there is a list at all, not whether it has entries: an empty
                    // list would read "list".
                    heard << (users ? "list" : "nil");
                });
                return heard.join('|');
            },
            "nil"},
        {"remark name",
            [&] {
                int calls = 0;
                facade->setRemarkName(QStringLiteral("小王"), std::make_shared<User>(), &context,
                    [&](const QString &, qint64, const QString &) { ++calls; });
                // Here the right answer is silence. The wait gives a delayed callback the chance
                // to be counted before the zero is reported.
                testsupport::waitUntil([] { return false; }, 100);
                return QString::number(calls);
            },
            "0"},
        {"group profile",
            [&] {
                facade->getGroupProfile(900);
                return groups.events.join('|') + " / " + otherGroups.events.join('|');
            },
            "profile 900 none -1 未登录 / profile 900 none -1 未登录"},
        {"members of every role",
            [&] {
                // With two arguments the second is the page; the overload used in the next case
                // takes the role in between.
                facade->getGroupMemberWithGroupId(900, 3);
                return groups.events.join('|');
            },
            "paged 900 3 none -1 未登录"},
        {"members of a role",
            [&] {
                facade->getGroupMemberWithGroupId(900, 2, 3);
                return groups.events.join('|');
            },
            "role 900 2 3 none -1 未登录"},
        {"members by model",
            [&] {
                GetGroupMemberModel model;
                model.groupId = 900;
                facade->getGroupMemberWithModel(model);
                return groups.events.join('|');
            },
            "model none -1 未登录"},
        {"leave",
            [&] {
                facade->leaveGroupWithGroupId(900);
                return groups.events.join('|');
            },
            "leave 900 -1 未登录"},
        {"disband",
            [&] {
                facade->disbandGroupWithGroupId(900);
                return groups.events.join('|');
            },
            "disband 900 -1 未登录"},
        {"rename",
            [&] {
                facade->changeGroupName(QStringLiteral("新"), 900);
                return groups.events.join('|');
            },
            "rename 900 新 -1 未登录"},
        {"receive mode change",
            [&] {
                // The value goes first and the group second, while the listener writes the group
                // first: (3, 900) becomes "msg 900 3". The push change below is turned round in
                // the same way.
                facade->setGroupMsgStatus(3, 900);
                return groups.events.join('|');
            },
            "msg 900 3 -1 未登录"},
        {"push change",
            [&] {
                facade->setGroupPushStatus(1, 900);
                return groups.events.join('|');
            },
            "push 900 1 -1 未登录"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both listeners collect across cases, so without clearing them an answer would begin with
        // the lines of earlier calls.
        groups.events.clear();
        otherGroups.events.clear();
        EXPECT_EQ(c.call(), c.answer);
    }
    // Lets queued events run first, so that a request posted for later would also be counted
    // below.
    testsupport::processEvents();
    for (const char *path : {"/tessel/addRecentContact", "/tessel/addBlack", "/tessel/removeBlack",
             "/tessel/setRemarkName", "/tessel/getGroupProfile", "/tessel/getGroupMembers",
             "/tessel/quitGroup", "/tessel/dissolveGroup", "/tessel/setGroupName",
             "/tessel/setMsgStatus", "/tessel/setPushStatus", "/tessel/sendMsg"})
        EXPECT_EQ(requests(path), 0u) << path;
    EXPECT_TRUE(log.events.isEmpty()) << "nobody hears of a logged-out send";
}

// Asking for contacts of the owner's own role gives no list at all, while the other kinds give one
// even if it is empty. Roles 0 and 6 are tried, the second by logging in over the first.
TEST_F(ZQIMManagerTest, TheOwnersOwnKindOfContactsIsNil)
{
    login(0);
    EXPECT_FALSE(facade->getMyTeacherContacts());
    EXPECT_TRUE(facade->getMyStudentContacts());
    EXPECT_TRUE(facade->getMyInstitutionContacts());
    login(6);
    EXPECT_TRUE(facade->getMyTeacherContacts());
    EXPECT_FALSE(facade->getMyInstitutionContacts());
}

TEST_F(ZQIMManagerTest, ReceiveModeIsTheOwnersMembershipOrZero)
{
    // A contact synchronisation replaces the owner's memberships with the server's list, so the
    // row for group 61 has to be written after it.
    loginSynced();
    GroupMember member;
    member.userId = kOwnerNumber;
    member.userRole = kOwnerRole;
    member.groupId = 61;
    member.msgStatus = 2;
    facade->imService()->imStorage()->groupMemberDao()->insertOrUpdate(member);
    EXPECT_EQ(facade->getGroupMsgStatus(61), 2);
    EXPECT_TRUE(facade->isMyGroup(61));
    // Group 62 has no membership row. A receive mode of 0 alone therefore does not show whether
    // the owner is a member; isMyGroup does.
    EXPECT_EQ(facade->getGroupMsgStatus(62), 0);
    EXPECT_FALSE(facade->isMyGroup(62));
}

TEST_F(ZQIMManagerTest, StopChatClearsTheTargetAndTheMessageCache)
{
    login();
    IMMessage stored = *imtest::textMessage(QStringLiteral("缓存"));
    IMMessageDao *messages = facade->imService()->imStorage()->messageDao();
    messages->insert(stored);
    // Proves that the insert left a record in the cache. Without this, the zero expected after
    // stopChat could hold for a cache that was never filled.
    ASSERT_GT(messages->identityScope().count(), 0u);

    facade->stopChat();
    // -1 stands for no target, in the user, role and group fields alike.
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToUserId(), -1);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToUserRole(), -1);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToGroupId(), -1);
    EXPECT_EQ(messages->identityScope().count(), 0u);

    facade->startChatToUserId(200, 2);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToUserId(), 200);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToGroupId(), -1);
    // Started without a stopChat in between: a group target replaces the user target, so the role
    // goes back to -1 instead of keeping the 2 set just before.
    facade->startChatToGroup(61);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToUserRole(), -1);
    EXPECT_EQ(IMEnvironment::shareInstance()->currentChatToGroupId(), 61);
}

TEST_F(ZQIMManagerTest, LogFilesGoIntoTheDaysFolderUnderDocumentsForTheOwnerOnly)
{
    // Month and day carry no leading zero, so 7 March 2018 gives "2018-3-7" and not "2018-03-07".
    EXPECT_EQ(ZQIMManager::logDirectoryForDate(QDate(2018, 3, 7)),
        ZQCFFileManagerTool::docDir() + QStringLiteral("/2018-3-7"));
    EXPECT_EQ(ZQIMManager::logDirectoryForDate(QDate(2026, 12, 15)),
        ZQCFFileManagerTool::docDir() + QStringLiteral("/2026-12-15"));

    ASSERT_TRUE(facade->logFileSink());
    const QString folder = facade->logFileSink()->directory();
    EXPECT_EQ(folder, ZQIMManager::logDirectoryForDate(QDate::currentDate()));
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // The mask keeps the read bits of the group and of others; zero means neither is set. Other
    // permission bits are not looked at.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

}  // namespace

namespace {

// Takes a notice through the server and back: created by the owner, read in a second call, then a
// removal that is refused. Each call is waited for before the next one starts.
TEST_F(ZQIMManagerTest, BlockStyleGroupCallsReachTheServerAndAnswerTheCaller)
{
    testsupport::FakeIMGroup group;
    group.id = 70;
    group.name = QStringLiteral("公告群");
    group.ownerNumber = kOwnerNumber;
    group.ownerRole = kOwnerRole;
    group.members.push_back(imtest::member(kOwnerNumber, kOwnerRole));
    // The group is put on the server before the login, so that it is already there when the
    // owner's lists are fetched.
    server->store().addGroup(group);
    loginSynced();

    // Empty until the callback runs. This keeps "not answered yet" apart from a null error, which
    // means success.
    std::optional<sys::Error> created;
    facade->createGroupNotice(
        70, QStringLiteral("周六停课"), [&](const sys::Error &e) { created = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return created.has_value(); }));
    EXPECT_TRUE(created->isNull());

    QStringList notices;
    bool answered = false;
    facade->getGroupNotice(70, 0, 10,
        [&](const sys::Error &e, bool isAdmin,
            const std::vector<std::shared_ptr<GroupNotice>> &list, bool) {
            // True only without an error and with the owner seen as administrator. Any other
            // answer leaves it false, and the wait below then fails the test.
            answered = e.isNull() && isAdmin;
            for (const auto &notice : list)
                notices << notice->content;
        });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
    EXPECT_EQ(notices, QStringList{"周六停课"});

    // A refusal reaches the caller as the server's error.
    std::optional<sys::Error> removed;
    // No notice with this id was created here, so the server has to refuse and the error must not
    // be null.
    facade->removeGroupNotice(424242, 70, [&](const sys::Error &e) { removed = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return removed.has_value(); }));
    EXPECT_FALSE(removed->isNull());
}

}  // namespace
