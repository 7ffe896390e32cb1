// One conversation row of the conversation list: avatar (built-in pictures for the system
// secretary and customer service), name, preview of the draft or last message, its time and
// the unread badge; a single-chat peer who is offline turns grey once the avatar has loaded.
#pragma once

#include "chat/core/ConversationContactInfo.h"
#include "ui/BadgeView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>
#include <optional>

class Conversation;

class MessageListTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("MessageListTableViewCell");
    static inline const QString kSecretaryAvatar = QStringLiteral("ic_news_radio_small_n");
    static inline const QString kCustomerServiceAvatar = QStringLiteral("ic_cservice_n");
    static inline const QString kDefaultAvatar = QStringLiteral("ic_sm_user_default.png");
    static constexpr double kRowHeight = 64;

    explicit MessageListTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    void setConversation(const std::shared_ptr<Conversation> &conversation);
    // The same with what the row shows already read (the list reads its rows on show together).
    void setConversation(const std::shared_ptr<Conversation> &conversation,
        const ConversationContactInfo::RowSummary &row);
    const std::shared_ptr<Conversation> &conversation() const { return _conversation; }
    // A text shows the badge with it; a null text removes the badge.
    void setBadgeNumber(const QString &text);
    // The badge's text when there is one; null without a badge.
    static QString badgeTextForUnread(qint64 unread);

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *lastMessageLabel() const { return _lastMessageLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::View *badgeViewParent() const { return _badgeViewParent; }
    ui::BadgeView *badgeView() const { return _badgeView; }
    // Whether the row shows its peer as offline (grey avatar and texts).
    bool isGreyed() const { return _greyed; }

    void layoutSubviews() override;

private:
    void avatarLoaded(const ui::Image &image);
    void showAvatarLoaded(const ui::Image &image, qint64 onlineStatus);

    // What the row shows, from which conversation, as last set.
    struct Shown {
        qint64 rowid = 0;
        qint64 unread = 0;
        qint64 toRole = 0;
        qint64 chatType = 0;
        ConversationContactInfo::RowSummary row;
        bool operator==(const Shown &) const = default;
    };
    std::shared_ptr<Conversation> _conversation;
    std::optional<Shown> _shown;
    QPointer<ui::ImageView> _photoImageView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _lastMessageLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::View> _badgeViewParent;
    QPointer<ui::BadgeView> _badgeView;
    QPointer<ui::View> _bottomLine;
    bool _greyed = false;
};
