// The contact display of an IM Conversation: the peer's name, avatar and initial, and the
// one-line preview (the draft, else a summary of the last message) with its time.
#pragma once

#include "api/ZQContactInfoProtocol.h"
#include "sys/Value.h"

#include <memory>
#include <vector>

class Conversation;

namespace ConversationContactInfo {

inline const QString kDraftTag = QStringLiteral("[草稿]");

QString getContactName(const Conversation &conversation);
QString getContactAvatar(const Conversation &conversation);
qint64 getContactType(const Conversation &conversation);
QString getContactHeader(const Conversation &conversation);
qint64 getContactId(const Conversation &conversation);
QString getContactNickName(const Conversation &conversation);
QString getContactRemarkName(const Conversation &conversation);
qint64 getContactOnlineStatus(const Conversation &conversation);
// The draft's time when there is a draft, else the last message's (0 without one).
qint64 getContactTime(const Conversation &conversation);
// "[草稿] <text>" (red tag, 14-point) for a draft, else the last message's summary, prefixed
// with "<sender>:" in a group when someone else sent it.
ui::AttributedString getContactContentAttr(const Conversation &conversation);

// What a list row shows of a conversation, read with one lookup each of the peer (or group),
// the draft and, without a draft, the last message. Each field is what the function of the same
// name above answers.
struct RowSummary {
    QString name;
    QString avatar;
    qint64 onlineStatus = 0;
    qint64 time = 0;
    ui::AttributedString content;
    bool operator==(const RowSummary &) const = default;
};
RowSummary rowSummary(const Conversation &conversation);
// The same for several conversations, in their order: the peers and the last messages of all
// of them are each read in one go.
std::vector<RowSummary> rowSummaries(const std::vector<const Conversation *> &conversations);
// What the IM store gives of those rows (the peer or group, the last message), as if none had
// a draft: read on any thread (a background read gives the rows it fetches their summaries).
std::vector<RowSummary> rowSummariesWithoutDrafts(
    const std::vector<const Conversation *> &conversations);
// The summary with the conversation's draft over it when it has one (time and preview), read
// where the row is shown.
RowSummary withDraft(const Conversation &conversation, RowSummary withoutDraft);

class Contact final : public sys::Object, public ZQContactInfoProtocol {
public:
    explicit Contact(std::shared_ptr<Conversation> conversation);
    QString className() const override { return QStringLiteral("Conversation"); }
    const std::shared_ptr<Conversation> &conversation() const { return _conversation; }

    QString getContactName() const override;
    QString getContactAvatar() const override;
    qint64 getContactTime() const override;
    std::optional<ui::AttributedString> getContactContentAttr() const override;
    qint64 getContactType() const override;
    qint64 getContactId() const override;
    QString getContactHeader() const override;
    bool respondsToPersonalInfo() const override { return true; }
    QString getContactNickName() const override;
    QString getContactRemarkName() const override;
    qint64 getContactOnlineStatus() const override;

private:
    std::shared_ptr<Conversation> _conversation;
};

// Null for no conversation.
std::shared_ptr<Contact> contact(const std::shared_ptr<Conversation> &conversation);

}  // namespace ConversationContactInfo
