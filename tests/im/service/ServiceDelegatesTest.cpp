// The event delegate tables: held once, weakly, the latest history delegate only, callbacks a
// delegate does not take skipped, deliveries on the main thread over a snapshot.
#include "im/service/ServiceTestSupport.h"

#include "im/core/IMMessage.h"
#include "support/LogCapture.h"

#include <thread>

using namespace imservicetest;

namespace {

// Takes new messages without caring for them (as the account manager does).
class IgnoresNewMessages : public QObject, public IMReceiveNewMessageDelegate { };

// Registers another delegate while it hears an event.
class RegistersDuringDelivery : public QObject, public IMConversationChangedDelegate {
public:
    ZQIMService *service = nullptr;
    EventLog *late = nullptr;
    int heard = 0;
    void didConversationDidChanged() override
    {
        ++heard;
        service->addConversationChangedDelegate(late);
    }
};

// Destroys another delegate while it hears an event.
class DestroysDuringDelivery : public QObject, public IMUnReadNumChangedDelegate {
public:
    std::unique_ptr<EventLog> victim;
    void didUnReadNumChanged(qint64, qint64) override { victim.reset(); }
};

// A delegate that is no QObject: the service cannot tell when it dies.
class PlainPagesDelegate : public IMLoadMessageDelegate {
public:
    int heard = 0;
    void didLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &,
        const std::shared_ptr<Conversation> &, bool) override
    {
        ++heard;
    }
};

class ServiceDelegatesTest : public ServiceTest { };

TEST_F(ServiceDelegatesTest, EachDelegateHearsEveryEventOnceWithItsArguments)
{
    log.registerWith(*service);
    auto message = imtest::textMessage(QStringLiteral("hi"));
    service->notifyConversationChanged();
    service->notifyReceiveNewMessages({message, message});
    service->notifyWillDeliveryMessage(message);
    service->notifyDeliverMessage(message, 7, QStringLiteral("拒绝"));
    service->notifyCmdMessages({});
    service->notifyContactChanged();
    service->notifyNewGroupNotice();
    service->notifyPreLoadMessages({message}, nullptr);
    service->notifyLoadMoreMessages({}, nullptr, true);
    service->notifyRecentContactsChanged(nullptr);
    auto user = std::make_shared<User>();
    user->userId = 5;
    user->userRole = 2;
    service->notifyUserInfoChanged(user);
    auto group = std::make_shared<Group>();
    group->groupId = 9;
    service->notifyGroupProfileChanged(group);
    service->notifyErrorCode(510005, QStringLiteral("elsewhere"));
    service->notifyIMLogoutFinish();
    service->notifyIMLoginFinish();
    service->notifyUnReadNumChanged(3, 4);
    service->notifyUserAvatarInvalid(user);
    EXPECT_EQ(log.events,
        (QStringList{"conversations", "new 2", "will deliver", "delivered 7 拒绝", "commands 0",
            "contacts", "notice", "preload 1", "page 0 1", "recent", "user 5/2 ", "group 9 ",
            "disconnected 510005 elsewhere", "logout", "login", "unread 3 4", "avatar"}));
}

TEST_F(ServiceDelegatesTest, WeakSetsLatestHistoryDelegateAndSkippedCallbacks)
{
    log.registerWith(*service);
    auto gone = std::make_unique<EventLog>();
    gone->registerWith(*service);
    gone.reset();
    IgnoresNewMessages ignoring;
    service->addReceiveNewMessageDelegate(&ignoring);
    EventLog secondPages;
    service->addLoadMoreMessagesDelegate(&secondPages);

    service->notifyReceiveNewMessages({});
    service->notifyLoadMoreMessages({}, nullptr, false);
    service->notifyPreLoadMessages({}, nullptr);

    // Registered twice (SetUp and again here), heard once; the first history delegate lost
    // its place to the second.
    EXPECT_EQ(log.events, QStringList{"new 0"});
    EXPECT_EQ(secondPages.events, (QStringList{"page 0 0", "preload 0"}));
}

TEST_F(ServiceDelegatesTest, ADelegateThatIsNoQObjectIsRefusedAloudAndTakesNoPlace)
{
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    EventLog pages;
    service->addLoadMoreMessagesDelegate(&pages);
    PlainPagesDelegate plain;
    service->addLoadMoreMessagesDelegate(&plain);
    service->notifyLoadMoreMessages({}, nullptr, false);
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);

    EXPECT_EQ(plain.heard, 0);
    // The screen that had the pages keeps them rather than losing them to a refused delegate.
    EXPECT_EQ(pages.events, QStringList{"page 0 0"});
    const QStringList refusals = capture->lines().filter(QStringLiteral("not a QObject"));
    ASSERT_EQ(refusals.size(), 1) << capture->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("PlainPagesDelegate")));

    IMDelegateTable<IMLoadMessageDelegate> table;
    EXPECT_FALSE(table.add(&plain));
    EXPECT_FALSE(table.add(nullptr));
    EXPECT_TRUE(table.add(&pages));
    EXPECT_TRUE(table.add(&pages));
    EXPECT_EQ(table.count(), 1U);
}

TEST_F(ServiceDelegatesTest, ADeliveryWalksASnapshot)
{
    EventLog late;
    RegistersDuringDelivery registering;
    registering.service = service.get();
    registering.late = &late;
    service->addConversationChangedDelegate(&registering);
    service->notifyConversationChanged();
    EXPECT_TRUE(late.events.isEmpty());
    service->notifyConversationChanged();
    EXPECT_EQ(late.events, QStringList{"conversations"});
    EXPECT_EQ(registering.heard, 2);

    // A member destroyed by an earlier member of the same delivery is skipped.
    DestroysDuringDelivery destroying;
    destroying.victim = std::make_unique<EventLog>();
    service->addUnReadNumChangedDelegate(&destroying);
    service->addUnReadNumChangedDelegate(destroying.victim.get());
    service->notifyUnReadNumChanged(1, 0);
    EXPECT_FALSE(destroying.victim);
}

TEST_F(ServiceDelegatesTest, ANotifyFromAWorkerThreadIsDeliveredOnTheMainThread)
{
    class ThreadProbe : public QObject, public IMContactsChangedDelegate {
    public:
        bool onMain = false;
        int heard = 0;
        void didMyContactsChanged() override
        {
            ++heard;
            onMain = sys::isMainThread();
        }
    } probe;
    service->addContactChangedDelegate(&probe);
    std::thread worker([&] { service->notifyContactChanged(); });
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return probe.heard == 1; }));
    EXPECT_TRUE(probe.onMain);
}

}  // namespace
