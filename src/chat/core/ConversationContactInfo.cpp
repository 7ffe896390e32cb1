/*
 * Derives what a conversation list shows: name, avatar and type by following the conversation to
 * its user (chat_t 0) or group (chat_t 1), and a preview with its time from the draft or, without
 * one, from the last message. Single-field functions that need the peer look it up on each call,
 * while the row summaries collect users and last messages per service and ask for them in batches.
 * Both ways end in the same two helpers for time and content, so a change to the preview format
 * belongs there. The Contact class holds a conversation and forwards to the free functions.
 */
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
    // Types 0, 4, 5 and 6 take their text from the message, while 1, 2, 3 and 7 have fixed labels.
    // Any other type gives an empty preview, so a new message type needs a case here. The content
    // of type 0 may be null; the caller turns that into an empty text.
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

qint64 conversationContactTime(const ZQChatDraftPtr &draft, const std::shared_ptr<IMMessage> &last)
{
    // A draft wins even over a newer message, matching the preview, which shows the draft too.
    if (draft)
        return qint64(draft->updateTime);
    return last ? last->createAt : 0;
}

ui::AttributedString conversationContactContent(const Conversation &conversation,
    const ZQChatDraftPtr &draft, const std::shared_ptr<IMMessage> &last)
{
    if (draft) {
        const QString &tag = ConversationContactInfo::kDraftTag;
        ui::TextAttributes base;
        base.font = ui::Font::system(14);
        // Both values go into one arg() call, so a "%1" typed into the draft is not taken for a
        // placeholder. For the draft "hi" the text is "[草稿] hi" and the red covers its first 4
        // characters; indexOf() finds the leading tag even if the draft contains the same tag
        // again.
        ui::AttributedString text(QStringLiteral("%1 %2").arg(tag, draft->content), base);
        ui::TextAttributes red;
        red.color = ui::Color(184.0 / 255.0, 0, 0, 1);
        text.addAttributes(int(text.text().indexOf(tag)), int(tag.size()), red);
        return text;
    }
    if (!last)
        return ui::AttributedString(QStringLiteral(""));
    QString text = conversationContactSummary(*last);
    // A group message "hello" from "Li" becomes "Li:hello". Own messages, single chats and senders
    // whose name is null get no prefix.
    if (conversation.chat_t == 1 && !IMMessageChatDisplay::isMySend(*last)) {
        const QString name = IMMessageChatDisplay::nickName(*last);
        if (!name.isNull())
            text = QStringLiteral("%1:%2").arg(name, text);
    }
    return ui::AttributedString(text.isNull() ? QStringLiteral("") : text);
}

ZQChatDraftPtr conversationContactDraft(const Conversation &conversation)
{
    // Id and role together are the key, so peers that share an id but differ in role have separate
    // drafts.
    return ZQChatDraft::conversationDraftForUserId(conversation.toId, conversation.toRole);
}

}  // namespace

namespace ConversationContactInfo {

QString getContactName(const Conversation &conversation)
{
    // A peer that cannot be found, or a chat_t other than 0 and 1, gives an empty but non-null
    // text. The avatar and header functions follow the same pattern.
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
        // The conversation carries the peer's role itself, so the type is known even when the user
        // record cannot be found. A group needs no lookup at all.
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
    // Only single chats have a user to ask; a group gives an empty text, as does a missing user.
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
    // 0 also stands for groups and for users that were not found, so callers cannot tell these
    // from a user whose status is 0.
    return user ? user->onlineStatus : 0;
}

qint64 getContactTime(const Conversation &conversation)
{
    const ZQChatDraftPtr draft = conversationContactDraft(conversation);
    // The last message is looked up only when there is no draft, since a draft would hide it
    // anyway.
    return conversationContactTime(draft, draft ? nullptr : conversation.lastMessage());
}

ui::AttributedString getContactContentAttr(const Conversation &conversation)
{
    const ZQChatDraftPtr draft = conversationContactDraft(conversation);
    return conversationContactContent(
        conversation, draft, draft ? nullptr : conversation.lastMessage());
}

RowSummary rowSummary(const Conversation &conversation)
{
    // Taking front() is sound because the batch returns exactly one row for each conversation
    // passed in.
    return rowSummaries({&conversation}).front();
}

namespace {

// The summaries with the drafts given (none: every row as if it had none).
std::vector<RowSummary> rowSummariesWith(const std::vector<const Conversation *> &conversations,
    const std::vector<ZQChatDraftPtr> &givenDrafts)
{
    // The pointers must not be null, as they are dereferenced unchecked. Results keep the order of
    // the input: index i means the same conversation in every one of these vectors.
    const size_t n = conversations.size();
    std::vector<RowSummary> rows(n);
    std::vector<std::shared_ptr<ZQIMServiceInterface>> services(n);
    std::vector<ZQChatDraftPtr> drafts = givenDrafts;
    // Resizing pads with null drafts, so an empty list means that no row has one. A list that is
    // given must follow the order of the conversations.
    drafts.resize(n);
    std::vector<std::shared_ptr<User>> users(n);
    std::vector<std::shared_ptr<IMMessage>> lasts(n);
    for (size_t i = 0; i < n; ++i)
        services[i] = conversations[i]->imService();
    // The rows' services, each asked once for all of its single-chat peers and all of its last
    // messages (every row of one list has the same service).
    std::vector<bool> asked(n, false);
    // Each pass serves the rows of one service. With services A, B, A, the first pass takes rows 0
    // and 2, the second takes row 1, and row 2 is then skipped as already asked. Rows without a
    // service are passed over and keep a null user and message.
    for (size_t first = 0; first < n; ++first) {
        if (asked[first] || !services[first])
            continue;
        // Each pair of lists grows in step, so answer k belongs to row peerRows[k] or
        // messageRows[k]. If rows 0 and 2 are single chats and row 1 is a group, peerRows is {0,
        // 2} and found[1] goes to users[2]. This relies on the service answering in the order of
        // the request.
        std::vector<size_t> peerRows;
        std::vector<std::pair<qint64, qint64>> peers;
        std::vector<size_t> messageRows;
        std::vector<const Conversation *> messageOf;
        for (size_t i = first; i < n; ++i) {
            if (asked[i] || services[i] != services[first])
                continue;
            asked[i] = true;
            const Conversation &c = *conversations[i];
            if (c.chat_t == 0) {
                peerRows.push_back(i);
                peers.emplace_back(c.toId, c.toRole);
            }
            // A row with a draft needs no message, and an empty lastMessageId means there is none
            // to ask for.
            if (!drafts[i] && !c.lastMessageId.isEmpty()) {
                messageRows.push_back(i);
                messageOf.push_back(&c);
            }
        }
        const auto &service = services[first];
        if (!peers.empty()) {
            const std::vector<std::shared_ptr<User>> found = service->getUsers(peers);
            // Both bounds are checked, so a shorter answer leaves the remaining rows without a
            // user instead of reading past its end.
            for (size_t k = 0; k < peerRows.size() && k < found.size(); ++k)
                users[peerRows[k]] = found[k];
        }
        if (!messageOf.empty()) {
            const std::vector<std::shared_ptr<IMMessage>> found
                = service->lastMessagesOfConversations(messageOf);
            // The message gets its service before the preview is built below, because the preview
            // helpers are handed nothing but the message.
            for (size_t k = 0; k < messageRows.size() && k < found.size(); ++k) {
                if (found[k])
                    found[k]->setImService(service);
                lasts[messageRows[k]] = found[k];
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Conversation &c = *conversations[i];
        RowSummary &row = rows[i];
        // A single chat whose user was not found falls through to the empty texts of the last
        // branch. Groups are looked up one by one here, and their online status stays at its
        // default of 0.
        if (c.chat_t == 0 && users[i]) {
            row.name = UserContactInfo::getContactName(*users[i]);
            row.avatar = UserContactInfo::getContactAvatar(*users[i]);
            row.onlineStatus = users[i]->onlineStatus;
        } else if (c.chat_t == 1) {
            const auto group = c.chatToGroup();
            row.name = group ? GroupContactInfo::getContactName(*group) : QStringLiteral("");
            row.avatar = group ? GroupContactInfo::getContactAvatar(*group) : QStringLiteral("");
        } else {
            row.name = QStringLiteral("");
            row.avatar = QStringLiteral("");
        }
        // Where a row has a draft its last message was never requested, so time and content both
        // come from the draft.
        row.time = conversationContactTime(drafts[i], lasts[i]);
        row.content = conversationContactContent(c, drafts[i], lasts[i]);
    }
    return rows;
}

}  // namespace

std::vector<RowSummary> rowSummaries(const std::vector<const Conversation *> &conversations)
{
    std::vector<ZQChatDraftPtr> drafts;
    drafts.reserve(conversations.size());
    // One entry is added per conversation, null when it has no draft, which keeps the positions
    // aligned.
    for (const Conversation *c : conversations)
        drafts.push_back(conversationContactDraft(*c));
    return rowSummariesWith(conversations, drafts);
}

std::vector<RowSummary> rowSummariesWithoutDrafts(
    const std::vector<const Conversation *> &conversations)
{
    return rowSummariesWith(conversations, {});
}

// Pass a summary made without drafts. When no draft is found the argument comes back as it is, so
// one that already carried a draft would go on showing it after the draft is gone. Name, avatar
// and online status are kept either way.
RowSummary withDraft(const Conversation &conversation, RowSummary withoutDraft)
{
    const ZQChatDraftPtr draft = conversationContactDraft(conversation);
    if (!draft)
        return withoutDraft;
    withoutDraft.time = conversationContactTime(draft, nullptr);
    withoutDraft.content = conversationContactContent(conversation, draft, nullptr);
    return withoutDraft;
}

// The conversation must not be null, since the getters dereference it unchecked; contact() filters
// that case out.
Contact::Contact(std::shared_ptr<Conversation> conversation)
    : _conversation(std::move(conversation))
{ }

QString Contact::getContactName() const
{
    // The namespace has to be spelled out: inside the class the plain name finds this member,
    // which takes no argument. The same holds for the other getters.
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
    // The optional is always filled here; with nothing to preview it holds an empty text.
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
    // Each call makes a new object around the same shared conversation, so compare conversations,
    // not Contact pointers.
    return conversation ? std::make_shared<Contact>(conversation) : nullptr;
}

}  // namespace ConversationContactInfo
