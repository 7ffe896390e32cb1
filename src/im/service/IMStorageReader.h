// What the screens read of the IM store on the main thread: the rows as last committed, read
// through read-only connections of the main thread's own (sys::ModelDatabaseReader), so the
// main thread never waits for the storage's queues while a pull holds them. The DAOs' caches
// are not consulted: they hold what was last written, and every write reaches its file at
// once, so a read here answers the same once the write has committed. What the main thread has
// queued for writing and the queue has not written yet (IMPendingWrites) is answered in place
// of the stored row, so the main thread reads its own writes at once.
//
// Main thread only (the service makes one on first use there). Answers are fresh records.
#pragma once

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"

#include "sys/ModelDatabaseReader.h"

#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ZQIMStorage;

// Conversations and messages the main thread queued for writing, by row id, until their
// queued write is done. Shared by the main thread and the queues' work.
class IMPendingWrites final {
public:
    // The record as queued (records without a row id are not kept); answers the ticket that
    // done() takes.
    quint64 add(const Conversation &conversation);
    quint64 add(const IMMessage &message);
    // The queued write of that ticket is done; a later write of the same row stays.
    void doneConversation(qint64 rowId, quint64 ticket);
    void doneMessage(qint64 rowId, quint64 ticket);

    // What is queued now, by row id (the records are never changed once added). A reader
    // takes it before it reads the files: a write done after that is in the snapshot, one done
    // before it is in the files.
    struct Snapshot {
        std::map<qint64, std::shared_ptr<const Conversation>> conversations;
        std::map<qint64, std::shared_ptr<const IMMessage>> messages;
    };
    Snapshot snapshot() const;

private:
    mutable std::mutex _mutex;
    quint64 _lastTicket = 0;
    std::map<qint64, std::pair<quint64, std::shared_ptr<const Conversation>>> _conversations;
    std::map<qint64, std::pair<quint64, std::shared_ptr<const IMMessage>>> _messages;
};

class IMStorageReader final {
public:
    IMStorageReader(const ZQIMStorage &storage, std::shared_ptr<const IMPendingWrites> pending);

    // As UserDao::loadUsersAndMarkNames: with an owner, each user carries the owner's contact
    // row (remark, relation) or none; a user not stored is none.
    std::vector<UserPtr> users(
        const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles, const User *owner);
    // As GroupDao::load with the owner's membership filled in; none when not stored.
    GroupPtr group(qint64 groupId, const User *owner);
    // The owner's membership of the group (remark, receive mode, push state, rights), or the
    // defaults without one.
    void fillOwnerMembership(Group &group, const User *owner);
    // As ConversationDao::loadWithOwnerId (deleted ones found too).
    ConversationPtr conversation(
        qint64 ownerId, qint64 ownerRole, qint64 toId, qint64 toRole, qint64 chatType);
    // The stored message of each id, in the order asked (none where there is none).
    std::vector<IMMessagePtr> messages(const QStringList &msgIds);
    // The same for the last messages of conversations, looked up in their conversation first
    // (through the index of history pages), then anywhere.
    std::vector<IMMessagePtr> lastMessages(const std::vector<const Conversation *> &conversations);
    // As ZQIMStorage::sumOfAllConversationUnReadNumOwnerId.
    qint64 unreadTotal(qint64 ownerId, qint64 ownerRole);

private:
    sys::ModelDatabaseReader _messages;
    sys::ModelDatabaseReader _info;
    std::shared_ptr<const IMPendingWrites> _pending;
};
