// What the IM models need of the IM service: the user and group lookups, the unread-count
// reset and the message store. ZQIMService implements it; models hold it weakly, because the
// service owns the caches that hold the models.
#pragma once

#include <QString>

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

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

    // Several of the lookups above at once, answered in the order asked (a user per
    // (userId, role) pair, a message or none per id): a list showing many rows reads them
    // together. By default one by one.
    virtual std::vector<std::shared_ptr<User>> getUsers(
        const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles);
    virtual std::vector<std::shared_ptr<IMMessage>> loadWithMessageIds(const QStringList &msgIds);
    // The last message of each conversation (none where it is not stored), in the order asked.
    // By default loadWithMessageIds of their last message ids.
    virtual std::vector<std::shared_ptr<IMMessage>> lastMessagesOfConversations(
        const std::vector<const Conversation *> &conversations);
};

using ZQIMServiceRef = std::weak_ptr<ZQIMServiceInterface>;
