/*
 * Builds the bulk lookups on the single ones, calling getUser() or loadWithMessageId() once per
 * entry.
 */
#include "im/core/ZQIMServiceInterface.h"

#include "im/core/Conversation.h"

ZQIMServiceInterface::~ZQIMServiceInterface() = default;

std::vector<std::shared_ptr<User>> ZQIMServiceInterface::getUsers(
    const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles)
{
    std::vector<std::shared_ptr<User>> out;
    out.reserve(userIdsAndRoles.size());
    // Results match the input by position: a repeated pair is looked up again, and whatever
    // getUser() returns, null included, keeps its place.
    for (const auto &[userId, role] : userIdsAndRoles)
        out.push_back(getUser(userId, role));
    return out;
}

std::vector<std::shared_ptr<IMMessage>> ZQIMServiceInterface::loadWithMessageIds(
    const QStringList &msgIds)
{
    std::vector<std::shared_ptr<IMMessage>> out;
    out.reserve(size_t(msgIds.size()));
    for (const QString &msgId : msgIds)
        out.push_back(loadWithMessageId(msgId));
    return out;
}

std::vector<std::shared_ptr<IMMessage>> ZQIMServiceInterface::lastMessagesOfConversations(
    const std::vector<const Conversation *> &conversations)
{
    QStringList msgIds;
    // The pointers must not be null. Each conversation adds one id, even an empty one, so the
    // messages stay aligned with the conversations.
    for (const Conversation *conversation : conversations)
        msgIds << conversation->lastMessageId;
    return loadWithMessageIds(msgIds);
}
