// The chat peer: the user of a one-to-one chat or the group of a group chat, passed around by
// every chat screen, input panel and sender.
#pragma once

#include "api/ZQContactInfoProtocol.h"
#include "sys/Value.h"

#include <memory>

class Conversation;
class Group;
class User;
class ZQChatInfo;
using ZQChatInfoPtr = std::shared_ptr<ZQChatInfo>;

class ZQChatInfo final : public sys::Object, public ZQContactInfoProtocol {
public:
    static constexpr qint64 kSingleChat = 0;
    static constexpr qint64 kGroupChat = 1;

    static ZQChatInfoPtr initWithUser(const std::shared_ptr<User> &user);
    static ZQChatInfoPtr initWithGroup(const std::shared_ptr<Group> &group);
    // The conversation's group when its chat_t is not 0, else its user.
    static ZQChatInfoPtr initWithConversation(const Conversation &conversation);
    // A user, group or conversation contact goes to its initialiser; any other contact is first
    // turned into a Group (type 1001) or a User by ZQExchangeIMModel.
    static ZQChatInfoPtr initWithContact(const std::shared_ptr<ZQContactInfoProtocol> &contact);

    QString className() const override { return QStringLiteral("ZQChatInfo"); }

    qint64 chat_t() const { return _chat_t; }
    void setChat_t(qint64 chatType) { _chat_t = chatType; }
    const std::shared_ptr<User> &chatToUser() const { return _chatToUser; }
    void setChatToUser(const std::shared_ptr<User> &user) { _chatToUser = user; }
    const std::shared_ptr<Group> &chatToGroup() const { return _chatToGroup; }
    void setChatToGroup(const std::shared_ptr<Group> &group) { _chatToGroup = group; }

    // The IM layer hands out copies: a holder passes each user or group that a change callback
    // brings, and the peer takes it when it is this chat's. True when it was taken.
    bool replaceUserIfPeer(const std::shared_ptr<User> &user);
    bool replaceGroupIfPeer(const std::shared_ptr<Group> &group);

    // Receiver of outgoing messages, key of drafts and conversations: the group id in a group
    // chat, else the user number.
    qint64 getToId() const;
    // -1 in a group chat, else the user's role.
    qint64 getToRole() const;
    // The group's name or the user's plain name (never the remark).
    QString getToName() const;

    QString getContactName() const override;
    QString getContactAvatar() const override;
    qint64 getContactTime() const override { return 0; }
    qint64 getContactType() const override;
    qint64 getContactId() const override { return getToId(); }
    QString getContactHeader() const override;
    bool respondsToPersonalInfo() const override { return true; }
    QString getContactNickName() const override;
    QString getContactRemarkName() const override;
    qint64 getContactOnlineStatus() const override;

private:
    qint64 _chat_t = kSingleChat;
    std::shared_ptr<User> _chatToUser;
    std::shared_ptr<Group> _chatToGroup;
};
