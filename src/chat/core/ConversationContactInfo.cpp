#include "chat/core/ConversationContactInfo.h"

#include "chat/core/GroupContactInfo.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQChatDraft.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"
#include "ui/Color.h"
#include "ui/Font.h"

namespace {

QString conversationContactSummary(const IMMessage &message)
{
    switch (message.msg_t) {
    case 0:
        return IMMessageChatDisplay::content(message);
    case 1:
        return QStringLiteral("[图片]");
    case 2:
        return QStringLiteral("[语音]");
    case 3:
        return QStringLiteral("[位置]");
    case 4:
        return IMMessageChatDisplay::gossipText(message);
    case 5:
        return QStringLiteral("[%1]").arg(IMMessageChatDisplay::cardTitle(message));
    case 6:
        return QStringLiteral("[%1]").arg(IMMessageChatDisplay::emojiName(message));
    case 7:
        return QStringLiteral("[消息]");
    default:
        return QStringLiteral("");
    }
}

}  // namespace

namespace ConversationContactInfo {

QString getContactName(const Conversation &conversation)
{
    if (conversation.chat_t == 0) {
        const auto user = conversation.chatToUser();
        return user ? UserContactInfo::getContactName(*user) : QStringLiteral("");
    }
    if (conversation.chat_t == 1) {
        const auto group = conversation.chatToGroup();
        return group ? GroupContactInfo::getContactName(*group) : QStringLiteral("");
    }
    return QStringLiteral("");
}

QString getContactAvatar(const Conversation &conversation)
{
    if (conversation.chat_t == 0) {
        const auto user = conversation.chatToUser();
        return user ? UserContactInfo::getContactAvatar(*user) : QStringLiteral("");
    }
    if (conversation.chat_t == 1) {
        const auto group = conversation.chatToGroup();
        return group ? GroupContactInfo::getContactAvatar(*group) : QStringLiteral("");
    }
    return QStringLiteral("");
}

qint64 getContactType(const Conversation &conversation)
{
    if (conversation.chat_t == 0) {
        const auto user = conversation.chatToUser();
        return user ? UserContactInfo::getContactType(*user) : conversation.toRole;
    }
    if (conversation.chat_t == 1)
        return ZQContactInfoProtocol::kGroupContactType;
    return ZQContactInfoProtocol::kNoContactType;
}

QString getContactHeader(const Conversation &conversation)
{
    if (conversation.chat_t == 0) {
        const auto user = conversation.chatToUser();
        return user ? UserContactInfo::getContactHeader(*user) : QStringLiteral("");
    }
    if (conversation.chat_t == 1) {
        const auto group = conversation.chatToGroup();
        return group ? GroupContactInfo::getContactHeader(*group) : QStringLiteral("");
    }
    return QStringLiteral("");
}

qint64 getContactId(const Conversation &conversation)
{
    return conversation.toId;
}

QString getContactNickName(const Conversation &conversation)
{
    const auto user = conversation.chat_t == 0 ? conversation.chatToUser() : nullptr;
    return user ? UserContactInfo::getContactNickName(*user) : QStringLiteral("");
}

QString getContactRemarkName(const Conversation &conversation)
{
    const auto user = conversation.chat_t == 0 ? conversation.chatToUser() : nullptr;
    return user ? UserContactInfo::getContactRemarkName(*user) : QStringLiteral("");
}

qint64 getContactOnlineStatus(const Conversation &conversation)
{
    const auto user = conversation.chat_t == 0 ? conversation.chatToUser() : nullptr;
    return user ? user->onlineStatus : 0;
}

qint64 getContactTime(const Conversation &conversation)
{
    if (const auto draft
        = ZQChatDraft::conversationDraftForUserId(conversation.toId, conversation.toRole))
        return qint64(draft->updateTime);
    const auto last = conversation.lastMessage();
    return last ? last->createAt : 0;
}

ui::AttributedString getContactContentAttr(const Conversation &conversation)
{
    if (const auto draft
        = ZQChatDraft::conversationDraftForUserId(conversation.toId, conversation.toRole)) {
        ui::TextAttributes base;
        base.font = ui::Font::system(14);
        ui::AttributedString text(QStringLiteral("%1 %2").arg(kDraftTag, draft->content), base);
        ui::TextAttributes red;
        red.color = ui::Color(184.0 / 255.0, 0, 0, 1);
        text.addAttributes(int(text.text().indexOf(kDraftTag)), int(kDraftTag.size()), red);
        return text;
    }
    const auto last = conversation.lastMessage();
    if (!last)
        return ui::AttributedString(QStringLiteral(""));
    QString text = conversationContactSummary(*last);
    if (conversation.chat_t == 1 && !IMMessageChatDisplay::isMySend(*last)) {
        const QString name = IMMessageChatDisplay::nickName(*last);
        if (!name.isNull())
            text = QStringLiteral("%1:%2").arg(name, text);
    }
    return ui::AttributedString(text.isNull() ? QStringLiteral("") : text);
}

Contact::Contact(std::shared_ptr<Conversation> conversation)
    : _conversation(std::move(conversation))
{ }

QString Contact::getContactName() const
{
    return ConversationContactInfo::getContactName(*_conversation);
}

QString Contact::getContactAvatar() const
{
    return ConversationContactInfo::getContactAvatar(*_conversation);
}

qint64 Contact::getContactTime() const
{
    return ConversationContactInfo::getContactTime(*_conversation);
}

std::optional<ui::AttributedString> Contact::getContactContentAttr() const
{
    return ConversationContactInfo::getContactContentAttr(*_conversation);
}

qint64 Contact::getContactType() const
{
    return ConversationContactInfo::getContactType(*_conversation);
}

qint64 Contact::getContactId() const
{
    return ConversationContactInfo::getContactId(*_conversation);
}

QString Contact::getContactHeader() const
{
    return ConversationContactInfo::getContactHeader(*_conversation);
}

QString Contact::getContactNickName() const
{
    return ConversationContactInfo::getContactNickName(*_conversation);
}

QString Contact::getContactRemarkName() const
{
    return ConversationContactInfo::getContactRemarkName(*_conversation);
}

qint64 Contact::getContactOnlineStatus() const
{
    return ConversationContactInfo::getContactOnlineStatus(*_conversation);
}

std::shared_ptr<Contact> contact(const std::shared_ptr<Conversation> &conversation)
{
    return conversation ? std::make_shared<Contact>(conversation) : nullptr;
}

}  // namespace ConversationContactInfo
