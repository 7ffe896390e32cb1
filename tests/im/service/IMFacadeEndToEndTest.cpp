// The facade as the app uses it, installed for the other layers: login, contact sync, a sent
// message with its answer, a message received and announced, its unread count reset on
// reading, a remark name through the app API, logout; the token shows in no log line.
#include "im/service/IMFacadeTestSupport.h"
#include "im/service/IMServiceSetup.h"

#include "api/APIWrapper.h"
#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/IMMessage.h"

#include "support/LogCapture.h"
#include "sys/RollingFileLogSink.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace imfacadetest;
using imtest::kPeerNumber;
using imtest::kPeerRole;

class IMFacadeEndToEndTest : public imtest::TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        IMEnvironment::shareInstance()->logout();
        IMServiceSetup::install();
        capture = std::make_shared<testsupport::LogCapture>();
        sys::Logger::shared().addSink(capture);
    }
    void TearDown() override
    {
        ZQIMManager *facade = ZQIMManager::shareInstance();
        if (facade->isLogin())
            facade->logout();
        EXPECT_TRUE(testsupport::waitUntil([&] { return server->openSessionCount() == 0; }));
        sys::Logger::shared().removeSink(capture);
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        IMServiceSetup::uninstall();
        testsupport::processEvents();
        TransportTest::TearDown();
    }

    std::shared_ptr<testsupport::LogCapture> capture;
};

TEST_F(IMFacadeEndToEndTest, ASessionFromLoginToLogout)
{
    testsupport::FakeIMContact contact;
    contact.ownerNumber = kOwnerNumber;
    contact.ownerRole = kOwnerRole;
    contact.number = kPeerNumber;
    contact.role = kPeerRole;
    server->store().addContact(contact);
    ZQIMManager *facade = ZQIMManager::shareInstance();
    ASSERT_EQ(ZQIMManagerInterface::shareInstance(), facade);
    ASSERT_EQ(ZQIMManagerAccountInterface::shareInstance(), facade);
    ASSERT_EQ(ZQIMManagerAutoResponseInterface::shareInstance(), facade);
    EventLog log;
    log.registerWith(*facade->imService());

    // A refused configuration is logged with its request, which carries the token.
    server->scriptFault(QStringLiteral("/tessel/syncConfig"),
        testsupport::FakeIMFault::refuse(50001, QStringLiteral("稍后再试")));
    facade->setDebugMode(2);
    facade->loginWithOauthToken(kImToken, kOwnerNumber, QStringLiteral("机构"),
        QStringLiteral("https://img.example/a.png"), kOwnerRole);
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("contacts") >= 1; }));
    const auto students = facade->getMyStudentContacts();
    ASSERT_TRUE(students);
    ASSERT_EQ(students->size(), 1u);
    EXPECT_EQ(students->front()->userId, kPeerNumber);

    // Sending: the facade stamps the owner and the time; the server's answer is delivered.
    auto message = imtest::textMessage(QStringLiteral("明天上课"));
    message->sender = 0;
    const double before = std::floor(sys::Clock::now());
    facade->sendMessage(message);
    EXPECT_EQ(message->sender, kOwnerNumber);
    EXPECT_EQ(message->senderRole, kOwnerRole);
    EXPECT_GE(message->createAt, qint64(before));
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("delivered") == 1; }));
    EXPECT_EQ(log.events.filter("delivered"), QStringList{"delivered 0 "});
    EXPECT_EQ(server->store().messages().size(), 1u);

    // A message from the peer is pulled, stored and announced with the unread count.
    testsupport::FakeIMMessage incoming;
    incoming.sender = kPeerNumber;
    incoming.senderRole = kPeerRole;
    incoming.receiver = kOwnerNumber;
    incoming.receiverRole = kOwnerRole;
    incoming.body = QStringLiteral(R"({"content":"好的"})");
    server->injectMessage(incoming);
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("new 1") == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return facade->getAllConversationUnreadNum() == 1; }));

    // Reading the chat resets its count.
    const auto conversation = facade->getConversationUserId(kPeerNumber, kPeerRole);
    ASSERT_TRUE(conversation);
    facade->startChatToUserId(kPeerNumber, kPeerRole);
    // Earlier pulls and the start announced totals of 0 as well: wait for the reset's own.
    const qsizetype zerosBefore = log.count("unread 0");
    facade->imService()->resetConversationUnreadnum(*conversation);
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("unread 0") > zerosBefore; }));
    EXPECT_EQ(facade->getAllConversationUnreadNum(), 0);
    facade->stopChat();

    // The app API's remark name reaches the facade instead of failing with -2000.
    QObject context;
    int successes = 0;
    std::vector<sys::Error> failures;
    APIWrapper::updateRemarkName(
        QString::number(kPeerNumber), kPeerRole, QStringLiteral("小王"), [&] { ++successes; },
        [&](const sys::Error &e) { failures.push_back(e); }, &context);
    ASSERT_TRUE(testsupport::waitUntil([&] { return successes + failures.size() > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(facade->getUser(kPeerNumber, kPeerRole)->remarkName, QStringLiteral("小王"));

    facade->logout();
    EXPECT_FALSE(facade->isLogin());
    EXPECT_EQ(log.count("logout"), 2) << "one before the login, one now";

    // The token is masked everywhere the module logs: the sinks and the day's log files.
    sys::Logger::shared().flush();
    const QStringList lines = capture->lines();
    EXPECT_FALSE(lines.filter(QStringLiteral("Sync Config Fail")).isEmpty());
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(kImToken)) << line.toStdString();
    const auto fileSink = facade->logFileSink();
    ASSERT_TRUE(fileSink);
    QByteArray written;
    for (const QString &name : fileSink->logFiles()) {
        QFile file(QDir(fileSink->directory()).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            written += file.readAll();
    }
    EXPECT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.contains(kImToken.toUtf8()));
}

}  // namespace
