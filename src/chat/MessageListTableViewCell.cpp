#include "chat/MessageListTableViewCell.h"

#include "api/TimeUtils.h"
#include "chat/core/ConversationContactInfo.h"
#include "common/UIColorUtil.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "framework/UIImageutils.h"
#include "framework/UIViewBorders.h"
#include "im/core/Conversation.h"
#include "ui/Font.h"

namespace {

constexpr double kMessageListCellAvatarSize = 45;
constexpr qint64 kMessageListCellSecretaryRole = 100;
constexpr qint64 kMessageListCellServiceRole = 7;

}  // namespace

MessageListTableViewCell::MessageListTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(SelectionStyle::Gray);

    _photoImageView = new ui::ImageView(ui::Image(), contentView());
    _photoImageView->setObjectName(QStringLiteral("photoImageView"));
    _photoImageView->setCornerRadius(kMessageListCellAvatarSize / 2);
    _photoImageView->setClipsToBounds(true);
    _photoImageView->setBackgroundColor(UIColorUtil::colorWithHexString(QStringLiteral("#ebeced")));

    // The badge sits over the avatar's corner, so its parent covers the avatar.
    _badgeViewParent = new ui::View(ui::Rect(), contentView());
    _badgeViewParent->setUserInteractionEnabled(false);

    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setObjectName(QStringLiteral("nameLabel"));
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(ui::Color::black());

    _lastMessageLabel = new ui::Label(ui::Rect(), contentView());
    _lastMessageLabel->setObjectName(QStringLiteral("lastMessageLabel"));
    _lastMessageLabel->setFont(ui::Font::system(14));
    _lastMessageLabel->setTextColor(UIColorQMConstant::zq_gray_500());

    _timeLabel = new ui::Label(ui::Rect(), contentView());
    _timeLabel->setObjectName(QStringLiteral("timeLabel"));
    _timeLabel->setFont(ui::Font::system(12));
    _timeLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _timeLabel->setTextAlignment(ui::TextAlignment::Right);

    _bottomLine = UIViewBorders::addBottomBorderWithHeight(
        contentView(), 0.5, ui::Color::rgb(221, 221, 221));
}

QString MessageListTableViewCell::badgeTextForUnread(qint64 unread)
{
    if (unread >= 100)
        return QStringLiteral("99+");
    if (unread > 0)
        return QString::number(unread);
    return QString();
}

void MessageListTableViewCell::setBadgeNumber(const QString &text)
{
    if (text.isNull()) {
        if (_badgeView)
            _badgeView->setHidden(true);
        return;
    }
    // A reused row often shows the same count again.
    if (_badgeView && !_badgeView->isHidden() && _badgeView->value() == text)
        return;
    if (!_badgeView)
        _badgeView = new ui::BadgeView(_badgeViewParent);
    _badgeView->setObjectName(QStringLiteral("badgeView"));
    _badgeView->setValue(text);
    _badgeView->setHidden(false);
    setNeedsLayout();
}

void MessageListTableViewCell::setConversation(const std::shared_ptr<Conversation> &conversation)
{
    if (!conversation) {
        _conversation = nullptr;
        _shown.reset();
        _greyed = false;
        return;
    }
    // One read of the peer, the draft and the last message for everything the row shows.
    setConversation(conversation, ConversationContactInfo::rowSummary(*conversation));
}

void MessageListTableViewCell::setConversation(const std::shared_ptr<Conversation> &conversation,
    const ConversationContactInfo::RowSummary &row)
{
    // A list read again mostly shows each row as it was (its cell comes back to it): the row
    // takes the new copy of its conversation and keeps its texts, picture and badge.
    const auto shows = [&row](const Conversation &c) {
        return Shown{c.rowid, c.unReadNum, c.toRole, c.chat_t, row};
    };
    if (conversation && _conversation && _shown && *_shown == shows(*conversation)) {
        _conversation = conversation;
        return;
    }
    _shown.reset();
    _conversation = conversation;
    _greyed = false;
    if (!conversation)
        return;
    const Conversation &c = *conversation;
    _shown = shows(c);
    setBadgeNumber(badgeTextForUnread(c.unReadNum));
    _lastMessageLabel->setAttributedText(row.content);
    _lastMessageLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _nameLabel->setTextColor(ui::Color::black());
    _timeLabel->setText(
        row.time != 0 ? TimeUtils::getSimpleTimeString(double(row.time)) : QString(""));

    _photoImageView->cancelImageLoad();
    if (c.toRole == kMessageListCellSecretaryRole) {
        _photoImageView->setImage(ui::Image::named(kSecretaryAvatar));
    } else if (c.toRole == kMessageListCellServiceRole) {
        _photoImageView->setImage(ui::Image::named(kCustomerServiceAvatar));
    } else {
        const ui::Image placeholder = ui::Image::named(kDefaultAvatar);
        if (row.avatar.isEmpty()) {
            // Nothing to load: the placeholder is the final picture, greyed by the state just
            // read.
            _photoImageView->setImage(placeholder);
            showAvatarLoaded(placeholder, row.onlineStatus);
        } else {
            QPointer<MessageListTableViewCell> weakSelf(this);
            const qint64 shown = c.rowid;
            UIImageViewcache::loadImageIntoView(_photoImageView, QUrl(row.avatar), placeholder,
                sys::ImageLoader::RetryFailed,
                [weakSelf, shown](const ui::Image &image, const sys::Error &, sys::ImageSource,
                    const QUrl &, ui::ImageView *) {
                    // A reused row shows another conversation by now (a newer copy of the same
                    // one, read again, still takes the picture).
                    if (!weakSelf || !weakSelf->_conversation
                        || weakSelf->_conversation->rowid != shown)
                        return;
                    weakSelf->avatarLoaded(image);
                });
        }
    }
    _nameLabel->setText(row.name);
    setNeedsLayout();
}

void MessageListTableViewCell::avatarLoaded(const ui::Image &image)
{
    // A picture that arrives later greys by the peer's state at that time.
    if (_conversation)
        showAvatarLoaded(image, ConversationContactInfo::getContactOnlineStatus(*_conversation));
}

void MessageListTableViewCell::showAvatarLoaded(const ui::Image &image, qint64 onlineStatus)
{
    if (!_conversation || _conversation->chat_t != 0 || onlineStatus != 0)
        return;
    // A failed load leaves the placeholder, which greys like a picture would.
    const ui::Image shown = image.isNull() ? _photoImageView->image() : image;
    if (!shown.isNull()) {
        // Offline rows grey the same placeholder over and over: the last grey copy is kept.
        static ui::Image lastShown;
        static ui::Image lastGrey;
        if (!(shown == lastShown)) {
            lastGrey = UIImageutils::grayImage(shown);
            lastShown = shown;
        }
        _photoImageView->setImage(lastGrey);
    }
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _lastMessageLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _greyed = true;
}

void MessageListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    const double avatarTop = (b.height() - kMessageListCellAvatarSize) / 2;
    const ui::Rect avatar(12, avatarTop, kMessageListCellAvatarSize, kMessageListCellAvatarSize);
    _photoImageView->setFrame(avatar);
    // Room around the avatar's top-right corner, so that a wide badge is not cut off.
    constexpr double kRoomRight = 24;
    constexpr double kRoomTop = 8;
    _badgeViewParent->setFrame(ui::Rect(avatar.x(), avatar.y() - kRoomTop,
        avatar.width() + kRoomRight, avatar.height() + kRoomTop));
    if (_badgeView) {
        const ui::Size size = _badgeView->sizeThatFits(ui::Size(60, 18));
        // Centred on the avatar's top-right corner, moved 5 points left and 5 down.
        _badgeView->setFrame(ui::Rect(avatar.width() - 5 - size.width() / 2,
            kRoomTop + 5 - size.height() / 2, size.width(), size.height()));
    }
    const double textLeft = avatar.right() + 12;
    const double timeWidth = 80;
    _timeLabel->setFrame(ui::Rect(b.width() - 12 - timeWidth, 12, timeWidth, 18));
    _nameLabel->setFrame(ui::Rect(textLeft, 11, _timeLabel->frame().x() - 8 - textLeft, 20));
    _lastMessageLabel->setFrame(ui::Rect(textLeft, 35, b.width() - 12 - textLeft, 18));
}
