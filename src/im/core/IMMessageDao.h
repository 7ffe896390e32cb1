// Data access of the message table (IMMESSAGE): the newest ids of a chat or group, the ids to
// leave out of the next pull, pages of history. Messages are cached under their row id.
#pragma once

#include "im/core/IMBaseDao.h"
#include "im/core/IMMessage.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Group;

class IMMessageDao final : public IMBaseDao {
public:
    // Messages are also found by msgId through the cache's index; at most
    // kDefaultCacheCapacity stay cached, and those of the open chat stay whatever the count.
    explicit IMMessageDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper);

    // A page of history holds this many messages.
    static constexpr int kPageSize = 30;
    // Messages the identity cache keeps beyond those of the open chat.
    static constexpr std::size_t kDefaultCacheCapacity = 4000;

    // One transaction on the message database and one on the bodies' file around `work`, so
    // a batch of messages commits once in each. When `work` answers false both roll back and
    // the message cache is emptied. The work runs with both files' queues held, so its
    // message and body writes need no further hand-off between threads.
    bool transaction(const std::function<bool()> &work) override;
    // The same without emptying the cache, and with `bodiesCommitted` called between the two
    // commits (the bodies' file commits first: a message row committed without its body would
    // point at nothing, while a body left without its message is never read). Every write of
    // a message with its body goes through it (insert and update open one of their own when
    // called outside it), and it advances the commit marks.
    bool jointTransaction(
        const std::function<bool()> &work, const std::function<void()> &bodiesCommitted = nullptr);

    // Commit marks: one row in each of the two files (table IMCOMMITMARK), advanced together
    // by every joint transaction, inside both transactions. Equal marks say that every body
    // row belongs to a message, as far as this module wrote them; marks that differ say that a
    // joint transaction was cut off between its two commits, or that messages were deleted or
    // given new bodies (their old bodies stay): the bodies no message refers to are due to be
    // swept. Once they differ nothing but the sweep makes them equal again. A file without
    // its mark (a store of an earlier build) counts as due as well.
    // Both files' marks, read with both queues held; none where a file has no mark.
    std::pair<std::optional<qint64>, std::optional<qint64>> commitMarks();
    // After a sweep, holding both queues: the marks of both files made equal again (the
    // bodies' file first, so a cut between the two leaves them differing).
    bool setCommitMarksEqual();
    // Runs `work` holding the message database's queue and then the bodies' file's, so every
    // message read or written in it reaches its body without a hand-off of its own. Call it
    // holding no other IM database.
    void withBodies(const std::function<void()> &work);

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
    // The newest message of the owner's (sender's) conversation with the group that the owner
    // did not send.
    QString queryGroupChatLastMsgId(qint64 groupId, qint64 sender, qint64 sendRole);
    // The sent messages above the id in the owner's conversation with the group.
    std::vector<IMMessagePtr> queryGroupChatExcludeMsgs(
        qint64 groupId, const QString &maxMsgId, qint64 ownerId, qint64 ownerRole);
    QString queryMaxMsgIdGroupChat(qint64 groupId);
    QString queryMinMsgIdInConversation(qint64 conversationId);
    QString queryMaxMsgIdInConversation(qint64 conversationId);
    // The page of the newest messages below the id, oldest first.
    std::vector<IMMessagePtr> loadMoreMessageWithConversationId(
        qint64 conversationId, const QString &minMsgId);
    // Deletes the conversation's messages and drops them from the cache.
    void deleteAllMessageInConversation(qint64 conversationId);
    // Deletes the messages the condition names and drops them from the cache; their bodies
    // are left to the sweep (another message may share a body row).
    void deleteMessagesWhere(const QString &condition, const sys::SqlArgs &args);
    std::vector<IMMessagePtr> loadChatMessagesInConversation(qint64 conversationId);
    // The newest page between the group's endMessageId and lastMessageId.
    std::vector<IMMessagePtr> loadGroupChatMessages(const Group &group, qint64 conversationId);
    std::vector<IMMessagePtr> loadMoreMessagesConversation(
        qint64 conversationId, const QString &minMsgId, const QString &maxMsgId);
    QString queryGroupConversationMaxMsgId(qint64 groupId, qint64 owner, qint64 role);
    QString querySignMsgIdInConversation(qint64 conversationId, const QString &sign);
    // Messages stored without their conversation (conversationId 0) that the owner sent or
    // received, and those of any group, oldest first: what a pull stored by an earlier build
    // left when it was cut off between the message and its conversation.
    std::vector<IMMessagePtr> loadMessagesWithoutConversation(qint64 ownerId, qint64 ownerRole);
    // Which of the ids the owner has stored (in its own conversations, or in none yet), in a
    // few statements for any number of ids.
    QSet<QString> storedMessageIds(const QStringList &msgIds, qint64 ownerId, qint64 ownerRole);
    // Whether a message with the id is stored in a conversation.
    bool hasMessageInConversation(const QString &msgId);

    // Whether the message belongs to the chat the user has open (kept in the cache).
    static bool isInOpenChat(const IMMessage &message);

private:
    // onQueue with the bodies' file held as well (see withBodies).
    void onQueueWithBodies(const std::function<void(sys::ModelDatabase &db)> &work);
    // loadWithMessageId on the queue: a copy, or none.
    IMMessagePtr messageWithIdOnQueue(sys::ModelDatabase &db, const QString &msgId);
    QString singleMsgId(const sys::ModelQuery &query);
    // The conversation table, which the owner-scoped queries look into, made when missing.
    void ensureConversationTable();
    // Runs the search, caches every record under one lock and answers copies (reversed to
    // oldest first when asked).
    std::vector<IMMessagePtr> loadList(const sys::ModelQuery &query, bool oldestFirst);
    std::vector<IMMessagePtr> attachAll(std::vector<IMMessagePtr> records, bool oldestFirst);
    void attachMessage(const IMMessagePtr &message, bool lock = true);

    // The marks of a file; none without its row.
    static std::optional<qint64> commitMark(sys::Database &db);
    static bool setCommitMark(sys::Database &db, qint64 generation);
    // At the end of a joint transaction's work, inside both transactions: both marks one
    // further, when they were equal.
    void advanceCommitMarks(sys::Database &messages, sys::Database &bodies);
    // The message file's mark set apart from the bodies' one: bodies may now belong to no
    // message. Call on the message database's queue.
    static void leaveBodiesUnreferenced(sys::Database &messages);
    // Whether the row of `rowId` refers to a body now (before an update that replaces it).
    static bool refersToBody(sys::Database &messages, qint64 rowId);

    // The mapper's default file of the same folder, where the bodies are stored.
    std::shared_ptr<sys::ModelDatabase> _bodyStore;
    // Joint transactions running (on the thread holding both queues): their message writes
    // need none of their own.
    int _jointDepth = 0;
};
