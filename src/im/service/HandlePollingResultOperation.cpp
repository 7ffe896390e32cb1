/*
 * Applies one server result to the local store and then tells the service about it. Inside a
 * single transaction, users and groups go in first, then messages, unread counts and the gathered
 * conversation changes; the members filled on the way are the working state of that transaction.
 * Only after the commit do the owner's profile, the user defaults and the commands follow, and the
 * main step sends the notifications last. A subclass may call applyResult itself, and isPull
 * decides whether received messages touch the unread count.
 */
#include "im/service/HandlePollingResultOperation.h"

#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/ConversationDao.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/UserDefaults.h"

void HandlePollingResultOperation::updateUsers(User &owner, const std::vector<UserPtr> &users)
{
    UserDao *dao = _storage->userDao();
    for (const UserPtr &user : users) {
        if (!user)
            continue;
        // An answer without an avatar does not wipe a stored one. When neither side has one, a
        // copy of the user is queued and announced by afterCommit.
        if (user->avatar.isEmpty()) {
            const UserPtr stored = dao->loadUser(user->userId, user->userRole);
            if (stored && !stored->avatar.isEmpty())
                user->avatar = stored->avatar;
            else
                _avatarInvalidUsers.push_back(std::make_shared<User>(*user));
        }
        dao->insertOrUpdateUser(*user);
        // This changes applyResult's private copy of the owner; the shared profile is updated only
        // after the commit.
        if (user->userId == owner.userId && user->userRole == owner.userRole) {
            owner.name = user->name;
            owner.avatar = user->avatar;
            _ownerChanged = true;
        }
    }
}

void HandlePollingResultOperation::updateGroups(
    const User &owner, const std::vector<GroupPtr> &groups)
{
    GroupDao *dao = _storage->groupDao();
    GroupMemberDao *members = _storage->groupMemberDao();
    for (const GroupPtr &group : groups) {
        if (!group)
            continue;
        GroupPtr kept = dao->load(group->groupId);
        // Only the server's fields are copied onto a known group, so its start, end and last
        // message ids and its pushStatus survive the update.
        if (kept) {
            kept->groupName = group->groupName;
            kept->avatar = group->avatar;
            kept->descript = group->descript;
            kept->isPublic = group->isPublic;
            kept->maxusers = group->maxusers;
            kept->approval = group->approval;
            kept->memberCount = group->memberCount;
            kept->status = group->status;
        } else {
            kept = group;
        }
        dao->insertOrUpdate(*kept);
        // The owner gets a membership row for each group in the result, unless one is already
        // there.
        if (!members->loadMember(owner.userId, owner.userRole, group->groupId)) {
            GroupMember member;
            member.groupId = group->groupId;
            member.userId = owner.userId;
            member.userRole = owner.userRole;
            members->insertOrUpdate(member);
        }
    }
}

bool HandlePollingResultOperation::checkHasUser(
    qint64 userId, qint64 role, const std::vector<UserPtr> &users)
{
    for (const UserPtr &user : users) {
        if (user && user->userId == userId && user->userRole == role)
            return true;
    }
    return false;
}

bool HandlePollingResultOperation::checkhasGroup(
    qint64 groupId, const std::vector<GroupPtr> &groups)
{
    for (const GroupPtr &group : groups) {
        if (group && group->groupId == groupId)
            return true;
    }
    return false;
}

HandlePollingResultOperation::ConversationKey HandlePollingResultOperation::conversationKey(
    qint64 peer, qint64 peerRole, qint64 ownerId, qint64 ownerRole, qint64 chatType)
{
    // The peer's role tells single chats apart only, as in the conversation lookup.
    return {
        ownerId, ownerRole, peer, chatType == IMMessageIds::kGroupChat ? 0 : peerRole, chatType};
}

ConversationPtr HandlePollingResultOperation::conversationWith(
    qint64 peer, qint64 peerRole, qint64 ownerId, qint64 ownerRole, qint64 chatType)
{
    // The same object is returned for the whole transaction, so changes from several messages add
    // up in it instead of overwriting each other. A look-up that finds nothing is not remembered,
    // which lets newConversation add the key later.
    const ConversationKey key = conversationKey(peer, peerRole, ownerId, ownerRole, chatType);
    const auto kept = _conversations.find(key);
    if (kept != _conversations.end())
        return kept->second;
    ConversationPtr conversation
        = _service->getConversationUserOrGroupId(peer, peerRole, ownerId, ownerRole, chatType);
    if (conversation)
        _conversations.emplace(key, conversation);
    return conversation;
}

ConversationPtr HandlePollingResultOperation::newConversation(qint64 ownerId, qint64 ownerRole,
    qint64 peer, qint64 peerRole, const QString &lastMessageId, qint64 chatType)
{
    ConversationPtr conversation = Conversation::initWithOwnerId(
        ownerId, ownerRole, peer, peerRole, lastMessageId, chatType);
    // Inserted at once rather than in writeChanges, because the callers put the conversation's
    // rowid into their message right after this.
    _service->insertConversation(*conversation);
    _conversations.emplace(
        conversationKey(peer, peerRole, ownerId, ownerRole, chatType), conversation);
    return conversation;
}

void HandlePollingResultOperation::changed(const ConversationPtr &conversation)
{
    // The raw pointer only marks the object; _conversations owns it, so the two must be cleared
    // together.
    _changedConversations.insert(conversation.get());
}

void HandlePollingResultOperation::storeMessage(IMMessage &message)
{
    IMMessageDao *messages = _storage->messageDao();
    // A rowid above 0 means the message already has a row, as with a record loaded from the store.
    if (message.rowid > 0)
        messages->update(message);
    else
        messages->insert(message);
    // Noting the id here makes a second copy of the message in the same result count as stored.
    _storedIds.insert(message.msgId);
}

void HandlePollingResultOperation::writeChanges()
{
    // A conversation takes every message of the pull before it is written, once; so does a
    // peer's online flag. Inside the pull's transaction nothing else writes them meanwhile.
    ConversationDao *conversations = _storage->conversationDao();
    for (const auto &[key, conversation] : _conversations)
        if (_changedConversations.count(conversation.get()))
            conversations->update(*conversation);
    UserDao *users = _storage->userDao();
    for (const auto &[peer, role] : _onlinePeers) {
        // Loaded afresh, so the flag is added to what updateUsers wrote earlier in this
        // transaction. A peer without a stored user is skipped.
        if (const UserPtr user = users->loadUser(peer, role)) {
            user->onlineStatus = 1;
            users->insertOrUpdateUser(*user);
        }
    }
}

ConversationPtr HandlePollingResultOperation::dealSendedMessage(IMMessage &message)
{
    // A message is taken only when its receiver is among the groups or users of the same result.
    const bool known = message.chat_t == IMMessageIds::kGroupChat
        ? checkhasGroup(message.receiver, model->groups)
        : checkHasUser(message.receiver, message.receiverRole, model->users);
    if (!known)
        return nullptr;
    IMMessageDao *messages = _storage->messageDao();
    ConversationPtr conversation = conversationWith(
        message.receiver, message.receiverRole, message.sender, message.senderRole, message.chat_t);
    bool insert = false;
    // A message that is stored already skips the insertion but can still move the conversation's
    // last message id forward.
    if (!_storedIds.contains(message.msgId)) {
        // The server's echo of a message sent from this device: the record sent under a local
        // id (perhaps shown as failed after a lost answer) is the same message, found by sign.
        const QString signedId = conversation && !message.sign().isEmpty()
            ? messages->querySignMsgIdInConversation(conversation->rowid, message.sign())
            : QString();
        if (!signedId.isEmpty()) {
            if (!IMMessageIds::isLocalId(signedId))
                return nullptr;  // already stored under another server id: a second copy
            const IMMessagePtr record = messages->loadWithMessageId(signedId);
            if (!record)
                return nullptr;
            // The local record takes over the server's id, status and time and is stored in place
            // of the incoming message, so the chat does not show it twice.
            record->msgId = message.msgId;
            record->status = IMMessageIds::kStatusSent;
            record->createAt = message.createAt;
            storeMessage(*record);
            record->setImService(_service);
            deliveredEchoes.push_back(record);
            // The conversation may point at the local id, which no record carries any more, so it
            // is moved to the server's id without comparing the two.
            if (conversation->lastMessageId == signedId) {
                conversation->lastMessageId = message.msgId;
                changed(conversation);
            }
        } else {
            insert = true;
        }
    }
    if (conversation) {
        // The last message id only moves forward: with 105 kept, an older 103 from a history page
        // changes nothing.
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId)) {
            conversation->lastMessageId = message.msgId;
            changed(conversation);
        }
    } else {
        conversation = newConversation(message.sender, message.senderRole, message.receiver,
            message.receiverRole, message.msgId, message.chat_t);
    }
    // Stored once, with its conversation and as sent.
    if (insert) {
        message.status = IMMessageIds::kStatusSent;
        message.read = 1;
        message.played = 1;
        message.conversationId = conversation->rowid;
        storeMessage(message);
    }
    return conversation;
}

ConversationPtr HandlePollingResultOperation::dealReceiveChatMessage(IMMessage &message)
{
    // The peer is the sender here and the owner side is the receiver, the reverse of
    // dealSendedMessage.
    ConversationPtr conversation = conversationWith(
        message.sender, message.senderRole, message.receiver, message.receiverRole, message.chat_t);
    if (conversation) {
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId))
            conversation->lastMessageId = message.msgId;
    } else {
        conversation = newConversation(message.receiver, message.receiverRole, message.sender,
            message.senderRole, message.msgId, message.chat_t);
    }
    message.conversationId = conversation->rowid;
    const bool counts = message.msg_t != IMMessageIds::kNotificationMessage;
    // Only pulls bring new messages: a history page holds old ones, which must not raise the
    // unread count.
    if (isPull()) {
        if (counts)
            conversation->unReadNum += 1;
        conversation->status = 0;
        _onlinePeers.insert({conversation->toId, conversation->toRole});
        const IMEnvironment *environment = IMEnvironment::shareInstance();
        // For the chat that is open on screen the increment above is taken back: 3 goes to 4 and
        // returns to 3. Notification messages are left out of both steps, so they never lower the
        // count.
        if (environment->isCurrentChatToUser()
            && conversation->toId == environment->currentChatToUserId()
            && conversation->toRole == environment->currentChatToUserRole()
            && conversation->status == 0 && counts)
            conversation->unReadNum -= 1;
    }
    storeMessage(message);
    changed(conversation);
    return conversation;
}

ConversationPtr HandlePollingResultOperation::dealReceiveGroupChatMessage(
    IMMessage &message, const User &owner)
{
    ConversationPtr conversation = conversationWith(
        message.receiver, message.receiverRole, owner.userId, owner.userRole, message.chat_t);
    const GroupPtr group = _storage->groupDao()->load(message.receiver);
    if (conversation) {
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId))
            conversation->lastMessageId = message.msgId;
    } else {
        // A conversation made by this message starts the group's range at it: both ends are the
        // same id until applyGroupMessageIds adjusts them.
        if (group) {
            group->startMessageId = message.msgId;
            group->endMessageId = message.msgId;
        }
        conversation = newConversation(owner.userId, owner.userRole, message.receiver,
            message.receiverRole, message.msgId, message.chat_t);
    }
    // No unread count is raised for a group message, even in a pull: the server sends the group
    // counts itself and applyGroupUnreadCounts sets them.
    if (isPull())
        conversation->status = 0;
    if (group && IMMessageIds::isGreater(message.msgId, group->lastMessageId))
        group->lastMessageId = message.msgId;
    message.conversationId = conversation->rowid;
    // The relation is 2 only for a known group whose pushStatus is 1; otherwise, also without a
    // group row, it is 0.
    conversation->relation = group && group->pushStatus == 1 ? 2 : 0;
    storeMessage(message);
    changed(conversation);
    // Written back right away, because the next message of this group loads the row again and
    // would miss the new ids.
    if (group)
        _storage->groupDao()->insertOrUpdate(*group);
    return conversation;
}

void HandlePollingResultOperation::recordCommandFloor(const IMMessage &message, const User &owner)
{
    const QString key
        = IMInnerCMDMessageProcessor::commandIdKey(message, owner.userId, owner.userRole);
    const auto pending = commandFloors.find(key);
    // A floor raised earlier in this result comes before the one in the defaults, which are not
    // updated until after the commit.
    const QString kept = pending != commandFloors.end()
        ? pending->second
        : sys::UserDefaults::standard().stringForKey(key);
    // The floor only rises: with 50 kept, command 48 is ignored and 52 replaces it.
    if (IMMessageIds::asInteger(kept) >= IMMessageIds::asInteger(message.msgId))
        return;
    commandFloors[key] = message.msgId;
    // The storage takes the floor inside the transaction; the defaults get it in afterCommit, so a
    // rolled back pull leaves them as they were.
    _storage->saveCommandFloor(key, message.msgId);
}

bool HandlePollingResultOperation::applyMessages(const User &owner)
{
    // Which of the result's messages are stored already, in one look-up for the whole result.
    QStringList ids;
    for (const IMMessagePtr &message : model->msgs)
        if (message && message->msg_t != IMMessageIds::kCommandMessage)
            ids << message->msgId;
    _storedIds = _storage->messageDao()->storedMessageIds(ids, owner.userId, owner.userRole);
    // Room for every id the result may add, made once rather than grown message by message.
    _storedIds.reserve(_storedIds.size() + ids.size());
    for (const IMMessagePtr &message : model->msgs) {
        if (!message)
            continue;
        // Answering false makes the transaction's body fail, so a stop halfway does not leave part
        // of the result behind.
        if (isStopped())
            return false;
        IMMessage &m = *message;
        if (m.msg_t == IMMessageIds::kCommandMessage) {
            recordCommandFloor(m, owner);
            // Created with the first command even if it stays empty: afterCommit pushes into it
            // without a check, and the main step takes its presence as the sign to call
            // notifyCmdMessages.
            if (!cmdMessages)
                cmdMessages.emplace();
            _commands.push_back(message);
            continue;
        }
        ConversationPtr conversation;
        if (m.sender == owner.userId && m.senderRole == owner.userRole) {
            conversation = dealSendedMessage(m);
        } else {
            const bool known = m.chat_t == IMMessageIds::kGroupChat
                ? checkhasGroup(m.receiver, model->groups)
                : checkHasUser(m.sender, m.senderRole, model->users);
            // Skipping stored messages keeps a repeated one from raising the unread count or being
            // announced again.
            if (!known || _storedIds.contains(m.msgId))
                continue;
            conversation = m.chat_t == IMMessageIds::kGroupChat
                ? dealReceiveGroupChatMessage(m, owner)
                : dealReceiveChatMessage(m);
            if (!receiveNewMessages) {
                receiveNewMessages.emplace();
                receiveNewMessages->reserve(model->msgs.size());
            }
            receiveNewMessages->push_back(message);
        }
        // Keeps the smallest message id per group, the owner's own messages included: of 12, 9 and
        // 15 it keeps 9. The ids are compared as numbers, as text would put "12" before "9".
        if (conversation && m.chat_t == IMMessageIds::kGroupChat) {
            if (!groupMinMessage)
                groupMinMessage.emplace();
            const QString key = QString::number(conversation->toId);
            const auto it = groupMinMessage->find(key);
            if (it == groupMinMessage->end())
                (*groupMinMessage)[key] = m.msgId;
            else if (IMMessageIds::asInteger(m.msgId) < IMMessageIds::asInteger(it->second))
                it->second = m.msgId;
        }
    }
    return true;
}

void HandlePollingResultOperation::applyGroupUnreadCounts(const User &owner)
{
    for (const std::shared_ptr<UnReadNum> &unread : model->unread_number) {
        if (!unread)
            continue;
        const ConversationPtr conversation = conversationWith(
            unread->group_id, -1, owner.userId, owner.userRole, IMMessageIds::kGroupChat);
        if (!conversation)
            continue;
        // The server's number replaces the local one instead of being added. This runs after
        // applyMessages, so conversations created there are found too.
        conversation->unReadNum = unread->num;
        changed(conversation);
    }
}

void HandlePollingResultOperation::applyGroupMessageIds()
{
    if (!groupMinMessage)
        return;
    for (const auto &[key, minId] : *groupMinMessage) {
        const GroupPtr group = _storage->groupDao()->load(key.toLongLong());
        if (!group)
            continue;
        // The end becomes the oldest id of this result, while the last id is read back from the
        // store, so the messages must be stored before this.
        group->endMessageId = minId;
        group->lastMessageId = _storage->messageDao()->queryMaxMsgIdGroupChat(group->groupId);
        // Once the start has reached the end, no range is left between them and both move to the
        // newest id. With start 120, end 100 and last 130, both become 130; with start 90 they
        // stay 90 and 100.
        if (IMMessageIds::asInteger(group->startMessageId)
            >= IMMessageIds::asInteger(group->endMessageId)) {
            group->startMessageId = group->lastMessageId;
            group->endMessageId = group->lastMessageId;
        }
        _storage->groupDao()->insertOrUpdate(*group);
    }
}

void HandlePollingResultOperation::resetGathered()
{
    // Runs at the start of the transaction and again after a failed one, so nothing gathered from
    // undone work reaches afterCommit or the main step.
    cmdMessages.reset();
    receiveNewMessages.reset();
    groupMinMessage.reset();
    deliveredEchoes.clear();
    commandFloors.clear();
    _commands.clear();
    _avatarInvalidUsers.clear();
    _ownerChanged = false;
    _conversations.clear();
    _changedConversations.clear();
    _onlinePeers.clear();
    _storedIds.clear();
}

bool HandlePollingResultOperation::applyResult()
{
    _service = imService();
    const std::shared_ptr<const User> sessionOwner = IMEnvironment::shareInstance()->owner();
    if (!_service || !sessionOwner || !model)
        return false;
    _storage = _service->imStorage();
    // A private copy, because updateUsers changes its name and avatar while other threads may be
    // reading the shared owner.
    User owner(*sessionOwner);
    // Everything the pull stores commits at once or not at all: a message is never left
    // without its conversation or its unread count, and the floors the next pull starts from
    // (the newest stored ids, the command ids) never pass what is stored.
    const StorageWrites writing = beginStorageWrites();
    const bool committed = writing && _storage->transaction([&] {
        resetGathered();
        updateUsers(owner, model->users);
        updateGroups(owner, model->groups);
        if (!applyMessages(owner))
            return false;
        // The order matters: the server's counts go into the conversations before writeChanges
        // saves them, and the sums below are read after that, so the totals include this result.
        applyGroupUnreadCounts(owner);
        writeChanges();
        applyGroupMessageIds();
        allUnReadNum = _storage->sumOfAllConversationUnReadNumOwnerId(owner.userId, owner.userRole);
        otherUnReadNum = _storage->conversationDao()->sumOfAllUnReadNumBeenHiden(owner);
        // The last chance to stop: a false here undoes the finished work as well.
        return !isStopped();
    });
    if (!committed) {
        resetGathered();
        return false;
    }
    // Still under the gate: what the commit sets going belongs to this session.
    afterCommit(owner);
    return true;
}

void HandlePollingResultOperation::afterCommit(const User &owner)
{
    // Readers on other threads see the owner only through the environment's snapshots.
    if (_ownerChanged)
        IMEnvironment::shareInstance()->updateOwnerProfile(owner);
    // Ahead of this operation's own main step, which is handed over later.
    for (const UserPtr &user : _avatarInvalidUsers)
        _service->notifyUserAvatarInvalid(user);
    if (!commandFloors.empty()) {
        sys::UserDefaults &defaults = sys::UserDefaults::standard();
        for (const auto &[key, msgId] : commandFloors)
            defaults.setValue(key, sys::Value(msgId));
        defaults.synchronize();
    }
    // Commands run after their floors are saved. Those processMessage answers false for are left
    // to the delegates through cmdMessages.
    for (const IMMessagePtr &command : _commands)
        if (!IMInnerCMDMessageProcessor::processMessage(command, _service))
            cmdMessages->push_back(command);
    if (receiveNewMessages) {
        for (const IMMessagePtr &message : *receiveNewMessages)
            message->setImService(_service);
    }
}

void HandlePollingResultOperation::releaseService()
{
    // Drops the strong references taken by applyResult, so that an operation waiting for its main
    // step does not keep the service alive through them. The main step asks imService() again and
    // copes with a null.
    _service.reset();
    _storage.reset();
}

void HandlePollingResultOperation::doOperationOnBackground()
{
    _applied = applyResult();
    releaseService();
}

void HandlePollingResultOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    // After a failed or stopped result nothing is announced, not even the unread totals, which may
    // not have been worked out.
    if (!_applied || !service)
        return;
    if (receiveNewMessages || !deliveredEchoes.empty())
        service->notifyConversationChanged();
    // The chat screens match these by sign and show the messages as sent.
    for (const IMMessagePtr &message : deliveredEchoes)
        service->notifyDeliverMessage(message, 0, QString());
    if (receiveNewMessages)
        service->notifyReceiveNewMessages(*receiveNewMessages);
    if (cmdMessages)
        service->notifyCmdMessages(*cmdMessages);
    // Sent for every applied result, even one without messages, because the server's group counts
    // alone can change the totals.
    service->notifyUnReadNumChanged(allUnReadNum, otherUnReadNum);
}
