// Data access of the message table (IMMESSAGE): the newest ids of a chat or group, the ids to
// leave out of the next pull, pages of history. Messages are cached under their row id.
#pragma once

#include "im/core/IMBaseDao.h"
#include "im/core/IMMessage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Group;

class IMMessageDao final : public IMBaseDao {
public:
    using IMBaseDao::IMBaseDao;

    // A page of history holds this many messages.
    static constexpr int kPageSize = 30;

    // One transaction on the message database and one on the bodies' file around `work`, so
    // a batch of messages commits once in each (the receive path stores a pull this way).
    // When `work` answers false both roll back and the message cache is emptied.
    bool transaction(const std::function<bool()> &work) override;

    // None when no message has the id.
    IMMessagePtr loadWithMessageId(const QString &msgId);
    // loadWithMessageId for several ids in one visit to the database, in the order asked.
    std::vector<IMMessagePtr> loadWithMessageIds(const QStringList &msgIds);
    IMMessagePtr loadWithRowId(qint64 rowId);
    // Stores the message and gives it (and its body) the row ids of the stored rows; a
    // message that could not be stored keeps row id 0 and is not cached.
    void insert(IMMessage &message);
    // Writes the message into the row of its row id; a message whose row is gone changes
    // nothing and is not cached.
    void update(IMMessage &message);
    // Deletes the row of the message's row id and drops its cached record.
    void deleteMessage(const IMMessage &message);

    // The single queries answer the msgId of the message found, or a null text.
    QString queryAllMessageMaxMsgId();
    QString queryChatLastMsgIdOwnerId(qint64 ownerId, qint64 ownerRole);
    // Single-chat messages above the id that the logged-in owner sent or received; empty when
    // no one is logged in. Other accounts' messages share the file and stay out.
    std::vector<IMMessagePtr> queryChatExludeMessagesMaxMsgId(const QString &msgId);
    QString queryGroupChatLastMsgId(qint64 groupId, qint64 sender, qint64 sendRole);
    std::vector<IMMessagePtr> queryGroupChatExcludeMsgs(qint64 groupId, const QString &maxMsgId);
    QString queryMaxMsgIdGroupChat(qint64 groupId);
    QString queryMinMsgIdInConversation(qint64 conversationId);
    QString queryMaxMsgIdInConversation(qint64 conversationId);
    // The page of the newest messages below the id, oldest first.
    std::vector<IMMessagePtr> loadMoreMessageWithConversationId(
        qint64 conversationId, const QString &minMsgId);
    // Deletes the conversation's messages and drops them from the cache.
    void deleteAllMessageInConversation(qint64 conversationId);
    std::vector<IMMessagePtr> loadChatMessagesInConversation(qint64 conversationId);
    // The newest page between the group's endMessageId and lastMessageId.
    std::vector<IMMessagePtr> loadGroupChatMessages(const Group &group, qint64 conversationId);
    std::vector<IMMessagePtr> loadMoreMessagesConversation(
        qint64 conversationId, const QString &minMsgId, const QString &maxMsgId);
    QString queryGroupConversationMaxMsgId(qint64 groupId, qint64 owner, qint64 role);
    QString querySignMsgIdInConversation(qint64 conversationId, const QString &sign);

private:
    // loadWithMessageId on the queue: a copy, or none.
    IMMessagePtr messageWithIdOnQueue(sys::ModelDatabase &db, const QString &msgId);
    QString singleMsgId(const sys::ModelQuery &query);
    // Runs the search, caches every record under one lock and answers copies (reversed to
    // oldest first when asked).
    std::vector<IMMessagePtr> loadList(const sys::ModelQuery &query, bool oldestFirst);
    std::vector<IMMessagePtr> attachAll(std::vector<IMMessagePtr> records, bool oldestFirst);
    void attachMessage(const IMMessagePtr &message, bool lock = true);
};
