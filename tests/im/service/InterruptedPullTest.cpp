// A pull cut off, and a sign-out in the middle of a pull or a send: the start-up repair of what
// an earlier build's pull could leave (messages without their conversation, command floors
// ahead of what is stored), and operations that stop with the service.
#include "im/service/HandlePollingResultOperation.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/InterruptedPullRepairOperation.h"

#include "im/service/IMOperationTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::serverId;

namespace {

// Holds a database's queue until the operation it is given was cancelled, so that the
// operation is caught waiting on the store when the service stops.
class QueueHold {
public:
    explicit QueueHold(sys::DatabaseQueue &queue)
    {
        queue.async([this](sys::Database &) {
            std::unique_lock lock(_mutex);
            _holding = true;
            // The cancel comes from the main thread's stop, which then waits for the operation:
            // nothing but the flag itself can tell this thread, so it is looked at every
            // millisecond. Bounded, so a test that goes wrong fails instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (
                !(_target && _target->isCancelled()) && std::chrono::steady_clock::now() < deadline)
                _wake.wait_for(lock, std::chrono::milliseconds(1));
            _holding = false;
            _released = true;
            _wake.notify_all();
        });
    }
    ~QueueHold()
    {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _released; });
    }
    bool holding()
    {
        std::lock_guard lock(_mutex);
        return _holding;
    }
    void releaseWhenCancelled(const std::shared_ptr<sys::Operation> &operation)
    {
        std::lock_guard lock(_mutex);
        _target = operation;
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    std::shared_ptr<sys::Operation> _target;
    bool _holding = false;
    bool _released = false;
};

class InterruptedPullTest : public imtest::OperationTest {
protected:
    void TearDown() override
    {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        for (const QString &key : defaults.dictionaryRepresentation()->keys())
            if (key.contains(QLatin1String("CMDMessage")))
                defaults.removeObjectForKey(key);
        OperationTest::TearDown();
    }
    // The first operation of a queue once it runs.
    std::shared_ptr<sys::Operation> runningOn(sys::OperationQueue *queue)
    {
        std::shared_ptr<sys::Operation> running;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const auto operations = queue->operations();
            running = operations.empty() ? nullptr : operations.front();
            return running && running->isExecuting();
        }));
        return running;
    }
    // As the facade signs out.
    void signOut()
    {
        service->stopService();
        IMEnvironment::shareInstance()->logout();
    }
    QString commandFloorKey() const
    {
        return IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(kOwnerNumber, kOwnerRole);
    }
};

QString interruptedPullMessage(qint64 id, qint64 msgType = 0, const QString &body = {})
{
    return QStringLiteral(
        R"({"msg_id":%1,"sender":200,"sender_r":2,"receiver":%2,"receiver_r":%3,"chat_t":0,)"
        R"("msg_t":%4,"body":"%5","create_at":1700000000})")
        .arg(id)
        .arg(kOwnerNumber)
        .arg(kOwnerRole)
        .arg(msgType)
        .arg(body.isEmpty() ? QStringLiteral(R"({\"content\":\"hi\"})") : body);
}

TEST_F(InterruptedPullTest, MessagesLeftWithoutTheirConversationAreAttachedAtStart)
{
    // What a pull of an earlier build left when it was cut off after storing the messages.
    auto known = storeConversation(200, 2, serverId(3));
    known->unReadNum = 2;
    storage->conversationDao()->update(*known);
    auto deleted = storeConversation(203, 2, serverId(1));
    deleted->status = 1;
    storage->conversationDao()->update(*deleted);
    storeGroup(300, 1);
    storeMessage(serverId(3), 200, 2, kOwnerNumber, kOwnerRole, known->rowid, 0, 0);
    const auto text = storeMessage(serverId(10), 200, 2, kOwnerNumber, kOwnerRole, 0, 0, 0);
    const auto note = storeMessage(serverId(11), 201, 2, kOwnerNumber, kOwnerRole, 0, 0, 0);
    note->msg_t = 4;
    storage->messageDao()->update(*note);
    const auto own = storeMessage(serverId(12), kOwnerNumber, kOwnerRole, 202, 2, 0, 0, 0);
    const auto revived = storeMessage(serverId(13), 203, 2, kOwnerNumber, kOwnerRole, 0, 0, 0);
    const auto group = storeMessage(serverId(14), 200, 2, 300, 0, 0, 1, 0);
    const auto notMine = storeMessage(serverId(15), 200, 2, 400, 0, 0, 1, 0);
    const auto otherAccount = storeMessage(serverId(16), 200, 2, 999, 6, 0, 0, 0);
    // The same message stored again in its conversation later: the orphan is a duplicate.
    storeMessage(serverId(3), 200, 2, kOwnerNumber, kOwnerRole, 0, 0, 0);

    auto op = std::make_shared<InterruptedPullRepairOperation>();
    run(op);
    EXPECT_EQ(op->attachedMessages, 5);

    const auto withPeer = conversationWith(200, 2);
    EXPECT_EQ(stored(serverId(10))->conversationId, withPeer->rowid);
    EXPECT_EQ(withPeer->unReadNum, 3);
    EXPECT_EQ(withPeer->lastMessageId, serverId(10));
    // A notification never counts; a conversation is made where none was.
    const auto withNote = conversationWith(201, 2);
    ASSERT_TRUE(withNote);
    EXPECT_EQ(stored(serverId(11))->conversationId, withNote->rowid);
    EXPECT_EQ(withNote->unReadNum, 0);
    // The owner's own message from another device: sent and read, not unread.
    const auto ownStored = stored(serverId(12));
    EXPECT_EQ(ownStored->conversationId, conversationWith(202, 2)->rowid);
    EXPECT_EQ(ownStored->status, 2);
    EXPECT_EQ(ownStored->read, 1);
    EXPECT_EQ(conversationWith(202, 2)->unReadNum, 0);
    // A deleted conversation shows again with its new message, as after a pull.
    EXPECT_EQ(conversationWith(203, 2)->status, 0);
    EXPECT_EQ(conversationWith(203, 2)->unReadNum, 1);
    // A group's unread count is the server's; its pushes are off, so it is hidden.
    const auto withGroup = conversationWith(300, 0, 1);
    ASSERT_TRUE(withGroup);
    EXPECT_EQ(stored(serverId(14))->conversationId, withGroup->rowid);
    EXPECT_EQ(withGroup->unReadNum, 0);
    EXPECT_EQ(withGroup->relation, 2);
    // Messages of a group the owner is not in, or of another account, are not the owner's.
    EXPECT_EQ(stored(serverId(15))->conversationId, 0);
    EXPECT_EQ(stored(serverId(16))->conversationId, 0);
    std::vector<IMMessagePtr> copies;
    for (const IMMessagePtr &m : allMessages())
        if (m->msgId == serverId(3))
            copies.push_back(m);
    EXPECT_EQ(copies.size(), 1u);
    EXPECT_EQ(probe.events, QStringList{"conversation"});

    // Nothing is left for a second start.
    auto again = std::make_shared<InterruptedPullRepairOperation>();
    run(again);
    EXPECT_EQ(again->attachedMessages, 0);
    EXPECT_EQ(conversationWith(200, 2)->unReadNum, 3);
    Q_UNUSED(text);
    Q_UNUSED(own);
    Q_UNUSED(revived);
    Q_UNUSED(group);
    Q_UNUSED(notMine);
    Q_UNUSED(otherAccount);
}

TEST_F(InterruptedPullTest, BodiesNoMessageRefersToAreDeletedAtStart)
{
    const auto text = storeMessage(serverId(40), 200, 2, kOwnerNumber, kOwnerRole, 0);
    auto picture = std::make_shared<IMMessage>(
        *storeMessage(serverId(41), 200, 2, kOwnerNumber, kOwnerRole, 0));
    auto pictureBody = std::make_shared<IMImgMessageBody>();
    pictureBody->url = QStringLiteral("https://img.example/41.png");
    picture->msg_t = 1;
    picture->messageBody = pictureBody;
    storage->messageDao()->update(*picture);
    // A deleted message's body, the bodies of a pull whose messages never committed (the
    // process ended between the two commits), and a message whose body column names nothing.
    storage->messageDao()->deleteMessage(
        *storeMessage(serverId(42), 200, 2, kOwnerNumber, kOwnerRole, 0));
    const std::shared_ptr<sys::ModelDatabase> bodies
        = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    for (int i = 0; i < 3; ++i) {
        IMTxtMessageBody cutOff;
        cutOff.content = QStringLiteral("cut off %1").arg(i);
        ASSERT_TRUE(bodies->insert(cutOff));
    }
    IMImgMessageBody cutOffPicture;
    ASSERT_TRUE(bodies->insert(cutOffPicture));
    const auto garbled = storeMessage(serverId(43), 200, 2, kOwnerNumber, kOwnerRole, 0);
    ASSERT_TRUE(storage->dbHelper()->execute(
        QStringLiteral("UPDATE IMMESSAGE SET messageBody='{not json' WHERE msgId=?"),
        {serverId(43)}));
    const auto bodyRows = [&] {
        return bodies->count(IMTxtMessageBody::fields())
            + bodies->count(IMImgMessageBody::fields());
    };
    // A message given a body of another class leaves its first body behind too: text bodies of
    // 40, 41 (its first), 42 and 43 and three cut off; the pictures of 41 and one cut off.
    ASSERT_EQ(bodyRows(), 4 + 3 + 2);

    auto op = std::make_shared<InterruptedPullRepairOperation>();
    run(op);
    EXPECT_EQ(op->deletedBodies, 7);
    EXPECT_EQ(bodyRows(), 2);
    storage->clearSession();
    const auto textStored = stored(serverId(40));
    ASSERT_TRUE(textStored);
    const auto textBody = std::dynamic_pointer_cast<IMTxtMessageBody>(textStored->messageBody);
    ASSERT_TRUE(textBody);
    EXPECT_EQ(textBody->content, serverId(40));
    const auto pictureStored = stored(serverId(41));
    ASSERT_TRUE(pictureStored);
    const auto pictureRead
        = std::dynamic_pointer_cast<IMImgMessageBody>(pictureStored->messageBody);
    ASSERT_TRUE(pictureRead);
    EXPECT_EQ(pictureRead->url, pictureBody->url);

    auto again = std::make_shared<InterruptedPullRepairOperation>();
    run(again);
    EXPECT_EQ(again->deletedBodies, 0);
    Q_UNUSED(text);
    Q_UNUSED(garbled);
}

TEST_F(InterruptedPullTest, BodiesAreSweptOnlyWhenSomethingMayHaveLeftOne)
{
    const std::shared_ptr<sys::ModelDatabase> bodies
        = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    const auto start = [&] {
        auto op = std::make_shared<InterruptedPullRepairOperation>();
        run(op);
        return op;
    };
    const auto conversation = storeConversation(200, 2, serverId(60));
    storeMessage(serverId(60), 200, 2, kOwnerNumber, kOwnerRole, conversation->rowid);
    // A store an earlier build wrote carries no marks: swept once.
    EXPECT_TRUE(start()->sweptBodies);
    EXPECT_FALSE(start()->sweptBodies);

    // Messages stored one by one and by a pull: nothing for the next start to read.
    auto kept = storeMessage(serverId(61), 200, 2, kOwnerNumber, kOwnerRole, conversation->rowid);
    auto pull = std::make_shared<HandlePollingResultOperation>();
    pull->setModel(*imtest::pollingResult(
        QStringLiteral(R"({"msgs":[%1],"users":[{"user_number":200,"user_role":2,)"
                       R"("user_name":"学生","avatar":"a.png"}]})")
            .arg(interruptedPullMessage(62))
            .toUtf8()
            .constData()));
    run(pull);
    ASSERT_TRUE(stored(serverId(62)));
    EXPECT_FALSE(start()->sweptBodies);

    const struct {
        const char *what;
        std::function<void()> leave;
    } cases[] = {
        {"a message deleted",
            [&] {
                storage->messageDao()->deleteMessage(*storeMessage(
                    serverId(63), 200, 2, kOwnerNumber, kOwnerRole, conversation->rowid));
            }},
        {"a message given a body of its own",
            [&] {
                auto picture = std::make_shared<IMImgMessageBody>();
                picture->url = QStringLiteral("https://img.example/61.png");
                kept->msg_t = 1;
                kept->messageBody = picture;
                storage->messageDao()->update(*kept);
            }},
        {"a pull cut off between its two commits",
            [&] {
                // What the bodies' commit leaves when the messages' one never comes.
                IMTxtMessageBody cutOff;
                cutOff.content = QStringLiteral("cut off");
                ASSERT_TRUE(bodies->insert(cutOff));
                ASSERT_TRUE(bodies->execute(
                    QStringLiteral("UPDATE IMCOMMITMARK SET generation=generation+1 WHERE id=1")));
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        const auto swept = start();
        EXPECT_TRUE(swept->sweptBodies);
        EXPECT_EQ(swept->deletedBodies, 1);
        EXPECT_FALSE(start()->sweptBodies);
    }
    storage->clearSession();
    const auto picture
        = std::dynamic_pointer_cast<IMImgMessageBody>(stored(serverId(61))->messageBody);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->url, QStringLiteral("https://img.example/61.png"));
    EXPECT_TRUE(stored(serverId(62))->messageBody);
}

TEST_F(InterruptedPullTest, CommandFloorsAtStartAreThoseStoredWithTheMessages)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    const QString groupKey
        = IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(kOwnerNumber, kOwnerRole, 300);
    const QString oldGroupKey
        = IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(kOwnerNumber, kOwnerRole, 301);
    const QString otherOwnerKey = IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(5, 6);
    ASSERT_TRUE(storage->transaction([&] {
        return storage->saveCommandFloor(commandFloorKey(), serverId(50))
            && storage->saveCommandFloor(groupKey, serverId(30));
    }));
    // Ahead of what is stored (written before a pull that never committed), behind it (the
    // defaults' write lost after the commit), and only in the defaults (an earlier build).
    defaults.setValue(commandFloorKey(), sys::Value(serverId(80)));
    defaults.setValue(groupKey, sys::Value(serverId(10)));
    defaults.setValue(oldGroupKey, sys::Value(serverId(70)));
    defaults.setValue(otherOwnerKey, sys::Value(serverId(90)));

    auto op = std::make_shared<InterruptedPullRepairOperation>();
    run(op);
    EXPECT_TRUE(op->floorsChanged);
    EXPECT_EQ(defaults.stringForKey(commandFloorKey()), serverId(50));
    EXPECT_EQ(defaults.stringForKey(groupKey), serverId(30));
    EXPECT_EQ(defaults.stringForKey(oldGroupKey), serverId(70));
    EXPECT_EQ(defaults.stringForKey(otherOwnerKey), serverId(90));
    const auto floors = storage->commandFloors(QStringLiteral("%1_").arg(kOwnerNumber));
    EXPECT_EQ(floors,
        (std::map<QString, QString>{{commandFloorKey(), serverId(50)}, {groupKey, serverId(30)},
            {oldGroupKey, serverId(70)}}));
    defaults.removeObjectForKey(otherOwnerKey);
}

TEST_F(InterruptedPullTest, APullStoresItsCommandFloorWithItsMessages)
{
    auto op = std::make_shared<HandlePollingResultOperation>();
    op->setModel(*imtest::pollingResult(
        QStringLiteral(R"({"msgs":[%1,%2],"users":[{"user_number":200,"user_role":2,)"
                       R"("user_name":"学生","avatar":"a.png"}]})")
            .arg(interruptedPullMessage(20),
                interruptedPullMessage(21, 7, QStringLiteral(R"({\"type\":3,\"payload\":{}})")))
            .toUtf8()
            .constData()));
    run(op);
    EXPECT_EQ(sys::UserDefaults::standard().stringForKey(commandFloorKey()), serverId(21));
    EXPECT_EQ(storage->commandFloors(commandFloorKey()),
        (std::map<QString, QString>{{commandFloorKey(), serverId(21)}}));
    EXPECT_TRUE(stored(serverId(20)));
}

TEST_F(InterruptedPullTest, SigningOutInTheMiddleOfAPullKeepsNothingOfIt)
{
    auto op = std::make_shared<HandlePollingResultOperation>();
    // A message, a command the module takes itself, and a user without an avatar: each would
    // set something going after the pull (a delegate call, an operation, a notice).
    op->setModel(*imtest::pollingResult(
        QStringLiteral(R"({"msgs":[%1,%2],"users":[{"user_number":200,"user_role":2,)"
                       R"("user_name":"学生"}]})")
            .arg(interruptedPullMessage(30),
                interruptedPullMessage(31, 7,
                    QStringLiteral(R"({\"type\":0,\"payload\":{\"action\":\"update_contact\"}})")))
            .toUtf8()
            .constData()));
    op->setImService(service);
    {
        QueueHold hold(storage->dbHelper()->queue());
        ASSERT_TRUE(testsupport::waitUntil([&] { return hold.holding(); }));
        service->addOperation(op);
        const auto running = runningOn(service->receiveMessageOperationQueue());
        ASSERT_EQ(running, op);
        hold.releaseWhenCancelled(op);
        signOut();
    }
    settle();
    EXPECT_TRUE(op->isStopped());
    EXPECT_FALSE(stored(serverId(30)));
    EXPECT_FALSE(storage->userDao()->loadUser(200, 2));
    EXPECT_TRUE(sys::UserDefaults::standard().stringForKey(commandFloorKey()).isNull());
    EXPECT_TRUE(storage->commandFloors(commandFloorKey()).empty());
    EXPECT_EQ(service->syncContactsOperationQueue()->operationCount(), 0);
    EXPECT_TRUE(probe.events.isEmpty()) << probe.events.join(" | ").toStdString();
}

TEST_F(InterruptedPullTest, SigningOutInTheMiddleOfASendHandsNothingToTheEngine)
{
    service->startServiceWithOwner(*owner);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return server->openSessionCount() == 1 && server->sessions().begin()->second.loggedIn;
    }));
    settle();
    probe.events.clear();
    server->clearRecords();
    {
        QueueHold hold(storage->dbHelper()->queue());
        ASSERT_TRUE(testsupport::waitUntil([&] { return hold.holding(); }));
        service->sendMessage(imtest::textMessage(QStringLiteral("走了吗")));
        const auto running = runningOn(service->sendMessageOperationQueue());
        ASSERT_TRUE(running);
        hold.releaseWhenCancelled(running);
        signOut();
    }
    settle();
    // Time enough for a frame to reach the server, had the engine been handed one.
    testsupport::waitUntil([&] { return !sent(QStringLiteral("message_send_req")).empty(); }, 300);
    EXPECT_TRUE(sent(QStringLiteral("message_send_req")).empty());
    EXPECT_TRUE(allMessages().empty());
    EXPECT_EQ(probe.events, QStringList{"will"});
}

}  // namespace
