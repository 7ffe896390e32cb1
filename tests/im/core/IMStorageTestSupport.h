// A fresh IM store per test in the test's app home, with the owner 1001 (role 6) logged in,
// and builders of stored records.
#pragma once

#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

#include "support/TestSupport.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

#include <QDir>

namespace imtest {

// An empty name is replaced, so makeUser(5, 2) is called "user 5" and a user without a name cannot
// be made here.
inline UserPtr makeUser(qint64 userId, qint64 role, const QString &name = {})
{
    auto user = std::make_shared<User>();
    user->userId = userId;
    user->userRole = role;
    user->name = name.isEmpty() ? QStringLiteral("user %1").arg(userId) : name;
    return user;
}

// Pads to the eleven digits that a message id has after reading: 1 gives "00000000001". Equal
// widths keep text order the same as number order for ids of up to eleven digits.
inline QString serverId(qint64 n)
{
    return QString::asprintf("%011lld", static_cast<long long>(n));
}

// The body is an IMTxtMessageBody whatever msgType says, so a test of another type must replace
// it. Its text contains the id, which lets a test check that a loaded body belongs to its message.
inline IMMessagePtr makeMessage(const QString &msgId, qint64 sender, qint64 senderRole,
    qint64 receiver, qint64 receiverRole, qint64 chatType = 0, qint64 conversationId = 0,
    qint64 status = 2, qint64 msgType = 0)
{
    auto m = std::make_shared<IMMessage>();
    m->msgId = msgId;
    m->sender = sender;
    m->senderRole = senderRole;
    m->receiver = receiver;
    m->receiverRole = receiverRole;
    m->chat_t = chatType;
    m->conversationId = conversationId;
    m->status = status;
    m->msg_t = msgType;
    m->createAt = 1700000000;
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = QStringLiteral("text of %1").arg(msgId);
    m->messageBody = body;
    return m;
}

inline ConversationPtr makeConversation(qint64 ownerId, qint64 ownerRole, qint64 toId,
    qint64 toRole, const QString &lastMessageId, qint64 chatType = 0)
{
    return Conversation::initWithOwnerId(ownerId, ownerRole, toId, toRole, lastMessageId, chatType);
}

// Gives each test its own directory, store and login. Tests work through storage and owner, and
// the store helpers return the record they were given, now with its rowid.
class IMStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment is a singleton and would otherwise carry a login over from an earlier
        // test.
        sys::Singleton<IMEnvironment>::reset();
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = QDir(testsupport::appHome())
                        .filePath(QStringLiteral("imstore/%1.%2")
                                      .arg(QString::fromUtf8(info->test_suite_name()),
                                          QString::fromUtf8(info->name())));
        // Rows left by an earlier run must go before the store is created, or counts and lookups
        // would include them.
        QDir(directory).removeRecursively();
        storage = ZQIMStorage::create(directory);
        owner = makeUser(1001, 6, QStringLiteral("机构"));
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("token"), owner);
    }
    void TearDown() override
    {
        // The fixture lets go of the store before the environment is reset, the reverse of the
        // order in SetUp.
        storage.reset();
        sys::Singleton<IMEnvironment>::reset();
    }

    IMMessagePtr storeMessage(const IMMessagePtr &message)
    {
        // The insert writes the new rowid into the record, so a value above 0 shows that it was
        // stored. EXPECT is used because ASSERT cannot be used in a function that returns a value.
        storage->messageDao()->insert(*message);
        EXPECT_GT(message->rowid, 0) << message->msgId.toStdString();
        return message;
    }
    ConversationPtr storeConversation(const ConversationPtr &conversation)
    {
        storage->conversationDao()->insert(*conversation);
        EXPECT_GT(conversation->rowid, 0);
        return conversation;
    }

    QString directory;
    std::shared_ptr<ZQIMStorage> storage;
    UserPtr owner;
};

}  // namespace imtest
