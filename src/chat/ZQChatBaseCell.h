// The base of the chat's bubble rows: the sender's avatar, the name with its role tag in group
// chats, the bubble beside the avatar, the send state of the user's own messages, taps raised as
// router events, and row heights measured with one off-screen row per message type.
#pragma once

#include "chat/ZQChatViewCellProtocol.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class TapGesture;
}  // namespace ui

// Event names; each one's value is its own name.
inline const QString kZQRouterEventChatCellHeadTapEventName
    = QStringLiteral("kZQRouterEventChatCellHeadTapEventName");
inline const QString kZQRouterEventChatCellBubbleTapEventName
    = QStringLiteral("kZQRouterEventChatCellBubbleTapEventName");
inline const QString kZQResendButtonTapEventName = QStringLiteral("kZQResendButtonTapEventName");
inline const QString kZQRouterEventImageBubbleTapEventName
    = QStringLiteral("kZQRouterEventImageBubbleTapEventName");
inline const QString kRouterEventChatCellBubbleCardEventName
    = QStringLiteral("kRouterEventChatCellBubbleCardEventName");
inline const QString kZQRouterEventAudioBubbleTapEventName
    = QStringLiteral("kZQRouterEventAudioBubbleTapEventName");
inline const QString kZQRouterEventLinkName = QStringLiteral("kZQRouterEventLinkName");
inline const QString kZQRouterEventPhoneCall = QStringLiteral("kZQRouterEventPhoneCall");

class ZQChatBaseCell : public ui::TableViewCell, public ZQChatViewCellProtocol {
    Q_OBJECT
public:
    // The base is never made on its own: a concrete row passes its class name.
    explicit ZQChatBaseCell(const QString &reuseIdentifier);
    ~ZQChatBaseCell() override;

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    IMMessagePtr getCellInfo() const override { return _message; }
    ui::IndexPath getIndexPath() const override { return _indexPath; }

    const IMMessagePtr &message() const { return _message; }
    const ui::IndexPath &indexPath() const { return _indexPath; }

    ui::ImageView *headImageView();
    ui::Label *nameLabel();
    ui::View *bubbleContainerView();
    ui::ImageView *backImageView();
    ui::View *activityView();
    ui::ActivityIndicatorView *activtiy();
    ui::Button *retryButton();
    ui::TapGesture *tapGesture() const { return _tapGesture; }

    // "bg_messages_blue_n" (own) or "bg_messages_gray_n", stretched; rows may choose another.
    virtual ui::Image bubbleImage() const;
    // The stretched form of a bubble picture: left cap 5 (own) or 15, top cap 35.
    static ui::Image stretchedBubble(const QString &name, bool own);

    static bool shouldShowNameWithMessage(const IMMessagePtr &message);
    bool shouldShowName() const { return shouldShowNameWithMessage(_message); }
    bool isOwnMessage() const;

    virtual void headViewPressed();
    virtual void bubbleViewPressed();
    virtual void retryButtonPressed();
    virtual void bubbleViewLongPressed() { }

    // The height of a row of this class (`cls`) for the message, from its measuring row.
    static double cellHeightWithInfo(
        const ZQChatCellClass &cls, const IMMessagePtr &message, const ui::IndexPath &indexPath);
    // The same from a filled row's bubble and name.
    static double heightForBubbleBottom(double bubbleBottom, bool showsName);

    void layoutSubviews() override;

protected:
    // Raises the event with `object` under kZQRouterEventUserInfoObject from this row.
    void routerEvent(const QString &name, const QVariant &object);
    void routerEventWithMessage(const QString &name);

private:
    void setupConfigure();
    void layoutStatus();

    IMMessagePtr _message;
    ui::IndexPath _indexPath;
    ui::ImageView *_headImageView = nullptr;
    ui::Label *_nameLabel = nullptr;
    ui::View *_bubbleContainerView = nullptr;
    ui::ImageView *_backImageView = nullptr;
    ui::View *_activityView = nullptr;
    ui::ActivityIndicatorView *_activity = nullptr;
    ui::Button *_retryButton = nullptr;
    ui::TapGesture *_tapGesture = nullptr;
    bool _measuring = false;
};
