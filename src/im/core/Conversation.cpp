/*
 * Maps a conversation to its table and lets it find its peer, its last message and its unread
 * reset through the attached service. The service is not a column, so a conversation built or read
 * without one answers null from the lookups until setImService is called. The chat type decides
 * whether toId is taken as a user or a group.
 */
#include "im/core/Conversation.h"

#include "im/core/IMMessage.h"

#include "sys/TableMapping.h"

const sys::FieldTable &Conversation::fields()
{
    using M = Conversation;
    static const sys::FieldTable t = sys::FieldTable::of<M>("Conversation",
        {
            sys::field("rowid", &M::rowid),
            sys::field("ownerId", &M::ownerId),
            sys::field("ownerRole", &M::ownerRole),
            sys::field("toId", &M::toId),
            sys::field("toRole", &M::toRole),
            sys::field("lastMessageId", &M::lastMessageId),
            sys::field("chat_t", &M::chat_t),
            sys::field("unReadNum", &M::unReadNum),
            sys::field("status", &M::status),
            sys::field("firstMsgId", &M::firstMsgId),
            sys::field("relation", &M::relation),
        });
    // The static bool runs the declaration once, after t is complete.
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString Conversation::getTableName()
{
    return QStringLiteral("CONVERSATION");
}

QStringList Conversation::getTableMapping()
{
    // These are the columns of fields() without rowid; keep both lists in step when adding one.
    return {QStringLiteral("ownerId"), QStringLiteral("ownerRole"), QStringLiteral("toId"),
        QStringLiteral("toRole"), QStringLiteral("lastMessageId"), QStringLiteral("chat_t"),
        QStringLiteral("unReadNum"), QStringLiteral("status"), QStringLiteral("firstMsgId"),
        QStringLiteral("relation")};
}

Conversation::Conversation(qint64 ownerId_, qint64 ownerRole_, qint64 toId_, qint64 toRole_,
    const QString &lastMessageId_, qint64 chatType)
    : ownerId(ownerId_),
      ownerRole(ownerRole_),
      toId(toId_),
      toRole(toRole_),
      lastMessageId(lastMessageId_),
      chat_t(chatType)
{ }

std::shared_ptr<Conversation> Conversation::initWithOwnerId(qint64 ownerId, qint64 ownerRole,
    qint64 toId, qint64 toRole, const QString &lastMessageId, qint64 chatType)
{
    // The result is only in memory: its rowid is 0 and it has no service until one is set.
    return std::make_shared<Conversation>(
        ownerId, ownerRole, toId, toRole, lastMessageId, chatType);
}

std::shared_ptr<User> Conversation::chatToUser() const
{
    // Only type 1 is turned away here and only type 0 in chatToGroup, so a type other than these
    // would be looked up by both.
    if (chat_t == 1)
        return nullptr;
    auto service = imService();
    return service ? service->getUser(toId, toRole) : nullptr;
}

std::shared_ptr<Group> Conversation::chatToGroup() const
{
    if (chat_t == 0)
        return nullptr;
    auto service = imService();
    // A group is found by its id alone; toRole plays no part.
    return service ? service->getGroup(toId) : nullptr;
}

std::shared_ptr<IMMessage> Conversation::lastMessage() const
{
    auto service = imService();
    if (!service || lastMessageId.isEmpty())
        return nullptr;
    std::shared_ptr<IMMessage> message = service->loadWithMessageId(lastMessageId);
    if (message)
        message->setImService(service);
    return message;
}

void Conversation::resetUnReadNum() const
{
    // With nothing unread the service is not called. This method does not change unReadNum itself.
    if (unReadNum == 0)
        return;
    if (auto service = imService())
        service->resetConversationUnreadnum(*this);
}

void Conversation::copyExtrasTo(sys::Model &copy) const
{
    // The service reference is missing from the field table, so a copy made column by column needs
    // it carried over here. A copy of another model type is left alone.
    if (auto *to = dynamic_cast<Conversation *>(&copy))
        to->_imService = _imService;
}
