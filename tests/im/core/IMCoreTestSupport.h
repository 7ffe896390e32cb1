// Helpers of the IM core tests: JSON texts to values, a service that records what the models
// ask of it, and the lines the shared logger writes.
#pragma once

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"
#include "im/core/ZQIMServiceInterface.h"

#include "sys/Json.h"
#include "sys/Logger.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace imtest {

// A text that does not parse fails the test through EXPECT, because ASSERT cannot be used in a
// function that returns a value; the caller still gets whatever the parser returned.
inline sys::Value json(const char *text)
{
    QString error;
    const sys::Value v = sys::Json::parse(QByteArray(text), {.mutableContainers = true}, &error);
    EXPECT_TRUE(error.isEmpty()) << text << ": " << error.toStdString();
    return v;
}

// Stands in for the service the models call: it notes each call in order and answers from what the
// test put into stored.
class RecordingService : public ZQIMServiceInterface {
public:
    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override
    {
        lookups.push_back(QStringLiteral("user %1/%2").arg(userId).arg(role));
        // A new object on each call, never null, with only number and role set; two lookups of one
        // user do not share an instance.
        auto user = std::make_shared<User>();
        user->userId = userId;
        user->userRole = role;
        return user;
    }
    std::shared_ptr<Group> getGroup(qint64 groupId) override
    {
        lookups.push_back(QStringLiteral("group %1").arg(groupId));
        auto group = std::make_shared<Group>();
        group->groupId = groupId;
        return group;
    }
    void resetConversationUnreadnum(const Conversation &conversation) override
    {
        resets.push_back(conversation.toId);
    }
    void updateMessage(const IMMessage &message) override
    {
        // Keeps a copy, so fields the caller changes later do not alter what was recorded.
        updates.push_back(std::make_shared<IMMessage>(message));
    }
    std::shared_ptr<IMMessage> loadWithMessageId(const QString &msgId) override
    {
        lookups.push_back(QStringLiteral("message ") + msgId);
        auto it = stored.find(msgId);
        // An unknown id gives null, but the lookup is recorded all the same. A found message is
        // copied, so the caller cannot change the entry in stored.
        return it == stored.end() ? nullptr : std::make_shared<IMMessage>(*it->second);
    }

    std::vector<QString> lookups;
    std::vector<qint64> resets;
    std::vector<std::shared_ptr<IMMessage>> updates;
    std::map<QString, std::shared_ptr<IMMessage>> stored;
};

// Captures what the shared logger writes while it lives.
class LoggedLines {
public:
    LoggedLines() { sys::Logger::shared().addSink(_sink); }
    ~LoggedLines() { sys::Logger::shared().removeSink(_sink); }
    QStringList lines()
    {
        // Flushed first, so that lines the logger still holds reach the sink before it is read.
        sys::Logger::shared().flush();
        return _sink->lines();
    }

private:
    // Initialised before the constructor's body runs, so addSink gets a finished sink; the same
    // pointer is needed again to remove it.
    std::shared_ptr<testsupport::LogCapture> _sink = std::make_shared<testsupport::LogCapture>();
};

}  // namespace imtest
