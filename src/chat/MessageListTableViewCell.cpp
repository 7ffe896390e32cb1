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
    if (!_badgeView)
        _badgeView = new ui::BadgeView(_badgeViewParent);
    _badgeView->setObjectName(QStringLiteral("badgeView"));
    _badgeView->setValue(text);
    _badgeView->setHidden(false);
    setNeedsLayout();
}

void MessageListTableViewCell::setConversation(const std::shared_ptr<Conversation> &conversation)
{
    _conversation = conversation;
    _greyed = false;
    if (!conversation)
        return;
    const Conversation &c = *conversation;
    setBadgeNumber(badgeTextForUnread(c.unReadNum));
    _lastMessageLabel->setAttributedText(ConversationContactInfo::getContactContentAttr(c));
    _lastMessageLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _nameLabel->setTextColor(ui::Color::black());
    const qint64 time = ConversationContactInfo::getContactTime(c);
    _timeLabel->setText(time != 0 ? TimeUtils::getSimpleTimeString(double(time)) : QString(""));

    _photoImageView->cancelImageLoad();
    if (c.toRole == kMessageListCellSecretaryRole) {
        _photoImageView->setImage(ui::Image::named(kSecretaryAvatar));
    } else if (c.toRole == kMessageListCellServiceRole) {
        _photoImageView->setImage(ui::Image::named(kCustomerServiceAvatar));
    } else {
        const QString avatar = ConversationContactInfo::getContactAvatar(c);
        const ui::Image placeholder = ui::Image::named(kDefaultAvatar);
        if (avatar.isEmpty()) {
            // Nothing to load: the placeholder is the final picture.
            _photoImageView->setImage(placeholder);
            avatarLoaded(placeholder);
        } else {
            QPointer<MessageListTableViewCell> weakSelf(this);
            const std::weak_ptr<Conversation> shown = conversation;
            UIImageViewcache::loadImageIntoView(_photoImageView, QUrl(avatar), placeholder,
                sys::ImageLoader::RetryFailed,
                [weakSelf, shown](const ui::Image &image, const sys::Error &, sys::ImageSource,
                    const QUrl &, ui::ImageView *) {
                    // A reused row shows another conversation by now.
                    if (!weakSelf || weakSelf->_conversation != shown.lock())
                        return;
                    weakSelf->avatarLoaded(image);
                });
        }
    }
    _nameLabel->setText(ConversationContactInfo::getContactName(c));
    setNeedsLayout();
}

void MessageListTableViewCell::avatarLoaded(const ui::Image &image)
{
    if (!_conversation || _conversation->chat_t != 0
        || ConversationContactInfo::getContactOnlineStatus(*_conversation) != 0)
        return;
    // A failed load leaves the placeholder, which greys like a picture would.
    const ui::Image shown = image.isNull() ? _photoImageView->image() : image;
    if (!shown.isNull())
        _photoImageView->setImage(UIImageutils::grayImage(shown));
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
    _badgeViewParent->setFrame(avatar);
    if (_badgeView) {
        const ui::Size size = _badgeView->sizeThatFits(ui::Size(60, 18));
        // Centred on the avatar's top-right corner, moved 5 points in on both axes.
        _badgeView->setFrame(ui::Rect(avatar.width() - 5 - size.width() / 2, 5 - size.height() / 2,
            size.width(), size.height()));
    }
    const double textLeft = avatar.right() + 12;
    const double timeWidth = 80;
    _timeLabel->setFrame(ui::Rect(b.width() - 12 - timeWidth, 12, timeWidth, 18));
    _nameLabel->setFrame(ui::Rect(textLeft, 11, _timeLabel->frame().x() - 8 - textLeft, 20));
    _lastMessageLabel->setFrame(ui::Rect(textLeft, 35, b.width() - 12 - textLeft, 18));
}
