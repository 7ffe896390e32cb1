// The message operations' tests: a service on a fresh store per test, the fake IM server with
// the owner and a peer, a probe that is every event delegate and writes each event as one short
// line, and builders of pull results and stored records.
#pragma once

#include "im/service/IMBaseOperation.h"
#include "im/service/IMServiceDelegates.h"
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/PollingResultModel.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQIMStorage.h"

#include "im/core/IMCoreTestSupport.h"
#include "im/core/IMStorageTestSupport.h"
#include "im/core/TransportTestSupport.h"
#include "support/IMServiceQueues.h"

#include "common/IMJSONAdapter.h"
#include "sys/Clock.h"
#include "sys/Json.h"
#include "sys/OperationQueue.h"
#include "sys/UserDefaults.h"

#include <QDir>

namespace imtest {

class DelegateProbe : public QObject,
                      public IMConversationChangedDelegate,
                      public IMReceiveNewMessageDelegate,
                      public IMDeliveredMessageDelegate,
                      public IMCmdMessageDelegate,
                      public IMContactsChangedDelegate,
                      public IMNewGRoupNoticeDelegate,
                      public IMLoadMessageDelegate,
                      public IMUnReadNumChangedDelegate,
                      public IMUserAvatarInvalidDelegate {
public:
    QStringList events;
    std::vector<IMMessagePtr> delivered;
    std::vector<IMMessagePtr> received;
    std::vector<IMMessagePtr> loaded;
    // The conversation's last id when each conversation change was heard.
    std::function<void()> onConversationChanged;

    void attach(ZQIMService &service)
    {
        service.addConversationChangedDelegate(this);
        service.addReceiveNewMessageDelegate(this);
        service.addDeliveryMessageDelegate(this);
        service.addCmdMessageDelegate(this);
        service.addContactChangedDelegate(this);
        service.addNewGroupNoticeDelegate(this);
        service.addLoadMoreMessagesDelegate(this);
        service.addUnReadNumChangedDelegate(this);
        service.addUserAvatarInvalidDelegate(this);
    }
    qsizetype count(const QString &event) const { return events.count(event); }
    qsizetype countPrefix(const QString &prefix) const
    {
        qsizetype n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }

    void didConversationDidChanged() override
    {
        events << QStringLiteral("conversation");
        if (onConversationChanged)
            onConversationChanged();
    }
    void didReceiveNewMessages(const std::vector<IMMessagePtr> &messages) override
    {
        events << QStringLiteral("new %1").arg(messages.size());
        received.insert(received.end(), messages.begin(), messages.end());
    }
    void willDeliveryMessage(const IMMessagePtr &) override { events << QStringLiteral("will"); }
    void didDeliveredMessage(const IMMessagePtr &m, qint64 code, const QString &) override
    {
        events << QStringLiteral("delivered %1").arg(code);
        delivered.push_back(m);
    }
    void didReceiveCommand(const std::vector<IMMessagePtr> &messages) override
    {
        events << QStringLiteral("commands %1").arg(messages.size());
    }
    void didMyContactsChanged() override { events << QStringLiteral("contacts"); }
    void didNewGroupNotice() override { events << QStringLiteral("notice"); }
    void didLoadMessages(
        const std::vector<IMMessagePtr> &messages, const ConversationPtr &, bool hasMore) override
    {
        events << QStringLiteral("page %1 %2").arg(messages.size()).arg(hasMore ? "more" : "end");
        loaded = messages;
    }
    void didUnReadNumChanged(qint64 all, qint64 other) override
    {
        events << QStringLiteral("unread %1 %2").arg(all).arg(other);
    }
    void onUserAvatarInvalid(const UserPtr &user) override
    {
        events << QStringLiteral("avatar %1").arg(user ? user->userId : 0);
    }
};

// A pull result from its JSON text, as the engines read one.
inline std::shared_ptr<PollingResultModel> pollingResult(const char *jsonText)
{
    sys::Error error;
    auto model = IMJSONAdapter::modelOfClass<PollingResultModel>(json(jsonText), &error);
    EXPECT_TRUE(model) << error.message.toStdString();
    return model;
}

class OperationTest : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = QDir(testsupport::appHome())
                        .filePath(QStringLiteral("imservice/%1.%2")
                                      .arg(QString::fromUtf8(info->test_suite_name()),
                                          QString::fromUtf8(info->name()))
                                      .replace(QLatin1Char('/'), QLatin1Char('_')));
        QDir(directory).removeRecursively();
        service = ZQIMService::create(directory);
        storage = service->imStorage();
        probe.attach(*service);
        owner = std::make_shared<User>(*IMEnvironment::shareInstance()->owner());
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        for (const QString &key : defaults.dictionaryRepresentation()->keys()) {
            if (key.contains(QLatin1String("CMDMessage")) || key.contains(QLatin1String("Notice"))
                || key == QLatin1String("ResetMsgIdOperation"))
                defaults.removeObjectForKey(key);
        }
    }
    void TearDown() override
    {
        if (service->bIsServiceActive())
            service->stopService();
        settle();
        storage.reset();
        service.reset();
        testsupport::waitUntil([&] { return server->openSessionCount() == 0; });
        TransportTest::TearDown();
    }

    // Runs an operation's background step here and then its main step.
    template <class Op> void run(const std::shared_ptr<Op> &operation)
    {
        operation->setImService(service);
        operation->start();
        testsupport::processEvents();
    }
    bool anyQueueBusy() const { return testsupport::imServiceBusy(*service); }
    // Every queue idle and every main step handed over has run. In virtual time the clock
    // moves on meanwhile, since the pull's pause follows it.
    void settle()
    {
        int idleRounds = 0;
        for (int round = 0; round < 3000 && idleRounds < 3; ++round) {
            const bool busy = anyQueueBusy();
            testsupport::waitUntil([&] { return !anyQueueBusy(); }, 10);
            // Main steps handed over when the queue went idle run here.
            testsupport::processEvents();
            if (busy && sys::Clock::isVirtual())
                sys::Clock::advance(0.05);
            idleRounds = busy ? 0 : idleRounds + 1;
        }
    }

    IMMessagePtr stored(const QString &msgId) const
    {
        return storage->messageDao()->loadWithMessageId(msgId);
    }
    ConversationPtr conversationWith(qint64 peer, qint64 role, qint64 chatType = 0) const
    {
        return storage->conversationDao()->loadWithOwnerId(
            owner->userId, owner->userRole, peer, role, chatType);
    }
    // Every message row of the store.
    std::vector<IMMessagePtr> allMessages() const
    {
        std::vector<IMMessagePtr> out;
        for (const ConversationPtr &c : storage->conversationDao()->loadAllNoConditionWithOwnerId(
                 owner->userId, owner->userRole))
            for (const IMMessagePtr &m :
                storage->messageDao()->loadChatMessagesInConversation(c->rowid))
                out.push_back(m);
        return out;
    }
    // A stored conversation with the peer and a message in it.
    ConversationPtr storeConversation(
        qint64 peer, qint64 role, const QString &lastId, qint64 chatType = 0)
    {
        auto c = Conversation::initWithOwnerId(
            owner->userId, owner->userRole, peer, role, lastId, chatType);
        storage->conversationDao()->insert(*c);
        return c;
    }
    IMMessagePtr storeMessage(const QString &msgId, qint64 sender, qint64 senderRole,
        qint64 receiver, qint64 receiverRole, qint64 conversationId, qint64 chatType = 0,
        qint64 status = 2)
    {
        auto m = std::make_shared<IMMessage>();
        m->msgId = msgId;
        m->sender = sender;
        m->senderRole = senderRole;
        m->receiver = receiver;
        m->receiverRole = receiverRole;
        m->chat_t = chatType;
        m->status = status;
        m->conversationId = conversationId;
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = msgId;
        m->messageBody = body;
        storage->messageDao()->insert(*m);
        return m;
    }
    void storeGroup(qint64 groupId, qint64 pushStatus = 0)
    {
        Group group;
        group.groupId = groupId;
        group.groupName = QStringLiteral("group %1").arg(groupId);
        group.pushStatus = pushStatus;
        storage->groupDao()->insertOrUpdate(group);
        GroupMember member;
        member.groupId = groupId;
        member.userId = owner->userId;
        member.userRole = owner->userRole;
        member.pushStatus = pushStatus;
        storage->groupMemberDao()->insertOrUpdate(member);
    }

    QString directory;
    ZQIMServicePtr service;
    std::shared_ptr<ZQIMStorage> storage;
    UserPtr owner;
    DelegateProbe probe;
};

// The service running against the fake IM server in virtual time, killed and started again
// over the same files as the app would be.
class RunningServiceTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        clock = std::make_unique<testsupport::VirtualClockScope>();
    }
    void TearDown() override
    {
        OperationTest::TearDown();
        clock.reset();
    }
    void startService()
    {
        const qsizetype before = pulls();
        service->startServiceWithOwner(*owner);
        ASSERT_TRUE(advanceUntil([&] { return pulls() > before; }));
        settle();
        probe.events.clear();
    }
    // The app killed: nothing of the service survives but its files.
    void killService()
    {
        service->stopService();
        settle();
        storage.reset();
        service.reset();
        testsupport::processEvents();
    }
    void newStart()
    {
        service = ZQIMService::create(directory);
        storage = service->imStorage();
        probe.attach(*service);
        startService();
    }
    qsizetype pulls() const
    {
        return qsizetype(server
                             ->framesOfType(QStringLiteral("message_pull_res"),
                                 testsupport::FakeIMFrame::Direction::ToClient)
                             .size());
    }
    // Runs the event loop and moves virtual time on in small steps until the condition holds.
    bool advanceUntil(const std::function<bool()> &condition, double seconds = 30)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            if (testsupport::waitUntil(condition, 20))
                return true;
            sys::Clock::advance(0.1);
        }
        return condition();
    }
    // A pull made now, as a "message_new" would ask for, applied to the store.
    void nextPull()
    {
        const qsizetype before = pulls();
        sys::Clock::advance(ZQIMSocketEngine::kMessageNewInterval + 0.1);
        ASSERT_TRUE(advanceUntil([&] { return server->openSessionCount() == 1; }));
        server->pushMessageNew(testsupport::FakeIMUserKey(kOwnerNumber, kOwnerRole));
        ASSERT_TRUE(advanceUntil([&] { return pulls() > before; }));
        settle();
    }
    void reconnect()
    {
        ASSERT_TRUE(advanceUntil([&] {
            return server->openSessionCount(testsupport::FakeIMUserKey(kOwnerNumber, kOwnerRole))
                == 1;
        }));
        settle();
    }

    std::unique_ptr<testsupport::VirtualClockScope> clock;
};

}  // namespace imtest
