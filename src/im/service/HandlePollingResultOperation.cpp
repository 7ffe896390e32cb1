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
        if (user->avatar.isEmpty()) {
            const UserPtr stored = dao->loadUser(user->userId, user->userRole);
            if (stored && !stored->avatar.isEmpty())
                user->avatar = stored->avatar;
            else
                _avatarInvalidUsers.push_back(std::make_shared<User>(*user));
        }
        dao->insertOrUpdateUser(*user);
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

ConversationPtr HandlePollingResultOperation::dealSendedMessage(IMMessage &message)
{
    const bool known = message.chat_t == IMMessageIds::kGroupChat
        ? checkhasGroup(message.receiver, model->groups)
        : checkHasUser(message.receiver, message.receiverRole, model->users);
    if (!known)
        return nullptr;
    IMMessageDao *messages = _storage->messageDao();
    ConversationDao *conversations = _storage->conversationDao();
    ConversationPtr conversation = _service->getConversationUserOrGroupId(
        message.receiver, message.receiverRole, message.sender, message.senderRole, message.chat_t);
    bool conversationChanged = false;
    bool inserted = false;
    if (!messages->loadWithMessageId(message.msgId)) {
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
            record->msgId = message.msgId;
            record->status = IMMessageIds::kStatusSent;
            record->createAt = message.createAt;
            messages->update(*record);
            record->setImService(_service);
            deliveredEchoes.push_back(record);
            if (conversation->lastMessageId == signedId) {
                conversation->lastMessageId = message.msgId;
                conversationChanged = true;
            }
        } else {
            messages->insert(message);
            inserted = true;
        }
    }
    if (conversation) {
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId)) {
            conversation->lastMessageId = message.msgId;
            conversationChanged = true;
        }
        if (conversationChanged)
            conversations->update(*conversation);
    } else {
        conversation = Conversation::initWithOwnerId(message.sender, message.senderRole,
            message.receiver, message.receiverRole, message.msgId, message.chat_t);
        _service->insertConversation(*conversation);
    }
    if (inserted) {
        message.status = IMMessageIds::kStatusSent;
        message.read = 1;
        message.played = 1;
        message.conversationId = conversation->rowid;
        messages->update(message);
    }
    return conversation;
}

ConversationPtr HandlePollingResultOperation::dealReceiveChatMessage(IMMessage &message)
{
    ConversationPtr conversation = _service->getConversationUserOrGroupId(
        message.sender, message.senderRole, message.receiver, message.receiverRole, message.chat_t);
    if (conversation) {
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId))
            conversation->lastMessageId = message.msgId;
    } else {
        conversation = Conversation::initWithOwnerId(message.receiver, message.receiverRole,
            message.sender, message.senderRole, message.msgId, message.chat_t);
        _service->insertConversation(*conversation);
    }
    message.conversationId = conversation->rowid;
    const bool counts = message.msg_t != IMMessageIds::kNotificationMessage;
    // Only pulls bring new messages: a history page holds old ones, which must not raise the
    // unread count.
    if (isPull()) {
        if (counts)
            conversation->unReadNum += 1;
        conversation->status = 0;
        if (const UserPtr peer
            = _storage->userDao()->loadUser(conversation->toId, conversation->toRole)) {
            peer->onlineStatus = 1;
            _storage->userDao()->insertOrUpdateUser(*peer);
        }
        const IMEnvironment *environment = IMEnvironment::shareInstance();
        if (environment->isCurrentChatToUser()
            && conversation->toId == environment->currentChatToUserId()
            && conversation->toRole == environment->currentChatToUserRole()
            && conversation->status == 0 && counts)
            conversation->unReadNum -= 1;
    }
    _storage->messageDao()->update(message);
    _storage->conversationDao()->update(*conversation);
    return conversation;
}

ConversationPtr HandlePollingResultOperation::dealReceiveGroupChatMessage(
    IMMessage &message, const User &owner)
{
    ConversationPtr conversation = _service->getConversationUserOrGroupId(
        message.receiver, message.receiverRole, owner.userId, owner.userRole, message.chat_t);
    const GroupPtr group = _storage->groupDao()->load(message.receiver);
    if (conversation) {
        if (IMMessageIds::isGreater(message.msgId, conversation->lastMessageId))
            conversation->lastMessageId = message.msgId;
    } else {
        conversation = Conversation::initWithOwnerId(owner.userId, owner.userRole, message.receiver,
            message.receiverRole, message.msgId, message.chat_t);
        if (group) {
            group->startMessageId = message.msgId;
            group->endMessageId = message.msgId;
        }
        _service->insertConversation(*conversation);
    }
    if (isPull())
        conversation->status = 0;
    if (group && IMMessageIds::isGreater(message.msgId, group->lastMessageId))
        group->lastMessageId = message.msgId;
    message.conversationId = conversation->rowid;
    conversation->relation = group && group->pushStatus == 1 ? 2 : 0;
    _storage->messageDao()->update(message);
    _storage->conversationDao()->update(*conversation);
    if (group)
        _storage->groupDao()->insertOrUpdate(*group);
    return conversation;
}

void HandlePollingResultOperation::recordCommandFloor(const IMMessage &message, const User &owner)
{
    const QString key
        = IMInnerCMDMessageProcessor::commandIdKey(message, owner.userId, owner.userRole);
    const auto pending = commandFloors.find(key);
    const QString kept = pending != commandFloors.end()
        ? pending->second
        : sys::UserDefaults::standard().stringForKey(key);
    if (IMMessageIds::asInteger(kept) >= IMMessageIds::asInteger(message.msgId))
        return;
    commandFloors[key] = message.msgId;
    _storage->saveCommandFloor(key, message.msgId);
}

bool HandlePollingResultOperation::applyMessages(const User &owner)
{
    IMMessageDao *messages = _storage->messageDao();
    for (const IMMessagePtr &message : model->msgs) {
        if (!message)
            continue;
        if (isStopped())
            return false;
        IMMessage &m = *message;
        if (m.msg_t == IMMessageIds::kCommandMessage) {
            recordCommandFloor(m, owner);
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
            if (!known || messages->loadWithMessageId(m.msgId))
                continue;
            messages->insert(m);
            conversation = m.chat_t == IMMessageIds::kGroupChat
                ? dealReceiveGroupChatMessage(m, owner)
                : dealReceiveChatMessage(m);
            if (!receiveNewMessages)
                receiveNewMessages.emplace();
            receiveNewMessages->push_back(message);
        }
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
        const ConversationPtr conversation = _service->getConversationUserOrGroupId(
            unread->group_id, -1, owner.userId, owner.userRole, IMMessageIds::kGroupChat);
        if (!conversation)
            continue;
        conversation->unReadNum = unread->num;
        _storage->conversationDao()->update(*conversation);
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
        group->endMessageId = minId;
        group->lastMessageId = _storage->messageDao()->queryMaxMsgIdGroupChat(group->groupId);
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
    cmdMessages.reset();
    receiveNewMessages.reset();
    groupMinMessage.reset();
    deliveredEchoes.clear();
    commandFloors.clear();
    _commands.clear();
    _avatarInvalidUsers.clear();
    _ownerChanged = false;
}

bool HandlePollingResultOperation::applyResult()
{
    _service = imService();
    const std::shared_ptr<const User> sessionOwner = IMEnvironment::shareInstance()->owner();
    if (!_service || !sessionOwner || !model)
        return false;
    _storage = _service->imStorage();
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
        applyGroupUnreadCounts(owner);
        applyGroupMessageIds();
        allUnReadNum = _storage->sumOfAllConversationUnReadNumOwnerId(owner.userId, owner.userRole);
        otherUnReadNum = _storage->conversationDao()->sumOfAllUnReadNumBeenHiden(owner);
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
    service->notifyUnReadNumChanged(allUnReadNum, otherUnReadNum);
}
