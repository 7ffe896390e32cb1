/*
 * Mends the stored IM state in a background step, then reports attached messages from the main
 * step. The background step holds one storage write scope while it restores the command floors,
 * attaches messages that have no conversation, and sweeps bodies if a sweep is due. Its results
 * stay in the public fields, and the main step reads attachedMessages from there. The two static
 * repairs take the storage and owner as arguments, so they do not depend on a running operation.
 */
#include "im/service/InterruptedPullRepairOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Format.h"
#include "sys/UserDefaults.h"

// Works in both directions, with the storage winning. Keys that only the defaults hold are first
// copied into the storage, then the stored values are written over the defaults. With 100 stored
// and 120 in the defaults, the defaults go back to 100, so commands between the two are not passed
// over.
bool InterruptedPullRepairOperation::restoreCommandFloors(ZQIMStorage &storage, const User &owner)
{
    // Every command-id key of the owner starts so ("%lld_%ld_CMDMessage_MAXID",
    // "%lld_%ld_%lld_GroupCMDMessage_MAXID").
    const QString prefix = sys::format("%lld_%ld_", owner.userId, owner.userRole);
    std::map<QString, QString> stored = storage.commandFloors(prefix);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    if (const sys::DictionaryPtr all = defaults.dictionaryRepresentation()) {
        // The prefix ends in an underscore, so for user 42 with role 1 it is "42_1_" and does not
        // match the keys of role 10, which start with "42_10_".
        for (const QString &key : all->keys()) {
            if (!key.startsWith(prefix) || !key.endsWith(QLatin1String("CMDMessage_MAXID"))
                || stored.count(key))
                continue;
            const QString kept = defaults.stringForKey(key);
            // A key joins the map only once it has been saved. If saving fails, the defaults keep
            // their value as it was.
            if (!kept.isEmpty() && storage.saveCommandFloor(key, kept))
                stored[key] = kept;
        }
    }
    bool changed = false;
    for (const auto &[key, msgId] : stored) {
        // Equal values are skipped, so a start with nothing to mend neither writes nor
        // synchronizes the defaults.
        if (defaults.stringForKey(key) == msgId)
            continue;
        defaults.setValue(key, sys::Value(msgId));
        changed = true;
    }
    if (changed)
        defaults.synchronize();
    return changed;
}

// Finds or creates the conversation the message belongs to, brings its last message, status and
// unread count up to date, and then links the message to it. It writes several rows, so it relies
// on the caller's transaction to keep them together.
bool InterruptedPullRepairOperation::attachOrphan(
    ZQIMStorage &storage, const User &owner, IMMessage &message)
{
    ConversationDao *conversations = storage.conversationDao();
    const bool group = message.chat_t == IMMessageIds::kGroupChat;
    const bool own
        = !group && message.sender == owner.userId && message.senderRole == owner.userRole;
    GroupPtr groupRecord;
    if (group) {
        // A group message of a group the owner is not in belongs to another account.
        if (!storage.groupMemberDao()->loadMember(owner.userId, owner.userRole, message.receiver))
            return false;
        groupRecord = storage.groupDao()->load(message.receiver);
    }
    // The peer is the other side of the chat. For owner 42, a message from 7 and a message sent to
    // 7 both give peer 7 and land in the same conversation; a group message gives the group.
    const qint64 peer = own || group ? message.receiver : message.sender;
    const qint64 peerRole = own || group ? message.receiverRole : message.senderRole;
    ConversationPtr conversation = conversations->loadWithOwnerId(
        owner.userId, owner.userRole, peer, peerRole, message.chat_t);
    if (!conversation) {
        conversation = Conversation::initWithOwnerId(
            owner.userId, owner.userRole, peer, peerRole, message.msgId, message.chat_t);
        conversations->insert(*conversation);
        // Without a row id there is nothing to link to, so the message stays unattached. A new
        // conversation already starts with this message as its last one, so only an existing one
        // needs the comparison below.
        if (conversation->rowid <= 0)
            return false;
    } else if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId)) {
        conversation->lastMessageId = message.msgId;
    }
    if (own) {
        // The server's echo of a message sent from another device, as a pull stores it.
        if (!IMMessageIds::isLocalId(message.msgId))
            message.status = IMMessageIds::kStatusSent;
        // The owner's own messages count as read and played and leave the unread count alone.
        message.read = 1;
        message.played = 1;
    } else if (group) {
        // Relation 2 keeps a group with push status 1 out of IMStorageReader::unreadTotal, which
        // sums only relation 0 and status 0. A group without a stored record gets relation 0.
        conversation->status = 0;
        conversation->relation = groupRecord && groupRecord->pushStatus == 1 ? 2 : 0;
    } else {
        conversation->status = 0;
        // Unread counts of groups come from the server; a single chat counts its own.
        if (message.msg_t != IMMessageIds::kNotificationMessage && !message.read)
            conversation->unReadNum += 1;
    }
    // The row id is valid by now, for a conversation just inserted as well as for one loaded.
    message.conversationId = conversation->rowid;
    storage.messageDao()->update(message);
    conversations->update(*conversation);
    return true;
}

// All the repairs share one transaction. A stop halfway makes the work return false, and the
// answer is then 0 whatever was counted so far.
int InterruptedPullRepairOperation::attachOrphanMessages(
    ZQIMStorage &storage, const User &owner, const std::function<bool()> &keepGoing)
{
    int attached = 0;
    const bool committed = storage.transaction([&] {
        attached = 0;
        IMMessageDao *messages = storage.messageDao();
        for (const IMMessagePtr &message :
            messages->loadMessagesWithoutConversation(owner.userId, owner.userRole)) {
            if (!keepGoing())
                return false;
            // A copy stored again in a conversation later (a history page, a retry) leaves this
            // row a duplicate.
            if (messages->hasMessageInConversation(message->msgId)) {
                messages->deleteMessage(*message);
                continue;
            }
            // A message that cannot be attached is not counted and does not end the loop, so the
            // others are still repaired.
            if (attachOrphan(storage, owner, *message))
                ++attached;
        }
        return true;
    });
    return committed ? attached : 0;
}

void InterruptedPullRepairOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!service || !owner)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    // Held to the end of the function, so it covers the floors, the attaching and the sweep. If it
    // is refused, nothing is repaired in this run.
    const StorageWrites writing = beginStorageWrites();
    if (!writing)
        return;
    floorsChanged = restoreCommandFloors(*storage, *owner);
    attachedMessages = attachOrphanMessages(*storage, *owner, [this] { return !isStopped(); });
    // Last, so that the bodies of the duplicates deleted above go too (their deletion set the
    // marks apart).
    sweptBodies = !isStopped() && storage->bodiesSweepDue();
    // Without a sweep deletedBodies is left alone, so sweptBodies tells whether its number belongs
    // to this run.
    if (sweptBodies)
        deletedBodies = storage->deleteUnreferencedBodies();
}

// Only attached messages change what a conversation list shows; restored floors and swept bodies
// raise no event here.
void InterruptedPullRepairOperation::doAfterOperationOnMain()
{
    // The first pull's main step reports the unread totals in any case.
    if (attachedMessages > 0)
        if (const std::shared_ptr<ZQIMService> service = imService())
            service->notifyConversationChanged();
}
