// What the IM models need of the IM service: the user and group lookups, the unread-count
// reset and the message store. ZQIMService implements it; models hold it weakly, because the
// service owns the caches that hold the models.
#pragma once

#include <QString>

#include <memory>

class Conversation;
class Group;
class IMMessage;
class User;

class ZQIMServiceInterface {
public:
    virtual ~ZQIMServiceInterface();

    // ZQIMService::getUser:role: and ZQIMService::getGroup:; never nothing.
    virtual std::shared_ptr<User> getUser(qint64 userId, qint64 role) = 0;
    virtual std::shared_ptr<Group> getGroup(qint64 groupId) = 0;
    // ZQIMService::resetConversationUnreadnum:
    virtual void resetConversationUnreadnum(const Conversation &conversation) = 0;

    // The service's message store: IMMessageDao::update: and IMMessageDao::loadWithMessageId:.
    virtual void updateMessage(const IMMessage &message) = 0;
    virtual std::shared_ptr<IMMessage> loadWithMessageId(const QString &msgId) = 0;
};

using ZQIMServiceRef = std::weak_ptr<ZQIMServiceInterface>;
