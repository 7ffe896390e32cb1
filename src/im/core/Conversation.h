// The owner's conversation with one user or one group (table "CONVERSATION").
#pragma once

#include "im/core/IMModel.h"
#include "im/core/ZQIMServiceInterface.h"

#include <QString>
#include <QStringList>

#include <memory>

class Group;
class IMMessage;
class User;

class Conversation final : public IMModel<Conversation>, public IMCopyExtras {
public:
    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    Conversation() = default;
    // relation 0; unReadNum, status 0 and firstMsgId empty.
    Conversation(qint64 ownerId, qint64 ownerRole, qint64 toId, qint64 toRole,
        const QString &lastMessageId, qint64 chatType);
    static std::shared_ptr<Conversation> initWithOwnerId(qint64 ownerId, qint64 ownerRole,
        qint64 toId, qint64 toRole, const QString &lastMessageId, qint64 chatType);

    std::shared_ptr<ZQIMServiceInterface> imService() const { return _imService.lock(); }
    void setImService(const std::shared_ptr<ZQIMServiceInterface> &service)
    {
        _imService = service;
    }

    // None for a group chat (chatToUser) or a single chat (chatToGroup), or without a service.
    std::shared_ptr<User> chatToUser() const;
    std::shared_ptr<Group> chatToGroup() const;
    // Loads the message with lastMessageId from the service's store each time, with the
    // conversation's service attached; none when there is no such message.
    std::shared_ptr<IMMessage> lastMessage() const;
    // Hands the conversation to the service when it has unread messages.
    void resetUnReadNum() const;

    void copyExtrasTo(sys::Model &copy) const override;

    qint64 rowid = 0;
    qint64 ownerId = 0;
    qint64 ownerRole = 0;
    qint64 toId = 0;  // the peer's user number or the group id
    qint64 toRole = 0;
    QString lastMessageId;
    qint64 chat_t = 0;
    qint64 unReadNum = 0;
    qint64 status = 0;  // 0 shown, 1 deleted by the user
    QString firstMsgId;
    qint64 relation = 0;  // 0 normal, 2 hidden: its unread count is summed apart

private:
    ZQIMServiceRef _imService;
};
using ConversationPtr = std::shared_ptr<Conversation>;
