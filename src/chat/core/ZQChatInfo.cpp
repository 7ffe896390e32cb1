/*
 * Holds the peer of one chat and answers questions about it by passing them to the user or the
 * group functions. The factories set the chat type together with the matching pointer, and the
 * getters look at the type before they touch either pointer. A pointer may be null, in which case
 * the getters return fixed fallback values instead of failing. The two replace methods swap in a
 * newer copy of the same peer, so a chat can stay current without a new ZQChatInfo.
 */
#include "chat/core/ZQChatInfo.h"

#include "chat/core/ConversationContactInfo.h"
#include "chat/core/GroupContactInfo.h"
#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQExchangeIMModel.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/User.h"

// A null user is accepted: the result is still a single chat, with 0 for both its id and its role.
ZQChatInfoPtr ZQChatInfo::initWithUser(const std::shared_ptr<User> &user)
{
    auto info = std::make_shared<ZQChatInfo>();
    info->_chat_t = kSingleChat;
    info->_chatToUser = user;
    return info;
}

ZQChatInfoPtr ZQChatInfo::initWithGroup(const std::shared_ptr<Group> &group)
{
    auto info = std::make_shared<ZQChatInfo>();
    info->_chat_t = kGroupChat;
    info->_chatToGroup = group;
    return info;
}

ZQChatInfoPtr ZQChatInfo::initWithConversation(const Conversation &conversation)
{
    // Any type other than 0 is taken as a group, and initWithGroup then stores kGroupChat. A
    // conversation with chat_t 2 therefore gives a peer with chat_t 1.
    if (conversation.chat_t != kSingleChat)
        return initWithGroup(conversation.chatToGroup());
    return initWithUser(conversation.chatToUser());
}

ZQChatInfoPtr ZQChatInfo::initWithContact(const std::shared_ptr<ZQContactInfoProtocol> &contact)
{
    if (!contact)
        return nullptr;
    // The wrapper's own user is shared, so all its fields are kept. The conversion at the end
    // carries over just the few values the contact interface offers, which is why the known
    // classes are tried first.
    if (const auto *user = dynamic_cast<const UserContactInfo::Contact *>(contact.get()))
        return initWithUser(user->user());
    if (const auto *group = dynamic_cast<const GroupContactInfo::Contact *>(contact.get()))
        return initWithGroup(group->group());
    if (const auto *conversation
        = dynamic_cast<const ConversationContactInfo::Contact *>(contact.get()))
        return initWithConversation(*conversation->conversation());
    // Contacts of other classes end up here, another ZQChatInfo among them; the peer is then
    // rebuilt from the contact values, with a user's role taken from the contact type.
    if (contact->getContactType() == kGroupContactType)
        return initWithGroup(ZQExchangeIMModel::groupWithContact(contact.get()));
    return initWithUser(ZQExchangeIMModel::userWithContact(contact.get()));
}

bool ZQChatInfo::replaceUserIfPeer(const std::shared_ptr<User> &user)
{
    // Id and role must both match: user 5 with role 1 and user 5 with role 2 are different peers.
    // A peer that is still null is not filled in here.
    if (_chat_t != kSingleChat || !user || !_chatToUser || user->userId != _chatToUser->userId
        || user->userRole != _chatToUser->userRole)
        return false;
    _chatToUser = user;
    return true;
}

bool ZQChatInfo::replaceGroupIfPeer(const std::shared_ptr<Group> &group)
{
    // The group id alone decides, so a copy with a new name or avatar is still taken as the same
    // group.
    if (_chat_t != kGroupChat || !group || !_chatToGroup || group->groupId != _chatToGroup->groupId)
        return false;
    _chatToGroup = group;
    return true;
}

qint64 ZQChatInfo::getToId() const
{
    if (_chat_t != kSingleChat)
        return _chatToGroup ? _chatToGroup->groupId : 0;
    return _chatToUser ? _chatToUser->userId : 0;
}

qint64 ZQChatInfo::getToRole() const
{
    // The -1 depends on the type alone, so it is returned even while no group is set.
    if (_chat_t != kSingleChat)
        return -1;
    return _chatToUser ? _chatToUser->userRole : 0;
}

QString ZQChatInfo::getToName() const
{
    if (_chat_t != kSingleChat)
        return _chatToGroup ? _chatToGroup->groupName : QString();
    return _chatToUser ? _chatToUser->name : QString();
}

QString ZQChatInfo::getContactName() const
{
    // This getter and the avatar, type and header getters need an exact type and a set pointer. A
    // type outside 0 and 1 falls through to the fallback, whereas getToId treats it as a group.
    if (_chat_t == kSingleChat && _chatToUser)
        return UserContactInfo::getContactName(*_chatToUser);
    if (_chat_t == kGroupChat && _chatToGroup)
        return GroupContactInfo::getContactName(*_chatToGroup);
    return QStringLiteral("");
}

QString ZQChatInfo::getContactAvatar() const
{
    if (_chat_t == kSingleChat && _chatToUser)
        return UserContactInfo::getContactAvatar(*_chatToUser);
    if (_chat_t == kGroupChat && _chatToGroup)
        return GroupContactInfo::getContactAvatar(*_chatToGroup);
    return QStringLiteral("");
}

qint64 ZQChatInfo::getContactType() const
{
    if (_chat_t == kSingleChat && _chatToUser)
        return UserContactInfo::getContactType(*_chatToUser);
    if (_chat_t == kGroupChat && _chatToGroup)
        return GroupContactInfo::getContactType(*_chatToGroup);
    return kNoContactType;
}

QString ZQChatInfo::getContactHeader() const
{
    if (_chat_t == kSingleChat && _chatToUser)
        return UserContactInfo::getContactHeader(*_chatToUser);
    if (_chat_t == kGroupChat && _chatToGroup)
        return GroupContactInfo::getContactHeader(*_chatToGroup);
    return QStringLiteral("");
}

QString ZQChatInfo::getContactNickName() const
{
    if (_chat_t != kSingleChat || !_chatToUser)
        return QStringLiteral("");
    return UserContactInfo::getContactNickName(*_chatToUser);
}

QString ZQChatInfo::getContactRemarkName() const
{
    if (_chat_t != kSingleChat || !_chatToUser)
        return QStringLiteral("");
    return UserContactInfo::getContactRemarkName(*_chatToUser);
}

qint64 ZQChatInfo::getContactOnlineStatus() const
{
    // A group chat reports 1 whether or not its group is set; a single chat without a user reports
    // 0.
    if (_chat_t != kSingleChat)
        return 1;
    return _chatToUser ? UserContactInfo::getContactOnlineStatus(*_chatToUser) : 0;
}
