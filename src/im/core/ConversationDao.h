// Data access of the conversation table (CONVERSATION): an owner's conversation with a peer,
// the conversation list and the unread totals. Conversations are cached under their row id.
#pragma once

#include "im/core/Conversation.h"
#include "im/core/IMBaseDao.h"

#include <QString>

#include <memory>
#include <vector>

class User;

class ConversationDao final : public IMBaseDao {
public:
    // Conversations are also found by owner, peer and chat type through the cache's index.
    explicit ConversationDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper);

    // The conversation left over from earlier versions for messages from strangers.
    static constexpr qint64 kStrangerToId = -1000100;
    static constexpr qint64 kStrangerToRole = -2;

    // The peer role counts for a single chat (chat type 0) only. Deleted conversations are
    // found too.
    ConversationPtr loadWithOwnerId(qint64 ownerId, qint64 ownerRole, qint64 otherUserOrGroupId,
        qint64 userRole, qint64 chatType);
    // Stores the conversation and gives it its row id; one that could not be stored keeps row
    // id 0 and is not cached.
    void insert(Conversation &conversation);
    // Writes it into the row of its row id; one whose row is gone is not cached.
    void update(Conversation &conversation);
    // Write only the unread count, or the status and the unread count (a deletion), into the
    // row of the conversation's row id and its cached record: a copy taken earlier (the one an
    // open chat holds) must not put back what was written since, such as a newer last message.
    void updateUnReadNum(const Conversation &conversation);
    void updateStatusAndUnReadNum(const Conversation &conversation);
    // The owner's shown conversations, newest last message first.
    std::vector<ConversationPtr> loadAllWithOwnerId(qint64 ownerId, qint64 userRole);
    // Deleted ones included; not cached.
    std::vector<ConversationPtr> loadAllNoConditionWithOwnerId(qint64 ownerId, qint64 userRole);
    // Every owner's conversations whose last message still has a local id; not cached.
    std::vector<ConversationPtr> loadAllWithLastMessageIdAttention();
    // The unread count of the owner's hidden conversations (relation 2), whatever their status.
    qint64 sumOfAllUnReadNumBeenHiden(const User &owner);
    // Every conversation of the owner, hidden and deleted ones too; empties the cache.
    void resetAllUnReadNum(const User &owner);
    void deleteAllConversation(qint64 ownerId, qint64 userRole);
    void deleteStrangerConversations();
    // A shown conversation by row id.
    ConversationPtr loadWithConversationId(qint64 rowId);
    void setConversationRelation(Conversation &conversation, qint64 relation);

private:
    // The index text of an owner's conversation with a peer; the peer role counts for a single
    // chat only, as in loadWithOwnerId.
    static QString peerKey(
        qint64 ownerId, qint64 ownerRole, qint64 peerId, qint64 peerRole, qint64 chatType);
    void attachConversation(const ConversationPtr &conversation, bool lock = true);
    // Sets the columns of `setText` with `values` in the row, and has `apply` make the same
    // change to the cached record.
    void updateColumns(qint64 rowId, const QString &setText, const sys::SqlArgs &values,
        const std::function<void(Conversation &)> &apply);
    std::vector<ConversationPtr> loadUncached(const sys::ModelQuery &query);
};
