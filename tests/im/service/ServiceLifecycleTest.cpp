// The service's start and stop, the engine switch, background and foreground, the server
// configuration, the kicked-out code and the send-failure and upload-success callbacks.
#include "im/service/ServiceTestSupport.h"

#include "im/core/ConversationDao.h"
#include "im/core/IMMessageDao.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SimpleUserModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMHttpEngine.h"

#include "common/ZQCFFileManagerTool.h"

#include "sys/Operation.h"
#include "sys/OperationQueue.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>

using namespace imservicetest;

namespace {

// Runs one service against a scripted IM server and checks both ends: the state of the service,
// its storage and its engine, and the requests, sessions and delegate events that were recorded.
// Tests that need a logged-in service call start() first, then go through the service's own calls,
// its queues, or the callbacks an engine would make. Results that cross the network are awaited
// with waitUntil, while the effects of direct calls are checked at once. An engine switch replaces
// the engine object, so tests that look at the old one take a shared pointer to it beforehand.
class ServiceLifecycleTest : public ServiceTest { };

TEST_F(ServiceLifecycleTest, StartLogsInAsksForConfigAndContactsAndSavesTheVersion)
{
    start();
    EXPECT_TRUE(service->bIsServiceActive());
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return requests("/tessel/syncConfig") == 1 && requests("/tessel/setUserInfo") == 1;
    }));
    // This count has no wait of its own, so the contacts request must have reached the server by
    // the time the two requests above have.
    EXPECT_EQ(requests("/tessel/getMyContacts"), 1u);
    EXPECT_EQ(server->sessions().begin()->second.userNumber, kOwnerNumber);
    EXPECT_EQ(NSUserDefaultsIMSDK::getSavedIMSDKVersion(), QStringLiteral("4.3.0"));
    // The owner is stored at the start.
    EXPECT_TRUE(service->imStorage()->userDao()->loadUser(kOwnerNumber, kOwnerRole));
    // The engine's error filter knows the kicked-out code while running.
    EXPECT_TRUE(service->imEngine()->registerErrorCodeList().contains(510005));
}

TEST_F(ServiceLifecycleTest, StopCancelsQueuesStopsTheEngineAndKeepsDelegates)
{
    start();
    // Block the write queue, then queue one more operation behind the blocker.
    QSemaphore entered;
    // Both semaphores are captured by reference in the blocker, so the test has to see the queue
    // finished before it returns.
    QSemaphore release;
    auto blocker = sys::BlockOperation::create([&] {
        entered.release();
        release.acquire();
    });
    service->writeOperationQueue()->addOperation(blocker);
    // Returns once the blocker is running. The operation added next then stays waiting, as the
    // test counts on the write queue running one operation at a time.
    entered.acquire();
    bool waitingRan = false;
    service->writeOperationQueue()->addOperation([&] { waitingRan = true; });
    // Makes the secretary now, so that the null systemSecretary() after the stop shows it was
    // dropped and not merely never made.
    service->getSystemSecretary();
    // With no cached user here, the zero count after the stop would prove nothing.
    ASSERT_GT(service->imStorage()->userDao()->identityScope().count(), 0u);

    // The blocker is still held during this call, so stopService() may cancel waiting operations
    // but must not wait for the running one; waiting would hang the test.
    service->stopService();
    release.release();
    // Lets the blocker end and gives the second operation its chance to run, so that waitingRan
    // staying false means it was cancelled and not just late.
    service->writeOperationQueue()->waitUntilAllOperationsAreFinished();

    EXPECT_FALSE(waitingRan);
    EXPECT_FALSE(service->bIsServiceActive());
    EXPECT_FALSE(service->imEngine()->isEngineActive());
    EXPECT_EQ(service->imEngine()->postMessageDelegate(), nullptr);
    EXPECT_TRUE(service->imEngine()->registerErrorCodeList().isEmpty());
    EXPECT_FALSE(service->imEngine()->errCodeFilterCallback());
    EXPECT_EQ(service->systemSecretary(), nullptr);
    EXPECT_EQ(service->imStorage()->userDao()->identityScope().count(), 0u);
    EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
    // Delegates registered before the stop still hear events.
    service->notifyConversationChanged();
    // This is the whole list, so the stop itself told the delegates nothing that the log records.
    EXPECT_EQ(log.events, QStringList{"conversations"});
}

TEST_F(ServiceLifecycleTest, EngineSwitchByKindAndLevel)
{
    // Levels 1 and 2 lead to the socket engine, 3 leads to HTTP and 0 keeps the present kind. For
    // example, {true, 1, false} is an HTTP engine that reports 1 and gives way to the socket one.
    const struct {
        bool httpReports;
        qint64 level;
        bool httpAfter;
    } cases[] = {
        {true, 0, true},
        {true, 1, false},
        {true, 2, false},
        {true, 3, true},
        {false, 0, false},
        {false, 1, false},
        {false, 2, false},
        {false, 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("http %1 level %2").arg(c.httpReports).arg(c.level).toStdString());
        // A case begins with whatever engine the one before it left, so the kind is first brought
        // to the one the row needs. Row two ends on the socket engine, so row three reports 3 to
        // return to HTTP before its own level 2 is tried.
        const bool isHttp = qobject_cast<ZQIMHttpEngine *>(service->imEngine().get()) != nullptr;
        if (isHttp != c.httpReports)
            service->networkEfficiencyChanged(c.httpReports ? 3 : 1, service->imEngine().get());
        // Holding the pointer keeps the old engine alive after the service lets it go, so its
        // state can still be read below.
        const auto before = service->imEngine();
        ASSERT_EQ(qobject_cast<ZQIMHttpEngine *>(before.get()) != nullptr, c.httpReports);

        service->networkEfficiencyChanged(c.level, before.get());

        const auto after = service->imEngine();
        EXPECT_EQ(qobject_cast<ZQIMHttpEngine *>(after.get()) != nullptr, c.httpAfter);
        if (c.httpAfter == c.httpReports) {
            // A level that asks for the present kind must leave the same object in place, not
            // build another of that kind.
            EXPECT_EQ(after, before);
        } else {
            // The old engine is stopped and let go, hearing only the end of sends still
            // under way; the new one runs with the service's delegates.
            EXPECT_FALSE(before->isEngineActive());
            EXPECT_EQ(before->postMessageDelegate(), service.get());
            EXPECT_EQ(before->pollingDelegate(), nullptr);
            EXPECT_EQ(before->networkEfficiencyDelegate(), nullptr);
            EXPECT_EQ(after->postMessageDelegate(), service.get());
            EXPECT_TRUE(after->registerErrorCodeList().contains(510005));
        }
    }
}

// An upload under way when the engine is switched answers to the engine let go: the service
// still hears its end (the message failed, or sent on by the new engine), until it stops.
TEST_F(ServiceLifecycleTest, AnUploadUnderWayAcrossAnEngineSwitchStillEnds)
{
    start();
    const QString file = QStringLiteral("/im/switch-photo.jpg");
    // The file is written under the library directory, while the message body below carries only
    // the path relative to it.
    const QString path = ZQCFFileManagerTool::libraryDir() + file;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile photo(path);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    photo.write("jpeg bytes");
    photo.close();

    // Each switch goes to the other kind, so the cases take turns.
    const struct {
        const char *name;
        bool onHttp;  // the engine the upload starts on
        bool dropped;  // the upload host drops the connection
        int status;  // the stored status once it ended
    } cases[]
        = {{"dropped, socket engine", false, true, 3}, {"dropped, HTTP engine", true, true, 3},
            {"stored, socket engine", false, false, 2}, {"stored, HTTP engine", true, false, 2}};
    // Keeps the replaced engines alive to the end of the test, where their delegates are checked
    // after the stop.
    std::vector<std::shared_ptr<ZQIMAbstractEngine>> retired;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto message = imtest::textMessage(QString());
        auto body = std::make_shared<IMImgMessageBody>();
        body->file = file;
        message->messageBody = body;
        message->msg_t = 1;
        // Besides making the ids differ, from 00000000001.001 to 00000000001.004, n is the number
        // of "delivered" events expected once this case has ended.
        message->msgId = QStringLiteral("00000000001.00%1").arg(++n);
        message->status = 1;
        // The row has to exist before the upload starts, because the final status is read back
        // from it by row id.
        service->imStorage()->messageDao()->insert(*message);
        // Every attempt: the HTTP client tries a dropped request again.
        server->clearAllFaults();
        // The two "stored" rows script no fault, so they depend on the clearing above to be rid of
        // the one left by the dropped rows.
        if (c.dropped)
            server->scriptFault(QStringLiteral("/storage/uploadImage"),
                FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false));
        const auto before = service->imEngine();
        // Guards the order of the rows. The first starts on the socket engine and reports 3, which
        // leaves HTTP for the second; that one reports 1 and hands the socket engine to the third.
        ASSERT_EQ(qobject_cast<ZQIMHttpEngine *>(before.get()) != nullptr, c.onHttp);

        before->postMessageAchive(message);
        // The upload's end is handled on this thread's event loop, so after the switch.
        service->networkEfficiencyChanged(c.onHttp ? 1 : 3, before.get());
        // If the engine had not changed, the upload would end on the current engine and the case
        // would pass without testing a switch.
        ASSERT_NE(service->imEngine(), before);
        retired.push_back(before);

        ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("delivered") == n; }))
            << "the message's end is heard";
        // The number in the event is the error code, and 0 means the message went out. The space
        // after it keeps the match to exactly 0.
        EXPECT_EQ(log.events.filter("delivered").back().startsWith("delivered 0 "), !c.dropped);
        // Looked up by row id because a message that was sent is stored under a new id, so its
        // first msgId would no longer find it.
        const auto stored = service->imStorage()->messageDao()->loadWithRowId(message->rowid);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->status, c.status);
    }

    // The stop has to reach the engines already replaced as well as the current one, since a
    // switch leaves the service as their post-message delegate.
    service->stopService();
    for (const auto &engine : retired)
        EXPECT_EQ(engine->postMessageDelegate(), nullptr) << "nothing is heard after a stop";
}

// A send still waiting for the socket's connection when the service falls back to polling
// goes out through the new engine instead of being lost with the old one.
TEST_F(ServiceLifecycleTest, ASendWaitingForTheSocketGoesOutAfterTheSwitchToPolling)
{
    start();
    const auto socket = service->imEngine();
    // Stops only the engine. The service stays active, but with no session open at the server
    // there is no connection for the message posted below to leave by.
    socket->stop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
    auto message = imtest::textMessage(QStringLiteral("still on its way"));
    message->msgId = QStringLiteral("00000000001.001");
    message->sign();
    message->status = 1;
    // The message is handed straight to the engine below, so the test stores the row that the
    // service later updates with the outcome.
    service->imStorage()->messageDao()->insert(*message);
    socket->postMessage(message);

    service->networkEfficiencyChanged(3, socket.get());
    ASSERT_TRUE(qobject_cast<ZQIMHttpEngine *>(service->imEngine().get()));

    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("delivered") == 1; }));
    EXPECT_EQ(log.events.filter("delivered"), QStringList{"delivered 0 "});
    // Exactly one request: handing the message over to the new engine must not send it twice.
    EXPECT_EQ(requests("/tessel/sendMsg"), 1u);
    ASSERT_FALSE(server->store().messages().empty());
    EXPECT_EQ(server->store().messages().back().body, message->messageBody->description());
    // The old engine holds nothing more that could fail it later.
    EXPECT_TRUE(socket->takeUnsentMessages().empty());
    EXPECT_EQ(service->loadWithMessageId(message->msgId), nullptr) << "stored under its new id";
}

TEST_F(ServiceLifecycleTest, ANewLoginKeepsTheEngineKindOfTheLogout)
{
    start();
    // Level 3 moves the service to HTTP. The stop that follows must not bring the socket kind
    // back, so the next login begins with an HTTP engine that is already active.
    service->networkEfficiencyChanged(3, service->imEngine().get());
    ASSERT_TRUE(qobject_cast<ZQIMHttpEngine *>(service->imEngine().get()));
    service->stopService();
    service->startServiceWithOwner(ownerUser());
    EXPECT_TRUE(qobject_cast<ZQIMHttpEngine *>(service->imEngine().get()));
    EXPECT_TRUE(service->imEngine()->isEngineActive());
}

TEST_F(ServiceLifecycleTest, BackgroundStopsTheEngineForegroundRestartsOnlyWhenActiveAndMarked)
{
    // Logged out: the background still stops the engine; the foreground starts nothing.
    service->imEngine()->start();
    service->applicationEnterBackground();
    EXPECT_TRUE(service->bIsEnterFromBackground());
    EXPECT_FALSE(service->imEngine()->isEngineActive());
    service->applicationEnterForeground();
    EXPECT_FALSE(service->imEngine()->isEngineActive());
    // The mark is cleared by a foreground that restarts the engine. This one came while logged out
    // and restarted nothing, so the mark stays set.
    EXPECT_TRUE(service->bIsEnterFromBackground());

    start();
    service->applicationEnterBackground();
    EXPECT_FALSE(service->imEngine()->isEngineActive());
    // Waiting for the old session to close makes sure that the single session counted after the
    // foreground is a new one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
    service->applicationEnterForeground();
    EXPECT_FALSE(service->bIsEnterFromBackground());
    EXPECT_TRUE(service->imEngine()->isEngineActive());
    EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 1; }));
    // No background before: a second foreground does nothing more.
    service->applicationEnterForeground();
    // A second start would show up here as another session.
    EXPECT_EQ(server->openSessionCount(), 1);
}

TEST_F(ServiceLifecycleTest, AQuitLetsTheWritesUnderWayEndWithTheirMainStepsAndPostsNothingAfter)
{
    start();
    auto conversation = Conversation::initWithOwnerId(
        kOwnerNumber, kOwnerRole, kPeerNumber, kPeerRole, QStringLiteral("50000000001"), 0);
    // Starts above zero, so the 0 read back at the end can only come from the queued reset.
    conversation->unReadNum = 3;
    service->imStorage()->conversationDao()->insert(*conversation);
    // The write queue is busy when the app quits: the read mark waits behind a slow write.
    QSemaphore entered;
    service->writeOperationQueue()->addOperation([&entered] {
        entered.release();
        QThread::msleep(150);
    });
    // The slow write is running from here on, so the reset below has to queue behind its 150 ms
    // sleep and cannot be finished when the quit begins.
    entered.acquire();
    service->resetConversationUnreadnum(*conversation);
    service->sendMessage(imtest::textMessage(QStringLiteral("退出前发的消息")));
    // Taken after both calls, so events they raise at once are already counted. Only a main step
    // that runs later, during the quit, can push the count higher.
    const qsizetype changesBefore = log.count(QStringLiteral("conversations"));

    service->finishWorkBeforeQuit(3000);

    // Read without any wait, so finishWorkBeforeQuit() itself must have drained all five queues
    // before it returned.
    for (auto *queue : {service->readOperationQueue(), service->writeOperationQueue(),
             service->sendMessageOperationQueue(), service->receiveMessageOperationQueue(),
             service->syncContactsOperationQueue()})
        EXPECT_EQ(queue->operationCount(), 0);
    // Drops the cached objects, so the load below reads the stored row and not the conversation
    // still held in memory.
    service->imStorage()->clearSession();
    const ConversationPtr stored = service->imStorage()->conversationDao()->loadWithOwnerId(
        kOwnerNumber, kOwnerRole, kPeerNumber, kPeerRole, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->unReadNum, 0) << "the read mark is stored";
    EXPECT_GT(log.count(QStringLiteral("conversations")), changesBefore)
        << "and its main step ran before the quit went on";
    bool sentStored = false;
    for (const auto &message :
        service->imStorage()->messageDao()->loadChatMessagesInConversation(stored->rowid)) {
        // A body of another kind casts to null and is passed over.
        const auto body = std::dynamic_pointer_cast<IMTxtMessageBody>(message->messageBody);
        sentStored = sentStored || (body && body->content == QStringLiteral("退出前发的消息"));
    }
    EXPECT_TRUE(sentStored) << "the message sent at the quit is kept";
    EXPECT_FALSE(service->imEngine()->isEngineActive());

    // Nothing of the service is left to reach the main thread once the application is gone.
    const QStringList events = log.events;
    // Two rounds with a pause between them, so that something posted late from another thread
    // would also show up in the log.
    testsupport::processEvents();
    QThread::msleep(50);
    testsupport::processEvents();
    EXPECT_EQ(log.events, events);
}

TEST_F(ServiceLifecycleTest, ConfigurationRenumbersTheBuiltInUsers)
{
    auto entry = [](qint64 number, qint64 role) {
        auto user = std::make_shared<SimpleUserModel>();
        user->number = number;
        user->role = role;
        return user;
    };
    const struct {
        std::shared_ptr<SimpleUserModel> secretary;
        std::shared_ptr<SimpleUserModel> waiter;
        qint64 secretaryId, secretaryRole, waiterId, waiterRole;
    } cases[] = {
        {entry(500, 100), entry(600, 7), 500, 100, 600, 7},
        {nullptr, entry(600, 7), 0, 0, 600, 7},
        {entry(500, 100), nullptr, 500, 100, 0, 0},
    };
    // The cases run in turn on one service, so a user missing from a configuration is seen to lose
    // its earlier numbers. The secretary is 500/100 after the first case and 0/0 after the second,
    // where it is null.
    for (const auto &c : cases) {
        auto config = std::make_shared<SyncConfigModel>();
        config->systemSecretary = c.secretary;
        config->customWaiter = c.waiter;
        service->onSyncConfig(config);
        EXPECT_EQ(service->getSystemSecretary()->userId, c.secretaryId);
        EXPECT_EQ(service->getSystemSecretary()->userRole, c.secretaryRole);
        // The name stays the built-in one whatever the configuration holds, even when the
        // secretary is missing from it.
        EXPECT_EQ(service->getSystemSecretary()->name, ZQIMService::kSystemSecretaryName);
        EXPECT_EQ(service->getCustomWaiter()->userId, c.waiterId);
        EXPECT_EQ(service->getCustomWaiter()->userRole, c.waiterRole);
    }
    // Made anew after a stop.
    service->stopService();
    // The configured numbers do not outlive the stop. The last case left the waiter at 0, yet it
    // comes back with its built-in id.
    EXPECT_EQ(service->getSystemSecretary()->userId, ZQIMService::kSystemSecretaryId);
    EXPECT_EQ(service->getCustomWaiter()->userId, ZQIMService::kCustomWaiterId);
}

TEST_F(ServiceLifecycleTest, TheServersConfigurationReachesTheSecretary)
{
    // Set before the start because the service asks for its configuration while logging in.
    server->store().setSysUser(QStringLiteral("sys"), 100000999, 100);
    start();
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return service->getSystemSecretary()->userId == 100000999; }));
    server->store().setConfig(sys::Value());
}

TEST_F(ServiceLifecycleTest, KickedOutCodeReachesTheDisconnectionDelegates)
{
    start();
    server->scriptFault(QStringLiteral("/tessel/getUserInfo"),
        FakeIMFault::refuse(510005, QStringLiteral("您的账号已在其他设备登录")));
    // User 777 is not stored, so the lookup goes on to ask the server and meets the scripted
    // refusal. The code is one the engine's filter has known since the start, which is how an
    // ordinary request can end in a disconnection event.
    service->getUser(777, 2);
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.count("disconnected") == 1; }));
    EXPECT_EQ(log.events.filter("disconnected"),
        QStringList{"disconnected 510005 您的账号已在其他设备登录"});
    // Stopping is the application's decision.
    EXPECT_TRUE(service->bIsServiceActive());
}

TEST_F(ServiceLifecycleTest, SendFailureStoresFailedAndTellsTheErrorsCodeAndReason)
{
    start();
    auto message = imtest::textMessage(QStringLiteral("hi"));
    message->msgId = QStringLiteral("00000000001.001");
    message->status = 1;
    service->imStorage()->messageDao()->insert(*message);

    // Called directly, as an engine would, so the stored status and the event are checked without
    // waiting. The event carries the code -2 and the reason, not the error's domain.
    service->onPostMessageFail(message,
        sys::Error(QStringLiteral("API_ZQIM_Error"), -2, QString(),
            QStringLiteral("网络连接超时，请稍后重试")));

    EXPECT_EQ(service->loadWithMessageId(message->msgId)->status, 3);
    EXPECT_EQ(log.events, QStringList{"delivered -2 网络连接超时，请稍后重试"});

    // Inactive: dropped.
    service->stopService();
    // Set back to 1, so that a failure still handled after the stop would be visible as a 3.
    message->status = 1;
    service->imStorage()->messageDao()->update(*message);
    service->onPostMessageFail(message, sys::Error(QStringLiteral("x"), 1, QString()));
    EXPECT_EQ(service->loadWithMessageId(message->msgId)->status, 1);
    EXPECT_EQ(log.count("delivered"), 1);
}

TEST_F(ServiceLifecycleTest, UploadSuccessPutsTheUrlInTheBodyStoresAndSends)
{
    start();
    auto message = imtest::textMessage(QString());
    auto body = std::make_shared<IMImgMessageBody>();
    // No such file is created: the success callback is called directly, as if the upload had
    // already ended, so nothing has to be read from it.
    body->file = QStringLiteral("a.jpg");
    message->messageBody = body;
    message->msg_t = 1;
    message->msgId = QStringLiteral("00000000001.001");
    message->status = 1;
    service->imStorage()->messageDao()->insert(*message);
    auto result = std::make_shared<PostAchiveModel>();
    result->url = QStringLiteral("https://files.example/a.jpg");

    service->onPostMessageAchiveSucc(message, result);

    // Storing is done by the time the callback returns, while the send that follows is awaited
    // below.
    const auto stored = service->loadWithMessageId(message->msgId);
    const auto storedBody = std::dynamic_pointer_cast<IMImgMessageBody>(stored->messageBody);
    ASSERT_TRUE(storedBody);
    EXPECT_EQ(storedBody->url, result->url);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !sent("message_send_req").empty(); }));
    // The packet has to carry the address from the upload's answer, which shows that the body was
    // filled in before it was sent.
    EXPECT_TRUE(sent("message_send_req").front().text.contains(QStringLiteral("files.example")));
}

TEST_F(ServiceLifecycleTest, AnUploadAnswerWithoutAnAddressFailsTheMessageAndSendsNothing)
{
    start();
    // Covers both shapes of an answer without an address: no answer object at all, and one whose
    // url is empty.
    const std::shared_ptr<PostAchiveModel> answers[]
        = {nullptr, std::make_shared<PostAchiveModel>()};
    int n = 0;
    for (const auto &answer : answers) {
        auto message = imtest::textMessage(QString());
        auto body = std::make_shared<IMAudioMessageBody>();
        body->file = QStringLiteral("v.mp3");
        message->messageBody = body;
        message->msg_t = 2;
        message->msgId = QStringLiteral("00000000001.00%1").arg(++n);
        message->status = 1;
        service->imStorage()->messageDao()->insert(*message);

        service->onPostMessageAchiveSucc(message, answer);

        const auto stored = service->loadWithMessageId(message->msgId);
        // The failure is stored before the callback returns, as status 3, and the body's url is
        // left empty.
        EXPECT_EQ(stored->status, 3);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<IMAudioMessageBody>(stored->messageBody)->url.isEmpty());
    }
    // One event for each answer, with code -3 and an empty reason.
    EXPECT_EQ(log.events, (QStringList{"delivered -3 ", "delivered -3 "}));
    // A send put on the event loop would get its turn here, so the empty list below means none was
    // started.
    testsupport::processEvents();
    EXPECT_TRUE(sent("message_send_req").empty()) << "nothing goes out without the file";
}

TEST_F(ServiceLifecycleTest, ConversationOperations)
{
    const User owner = ownerUser();
    // Goes through the service without a login: the owner is passed in or set on the row, so these
    // operations do not need start().
    auto make = [&](qint64 peer, qint64 unread, qint64 relation) {
        Conversation conversation;
        conversation.ownerId = owner.userId;
        conversation.ownerRole = owner.userRole;
        conversation.toId = peer;
        conversation.toRole = 2;
        conversation.chat_t = 0;
        conversation.unReadNum = unread;
        conversation.relation = relation;
        service->insertConversation(conversation);
        return conversation;
    };
    make(201, 3, 0);
    make(202, 4, 2);
    auto deleted = make(203, 5, 0);

    // Deleting tells no one and keeps the row, hidden and read.
    EXPECT_TRUE(service->deleteConversation(deleted, owner));
    EXPECT_TRUE(log.events.isEmpty());
    const auto reloaded
        = service->getConversationUserOrGroupId(203, 2, owner.userId, owner.userRole, 0);
    // The direct lookup still finds the deleted conversation, although the list below leaves it
    // out.
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->status, 1);
    EXPECT_EQ(reloaded->unReadNum, 0);
    EXPECT_EQ(reloaded->imService().get(), service.get());

    const auto shown = service->getAllConversationWithOwner(owner);
    EXPECT_EQ(shown.size(), 2u);
    for (const auto &c : shown)
        EXPECT_EQ(c->imService().get(), service.get());
    // Only the 3 of peer 201 counts. Peer 202 is shown, but its relation of 2 keeps its 4 out of
    // the sum, and the 5 of peer 203 was cleared when it was deleted.
    EXPECT_EQ(service->getAllConversationUnReadNumWithUser(owner), 3);

    // Resetting all reports 0 and 0, hidden ones included.
    service->resetAllUnReadNum(owner);
    EXPECT_EQ(service->getAllConversationUnReadNumWithUser(owner), 0);
    EXPECT_EQ(log.events, QStringList{"unread 0 0"});
}

}  // namespace
