// The service's tests: a service over a fresh storage folder per test, against the fake IM
// server (socket and REST) with the owner logged in, and a delegate that is every event
// protocol and writes what it heard as one short line each.
#pragma once

#include "im/core/TransportTestSupport.h"

#include "im/core/IMEnvironment.h"
#include "im/core/NSUserDefaultsIMSDK.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMService.h"

#include "sys/OperationQueue.h"
#include "sys/UserDefaults.h"

#include <QTemporaryDir>

namespace imservicetest {

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using testsupport::FakeIMFault;

// Turns the service's callbacks into short text lines, so a test can compare strings in the order
// the events came. The fixture registers one log on a fresh service; a test then acts and waits on
// the event loop until the expected lines are there. User and group events also keep the object
// they brought, for fields the text leaves out. The service is handed plain pointers to the log,
// so the log must outlive it, which TearDown arranges by dropping the service first.
class EventLog : public QObject,
                 public IMConversationChangedDelegate,
                 public IMReceiveNewMessageDelegate,
                 public IMDeliveredMessageDelegate,
                 public IMCmdMessageDelegate,
                 public IMContactsChangedDelegate,
                 public IMNewGRoupNoticeDelegate,
                 public IMLoadMessageDelegate,
                 public IMRecentContactsDelegate,
                 public IMUserInfoChangedDelegate,
                 public IMGroupProfileChangedDelegate,
                 public IMDisconnectionDelegate,
                 public IMLoginLogoutDelegate,
                 public IMUnReadNumChangedDelegate,
                 public IMUserAvatarInvalidDelegate {
public:
    QStringList events;
    std::vector<std::shared_ptr<User>> users;
    std::vector<std::shared_ptr<Group>> groups;

    // Registers for every kind of event.
    void registerWith(ZQIMService &service)
    {
        // One object takes every role, so a single list shows the order between different kinds of
        // event. A kind not registered here would never show up, and a test that expects its
        // absence would prove nothing.
        service.addConversationChangedDelegate(this);
        service.addReceiveNewMessageDelegate(this);
        service.addDeliveryMessageDelegate(this);
        service.addCmdMessageDelegate(this);
        service.addContactChangedDelegate(this);
        service.addNewGroupNoticeDelegate(this);
        service.addLoadMoreMessagesDelegate(this);
        service.addRecentContactsDelegate(this);
        service.addUserInfoChangedDelegate(this);
        service.addGroupProfileChangedDelegate(this);
        service.addDisconnectionDelegate(this);
        service.addLoginLogoutDelegate(this);
        service.addUnReadNumChangedDelegate(this);
        service.addUserAvatarInvalidDelegate(this);
    }
    qsizetype count(const QString &prefix) const
    {
        // Matches the start of a line: "user" counts "user 300/2 王小明" whatever the name is, and
        // leaves "unread 0 0" out.
        return std::count_if(
            events.begin(), events.end(), [&](const QString &e) { return e.startsWith(prefix); });
    }

    void didConversationDidChanged() override { events << QStringLiteral("conversations"); }
    void didReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &m) override
    {
        events << QStringLiteral("new %1").arg(m.size());
    }
    void willDeliveryMessage(const std::shared_ptr<IMMessage> &) override
    {
        events << QStringLiteral("will deliver");
    }
    void didDeliveredMessage(
        const std::shared_ptr<IMMessage> &, qint64 code, const QString &error) override
    {
        events << QStringLiteral("delivered %1 %2").arg(code).arg(error);
    }
    void didReceiveCommand(const std::vector<std::shared_ptr<IMMessage>> &m) override
    {
        events << QStringLiteral("commands %1").arg(m.size());
    }
    void didMyContactsChanged() override { events << QStringLiteral("contacts"); }
    void didNewGroupNotice() override { events << QStringLiteral("notice"); }
    void didLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &m,
        const std::shared_ptr<Conversation> &, bool hasMore) override
    {
        // The flag prints as a number: 20 messages with more to come read "page 20 1".
        events << QStringLiteral("page %1 %2").arg(m.size()).arg(hasMore);
    }
    void didPreLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &m,
        const std::shared_ptr<Conversation> &) override
    {
        events << QStringLiteral("preload %1").arg(m.size());
    }
    void didLoadRecentContacts(const std::shared_ptr<QObject> &) override
    {
        events << QStringLiteral("recent");
    }
    void didUserInfoChanged(const std::shared_ptr<User> &user) override
    {
        users.push_back(user);
        events << QStringLiteral("user %1/%2 %3")
                      .arg(user->userId)
                      .arg(user->userRole)
                      .arg(user->name);
    }
    void didGroupProfileChanged(const std::shared_ptr<Group> &group) override
    {
        groups.push_back(group);
        events << QStringLiteral("group %1 %2").arg(group->groupId).arg(group->groupName);
    }
    void didDisconnectionServer(qint64 code, const QString &errMsg) override
    {
        events << QStringLiteral("disconnected %1 %2").arg(code).arg(errMsg);
    }
    void didIMManagerLoginFinish() override { events << QStringLiteral("login"); }
    void didIMManagerLogoutFinish() override { events << QStringLiteral("logout"); }
    void didUnReadNumChanged(qint64 unread, qint64 other) override
    {
        events << QStringLiteral("unread %1 %2").arg(unread).arg(other);
    }
    void onUserAvatarInvalid(const std::shared_ptr<User> &) override
    {
        events << QStringLiteral("avatar");
    }
};

// The same user serves for the login in SetUp and for the start, so the two agree on number, role
// and name. A lookup of the owner is expected to answer this name without a request.
inline User ownerUser()
{
    User owner;
    owner.userId = kOwnerNumber;
    owner.userRole = kOwnerRole;
    owner.name = QStringLiteral("机构");
    owner.avatar = QStringLiteral("https://img.example/a.png");
    return owner;
}

// Logs in the environment, creates the service and registers the log, but does not start it. Tests
// of local storage or plain requests can do without the socket; the others call start().
class ServiceTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        ASSERT_TRUE(storageDir.isValid());
        // The defaults belong to the process while the storage folder is new for each test, so a
        // value from an earlier test would not fit this storage. It has to go before the service
        // is created.
        sys::UserDefaults::standard().removeObjectForKey(NSUserDefaultsIMSDK::kVersionKey);
        // The owner as the facade logs in: with the name and avatar.
        IMEnvironment::shareInstance()->loginWithOauthToken(
            imtest::kImToken, std::make_shared<User>(ownerUser()));
        service = ZQIMService::create(storageDir.path());
        log.registerWith(*service);
    }
    void TearDown() override
    {
        // A test may have stopped the service itself, or never started it.
        if (service->bIsServiceActive())
            service->stopService();
        service->stopEngine();
        // start() waits for exactly one open session, so one left over from this test could upset
        // the next. EXPECT, unlike ASSERT, lets the rest of the clean-up run when the wait fails.
        EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
        // The log is still alive here. Left to the destructor, the members would go in reverse
        // order, the log before the service.
        service.reset();
        testsupport::processEvents();
        TransportTest::TearDown();
    }
    // Started and logged in on the socket, with the start's requests answered.
    void start()
    {
        service->startServiceWithOwner(ownerUser());
        // This shows that the contacts request has reached the server, not that its answer is
        // back; the waits below cover that.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return server->openSessionCount() == 1 && !server->sessions().empty()
                && server->sessions().begin()->second.loggedIn
                && !server->requestsTo(QStringLiteral("/tessel/getMyContacts")).empty();
        }));
        // The start's contact sync rewrites contacts and memberships: let it finish before a
        // test stores rows of its own (a refused sync tells nobody, hence no assertion).
        testsupport::waitUntil([&] { return log.count(QStringLiteral("contacts")) > 0; }, 2000);
        // The event may come while operations are still queued. Once they are done, processEvents
        // delivers what they left for the main thread.
        service->syncContactsOperationQueue()->waitUntilAllOperationsAreFinished();
        testsupport::processEvents();
    }
    size_t requests(const char *path) const
    {
        return server->requestsTo(QString::fromUtf8(path)).size();
    }

    // Declared first and so destroyed last: the folder is removed after the members that depend on
    // it.
    QTemporaryDir storageDir;
    std::shared_ptr<ZQIMService> service;
    EventLog log;
};

}  // namespace imservicetest
